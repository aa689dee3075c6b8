/*
 * Builds the whole scene from the layout file and connects its parts. Build creates the root,
 * loads the layout under it, fits the canvas, then adds components to objects looked up by path
 * and stores pointers to them in the GameScene. The Wire functions run on that half-filled scene,
 * so the order of the blocks matters: later ones copy pointers that earlier ones set. Failures
 * return nullptr with a message in `error`. The tree goes when the GameScene does, and the stored
 * pointers must not be used after that.
 */
#include "app/GameScene.h"

#include "analytics/AnalyticsKit.h"
#include "app/CatalogueBuilder.h"
#include "app/LayoutLoader.h"
#include "app/SceneFinder.h"
#include "app/SceneWiring.h"
#include "core/StoreKeys.h"
#include "platform/Button.h"
#include "platform/Log.h"
#include "play/FooterPanel.h"
#include "play/GameController.h"
#include "play/HeaderPanel.h"
#include "play/InputPanel.h"
#include "play/KeyboardLayout.h"
#include "play/KeyboardObject.h"
#include "play/PuzzlePanel.h"
#include "presentation/CanvasSetupManager.h"
#include "presentation/Helpers.h"
#include "presentation/SaveProblemNotice.h"
#include "presentation/SceneRoot.h"
#include "presentation/Screen.h"
#include "presentation/SoundManager.h"
#include "screens/BackgroundsStorePanel.h"
#include "screens/DailyGiftPanel.h"
#include "screens/LevelCompletePanel.h"
#include "screens/LevelSelectPanel.h"
#include "screens/MainMenuPanel.h"

