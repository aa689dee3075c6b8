#pragma once

#include <optional>
#include <string>

#include "platform/services/ServiceEvent.h"
#include "play/ScreenInterfaces.h"

namespace quorvel {

// The one place game code reports analytics from: one operation per kind of event, each sent
// to the outside service that takes it. Holds no state of its own.
class AnalyticsKit : public ILevelAnalytics, public IEconomyAnalytics {
  public:
    static AnalyticsKit& i();

    void LevelStart(int level, int attemptNum, const std::string& levelSet) override;
    // numSteps is accepted for the callers' sake and not reported.
    void LevelComplete(int level, int attemptNum, const std::string& levelSet,
                       int numSteps) override;
    // levelSet is not reported. Also counts the hints used on this install and sends the
    // attribution event once, when the count reaches 2.
    void HintUsed(int level, const std::string& levelSet,
                  const std::optional<std::string>& hintType = std::nullopt) override;
    void SpendCoins(int num, const std::string& placement, const std::string& placementId) override;
    void CustomEvent(const std::string& eventName, const AnalyticsFields& eventData);

    AnalyticsKit(const AnalyticsKit&) = delete;
    AnalyticsKit& operator=(const AnalyticsKit&) = delete;

  private:
    AnalyticsKit() = default;
};

}  // namespace quorvel
