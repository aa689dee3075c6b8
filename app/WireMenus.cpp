/*
 * Builds the main menu, level select, effects, backgrounds, backgrounds store and tab bar on
 * objects found in the layout. Each step leaves its component in the scene, where later steps pick
 * it up, so the order in WireMenus is part of the design. Screens are also registered with the
 * controller's navigator, which makes them reachable by ScreenId. A missing root object skips its
 * own step and leaves the matching scene pointer as it was. The controller must exist, and the
 * advert manager, sound and header should already be in the scene.
 */
#include <string>

#include "app/GameScene.h"
#include "app/SceneFinder.h"
#include "app/SceneWiring.h"
#include "core/LevelSetName.h"
#include "core/RewardRules.h"
#include "monetisation/AdManager.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/ListView.h"
#include "play/GameController.h"
#include "play/HeaderPanel.h"
#include "screens/BackgroundPanel.h"
#include "screens/BackgroundsStorePanel.h"
#include "screens/BonusLevelPopupPanel.h"
#include "screens/DailyGiftPanel.h"
#include "screens/EnvironmentController.h"
#include "screens/LevelPackUnlockedPanel.h"
#include "screens/LevelSelectPanel.h"
#include "screens/MainMenuPanel.h"
#include "screens/TabBarPanel.h"

