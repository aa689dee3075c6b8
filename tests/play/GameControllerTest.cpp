/*
 * Plays levels through a real GameController, with an in-memory store, a fixed clock and fakes
 * that count or record the calls they get. A test first writes saved progress into the store, then
 * calls StartGame, whose single frame runs the controller's start-up on that progress. After that
 * it sets the level type and asks for a state, or solves the level, and reads back the state, the
 * stored stars and the trophies. The numbers rest on packs of nine levels: two packs give levels 1
 * to 18, and level 19 is the closing one.
 */
#include <gtest/gtest.h>

#include "analytics/AnalyticsKit.h"
#include "app/CatalogueBuilder.h"
#include "core/SaveManager.h"
#include "platform/Clock.h"
#include "platform/FrameLoop.h"
#include "platform/KeyValueStore.h"
#include "platform/Platform.h"
#include "platform/Time.h"
#include "platform/services/EventSink.h"
#include "play/GameController.h"
#include "presentation/SceneRoot.h"
#include "presentation/Screen.h"
#include "tests/CatalogueFixture.h"

namespace quorvel {
namespace {

struct FakeLevelSelect : Screen, ILevelSelectScreen {
    int shown = 0, celebrations = 0;
    void OnShow() override { ++shown; }
    void StartPackCompleteCelebration() override { ++celebrations; }
    void RefreshPlayButton() override {}
};
struct FakeAds : IAdvertRequests {
    std::vector<std::pair<int, std::string>> requests;
    void ShowInterstitialAd(int level, const std::string& placement) override {
        requests.emplace_back(level, placement);
    }
};
struct FakePulse : IHintButtonPulse {
    std::vector<double> at;
    void PulseHintButton() override { at.push_back(Time::time); }
};

// A word set of two full packs plus the one-level closing pack, a daily set of 3.
Catalogue SmallCatalogue() {
    Catalogue c;
    c.sets.push_back(fixture::Set(LevelSetName::WordPuzzles, 2, "LEVEL"));
    c.sets.push_back(fixture::DailySet(3, 9));
    return c;
}

class GameControllerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Time::Reset();
        store = KeyValueStore::InMemory();
        clock = std::make_unique<FixedClock>(*Clock::ParseIsoUtc("2024-03-05T10:00:00Z"));
        Platform::Get().store = store.get();
        Platform::Get().clock = clock.get();
        Platform::Get().events = &events;
        root = SceneObject::CreateRoot("root");
        SceneRoot::Set(*root);
        controllerObject = &SceneObject::Create("Managers", *root);
        tabBar = &SceneObject::Create("TabBar", *root);
        loop = std::make_unique<FrameLoop>(*root);
    }
    void TearDown() override {
        root->Destroy();
        // Platform holds plain pointers to this fixture's store, clock and event sink, so it is
        // cleared before they are destroyed.
        Platform::Get() = Platform{};
    }
    // Builds the controller and runs the first frame (its start-up).
    GameController& StartGame() {
        c = &controllerObject->AddComponent<GameController>();
        CatalogueBuilder::Build(SmallCatalogue(), *c);
        levelSelect = &SceneObject::Create("LevelSelect", *root).AddComponent<FakeLevelSelect>();
        c->levelSelectPanel = levelSelect;
        c->navigator.Attach(ScreenId::LevelSelect, *levelSelect);
        c->adManager = &ads;
        c->hintButtonPulser = &pulse;
        c->tabBarPanel = tabBar;
        c->analytics = &AnalyticsKit::i();
        // Must come after the wiring above, because start-up runs in this frame and works on the
        // levels and panels set there.
        Frame();
        return *c;
    }
    void Frame() { loop->Tick(1 / 60.f, {}, nullptr); }
    void Seconds(double s) {
        for (long i = 0, n = std::lround(s * 60); i < n; ++i) Frame();
    }
    // Solves the current level after `elapsed` seconds on the level timer, then lets the 1.2 s
    // wait run out so the next load happens.
    void Solve(float elapsed) {
        // Written before the state change, since completing the level turns this time into stars.
        // The 1.3 s below is 78 frames, against the 72 of the wait.
        c->levelTimeElapsed = elapsed;
        c->ChangeGameState(GameState::LevelComplete);
        Seconds(1.3);
    }
    std::unique_ptr<KeyValueStore> store;
    std::unique_ptr<FixedClock> clock;
    MemoryEventSink events;
    std::shared_ptr<SceneObject> root;
    SceneObject* controllerObject = nullptr;
    SceneObject* tabBar = nullptr;
    std::unique_ptr<FrameLoop> loop;
    FakeLevelSelect* levelSelect = nullptr;
    FakeAds ads;
    FakePulse pulse;
    GameController* c = nullptr;
};

