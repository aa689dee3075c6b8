#pragma once

#include "platform/services/AdMediation.h"

namespace quorvel {

// Game-side glue of the publisher's services: learns when the ad-mediation service has started.
class VantorKit {
  public:
    // Set once per run, when the mediation service reports that it started; never cleared.
    static inline bool initializationComplete = false;
    // What the mediation service reported with its start; kept, not read by the game.
    static inline AdMediation::Configuration mediationConfiguration;

    // Once, before the scene starts: listens for the mediation service's start.
    static void GameInitialization();
    static bool AdTrackingEnabledFlowComplete() { return initializationComplete; }
};

}  // namespace quorvel