namespace quorvel {

namespace {

// Call this after all the wiring. The list of screens and the pointers in the handler are taken
// once, here, so a screen or panel added to the scene later is not told of canvas changes.
void WireCanvasChanges(GameScene& scene) {
    // Every screen, shown or not, lays itself out again whenever the canvas is fitted.
    std::vector<Screen*> screens = scene.root->GetComponentsInChildren<Screen>(true);
    // The handler captures copies of the pointers and not the GameScene reference. A part that was
    // not built is captured as null, hence the checks inside.
    scene.fitting->onCanvasChanged.Add([fitting = scene.fitting, footer = scene.footer,
                                        keyboard = scene.keyboard,
                                        levelComplete = scene.levelComplete, screens,
                                        gift = scene.dailyGift, shop = scene.backgroundsStore] {
        if (gift) gift->OnCanvasChanged();
        if (shop) shop->OnCanvasChanged();
        // The raised position moves with the canvas, so the value stored when set-up completed is
        // replaced after each fitting.
        if (footer) footer->footerPanelUpPosition = fitting->footerPanelUpPosition();
        if (keyboard) keyboard->OnCanvasChanged();
        for (Screen* screen : screens) screen->OnCanvasChanged();
        // Until it is a Screen like the others it is told here.
        if (levelComplete && !dynamic_cast<Screen*>(levelComplete))
            levelComplete->OnCanvasChanged();
    });
}

}  // namespace

// When Build gives up after creating the root, its unique_ptr ends here too, so a half-built tree
// is destroyed in the same way as a finished one.
GameScene::~GameScene() {
    if (root) root->Destroy();
}

std::unique_ptr<GameScene> GameScene::Build(const Catalogue& catalogue, const SceneSetup& setup,
                                            std::string& error) {
    // The controller is handed this pointer further down without another check, so a null one is
    // refused before any object exists.
    if (!setup.analytics) {
        error = "the scene needs the analytics kit";
        return nullptr;
    }
    auto scene = std::make_unique<GameScene>();
    scene->root = SceneObject::CreateRoot("Scene");
    SceneObject& root = *scene->root;
    root.transform.size = {1080, 1920};
    root.transform.pivot = {0, 0};
    SceneRoot::Set(root);

    std::string layout = setup.contentDir + "/layouts/scene.json";
    if (!LayoutLoader(setup.assetsDir).LoadFile(layout, root, error)) return nullptr;
    // The finder below starts from this object, so without it none of the panels could be looked
    // up.
    SceneObject* canvas = root.Find("Canvas");
    if (!canvas) {
        error = layout + ": the root object must be named Canvas";
        return nullptr;
    }
    scene->canvas = canvas;
    // Half of the root's 1080 by 1920: the canvas sits at the middle of the root, whose pivot is
    // at (0, 0).
    canvas->transform.localPosition = {540, 960, 0};
    // The canvas takes the window's shape before anything is placed on it.
    auto& fitting = canvas->AddComponent<CanvasSetupManager>();
    scene->fitting = &fitting;
    fitting.ResizeCanvas(Helpers::CanvasHeight());

    // Paths such as "PuzzlePanel/Levels" are relative to the canvas. This one finder is also
    // passed to the Wire functions, so the lists it keeps can be judged once, at the end.
    SceneFinder find(*canvas);
    // Created under the root, beside the canvas and not on it, so the managers are not found
    // through `find`.
    SceneObject& managers = SceneObject::Create("Managers", root);
    auto& controller = managers.AddComponent<GameController>();
    scene->controller = &controller;
    auto& sound = SceneObject::Create("SoundManager", managers).AddComponent<SoundManager>();
    sound.soundSettingKey = StoreKeys::kSound;
    scene->sound = &sound;
    sound.successSound = "sounds/success.wav";
    sound.failureSound = "sounds/failure.wav";
    sound.wrongAnswerSound = "sounds/wrong.wav";
    sound.buttonPressSound = "sounds/button.wav";
    sound.keyPressSound = "sounds/key.wav";
    sound.collectCoinsSound = "sounds/coins.wav";

    // Puzzle display, which builds the level it shows, and the catalogue's level records.
    SceneObject* puzzleObject = find("PuzzlePanel");
    SceneObject* levels = find("PuzzlePanel/Levels");
    // The level records are built into the controller only inside this branch. If either object is
    // absent, scene->puzzle also stays unset, and the code below has to check for that.
    if (puzzleObject && levels) {
        auto& puzzle = puzzleObject->AddComponent<PuzzlePanel>();
        puzzle.levels = levels;
        puzzle.textMeshProPrefab = find("PuzzlePanel/textMeshProPrefab");
        puzzle.puzzleCategoryText = find.Get<Label>("PuzzlePanel/puzzleCategoryText");
        scene->puzzle = &puzzle;
        controller.navigator.Attach(ScreenId::Puzzle, puzzle);
        CatalogueBuilder::Build(catalogue, controller);
    }

    // Keyboard and answer slots.
    SceneObject* keyboardObject = find("FooterPanel/Keyboard");
    SceneObject* inputObject = find("PuzzlePanel/InputPanel");
    // The keyboard and the answer slots point at each other, so they are created together or not
    // at all.
    if (keyboardObject && inputObject) {
        auto& keyboard = keyboardObject->AddComponent<KeyboardObject>();
        SceneObject& phone = SceneObject::Create("androidKeyboard", *keyboardObject);
        SceneObject& tablet = SceneObject::Create("androidTabletKeyboard", *keyboardObject);
        // Both key sets are built whatever the window's shape, each with its own popup letter
        // button.
        keyboard.androidKeyboard = &phone;
        keyboard.androidTabletKeyboard = &tablet;
        keyboard.androidPopupLetterButton =
            &KeyboardLayout::BuildPhone(phone, "androidPopupLetterButton");
        keyboard.androidTabletPopupLetterButton =
            &KeyboardLayout::BuildTablet(tablet, "androidTabletPopupLetterButton");
        auto& input = inputObject->AddComponent<InputPanel>();
        input.gameController = &controller;
        input.keyboardObject = &keyboard;
        input.debugPanel = find("DebugPanel");
        input.inputCursor = find("PuzzlePanel/InputPanel/inputCursor");
        input.inputSpacePrefab = find("PuzzlePanel/InputPanel/inputSpacePrefab");
        keyboard.inputPanel = &input;
        keyboard.soundManager = &sound;
        input.soundManager = &sound;
        scene->keyboard = &keyboard;
        scene->inputPanel = &input;
    }

    // Header and footer.
    if (SceneObject* headerObject = find("HeaderPanel")) {
        // Its references and buttons are wired with the rest of the HUD (WireHud).
        auto& header = headerObject->AddComponent<HeaderPanel>();
        header.gameController = &controller;
        scene->header = &header;
    }
    if (SceneObject* footerObject = find("FooterPanel")) {
        auto& footer = footerObject->AddComponent<FooterPanel>();
        footer.gameController = &controller;
        // Copies the pointer as it stands now, so this block has to follow the keyboard's. If no
        // keyboard was made, the footer gets null.
        footer.keyboard = scene->keyboard;
        scene->footer = &footer;
    }

    // Screens that later grow their own behaviour.
    if (SceneObject* debug = find("DebugPanel")) {
        // Closing only hides the panel. The object lives on, so the input panel's debugPanel
        // pointer stays valid.
        if (auto* close = find.Get<Button>("DebugPanel/closeButton"))
            close->onClick.Add([debug] { debug->SetActive(false); });
    }

    // ResizeCanvas has already run once by this point, before these fields were filled in here.
    fitting.headerPanel = find("HeaderPanel");
    fitting.puzzlePanel = find("PuzzlePanel");
    fitting.footerPanel = find("FooterPanel");
    fitting.mainMenuPanel = find("MainMenuPanel");
    fitting.hintPanel = find("PuzzlePanel/HintPanel");
    fitting.hintOverlays = find("PuzzlePanel/TutorialOverlays");
    fitting.tabBarPanel = find("TabBar");
    // The three pointers are captured by value at this line, so the assignment must stay below the
    // blocks that create the footer, keyboard and puzzle panel. Moved above them, it would hold
    // nulls and quietly do nothing.
    fitting.onSetupComplete = [footer = scene->footer, keyboard = scene->keyboard,
                               puzzle = scene->puzzle](Vec3) {
        // Where the footer stands when set-up completes becomes its raised position, until a
        // canvas change supplies a new one.
        if (footer) footer->footerPanelUpPosition = footer->transform().anchoredPosition();
        if (keyboard) keyboard->setupIsComplete = true;
        if (puzzle) puzzle->AnimateIn();
    };

    // One analytics object fills both roles. The controller keeps the bare pointer, so the object
    // must outlive the scene.
    controller.analytics = setup.analytics;
    controller.economyAnalytics = setup.analytics;
    // Plain copies of what the blocks above stored. A part that was skipped is null here, and
    // creating it later would not update the controller.
    controller.inputPanel = scene->inputPanel;
    controller.headerPanel = scene->header;
    controller.footerPanel = scene->footer;
    controller.puzzlePanel = scene->puzzle;
    controller.soundManager = &sound;
    controller.tabBarPanel = find("TabBar");
    controller.levelCompletePanelObject = find("LevelCompletePanel");

    // Panels absent from the layout are left out, so the list holds no nulls and may be shorter
    // than these names.
    for (const char* name : {"MainMenuPanel", "LevelSelectPanel", "PuzzlePanel", "HeaderPanel",
                             "FooterPanel", "TabBar", "LevelCompletePanel", "DebugPanel"})
        if (SceneObject* o = find(name)) scene->panels.push_back(o);

    if (SceneObject* noticeObject = find("SaveNotice")) {
        auto& notice = noticeObject->AddComponent<SaveProblemNotice>();
        notice.banner = find("SaveNotice/saveNoticeBanner");
        notice.text = find.Get<Label>("SaveNotice/saveNoticeBanner/saveNoticeText");
        // The banner joins the panels, not the SaveNotice object that carries the component.
        if (notice.banner) scene->panels.push_back(notice.banner);
    }

    WireEconomy(*scene, find);
    WireAdverts(*scene, find, setup.ads);
    WireStore(*scene, find, setup.billing);
    WireReceipts(*scene);
    WireMenus(*scene, find);
    // Last: the level complete screen is handed the hint stocks and the ads manager.
    WireHud(*scene, find);
    WireQuests(*scene, find);
    WireStartup(*scene, find, setup);
    WireSettings(*scene, find, setup);
    WireTournament(*scene, find, setup);
    // The handler needs dailyGift and backgroundsStore, which Build does not set itself, so this
    // follows the Wire calls.
    WireCanvasChanges(*scene);

    // Checked only after all lookups, so one error can name several missing objects instead of
    // stopping at the first.
    if (!find.missing().empty()) {
        error = layout + ": the layouts lack " + find.missing();
        return nullptr;
    }
    // Unlike missing objects, these do not fail the build; they are joined as "A, B" and logged.
    if (!find.notBuilt().empty()) {
        std::string names;
        for (const std::string& n : find.notBuilt()) names += (names.empty() ? "" : ", ") + n;
        Log::Info("Screens not built yet, their buttons stay inert: " + names);
    }
    // Tested last, so a layout fault is reported ahead of an empty catalogue.
    if (controller.levelSets.empty()) {
        error = "the catalogue has no level sets";
        return nullptr;
    }
    return scene;
}

}  // namespace quorvel