// With no saved level the game begins at level 1. The guided state is there by the second frame,
// hence the extra Frame.
TEST_F(GameControllerTest, FreshInstallOpensTheFirstLevelGuided) {
    GameController& gc = StartGame();
    EXPECT_FALSE(tabBar->activeSelf());
    EXPECT_EQ(gc.headerLevelText(), "Level 1");
    Frame();
    EXPECT_EQ(gc.gameState, GameState::Hint)
        << "the first level is typed one guided letter at a time";
    EXPECT_EQ(store->GetInt("sound"), 1);
    EXPECT_EQ(store->GetInt("haptic"), 1);
    EXPECT_EQ(gc.GetTrophyTotal(), 0);
    ASSERT_FALSE(events.events.empty());
    EXPECT_EQ(events.events.back()["event"], "MissionStarted");
}

// Levels 1 to 9 lie behind a saved level of 10, so each gets three stars worth 150, 1350 in all;
// level 10 itself is unsolved and gets no key.
TEST_F(GameControllerTest, ProgressOfTenOrMoreOpensTheMainMenuAndAwardsRetroactiveStars) {
    store->SetInt("level", 10);
    GameController& gc = StartGame();
    EXPECT_EQ(gc.gameState, GameState::MainMenu);
    EXPECT_TRUE(tabBar->activeSelf());
    EXPECT_EQ(store->GetInt("level_1_stars"), 3);
    EXPECT_EQ(store->GetInt("level_9_stars"), 3);
    EXPECT_FALSE(store->HasKey("level_10_stars"));
    EXPECT_EQ(gc.GetTrophyTotal(), 9 * 150);
}

// r is the star time left divided by the whole 80 s. At 29.9 s it is 50.1 / 80 = 0.62625 and three
// stars hold; at 30 s it is exactly 0.625 and counts as two, so a limit must be exceeded to earn
// the better result.
TEST_F(GameControllerTest, StarsFollowTheShareOfStarTimeLeft) {
    struct Case {
        float elapsed;  // star time 80 s for an ordinary level
        int stars;
        int trophies;
    } cases[] = {
        {-3, 3, 150},     // solved in the free first seconds: r above 1
        {29.9f, 3, 150},  // r just above 0.625
        {30, 2, 120},     // r exactly 0.625
        {55, 1, 100},     // r exactly 0.3125
        {500, 1, 100},    // r below 0 is raised to 0
    };
    store->SetInt("level", 2);
    GameController& gc = StartGame();
    int level = 2;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.elapsed);
        Solve(k.elapsed);
        EXPECT_EQ(store->GetInt("level_" + std::to_string(level) + "_stars"), k.stars);
        EXPECT_EQ(gc.levelTrophiesAmount, k.trophies);
        ++level;
        EXPECT_EQ(gc.curLevelSet->levelNum, level);
    }
}

