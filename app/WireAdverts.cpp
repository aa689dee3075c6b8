#include "analytics/VantorKit.h"
#include "app/GameScene.h"
#include "app/SceneFinder.h"
#include "app/SceneWiring.h"
#include "monetisation/AdManager.h"
#include "platform/Button.h"
#include "platform/Label.h"
#include "platform/Platform.h"
#include "platform/Settings.h"
#include "platform/services/TestAdvertService.h"
#include "play/GameController.h"
#include "play/HintPanel.h"

namespace quorvel {

void WireAdverts(GameScene& scene, SceneFinder& find, TestAdvertMode mode) {
    SceneObject* adverts = find("Adverts");
    SceneObject* overlay = find("Adverts/TestAdvert");
    SceneObject* banner = find("Adverts/TestBanner");
    if (!adverts || !overlay || !banner) return;

    // The advertising service exists before anything can ask it for an advert, and the game
    // listens for its start before the scene starts.
    auto& service = adverts->AddComponent<TestAdvertService>();
    service.mode = mode;
    service.autoComplete = Platform::Get().headless;
    service.adUnitId = Settings::Get("adUnitId");
    service.advertOverlay = overlay;
    service.advertKindText = find.Get<Label>("Adverts/TestAdvert/advertKindText");
    service.placementText = find.Get<Label>("Adverts/TestAdvert/placementText");
    service.countdownText = find.Get<Label>("Adverts/TestAdvert/countdownText");
    service.closeButton = find.Get<Button>("Adverts/TestAdvert/closeButton");
    service.skipButton = find.Get<Button>("Adverts/TestAdvert/skipButton");
    service.bannerStrip = banner;
    VantorKit::GameInitialization();

    SceneObject& managers = scene.controller->object();
    auto& adManager = SceneObject::Create("AdManager", managers).AddComponent<AdManager>();
    adManager.gameController = scene.controller;
    scene.controller->adManager = &adManager;
    scene.adManager = &adManager;
    // The hints are wired before the adverts; their advert button asks this manager.
    if (scene.hints) scene.hints->adManager = &adManager;

    scene.panels.push_back(overlay);
    scene.panels.push_back(banner);
}

}  // namespace quorvel