namespace quorvel {

namespace {

// The layout's name of a set's card: "wordPuzzles" for WordPuzzles.
std::string CardName(LevelSetName set) {
    std::string name = LevelSetNameString(set);
    // Shifts one capital letter to lower case: 'W' is 87, and 87 - 65 + 97 is 119, 'w'. This holds
    // only for a name that starts with A to Z. The check keeps an empty name from being indexed.
    if (!name.empty()) name[0] = static_cast<char>(name[0] - 'A' + 'a');
    return name;
}

void WireMainMenu(GameScene& scene, SceneFinder& find) {
    SceneObject* menuObject = find("MainMenuPanel");
    if (!menuObject) return;
    GameController& controller = *scene.controller;
    auto& menu = menuObject->AddComponent<MainMenuPanel>();
    menu.gameController = &controller;
    menu.navigator = &controller.navigator;
    menu.soundManager = scene.sound;
    menu.adManager = scene.adManager;
    // Cards and PLAYABLE_SETS run in parallel, so card i always shows set i, and the set list must
    // be at least as long as the card array.
    for (size_t i = 0; i < menu.cards.size(); ++i) {
        const std::string name = CardName(MainMenuPanel::PLAYABLE_SETS[i]);
        // For WordPuzzles the card is "MainMenuPanel/wordPuzzlesButton" and its play button
        // "MainMenuPanel/wordPuzzlesButton/wordPuzzlesPlayButton".
        const std::string card = "MainMenuPanel/" + name + "Button";
        MainMenuPanel::Card& c = menu.cards[i];
        c.cardButton = find.Get<Button>(card);
        c.playButton = find.Get<Button>(card + "/" + name + "PlayButton");
        c.levelSelectButton = find.Get<Button>(card + "/" + name + "LevelSelectButton");
        c.levelText = find.Get<Label>(card + "/" + name + "LevelText");
        // Only a set that costs trophies has an unlock panel to look up; for a set with 0 the
        // pointer keeps its default.
        if (RewardRules::TrophiesToOpen(MainMenuPanel::PLAYABLE_SETS[i]) > 0)
            c.trophyUnlockPanel = find(card + "/" + name + "TrophyUnlockPanel");
    }
    // Shares the first card's button instead of finding another, so it has to follow the loop that
    // fills the cards.
    menu.playButton = menu.cards[0].playButton;
    menu.dailyPuzzleButton = find.Get<Button>("MainMenuPanel/dailyPuzzleButton");
    menu.backgroundsButton = find.Get<Button>("MainMenuPanel/backgroundsButton");
    menu.tournamentButton = find.Get<Button>("MainMenuPanel/tournamentButton");
    scene.mainMenu = &menu;
    controller.navigator.Attach(ScreenId::MainMenu, menu);
}

void WireLevelSelect(GameScene& scene, SceneFinder& find) {
    SceneObject* selectObject = find("LevelSelectPanel");
    if (!selectObject) return;
    GameController& controller = *scene.controller;
    auto& select = selectObject->AddComponent<LevelSelectPanel>();
    const std::string p = "LevelSelectPanel/";
    select.gameController = &controller;
    select.navigator = &controller.navigator;
    select.soundManager = scene.sound;
    select.adManager = scene.adManager;
    select.bannerAdManager = scene.adManager;
    // Copied now, so the controller's analytics must be set before the menus are wired.
    select.analytics = controller.economyAnalytics;
    select.levelPackTitleText = find.Get<Label>(p + "levelPackTitleText");
    select.levelPackCompletedText = find.Get<Label>(p + "levelPackCompletedText");
    select.playButton = find.Get<Button>(p + "playButton");
    select.dailyPuzzleButton = find.Get<Button>(p + "dailyPuzzleButton");
    select.dailyPuzzleCheckmarkImage =
        find.Get<Image>(p + "dailyPuzzleButton/dailyPuzzleCheckmarkImage");
    if (SceneObject* area = find(p + "PackList")) {
        const Vec3 size = {area->transform.size.x, area->transform.size.y, 0};
        // The list takes the area's width and height as they are at this moment. Without a
        // PackList object the list pointer is left alone.
        select.list = &ListView::Create(*area, "list", {size.x, size.y});
    }
    if (SceneObject* popupObject = find("BonusLevelPopupPanel")) {
        auto& popup = popupObject->AddComponent<BonusLevelPopupPanel>();
        const std::string b = "BonusLevelPopupPanel/Card/";
        popup.gameController = &controller;
        popup.adManager = scene.adManager;
        // Popup and level select point at each other, so neither may be used after the other is
        // gone.
        popup.levelSelectPanel = &select;
        popup.packCompleteText = find.Get<Label>(b + "packCompleteText");
        popup.unlockedBannerImage = find.Get<Image>(b + "unlockedBannerImage");
        popup.playButton = find.Get<Button>(b + "playButton");
        popup.noThanksButton = find.Get<Button>(b + "noThanksButton");
        select.bonusLevelPopupPanel = &popup;
        scene.panels.push_back(popupObject);
    }
    if (SceneObject* unlockedObject = find("LevelPackUnlockedPanel")) {
        auto& unlocked = unlockedObject->AddComponent<LevelPackUnlockedPanel>();
        const std::string u = "LevelPackUnlockedPanel/dialogBackImage/";
        unlocked.soundManager = scene.sound;
        unlocked.dialogBackImage = find.Get<Image>("LevelPackUnlockedPanel/dialogBackImage");
        unlocked.levelPackNameText = find.Get<Label>(u + "levelPackNameText");
        unlocked.okayButton = find.Get<Button>(u + "okayButton");
        select.levelPackUnlockedPanel = &unlocked;
        scene.panels.push_back(unlockedObject);
    }
    controller.levelSelectPanel = &select;
    // The same component also fills the controller's exit role, so both pointers have to be kept
    // in step.
    controller.levelSelectExit = &select;
    controller.navigator.Attach(ScreenId::LevelSelect, select);
    // WireEnvironment and WireTabBar read this pointer, so it must be set before they run.
    scene.levelSelect = &select;
}

void WireEnvironment(GameScene& scene, SceneFinder& find) {
    GameController& controller = *scene.controller;
    SceneObject* effects = find("Effects");
    SceneObject* snow = find("Snow");
    // Both objects are needed because BuildEffects takes both; with one missing there is no
    // environment at all, and the confetti users go without.
    if (effects && snow) {
        auto& environment = effects->AddComponent<EnvironmentController>();
        environment.BuildEffects(*effects, *snow);
        environment.loadingScreen = find("LoadingScreenPanel");
        controller.environmentController = &environment;
        // Read after BuildEffects, so level select receives the confetti objects as they stand
        // once the effects are built.
        if (scene.levelSelect) {
            scene.levelSelect->levelPackConfettiObjects[0] = environment.levelPackConfettiObject1;
            scene.levelSelect->levelPackConfettiObjects[1] = environment.levelPackConfettiObject2;
            scene.levelSelect->levelPackConfettiObjects[2] = environment.levelPackConfettiObject3;
        }
        scene.environment = &environment;
    }

    SceneObject* backgroundObject = find("Background");
    // This also skips the backgrounds store below, which needs a background component to point at.
    if (!backgroundObject) return;
    auto& background = backgroundObject->AddComponent<BackgroundPanel>();
    background.image = backgroundObject->GetComponent<Image>();
    // Keeps the colour the image has in the layout, read once at wiring time.
    if (background.image) background.plainColor = background.image->color;
    // Adds background_0.svg to background_11.svg in order. On an empty list the index of a sprite
    // equals the number in its file name, so insert new ones at the end and raise the bound.
    for (int i = 0; i < 12; ++i)
        background.levelBackgroundSprites.push_back("sprites/backgrounds/background_" +
                                                    std::to_string(i) + ".svg");
    background.puzzleBackgroundPanel = find("PuzzlePanel/puzzleBackgroundPanel");
    background.levelCompleteBackgroundPanel =
        find.Get<Image>("LevelCompletePanel/levelCompleteBackgroundPanel");
    scene.background = &background;

    SceneObject* storeObject = find("BackgroundsStorePanel");
    if (!storeObject) return;
    auto& store = storeObject->AddComponent<BackgroundsStorePanel>();
    store.gameController = &controller;
    store.navigator = &controller.navigator;
    store.soundManager = scene.sound;
    store.analytics = controller.economyAnalytics;
    store.backgroundPanel = &background;
    store.coinTotalText = find.Get<Label>("BackgroundsStorePanel/CoinBadge/coinTotalText");
    store.closeButton = find.Get<Button>("BackgroundsStorePanel/closeButton");
    store.titleRow[0] = find("BackgroundsStorePanel/Title");
    store.titleRow[1] = find("BackgroundsStorePanel/CoinBadge");
    // The close button is looked up a second time, here as an object, because the title row holds
    // objects rather than buttons.
    store.titleRow[2] = find("BackgroundsStorePanel/closeButton");
    if (SceneObject* area = find("BackgroundsStorePanel/EntryList")) {
        store.listArea = area;
        store.list =
            &ListView::Create(*area, "list", {area->transform.size.x, area->transform.size.y});
    }
    // A popup is registered by its object, whereas the main menu and level select are attached by
    // their components.
    controller.navigator.AttachPopup(ScreenId::Backgrounds, *storeObject);
    scene.backgroundsStore = &store;
    scene.panels.push_back(storeObject);
}

void WireTabBar(GameScene& scene, SceneFinder& find) {
    SceneObject* barObject = find("TabBar");
    if (!barObject) return;
    auto& bar = barObject->AddComponent<TabBarPanel>();
    bar.gameController = scene.controller;
    bar.navigator = &scene.controller->navigator;
    bar.storePanel = find("StorePanel");
    bar.mainMenuPanel = scene.mainMenu;
    bar.levelSelectPanel = scene.levelSelect;
    // The tab bar wants the store's object, not its component, and the check avoids going through
    // a null pointer when there is no store.
    if (scene.backgroundsStore) bar.backgroundsStorePanel = &scene.backgroundsStore->object();
    const char* tabs[] = {"store", "stylization", "home", "tournament", "daily"};
    // Matches the tab names by position, except that the home tab's picture is called "play": its
    // icon is "TabBar/homeTab/playIcon". The bar must not have more than the five tabs named here.
    const char* icons[] = {"store", "stylization", "play", "tournament", "daily"};
    for (size_t i = 0; i < bar.tabs.size(); ++i) {
        const std::string tab = std::string("TabBar/") + tabs[i] + "Tab";
        TabBarPanel::TabButton& t = bar.tabs[i];
        t.button = find.Get<Button>(tab);
        t.icon = find.Get<Image>(tab + "/" + icons[i] + "Icon");
        t.iconLarge = find.Get<Image>(tab + "/" + icons[i] + "IconLarge");
        t.text = find.Get<Label>(tab + "/Text");
    }
    bar.tournamentBadgeImage = find.Get<Image>("TabBar/tournamentTab/tournamentBadgeImage");
    bar.dailyBadgeImage = find.Get<Image>("TabBar/dailyTab/dailyBadgeImage");
    if (scene.header) scene.header->tabBarPanel = &bar;
    scene.tabBar = &bar;
}

}  // namespace

// Level select comes before the environment, which hands it confetti, and the tab bar comes last
// because it takes the main menu, level select and backgrounds store from the scene.
void WireMenus(GameScene& scene, SceneFinder& find) {
    WireMainMenu(scene, find);
    WireLevelSelect(scene, find);
    WireEnvironment(scene, find);
    WireTabBar(scene, find);
}

}  // namespace quorvel