TEST_F(GameControllerTest, NinthLevelOfAPackLeadsToTheCelebrationThenTenthLoadsWithoutAdvert) {
    store->SetInt("level", 9);
    GameController& gc = StartGame();
    Solve(0);
    EXPECT_EQ(gc.gameState, GameState::LevelSelect);
    EXPECT_EQ(levelSelect->celebrations, 1);
    EXPECT_TRUE(ads.requests.empty());

    gc.curLevelType = LevelType::Normal;
    gc.ChangeGameState(GameState::LoadLevel);
    EXPECT_EQ(gc.gameState, GameState::Game);
    EXPECT_EQ(gc.headerLevelText(), "Level 10");
    EXPECT_TRUE(ads.requests.empty()) << "started from a menu";

    // Solved in play, level 10 leads straight into level 11, and the advert request names the
    // level just finished, not the one being loaded.
    Solve(0);
    EXPECT_EQ(gc.headerLevelText(), "Level 11");
    ASSERT_EQ(ads.requests.size(), 1u);
    EXPECT_EQ(ads.requests[0], (std::pair<int, std::string>{10, "WordPuzzles_end"}));
}

// Solving 18 completes the second pack and moves progress to 19, the closing level, which is not
// opened for play.
TEST_F(GameControllerTest, LastPlayableLevelSendsThePlayerToTheLevelSelect) {
    store->SetInt("level", 18);
    GameController& gc = StartGame();
    EXPECT_EQ(gc.gameState, GameState::MainMenu);
    gc.curLevelType = LevelType::Normal;
    gc.ChangeGameState(GameState::LoadLevel);
    ASSERT_EQ(gc.gameState, GameState::Game);
    Solve(0);
    EXPECT_EQ(gc.curLevelSet->levelNum, 19);
    EXPECT_EQ(gc.gameState, GameState::LevelSelect);
    EXPECT_EQ(levelSelect->celebrations, 1) << "the last pack was completed too";
    // Asking to play on from the level select finds the set finished.
    gc.curLevelType = LevelType::Normal;
    gc.ChangeGameState(GameState::LoadLevel);
    EXPECT_EQ(gc.gameState, GameState::LevelSelect);
    EXPECT_EQ(levelSelect->celebrations, 1);
}

// Three stars are worth 150 and one is worth 100, so raising level 3 from one to three pays 50;
// this also needs start-up to keep stars that are already stored. At 70 s level 4 earns one star
// (10 / 80 = 0.125), below its stored three, so it pays 0 and the three stay.
TEST_F(GameControllerTest, ReplayEarnsOnlyTheImprovementAndNeverLowersStars) {
    store->SetInt("level", 12);
    store->SetInt("level_3_stars", 1);
    store->SetInt("level_4_stars", 3);
    GameController& gc = StartGame();
    auto replay = [&](int level, float elapsed) {
        // Type and number are set before the state change, because the load picks the level from
        // them.
        gc.curLevelType = LevelType::Replay;
        gc.replayLevelNum = level;
        gc.ChangeGameState(GameState::LoadLevel);
        Solve(elapsed);
    };
    replay(3, 0);
    EXPECT_EQ(gc.levelTrophiesAmount, 50);
    EXPECT_EQ(store->GetInt("level_3_stars"), 3);
    replay(4, 70);
    EXPECT_EQ(gc.levelTrophiesAmount, 0);
    EXPECT_EQ(store->GetInt("level_4_stars"), 3);
    EXPECT_EQ(gc.curLevelSet->levelNum, 12) << "a replay does not move progress";
    EXPECT_EQ(gc.gameState, GameState::LevelSelect);
}

// Round two repeats the same bonus level and, with the clock fixed, the same daily one: the pay is
// again 200, but the daily count stays at 1. At 90 s an ordinary level would pay 100.
TEST_F(GameControllerTest, DailyAndBonusLevelsEarnTwoHundredEveryTime) {
    store->SetInt("level", 12);
    GameController& gc = StartGame();
    for (int round = 0; round < 2; ++round) {
        gc.curLevelType = LevelType::Bonus;
        gc.bonusLevelPackIndex = 1;
        gc.ChangeGameState(GameState::LoadLevel);
        EXPECT_EQ(gc.headerLevelText(), "BONUS LEVEL");
        Solve(90);
        EXPECT_EQ(gc.levelTrophiesAmount, 200);
        gc.curLevelType = LevelType::Daily;
        gc.ChangeGameState(GameState::LoadLevel);
        EXPECT_EQ(gc.headerLevelText(), "Mar. 05, 2024");
        Solve(90);
        EXPECT_EQ(gc.levelTrophiesAmount, 200);
    }
    EXPECT_EQ(store->GetInt("bonus_level_complete_1"), 1);
    EXPECT_EQ(gc.GetNumDailyLevelsCompleted(), 1);
    EXPECT_TRUE(ads.requests.empty()) << "daily and bonus levels never ask for an advert";
}

