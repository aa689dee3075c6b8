/*
 * Wires what the game needs as it starts: the start-up sequence, the issues provider, the remote
 * configuration, the splash, the privacy notice, the cross-promotion slot and the debug tools.
 * WireStartup creates the sequence first, because the next three steps hand it pointers, handlers
 * and ownership. Panels are optional, and a missing one leaves the rest wired. The controller must
 * already be in the scene, as must the sound, the hints and anything else copied from it. Many
 * debug actions are stored as callbacks, which read the state of the services when they are
 * pressed and not when they are wired.
 */
#include <filesystem>
#include <memory>

#include "analytics/VantorIssuesProvider.h"
#include "app/AppVersion.h"
#include "app/GameScene.h"
#include "app/SceneFinder.h"
#include "app/SceneWiring.h"
#include "app/StartupSequence.h"
#include "monetisation/CrossPromoSlot.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/Settings.h"
#include "platform/sdl/SdlServices.h"
#include "platform/services/AdMediation.h"
#include "platform/services/GlobalConfigHandler.h"
#include "platform/services/ServiceEvent.h"
#include "platform/services/TestAdvertService.h"
#include "platform/services/TestConsentDialog.h"
#include "platform/services/TestCrossPromoService.h"
#include "platform/services/VantorCore.h"
#include "platform/services/VantorSettingsService.h"
#include "play/GameController.h"
#include "play/HintPanel.h"
#include "play/Navigator.h"
#include "screens/DebugManager.h"
#include "screens/DebugPanel.h"
#include "screens/LoadingPanel.h"
#include "screens/PerformanceReadout.h"
#include "screens/PrivacyPolicyUpdateManager.h"
#include "screens/PrivacyPolicyUpdateUI.h"

