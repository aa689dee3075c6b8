// Screenshots of every dialog and overlay between and over the levels, at each window shape
// asked for, to look at after a layout change:
//
//   overlay_shots OUT_DIR [WxH ...]      (default: 540x960 and 768x1024)
//
// Each shot starts a fresh game headless at a fixed clock and seed, puts the overlay up the way
// the game does, lets its animations settle and saves OUT_DIR/<shape>-<overlay>.png.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "platform/Display.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "play/GameController.h"
#include "play/Navigator.h"
#include "screens/BonusLevelPopupPanel.h"
#include "screens/DailyGiftPanel.h"
#include "screens/LevelPackUnlockedPanel.h"
#include "screens/LevelSelectPanel.h"

namespace fs = std::filesystem;
using namespace quorvel;

namespace {

// One picture to take. Main sets the level, runs 1.5 seconds of frames so the game opens it, calls
// setUp, runs the shot's own seconds and saves. The name becomes part of the file name, so it must
// be unique in the list.
struct Shot {
    const char* name;
    int level;  // the word puzzles' progress it starts at
    std::function<void(GameApp&)> setUp;
    float seconds;  // of play before the shot
};

// Runs 60 frames for each second asked for, cut down to a whole number: 1.5 gives 90, and anything
// under a sixtieth of a second gives none.
void Frames(GameApp& app, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) app.Frame();
}

