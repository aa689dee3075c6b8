/*
 * Starts the publisher's services from the splash, version and data directory already set on the
 * object, and stops them again in the destructor before the objects they call are freed.
 */
#include "app/StartupSequence.h"

#include "analytics/VantorIssuesProvider.h"
#include "analytics/VantorKit.h"
#include "monetisation/CrossPromoSlot.h"
#include "platform/MainThreadDispatcher.h"
#include "platform/services/ServiceEvent.h"
#include "platform/services/VantorCore.h"
#include "platform/services/VantorSettingsService.h"
#include "screens/LoadingPanel.h"
#include "screens/PrivacyPolicyUpdateManager.h"

namespace quorvel {

StartupSequence::StartupSequence() = default;

StartupSequence::~StartupSequence() {
    for (int token : crossPromoHandlers) CrossPromoSlot::RemoveHandler(token);
    // Before the modules go: the core calls their Shutdown.
    VantorCore::Get().Shutdown();
    // Members are destroyed after this body, so the provider still exists here and the settings
    // service drops it first.
    if (issues) VantorSettingsService::Get().Unregister(*issues);
}

void StartupSequence::Start() {
    RecordServiceEvent({{"service", "vantor-kit"}, {"event", "SceneStart"}});
    // Without the splash its hand-over happens at once.
    if (splash && !showSplash) splash->LoadingComplete();
    // Only for a scene with no splash object; one that is merely switched off took the branch
    // above.
    if (!splash) {
        VantorKit::InitializeAnalytics();
        VantorKit::InitializeGDPR();
    }
    VantorCoreData data;
    data.bundleId = "org.quorvel.Quorvel";
    data.appVersion = appVersion;
    data.dataDir = dataDir;
    VantorCore::Get().Start(data, MainThreadDispatcher::Main());
}

}  // namespace quorvel
