/*
 * Checks the debug tools in two ways. DebugToolsTest works the panel by taps and keys inside a
 * running game and looks at the coins, levels, dialogs and screenshot files that result, while
 * DebugPrintouts fills a bare controller by hand and compares the text DebugManager prints from
 * it. The screenshot test changes environment variables of the whole process, so it calls
 * KeepEnvironment before its first setenv and TearDown puts the values back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/LevelData.h"
#include "core/StoreKeys.h"
#include "platform/Button.h"
#include "platform/Label.h"
#include "platform/services/TestConsentDialog.h"
#include "play/GameController.h"
#include "play/HintPanel.h"
#include "play/Navigator.h"
#include "screens/DebugManager.h"
#include "screens/DebugPanel.h"
#include "tests/screens/StartupGame.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

class DebugToolsTest : public StartupGame {
  protected:
    void TearDown() override {
        if (oldPictures) {
            setenv("XDG_PICTURES_DIR", oldPictures->c_str(), 1);
        } else {
            // With no saved value the variable is removed, so the test's folder does not stay set
            // for later tests.
            unsetenv("XDG_PICTURES_DIR");
        }
        if (oldHome) setenv("HOME", oldHome->c_str(), 1);
        StartupGame::TearDown();
    }
    // The values are copied into strings because a later setenv may invalidate the pointers getenv
    // returned. A variable that is not set leaves its optional empty.
    void KeepEnvironment() {
        if (const char* p = getenv("XDG_PICTURES_DIR")) oldPictures = p;
        if (const char* h = getenv("HOME")) oldHome = h;
    }
    // The true includes inactive objects: the panel has to be found while it is still hidden.
    DebugPanel& debug() { return *app->scene().root->GetComponentInChildren<DebugPanel>(true); }
    // Clears the field first, so the digits do not join an earlier entry. Each character picks its
    // button by value, '7' giving index 7, so the text may hold digits alone; an empty text leaves
    // the field empty.
    void TypeLevel(const std::string& digits) {
        Tap(*debug().clearDigitsButton);
        for (char d : digits) Tap(*debug().digitButtons[d - '0']);
    }
    std::optional<std::string> oldPictures, oldHome;
};

TEST_F(DebugToolsTest, TheAccessCodeOfTheSettingsOpensThePanel) {
    Start({{"level", 2}});
    ASSERT_EQ(c().gameState, GameState::Game);
    EXPECT_FALSE(Shown(&debug()));
    for (const char* key : {"Q", "Z", "D", "B"}) Key(key);
    EXPECT_TRUE(Shown(&debug())) << "the default code of the settings";
    Tap(*debug().closeButton);
    EXPECT_FALSE(Shown(&debug()));
    c().navigator.Open(ScreenId::DebugTools);
    EXPECT_TRUE(Shown(&debug()));
}

TEST_F(DebugToolsTest, ButtonsGrantResetAndJumpToALevel) {
    // The timed offers were seen long ago, so none covers the panel as levels load.
    Start({{"level", 5},
           {"coins", 10},
           {"hints", 1},
           {StoreKeys::kLimitedOfferStart, 1},
           {StoreKeys::kRemoveAdsOfferStart, 1}});
    c().navigator.Open(ScreenId::DebugTools);
    Frame();
    Tap(*debug().addCoinsButton);
    // The button adds 444 coins to the 10 at the start, and the store must hold the new sum at
    // once.
    EXPECT_EQ(c().numCoins, 454);
    EXPECT_EQ(store().GetInt("coins"), 454);
    Tap(*debug().addHintsButton);
    // Thirty hints of each kind: 1 + 30 here, and 0 + 30 for the other two.
    EXPECT_EQ(c().numHints, 31);
    EXPECT_EQ(c().numArrowsHints, 30);
    EXPECT_EQ(c().numRocketHints, 30);

    const int levels = static_cast<int>(c().curLevelSet->levelObjects.size());
    struct Jump {
        std::string typed;
        int levelAfter;
    };
    // The rows run in order and each starts from the level the last one left. Zero, an empty field
    // and the level count itself are refused, so level 12 stays; the highest number accepted is
    // one below the count.
    const Jump jumps[] = {{"12", 12},
                          {"0", 12},
                          {"", 12},
                          {std::to_string(levels), 12},
                          {std::to_string(levels - 1), levels - 1},
                          {"3", 3}};
    for (const Jump& j : jumps) {
        SCOPED_TRACE("typed '" + j.typed + "'");
        TypeLevel(j.typed);
        // The load counter tells a refused jump from a reload of the same level, which levelNum
        // alone would not show: both leave it at 12.
        const uint64_t loads = c().levelLoads();
        Tap(*debug().loadLevelButton);
        EXPECT_EQ(c().curLevelSet->levelNum, j.levelAfter);
        EXPECT_EQ(c().levelLoads() > loads,
                  j.typed != "" && j.typed != "0" && j.typed != std::to_string(levels));
    }
    EXPECT_EQ(c().headerLevelText(), "Level 3");
    TypeLevel("99999999");
    EXPECT_EQ(debug().levelSelectInputField->text, "999999") << "at most six digits";

    // The reset puts back coins, hints and the current level, but the stars have a key of their
    // own that must survive it.
    store().SetInt("level_1_stars", 3);
    Tap(*debug().resetGameButton);
    EXPECT_EQ(c().numCoins, 0);
    EXPECT_EQ(c().numHints, 0);
    EXPECT_EQ(c().curLevelSet->levelNum, 1);
    EXPECT_EQ(store().GetInt("level"), 1);
    EXPECT_EQ(store().GetInt("level_1_stars"), 3) << "stars stay";
}

TEST_F(DebugToolsTest, HidingTheInterfaceReturnsTheHintButtonWhereItWas) {
    Start({{"level", 2}});
    c().navigator.Open(ScreenId::DebugTools);
    Seconds(2);  // the level's entry has settled
    Transform& hint = app->scene().hints->hintButton->transform();
    // A copy of the position, since hint is a reference and will show the moved values after the
    // tap.
    const Vec3 before = hint.position();
    SceneObject* cover = debug().hideUIPanel;
    Tap(*debug().disableUIToggle.button);
    EXPECT_TRUE(Shown(cover));
    EXPECT_EQ(debug().disableUIToggle.stateText->text, "ON");
    // The hint button is hidden by moving it 3000 units to the right, so switching back must undo
    // exactly that shift.
    EXPECT_FLOAT_EQ(hint.position().x, before.x + 3000);
    Tap(*debug().disableUIToggle.button);
    EXPECT_FALSE(Shown(cover));
    EXPECT_FLOAT_EQ(hint.position().x, before.x);
    EXPECT_FLOAT_EQ(hint.position().y, before.y);

    Tap(*debug().enablePerformanceToolToggle.button);
    EXPECT_TRUE(Shown(debug().performanceTool));
    // Gives the tool some frames to run and write its text.
    Seconds(0.5);
    EXPECT_NE(debug().performanceTool->FindDeep("performanceText")->GetComponent<Label>()->text,
              "");
    Tap(*debug().enablePerformanceToolToggle.button);
    EXPECT_FALSE(Shown(debug().performanceTool));
}

TEST_F(DebugToolsTest, ConsentFallsBackOnThePrivacyPageAndTheDebuggerShowsTheService) {
    Start({{"level", 2}});
    // Pages the game opens from here on are recorded in browser.opened.
    Platform::Get().urlOpener = &browser;
    c().navigator.Open(ScreenId::DebugTools);
    Seconds(1.5);  // the advertising service has started
    // The advert service's consent dialog shows; a choice in it opens nothing.
    TestConsentDialog& consent = *app->scene().consent;
    Tap(*debug().gdprButton);
    EXPECT_TRUE(consent.dialogOpen());
    Seconds(0.5);
    Tap(*consent.denyButton);
    EXPECT_FALSE(consent.dialogOpen());
    EXPECT_TRUE(browser.opened.empty());
    // When it fails to show, the privacy page opens instead and the log names the error.
    consent.mode = TestConsentDialog::Mode::Error;
    // Emptied so that an error code found below comes from this attempt.
    Log::ClearCaptured();
    Tap(*debug().gdprButton);
    // Comparing the whole list also shows that the page was opened once, and not by the earlier
    // choice.
    EXPECT_EQ(browser.opened,
              std::vector<std::string>{"https://www.quorvel-games.example/privacy"});
    EXPECT_NE(Log::Captured().find(std::string(" ERROR CODE: ") + TestConsentDialog::kErrorCode),
              std::string::npos);
    Tap(*debug().mediationDebugButton);
    SceneObject* debugger = debug().object().FindDeep("mediationDebugger");
    ASSERT_TRUE(Shown(debugger));
    EXPECT_NE(debugger->FindDeep("debuggerText")->GetComponent<Label>()->text.find("Started: yes"),
              std::string::npos);
    Tap(*debugger->FindDeep("debuggerCloseButton")->GetComponent<Button>());
    EXPECT_FALSE(Shown(debugger));
    // This button brings up the same debugger object as the one before, and the event tells that
    // the advert service was asked for it.
    Tap(*debug().vantorKitDebugButton);
    EXPECT_TRUE(Shown(debugger));
    EXPECT_EQ(Events("adverts").back(), "debugger");
}

TEST_F(DebugToolsTest, ScreenshotsAreNumberedInTheGamesPicturesFolder) {
    KeepEnvironment();
    // A sibling of the test's own folder, emptied first so that the numbering starts at 1.
    const fs::path pictures = dir.string() + "-pictures";
    fs::remove_all(pictures);
    setenv("XDG_PICTURES_DIR", pictures.c_str(), 1);
    Start({{"level", 2}});
    // Drawn before the key is pressed, here and after the relaunch, so that there is a picture to
    // capture.
    app->DrawNow();
    Key("Period");
    Key("Period");
    EXPECT_TRUE(fs::exists(pictures / "Quorvel" / "ScreenCap1.png"));
    EXPECT_GT(fs::file_size(pictures / "Quorvel" / "ScreenCap2.png"), 100u);

    // An earlier run's captures are kept: a new run goes on past them.
    std::ofstream(pictures / "Quorvel" / "ScreenCap3.png") << "earlier";
    Relaunch();
    app->DrawNow();
    Key("Period");
    EXPECT_EQ(fs::file_size(pictures / "Quorvel" / "ScreenCap1.png"),
              fs::file_size(pictures / "Quorvel" / "ScreenCap2.png"));
    // The third file holds a word instead of a picture. Reading that word back proves it was not
    // overwritten, and the new capture has to take number 4.
    std::ifstream earlier(pictures / "Quorvel" / "ScreenCap3.png");
    std::string kept;
    earlier >> kept;
    EXPECT_EQ(kept, "earlier");
    EXPECT_TRUE(fs::exists(pictures / "Quorvel" / "ScreenCap4.png"));

    // A relative setting is no folder: the pictures folder of the home is used.
    setenv("XDG_PICTURES_DIR", "relative/pics", 1);
    // HOME points into the test's folder too, so the fallback writes to its Pictures folder and
    // not to the user's own.
    setenv("HOME", pictures.c_str(), 1);
    Key("Period");
    EXPECT_FALSE(fs::is_empty(pictures / "Pictures" / "Quorvel"));
    // A relative path would have been created under the working directory.
    EXPECT_FALSE(fs::exists("relative"));
    fs::remove_all(pictures);
}

TEST(DebugPrintouts, LevelRowsSkipOddPacksAndDailyRowsAreDated) {
    auto root = SceneObject::CreateRoot("root");
    auto& controller = root->AddComponent<GameController>();
    // This vector owns the levels, while the packs, the set and the controller hold plain
    // pointers. These stay valid as the vector grows because each level is a heap object of its
    // own.
    std::vector<std::unique_ptr<LevelData>> levels;
    auto level = [&](std::vector<std::string> lines) {
        levels.push_back(std::make_unique<LevelData>());
        levels.back()->puzzleLines = std::move(lines);
        return levels.back().get();
    };
    LevelSet set;
    // Nine levels is the size that gets printed; the packs of 8 and 10 are the odd ones to be
    // skipped.
    for (int packSize : {9, 8, 10}) {
        LevelPack pack;
        pack.levelPackName = "Pack" + std::to_string(packSize);
        for (int i = 0; i < packSize; ++i) {
            const LevelData* l = level({"A,B", "C"});
            pack.levels.push_back(l);
            set.levelObjects.push_back(l);
        }
        set.levelPacks.push_back(pack);
    }
    // Replaced in the pack and in the full list together, so both still point to the same level.
    set.levelPacks[0].levels[1] = set.levelObjects[1] = level({"1", "2", "3", "4"});
    // The set is copied here, so its packs must be complete by now.
    controller.levelSets.push_back(set);
    for (int i = 0; i < 32; ++i) controller.dailyLevels.push_back(level({"DAY"}));
    DebugManager manager;
    manager.gameController = &controller;
    const std::string rows = manager.PrintAllLevels();
    // The inner find gives the first line break and the outer one the second, so the substring is
    // the first two rows. The lines "A,B" and "C" print as "A B C"; the row of the four-line level
    // is just a line break.
    EXPECT_EQ(rows.substr(0, rows.find('\n', rows.find('\n') + 1) + 1), "Pack9,Level 1,A B C\n\n")
        << "four lines print no row text";
    // One line break for each level of the pack of nine, the empty row included, and none for the
    // other 18 levels.
    EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 9);
    EXPECT_EQ(rows.find("Pack8"), std::string::npos);
    EXPECT_EQ(rows.find("Pack10"), std::string::npos);
    const std::string daily = manager.PrintDailyPuzzles();
    EXPECT_EQ(daily.substr(0, 22), "Feb 20 2021,Puzzle 1,D");
    // Puzzle 32 falls 31 days after puzzle 1: 8 days to the end of a 28-day February and 23 more
    // into March, so the dating has to cross a month's end.
    EXPECT_NE(daily.find("Mar 23 2021,Puzzle 32,DAY\n"), std::string::npos);
}

}  // namespace
}  // namespace quorvel
