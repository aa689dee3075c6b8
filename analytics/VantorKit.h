#pragma once

#include "platform/services/AdMediation.h"

namespace quorvel {

// Game-side glue of the publisher's services: learns when the ad-mediation service has started.
// Each step is written to the event sink with "service":"vantor-kit".
class VantorKit {
  public:
    // Set once per run, when the mediation service reports that it started; never cleared.
    static inline bool initializationComplete = false;
    // What the mediation service reported with its start; kept, not read by the game.
    static inline AdMediation::Configuration mediationConfiguration;

    // Once, before the scene starts: starts product analytics and listens for the mediation
    // service's start. A run starts here, so an earlier run's start in this process is dropped.
    static void GameInitialization();
    static bool AdTrackingEnabledFlowComplete() { return initializationComplete; }
    // The splash's hand-over when it has gone: the publisher's analytics and consent steps need
    // nothing of the game, so these only record that the hand-over happened.
    static void InitializeAnalytics();
    static void InitializeGDPR();
};

}  // namespace quorvel