// Day 0 is 20 February 2021, and the day number wraps at the number of puzzles. For earlier dates
// the % of C++ can give a negative result, such as -1 % 3 = -1, so an index taken from it directly
// could fall outside the list.
TEST_F(GameControllerTest, DailyIndexStaysInsideTheCalendarEvenBeforeItStarts) {
    GameController& gc = StartGame();
    clock->Set(*Clock::ParseIsoUtc("2021-02-20T12:00:00Z"));
    EXPECT_EQ(gc.GetDailyPuzzleIndexForToday(), 0);
    clock->Set(*Clock::ParseIsoUtc("2021-02-23T12:00:00Z"));
    EXPECT_EQ(gc.GetDailyPuzzleIndexForToday(), 0) << "three puzzles: day 3 wraps round";
    for (const char* before :
         {"2021-02-19T12:00:00Z", "2020-01-01T00:00:00Z", "1971-06-01T00:00:00Z"}) {
        clock->Set(*Clock::ParseIsoUtc(before));
        int i = gc.GetDailyPuzzleIndexForToday();
        EXPECT_GE(i, 0) << before;
        EXPECT_LT(i, 3) << before;
    }
}

// Thirty seconds would hold two pulses, at 5 and 20, if level 1 allowed them. At level 2 the 36
// seconds cover pulses at 5, 20 and 35, hence three; the tolerance of 0.05 s is three frames.
TEST_F(GameControllerTest, HintButtonPulsesAfterFiveSecondsThenEveryFifteenNotAtLevelOne) {
    GameController& gc = StartGame();
    Seconds(30);
    EXPECT_TRUE(pulse.at.empty()) << "never at the first level";

    store->SetInt("level", 2);
    gc.curLevelSet->levelNum = 2;
    gc.ChangeGameState(GameState::Game);
    gc.LoadLevel();
    double loadedAt = Time::time;
    Seconds(36);
    ASSERT_EQ(pulse.at.size(), 3u);
    EXPECT_NEAR(pulse.at[0] - loadedAt, 5, 0.05);
    EXPECT_NEAR(pulse.at[1] - pulse.at[0], 15, 0.05);
}

TEST_F(GameControllerTest, AskingForTheCurrentStateChangesNothing) {
    store->SetInt("level", 10);
    GameController& gc = StartGame();
    int shown = levelSelect->shown;
    gc.ChangeGameState(GameState::MainMenu);
    EXPECT_EQ(levelSelect->shown, shown);
    gc.ChangeGameState(GameState::LevelSelect);
    gc.ChangeGameState(GameState::LevelSelect);
    EXPECT_EQ(levelSelect->shown, shown + 1);
}

// The timer starts at -3, which gives three free seconds, and the start-up frame already adds
// 1/60. Two seconds of play bring it near -1, and two more in Hint add nothing.
TEST_F(GameControllerTest, LevelTimerRunsOnlyInGame) {
    store->SetInt("level", 2);
    GameController& gc = StartGame();
    EXPECT_FLOAT_EQ(gc.levelTimeElapsed, -3 + 1 / 60.f);
    Seconds(2);
    EXPECT_NEAR(gc.levelTimeElapsed, -1, 0.05);
    gc.ChangeGameState(GameState::Hint);
    Seconds(2);
    EXPECT_NEAR(gc.levelTimeElapsed, -1, 0.05);
}

}  // namespace
}  // namespace quorvel
