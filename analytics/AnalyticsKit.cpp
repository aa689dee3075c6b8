/*
 * Turns the game's reports into calls on the outside analytics services: level starts and
 * completions go to VantorAnalytics, while hint use, coin spending and free-form events go to
 * ProductAnalytics. Each report is passed on at once, with no queue here. Hint use does more than
 * forward: it keeps a count in the save store and, on the second hint, also sends an attribution
 * event whose token comes from the settings.
 */
#include "analytics/AnalyticsKit.h"

#include <limits>

#include "core/SaveManager.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "platform/services/Attribution.h"
#include "platform/services/ProductAnalytics.h"
#include "platform/services/VantorAnalytics.h"

namespace quorvel {

namespace {

constexpr const char* HINT_USED_KEY = "hint_used";
constexpr const char* HINTS_USED_TWICE_TOKEN = "attributionTokenHintsUsedTwice";

}  // namespace

AnalyticsKit& AnalyticsKit::i() {
    static AnalyticsKit instance;
    return instance;
}

void AnalyticsKit::LevelStart(int level, int attemptNum, const std::string& levelSet) {
    VantorAnalytics::MissionStarted(levelSet, levelSet, level, attemptNum, std::nullopt, true);
}

void AnalyticsKit::LevelComplete(int level, int attemptNum, const std::string& levelSet,
                                 int /*numSteps*/) {
    VantorAnalytics::MissionCompleted(levelSet, levelSet, level, attemptNum, std::nullopt,
                                      std::nullopt, true);
}

void AnalyticsKit::HintUsed(int level, const std::string& /*levelSet*/,
                            const std::optional<std::string>& hintType) {
    AnalyticsFields fields{{"level", level}};
    if (hintType) fields["hint_type"] = *hintType;
    ProductAnalytics::Get().CustomEvent("hint_used", fields);

    // The stored count includes hints from earlier runs. With 1 stored, this call makes it 2 and
    // goes on to the attribution event; with 2 stored, it becomes 3 and stops at the comparison.
    int32_t used = SaveManager::LoadInt(HINT_USED_KEY);
    // A damaged store could hold the largest value; stay there rather than overflow.
    if (used < std::numeric_limits<int32_t>::max()) ++used;
    SaveManager::SaveInt(HINT_USED_KEY, used);
    if (used != 2) return;

    // The hint is already counted and reported by now, so a missing token costs only the
    // attribution event.
    const std::string token = Settings::Get(HINTS_USED_TWICE_TOKEN);
    if (token.empty()) {
        Log::Error(std::string("Attribution event not sent: setting ") + HINTS_USED_TWICE_TOKEN +
                   " is missing");
        return;
    }
    Attribution::Get().TrackEvent(token);
    Log::Info("ADJUST hint_used2");
}

void AnalyticsKit::SpendCoins(int num, const std::string& placement,
                              const std::string& placementId) {
    ProductAnalytics::Get().ResourceEvent(ProductAnalytics::FlowType::Sink, "coin", num, placement,
                                          placementId);
}

void AnalyticsKit::CustomEvent(const std::string& eventName, const AnalyticsFields& eventData) {
    ProductAnalytics::Get().CustomEvent(eventName, eventData);
}

}  // namespace quorvel