std::vector<Shot> Shots() {
    std::vector<Shot> shots;
    const char* overlays[] = {"first-level", "normal-hint", "advert-hint",
                              "arrows-hint", "rocket-hint", "store-hint"};
    // One overlay at a time, over the level it belongs to: the first one over level 1 once its
    // how-to-play card is closed, the rest over level 2 without the hint tip the level opens with.
    for (int i = 0; i < 6; ++i)
        shots.push_back({overlays[i], i == 0 ? 1 : 2,
                         [i](GameApp& app) {
                             // Looked up for each of the six, though the panel may be absent; a
                             // null result just skips the step.
                             if (SceneObject* howTo = app.scene().root->FindDeep("TutorialPanel"))
                                 howTo->SetActive(false);
                             // Turning all of them off first clears whichever one the level opened
                             // by itself, so the picture holds just the one turned on below.
                             for (SceneObject* o : app.scene().controller->tutorialOverlays)
                                 o->SetActive(false);
                             // The names in overlays follow the order of tutorialOverlays, so the
                             // two must be changed together. The index is captured by value
                             // because this runs long after the loop that made it has ended.
                             app.scene().controller->tutorialOverlays[i]->SetActive(true);
                         },
                         1});
    // Nothing to set up: level 1 opens with this card, so the first second of play is enough.
    shots.push_back({"how-to-play", 1, [](GameApp&) {}, 1});
    shots.push_back(
        {"hint-explained", 2,
         [](GameApp& app) { app.scene().root->FindDeep("HintTutorialPanel")->SetActive(true); },
         1});
    shots.push_back({"store", 2,
                     [](GameApp& app) { app.scene().controller->navigator.Open(ScreenId::Store); },
                     1});
    // The longest wait of the list, 360 frames, since the whole level-complete sequence has to
    // play out before the picture.
    shots.push_back(
        {"level-complete", 4,
         [](GameApp& app) { app.scene().controller->ChangeGameState(GameState::LevelComplete); },
         6});
    shots.push_back({"pack-complete", 10,
                     [](GameApp& app) {
                         GameController& c = *app.scene().controller;
                         // Level select gets 60 frames to come up before the celebration is
                         // started on it. The 1.2 seconds that follow are counted from the start
                         // of the celebration.
                         c.navigator.GoToLevelSelect();
                         Frames(app, 1);
                         app.scene().levelSelect->StartPackCompleteCelebration();
                     },
                     1.2f});
    shots.push_back({"bonus-offer", 10,
                     [](GameApp& app) {
                         app.scene().controller->navigator.GoToLevelSelect();
                         Frames(app, 1);
                         BonusLevelPopupPanel& offer =
                             *app.scene().levelSelect->bonusLevelPopupPanel;
                         // The pack has to be chosen before Show, so that the offer is put up with
                         // the first pack already set.
                         offer.levelPackIndex = 0;
                         offer.Show();
                     },
                     3});
    shots.push_back({"pack-unlocked", 12,
                     [](GameApp& app) {
                         GameController& c = *app.scene().controller;
                         c.navigator.GoToLevelSelect(LevelSetName::ChristmasWordPuzzles);
                         Frames(app, 1);
                         // The pack's name is read from curLevelSet only now, after the move to
                         // the Christmas set and a second of frames, so it comes from the set that
                         // is current by then.
                         app.scene().levelSelect->levelPackUnlockedPanel->Show(
                             c.curLevelSet->levelPacks[0].levelPackName);
                     },
                     1});
    shots.push_back({"daily-gift-boxes", 12,
                     [](GameApp& app) { app.scene().dailyGift->object().SetActive(true); }, 1});
    shots.push_back({"daily-gift-opened", 12,
                     [](GameApp& app) {
                         DailyGiftPanel& gift = *app.scene().dailyGift;
                         gift.object().SetActive(true);
                         // The presses are spaced as a player's would be: 0.1 seconds after the
                         // panel appears a box is chosen, 0.7 later the large gift is pressed, and
                         // the picture comes 1 second after that, 1.8 in all.
                         Frames(app, 0.1f);
                         gift.ChoiceGiftButtonPressed(gift.choicePurpleButton);
                         Frames(app, 0.7f);
                         gift.LargeGiftButtonPressed();
                     },
                     1});
    shots.push_back(
        {"backgrounds-store", 12,
         [](GameApp& app) { app.scene().controller->navigator.Open(ScreenId::Backgrounds); }, 1});
    return shots;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: overlay_shots OUT_DIR [WxH ...]\n");
        // Exit codes: 2 for bad arguments, 1 when the game cannot be set up or a picture cannot be
        // saved, 0 otherwise.
        return 2;
    }
    fs::path out = argv[1];
    fs::create_directories(out);
    std::vector<std::string> shapes;
    for (int i = 2; i < argc; ++i) shapes.push_back(argv[i]);
    if (shapes.empty()) shapes = {"540x960", "768x1024"};
    Log::SetQuiet(true);
    int failed = 0;
    for (const std::string& shape : shapes) {
        int w = 0, h = 0;
        // Both numbers must be read and be above zero: "540" or "0x960" ends the run. A shape is
        // checked when its turn comes, so the pictures of the shapes before it are already saved.
        if (std::sscanf(shape.c_str(), "%dx%d", &w, &h) != 2 || w <= 0 || h <= 0) {
            std::fprintf(stderr, "overlay_shots: %s is not WxH\n", shape.c_str());
            return 2;
        }
        for (const Shot& shot : Shots()) {
            fs::path data = fs::temp_directory_path() / "quorvel-overlay-shots";
            // Every shot uses the same data folder, emptied first so that progress left by an
            // earlier shot or an interrupted run cannot change the picture. Runs must not overlap
            // for the same reason.
            fs::remove_all(data);
            Options o = FixedHeadlessOptions(data.string());
            // The fixed options come with a window size of their own; it has to be replaced before
            // Setup reads them.
            o.windowWidth = w;
            o.windowHeight = h;
            GameApp app;
            std::string error;
            if (!app.Setup(o, error)) {
                std::fprintf(stderr, "overlay_shots: %s\n", error.c_str());
                return 1;
            }
            // The level is stored after Setup has made the store available and before the first
            // frame runs.
            app.store().SetInt("level", shot.level);
            Frames(app, 1.5f);
            shot.setUp(app);
            Frames(app, shot.seconds);
            fs::path file = out / (shape + "-" + shot.name + ".png");
            // A picture that cannot be saved is reported and remembered in the exit code, but the
            // remaining ones are still taken.
            if (!app.display() || !app.display()->SaveScreenshot(file.string())) {
                std::fprintf(stderr, "overlay_shots: cannot write %s\n", file.c_str());
                failed = 1;
            }
            fs::remove_all(data);
        }
    }
    return failed;
}
