/*
 * Checks which events AnalyticsKit sends, to which service and with which fields. The fixture puts
 * an in-memory store, a recording sink and a fixed clock into the global Platform, and restores
 * the old one afterwards. Each test calls the shared AnalyticsKit instance and then reads the
 * sink; the hint tests also read the saved counter and the captured log, because the attribution
 * event depends on a count that lives in the store.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <optional>

#include "analytics/AnalyticsKit.h"
#include "core/SaveManager.h"
#include "platform/Clock.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/Settings.h"
#include "platform/services/EventSink.h"

namespace quorvel {
namespace {

using nlohmann::json;

// Stored as a setting in SetUp and expected back unchanged in the attribution event.
constexpr const char* TOKEN = "h2k7qm";

class AnalyticsKitTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The whole Platform is copied before any of its pointers is replaced, so TearDown can put
        // everything back in one assignment.
        saved_ = Platform::Get();
        store_ = KeyValueStore::InMemory();
        Platform::Get().store = store_.get();
        Platform::Get().events = &sink_;
        Platform::Get().clock = &clock_;
        Settings::Clear();
        Settings::Set("attributionTokenHintsUsedTwice", TOKEN);
        Log::SetQuiet(true);
        // Tests search the captured log for text, so lines left by an earlier test could otherwise
        // satisfy or break them.
        Log::ClearCaptured();
    }
    void TearDown() override {
        // Runs before the members are destroyed, so the global Platform is not left pointing at
        // this fixture's store, sink and clock.
        Platform::Get() = saved_;
        Settings::Clear();
        Log::SetQuiet(false);
    }

    std::vector<json> OfService(const std::string& service) const {
        std::vector<json> found;
        // Each event is taken by value, so erasing a field below leaves the sink's own record
        // whole.
        for (json event : sink_.events) {
            if (event["service"] != service) continue;
            // The tests compare whole objects, and this field is not among the ones they expect.
            event.erase("t");
            found.push_back(event);
        }
        return found;
    }

    Platform saved_;
    std::unique_ptr<KeyValueStore> store_;
    MemoryEventSink sink_;
    FixedClock clock_{1700000000.0};
};

TEST_F(AnalyticsKitTest, LevelStartAndCompleteAreMissionEvents) {
    AnalyticsKit::i().LevelStart(20, 1, "emoji_level_replay");
    // The final 57 is absent from the expected event, and comparing the whole object would fail if
    // it turned up there.
    AnalyticsKit::i().LevelComplete(3, 1, "emoji_level_replay", 57);

    const auto events = OfService("publisher-analytics");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0], json({{"service", "publisher-analytics"},
                               {"event", "MissionStarted"},
                               {"missionType", "emoji_level_replay"},
                               {"missionName", "emoji_level_replay"},
                               {"missionID", 20},
                               {"missionAttempt", 1},
                               {"isGamePlay", true}}));
    EXPECT_EQ(events[1], json({{"service", "publisher-analytics"},
                               {"event", "MissionCompleted"},
                               {"missionType", "emoji_level_replay"},
                               {"missionName", "emoji_level_replay"},
                               {"missionID", 3},
                               {"missionAttempt", 1},
                               {"isGamePlay", true}}));
    // Counts over all services: beyond the two mission events nothing else was sent.
    EXPECT_EQ(sink_.events.size(), 2u);
}

TEST_F(AnalyticsKitTest, HintUsedReportsLevelAndTypeOnlyWhenGiven) {
    AnalyticsKit::i().HintUsed(7, "level", std::string("arrows"));
    AnalyticsKit::i().HintUsed(8, "level");

    const auto events = OfService("product-analytics");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0], json({{"service", "product-analytics"},
                               {"event", "CustomEvent"},
                               {"name", "hint_used"},
                               {"fields", {{"level", 7}, {"hint_type", "arrows"}}}}));
    // Comparing the complete fields object means that hint_type must be missing, not merely null
    // or empty.
    EXPECT_EQ(events[1]["fields"], json({{"level", 8}}));
}

// The attribution event is tied to the saved counter reaching two, not to the number of hints in
// this session, so each case starts from a chosen counter and notes which hint, if any, sends it.
TEST_F(AnalyticsKitTest, HintCounterSendsTheAttributionEventOnlyWhenItBecomesTwo) {
    struct Case {
        const char* name;
        std::optional<int32_t> stored;  // the counter before, absent when null
        int hints;
        int sentAfterHint;  // 1-based hint that sends the attribution event; 0: none
        int32_t counterAfter;
    };
    constexpr int32_t MAX = std::numeric_limits<int32_t>::max();
    // Restored at 1, a single hint makes the counter 2, so hint 1 sends the event. Restored at 2,
    // two hints lead to 3 and 4 and neither sends it. At the largest int32 the counter must stay
    // put instead of overflowing.
    const Case cases[] = {
        {"first hint on a new install", std::nullopt, 1, 0, 1},
        {"second hint", std::nullopt, 2, 2, 2},
        {"third and fourth hints", std::nullopt, 4, 2, 4},
        {"restored at 1", 1, 1, 1, 2},
        {"restored at 2", 2, 2, 0, 4},
        {"restored at 5", 5, 3, 0, 8},
        {"restored at the largest value", MAX, 2, 0, MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Leaves the key absent, which is the new install case; the next line writes a counter
        // only where the case has one.
        store_->DeleteAll();
        if (c.stored) store_->SetInt("hint_used", *c.stored);
        sink_.events.clear();
        Log::ClearCaptured();

        for (int hint = 1; hint <= c.hints; ++hint) {
            // Index of the first event this hint will add, which lets the checks below look at
            // this hint's events alone.
            const size_t before = sink_.events.size();
            AnalyticsKit::i().HintUsed(hint, "level", std::string("normal"));
            const size_t sent = sink_.events.size() - before;
            // Every hint is reported; the attribution event follows it when due.
            ASSERT_EQ(sent, hint == c.sentAfterHint ? 2u : 1u) << "hint " << hint;
            // The fatal size check above guarantees that this index exists, and the one after it
            // when the attribution event is due.
            EXPECT_EQ(sink_.events[before]["name"], "hint_used");
            if (hint == c.sentAfterHint) {
                EXPECT_EQ(sink_.events[before + 1]["service"], "attribution");
                EXPECT_EQ(sink_.events[before + 1]["token"], TOKEN);
            }
        }
        EXPECT_EQ(SaveManager::LoadInt("hint_used"), c.counterAfter);
        // The log was cleared at the start of the case and gathers over all its hints, so this
        // asks whether any of them sent the event.
        const bool logged = Log::Captured().find("ADJUST hint_used2") != std::string::npos;
        EXPECT_EQ(logged, c.sentAfterHint != 0) << Log::Captured();
    }
}

TEST_F(AnalyticsKitTest, MissingTokenSettingSendsNoAttributionAndSaysSo) {
    // Removes the token that SetUp stored. Two hints follow because the second is the one that
    // would send the event.
    Settings::Clear();
    AnalyticsKit::i().HintUsed(1, "level");
    AnalyticsKit::i().HintUsed(2, "level");

    EXPECT_TRUE(OfService("attribution").empty());
    // A missing token holds back the attribution event only: both hints are still reported and the
    // counter still reaches 2.
    EXPECT_EQ(OfService("product-analytics").size(), 2u);
    EXPECT_EQ(SaveManager::LoadInt("hint_used"), 2);
    const std::string& log = Log::Captured();
    // The log has to name the missing setting, and must not hold the line written when the event
    // is sent.
    EXPECT_NE(log.find("attributionTokenHintsUsedTwice"), std::string::npos) << log;
    EXPECT_EQ(log.find("ADJUST hint_used2"), std::string::npos) << log;
}

TEST_F(AnalyticsKitTest, SpendCoinsIsACoinSink) {
    // The amount stays positive in the expected event; that coins leave the player is carried by
    // the flow field.
    AnalyticsKit::i().SpendCoins(450, "level_pack_unlock", "level_pack_emoji_3");

    const auto events = OfService("product-analytics");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], json({{"service", "product-analytics"},
                               {"event", "ResourceEvent"},
                               {"flow", "sink"},
                               {"currency", "coin"},
                               {"amount", 450},
                               {"itemType", "level_pack_unlock"},
                               {"itemId", "level_pack_emoji_3"}}));
}

TEST_F(AnalyticsKitTest, CustomEventCarriesItsDataAsFields) {
    AnalyticsKit::i().CustomEvent("tournament_collect",
                                  {{"username", "Mira"}, {"place", "2nd"}, {"trophies", 1340}});

    const auto events = OfService("product-analytics");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["name"], "tournament_collect");
    EXPECT_EQ(events[0]["fields"],
              json({{"username", "Mira"}, {"place", "2nd"}, {"trophies", 1340}}));
    // The json library treats 1340 and 1340.0 as equal, so the comparison above would not notice a
    // number turned into floating point.
    EXPECT_TRUE(events[0]["fields"]["trophies"].is_number_integer());
}

}  // namespace
}  // namespace quorvel
