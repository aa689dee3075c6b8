#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Behaviour.h"

namespace quorvel {

class LoadingPanel;
class VantorIssuesProvider;
class PrivacyPolicyUpdateManager;

// The publisher's services as the scene starts them: the core starts its modules (the privacy
// notice among them) when the scene starts, and is shut down with the scene. Owns the modules
// the game adds, so that none outlives the core that calls it.
class StartupSequence : public Behaviour {
  public:
    std::unique_ptr<PrivacyPolicyUpdateManager> privacyNotice;
    std::unique_ptr<VantorIssuesProvider> issues;  // registered with the settings service
    LoadingPanel* splash = nullptr;
    bool showSplash = true;
    std::string appVersion;
    std::string dataDir;
    // Handlers this scene added to static events, taken off again with it.
    std::vector<int> crossPromoHandlers;

    StartupSequence();
    ~StartupSequence() override;
    void Start() override;
};

}  // namespace quorvel