namespace quorvel {

namespace {

// The splash is given to both the scene and the start-up sequence, so both point to the same
// component. If the layout has no LoadingPanel, neither pointer is touched.
void WireSplash(GameScene& scene, SceneFinder& find, StartupSequence& startup) {
    SceneObject* object = find("LoadingPanel");
    if (!object) return;
    auto& splash = object->AddComponent<LoadingPanel>();
    splash.vantorCenterLogo = find.Get<Image>("LoadingPanel/vantorCenterLogo");
    splash.corlithCenterLogo = find.Get<Image>("LoadingPanel/corlithCenterLogo");
    splash.corlithSmallLogo = find.Get<Image>("LoadingPanel/corlithSmallLogo");
    scene.splash = &splash;
    startup.splash = &splash;
    scene.panels.push_back(object);
}

void WirePrivacyNotice(GameScene& scene, SceneFinder& find, StartupSequence& startup) {
    // The manager is owned here until the end of the function, then by the start-up sequence. The
    // scene and the core refer to the same object meanwhile; moving the unique_ptr hands over
    // ownership without changing the object's address, so those references stay good.
    auto manager = std::make_unique<PrivacyPolicyUpdateManager>();
    manager->services.appVersion = AppVersion();
    // Whether the player counts as returning is the game's to say; the setting says it, and
    // without it the publisher's install facts decide.
    PrivacyPolicyUpdateManager::ClearReturningUser();
    // Three outcomes are possible. Exactly "true" or "false" sets the flag, an empty value leaves
    // it cleared, and anything else, such as "True" or "1", is logged and also leaves it cleared.
    const std::string returning = Settings::Get("privacyReturningUser");
    if (returning == "true" || returning == "false") {
        PrivacyPolicyUpdateManager::SetReturningUser(returning == "true");
    } else if (!returning.empty()) {
        Log::Error("Settings: privacyReturningUser is neither true nor false: " + returning);
    }
    const std::string root = "PrivacyPolicyUpdateUI/";
    // The notice's panel is optional. Without it the manager is still registered with the core and
    // handed to the sequence, only with no ui set here.
    if (SceneObject* object = find("PrivacyPolicyUpdateUI")) {
        auto& ui = object->AddComponent<PrivacyPolicyUpdateUI>();
        ui.card = find(root + "card");
        ui._headerText = find.Get<Label>(root + "card/_headerText");
        ui._descriptionText = find.Get<Label>(root + "card/_descriptionText");
        ui._viewPolicyButton = find.Get<Button>(root + "card/_viewPolicyButton");
        ui._viewPolicyButtonText =
            find.Get<Label>(root + "card/_viewPolicyButton/_viewPolicyButtonText");
        ui._okayButton = find.Get<Button>(root + "card/_okayButton");
        ui._privacyUrl = Settings::Get("privacyPolicyUrl");
        ui.soundManager = scene.sound;
        manager->ui = &ui;
        scene.panels.push_back(object);
    }
    // A plain pointer that does not own: it must be taken before the move below, which empties the
    // local unique_ptr.
    scene.privacyNotice = manager.get();
    VantorCore::Get().AddModule(*manager);
    startup.privacyNotice = std::move(manager);
}

// Connects the slot on the level-complete panel with the test service that draws its card. The
// service is created only when the slot exists, and it follows the slot through the shown and
// hidden handlers.
void WireCrossPromo(GameScene& scene, SceneFinder& find, StartupSequence& startup) {
    const std::string slotPath = "LevelCompletePanel/crossPromoImage";
    SceneObject* slotObject = find(slotPath);
    if (!slotObject) return;
    auto& slot = slotObject->AddComponent<CrossPromoSlot>();
    scene.crossPromo = &slot;
    auto& service = scene.controller->object().AddComponent<TestCrossPromoService>();
    service.card = find(slotPath + "/crossPromoCard");
    TestCrossPromoService* s = &service;
    // What the slot returns for each handler is kept in the start-up sequence. The handlers hold a
    // plain pointer to the service, so the service has to exist for as long as they can be called.
    startup.crossPromoHandlers.push_back(
        CrossPromoSlot::AddShownHandler([s] { s->Display(true); }));
    startup.crossPromoHandlers.push_back(
        CrossPromoSlot::AddHiddenHandler([s] { s->Display(false); }));
}

std::string DebuggerText() {
    // Casting the pointer gives null when the mediation in use is some other service, and the text
    // then says so instead of reading fields that are not there.
    auto* adverts = dynamic_cast<TestAdvertService*>(&AdMediation::Get());
    if (!adverts) return "No advertising service.";
    return std::string("Service: local test adverts\nMode: ") + TestAdvertModeName(adverts->mode) +
           "\nStarted: " + (adverts->started() ? "yes" : "no") +
           "\nAdvert unit: " + (adverts->adUnitId.empty() ? "(none)" : adverts->adUnitId) +
           "\nShowing an advert: " + (adverts->showingAdvert() ? "yes" : "no") +
           "\nBanner: " + (adverts->bannerVisible() ? "shown" : "hidden");
}

// The manager is created even without a DebugPanel in the layout; the rest of the function fills
// the panel and its callbacks.
void WireDebugTools(GameScene& scene, SceneFinder& find) {
    GameController& c = *scene.controller;
    auto& manager = SceneObject::Create("DebugManager", c.object()).AddComponent<DebugManager>();
    manager.gameController = &c;
    scene.debugManager = &manager;

    SceneObject* object = find("DebugPanel");
    if (!object) return;
    auto& panel = object->AddComponent<DebugPanel>();
    const std::string p = "DebugPanel/";
    panel.gameController = &c;
    panel.soundManager = scene.sound;
    panel.hideUIPanel = find("DebugOverlays/hideUIPanel");
    panel.performanceTool = find("DebugOverlays/performanceTool");
    // The readout is added to the overlay object itself, so it exists only where the overlay does;
    // its label may still be null.
    if (panel.performanceTool) {
        auto& readout = panel.performanceTool->AddComponent<PerformanceReadout>();
        readout.text = find.Get<Label>("DebugOverlays/performanceTool/performanceText");
    }
    panel.levelSelectInputField = find.Get<Label>(p + "levelInputBack/levelSelectInputField");
    panel.disableUIToggle.button = find.Get<Button>(p + "disableUIToggle");
    panel.disableUIToggle.stateText = find.Get<Label>(p + "disableUIToggle/stateText");
    panel.enablePerformanceToolToggle.button = find.Get<Button>(p + "enablePerformanceToolToggle");
    panel.enablePerformanceToolToggle.stateText =
        find.Get<Label>(p + "enablePerformanceToolToggle/stateText");
    // The panel takes the address of the hint button's transform, so the hints must be wired
    // before this, and the button must not be destroyed while the panel uses it.
    if (scene.hints && scene.hints->hintButton)
        panel.hintButton = &scene.hints->hintButton->transform();
    panel.addCoinsButton = find.Get<Button>(p + "addCoinsButton");
    panel.addHintsButton = find.Get<Button>(p + "addHintsButton");
    panel.resetGameButton = find.Get<Button>(p + "resetGameButton");
    panel.loadLevelButton = find.Get<Button>(p + "loadLevelButton");
    panel.closeButton = find.Get<Button>(p + "closeButton");
    panel.gdprButton = find.Get<Button>(p + "gdprButton");
    panel.mediationDebugButton = find.Get<Button>(p + "mediationDebugButton");
    panel.vantorKitDebugButton = find.Get<Button>(p + "vantorKitDebugButton");
    panel.printLevelsButton = find.Get<Button>(p + "printLevelsButton");
    panel.clearDigitsButton = find.Get<Button>(p + "clearDigitsButton");
    // Here the index is the digit itself, from digit0 to digit9, without the shift by one that the
    // star buttons have.
    for (int d = 0; d < 10; ++d)
        panel.digitButtons[d] = find.Get<Button>(p + "digit" + std::to_string(d));
    // The callback outlives this function, so it carries its own copy of a pointer to the manager.
    DebugManager* printer = &manager;
    panel.printLevels = [printer] { printer->PrintAllLevels(); };
    panel.exportEventsButton = find.Get<Button>(p + "exportEventsButton");
    // The folder is read when the button is pressed. With a dataDir of /tmp/q the file is
    // /tmp/q/events.jsonl.
    panel.exportEvents = [] {
        const Platform& platform = Platform::Get();
        const std::string file = platform.dataDir + "/events.jsonl";
        // A page downloads the file; a desktop shows the folder it is in (a headless run only
        // says where it is).
        if (platform.headless)
            Log::Info("Events: " + file);
        else
            SdlServices::OfferFile(file);
    };
    // The advert service's consent dialog, as the settings' privacy button shows it; without
    // one the panel falls back on the privacy page as it does for any failure of the dialog.
    GameScene* owner = &scene;
    // The consent dialog is looked up through the scene at each press, so one that is wired after
    // this function still counts. Each path through the callback answers the panel through done,
    // directly if there is no dialog and otherwise from the dialog's own callback.
    panel.showConsentFlow = [owner](const DebugPanel::ConsentDone& done) {
        RecordServiceEvent({{"service", "adverts"}, {"event", "consentFlow"}});
        if (!owner->consent) {
            done(DebugPanel::ConsentError{"The consent dialog is not available on this device",
                                          "Unavailable"});
            return;
        }
        // The inner callback copies done, because the reference it came by may no longer be valid
        // when the dialog answers.
        owner->consent->ShowConsentFlowForExistingUser(
            [done](const std::optional<ConsentFlow::Error>& error) {
                // Translates the result between the two types: an error keeps its message and
                // code, and no error becomes an empty optional, which stands for success.
                if (error)
                    done(DebugPanel::ConsentError{error->message, error->code});
                else
                    done(std::nullopt);
            });
    };
    SceneObject* debugger = find(p + "mediationDebugger");
    Label* debuggerText = find.Get<Label>(p + "mediationDebugger/Card/debuggerText");
    if (auto* close = find.Get<Button>(p + "mediationDebugger/Card/debuggerCloseButton"))
        close->onClick.Add([debugger] { debugger->SetActive(false); });
    // The text is composed again at each opening, so it shows the advert service as it is at that
    // moment.
    panel.showMediationDebugger = [debugger, debuggerText] {
        RecordServiceEvent({{"service", "adverts"}, {"event", "debugger"}});
        if (debuggerText) debuggerText->text = DebuggerText();
        if (debugger) debugger->SetActive(true);
    };
    c.navigator.AttachPopup(ScreenId::DebugTools, *object);
}

}  // namespace

// Creates the sequence on its own object under the controller's and then passes it to the steps
// that fill it. Nothing here starts the sequence.
void WireStartup(GameScene& scene, SceneFinder& find, const SceneSetup& setup) {
    SceneObject& managers = scene.controller->object();
    auto& startup =
        SceneObject::Create("StartupSequence", managers).AddComponent<StartupSequence>();
    startup.appVersion = AppVersion();
    startup.dataDir = Platform::Get().dataDir;
    startup.showSplash = setup.splash;
    startup.issues = std::make_unique<VantorIssuesProvider>();
    // The service receives a reference while the sequence keeps ownership, so the provider must
    // not be replaced or released while it is registered.
    VantorSettingsService::Get().Register(*startup.issues);

    // The data folder's records win over the shipped ones, so that a tester can choose them.
    auto& remote = managers.AddComponent<FileRemoteConfig>();
    const std::string own = Platform::Get().dataDir + "/remote-config.json";
    // With an error code, exists reports a failure by returning false instead of throwing, so a
    // folder that cannot be read falls back to the shipped file.
    std::error_code ec;
    // The empty test comes first because an empty dataDir would make the path /remote-config.json,
    // at the root of the disk.
    remote.path = !Platform::Get().dataDir.empty() && std::filesystem::exists(own, ec)
                      ? own
                      : setup.contentDir + "/remote-config.json";

    // These three steps write into the sequence, so they need it to exist; the debug tools do not
    // use it.
    WireSplash(scene, find, startup);
    WirePrivacyNotice(scene, find, startup);
    WireCrossPromo(scene, find, startup);
    WireDebugTools(scene, find);
}

}  // namespace quorvel
