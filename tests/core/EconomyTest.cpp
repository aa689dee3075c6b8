/*
 * Drives a real game controller through its money-like rules: coin and hint balances, advert
 * rewards, level gifts, the daily calendar, timed offers and trophy sums. Before a test body runs,
 * the fixture points the platform at an in-memory store, a settable clock and a seeded random
 * source, so time and luck are under the test's control. StartGame then builds the controller and
 * runs one frame. Values that start-up should read must be stored before that call, while later
 * ones are read on demand or through ImportLevels. Results are checked in the controller's fields,
 * in the stored keys and in fakes that count calls.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/CatalogueBuilder.h"
#include "core/SaveManager.h"
#include "platform/Clock.h"
#include "platform/FrameLoop.h"
#include "platform/KeyValueStore.h"
#include "platform/Platform.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "play/GameController.h"
#include "presentation/SceneRoot.h"
#include "tests/CatalogueFixture.h"

namespace quorvel {
namespace {

// One object serves both quest interfaces, and StartGame attaches it to two controller pointers,
// so progress and redraws are seen in one place. Amounts are summed by type, and a type not seen
// before starts from 0.
struct FakeQuests : IQuestProgress, IQuestRefresh {
    std::map<std::string, int> progress;
    int draws = 0;
    void AddQuestProgress(const std::string& type, int amount) override {
        progress[type] += amount;
    }
    void GenerateNewQuests() override { ++draws; }
};
struct FakeQuestScreen : IQuestScreen {
    int redraws = 0;
    void UpdateQuests() override { ++redraws; }
};
struct FakeLevelComplete : ILevelCompleteRewards {
    int coinRewards = 0, giftRewards = 0;
    void CoinRewardReceived() override { ++coinRewards; }
    void ReceivedGiftAdReward() override { ++giftRewards; }
};
struct FakeLevelSelectExit : ILevelSelectExit {
    int hides = 0;
    void HideLevelSelectPanel() override { ++hides; }
};
struct FakeDailyGift : IDailyGiftScreen {
    int rewards = 0;
    void DailyGiftRewardReceived() override { ++rewards; }
};

// Word puzzles of three full packs (27 levels) plus the closing level, hard puzzles of one pack,
// and a daily calendar of 30 puzzles.
Catalogue EconomyCatalogue() {
    // The sizes are part of the expected numbers below. With 30 daily puzzles, day 30 wraps to
    // index 0 and a stored daily_level_30 lies outside the calendar; changing the count means
    // recomputing those tables.
    Catalogue c;
    c.sets.push_back(fixture::Set(LevelSetName::WordPuzzles, 3, "WORD"));
    c.sets.push_back(fixture::Set(LevelSetName::HardWordPuzzles, 1, "HARD", 1, false));
    c.sets.push_back(fixture::DailySet(30, 15));
    return c;
}

class EconomyTest : public ::testing::Test {
  protected:
    // Runs before the test body but builds no controller, which leaves the test free to fill the
    // store first. The platform receives plain pointers; the fixture keeps ownership of the store,
    // clock and random source.
    void SetUp() override {
        Time::Reset();
        store = KeyValueStore::InMemory();
        clock = std::make_unique<FixedClock>(*Clock::ParseIsoUtc("2024-03-05T10:00:00Z"));
        random = std::make_unique<Random>(7);
        Platform::Get().store = store.get();
        Platform::Get().clock = clock.get();
        Platform::Get().random = random.get();
        // The old value is copied into a string before setenv runs, because the pointer from
        // getenv may stop being valid once the variable changes. UTC then keeps local-day results
        // independent of the machine running the tests.
        if (const char* tz = std::getenv("TZ")) savedTz = tz;
        setenv("TZ", "UTC", 1);
        root = SceneObject::CreateRoot("root");
        SceneRoot::Set(*root);
        loop = std::make_unique<FrameLoop>(*root);
    }
    // The scene is destroyed while the platform still points at live services. The platform is
    // cleared next, since the fixture's members are freed after this method and their addresses
    // would otherwise dangle into the next test.
    void TearDown() override {
        root->Destroy();
        Platform::Get() = Platform{};
        if (savedTz)
            setenv("TZ", savedTz->c_str(), 1);
        else
            unsetenv("TZ");
    }
    // Stored progress above 10 so start-up opens the menu and loads nothing by itself.
    GameController& StartGame(int wordLevel = 12) {
        // Written before the controller exists, because start-up takes the current level from the
        // store. A test that needs start-up to load a level passes a number below 10.
        store->SetInt("level", wordLevel);
        c = &SceneObject::Create("Managers", *root).AddComponent<GameController>();
        CatalogueBuilder::Build(EconomyCatalogue(), *c);
        // The fakes are attached before the first tick, so start-up code run by that tick already
        // finds them in place.
        c->questManager = &quests;
        c->questRefresher = &quests;
        c->questPanel = &questScreen;
        c->levelCompleteRewards = &levelComplete;
        c->levelSelectExit = &levelSelectExit;
        c->dailyGiftPanel = &dailyGift;
        Frame();
        return *c;
    }
    void Frame() { loop->Tick(1 / 60.f, {}, nullptr); }
    void SetNow(const std::string& iso) { clock->Set(*Clock::ParseIsoUtc(iso)); }
    int32_t Now() const { return clock->NowUnixSeconds(); }
    // Usable only after StartGame, as c is null until then. It returns a reference to the
    // controller's own set, so assigning levelNum through it changes what the controller sees.
    LevelSet& Words() { return *c->GetLevelSetForName(LevelSetName::WordPuzzles); }

    // Members are destroyed in reverse order, so the frame loop goes before the root it was built
    // on, and the root before the clock, random source and store. Keep that order when adding
    // members.
    std::unique_ptr<KeyValueStore> store;
    std::unique_ptr<FixedClock> clock;
    std::unique_ptr<Random> random;
    // Empty means TZ was not set at all, which TearDown restores by unsetting it; an empty string
    // would be a different setting.
    std::optional<std::string> savedTz;
    std::shared_ptr<SceneObject> root;
    std::unique_ptr<FrameLoop> loop;
    FakeQuests quests;
    FakeQuestScreen questScreen;
    FakeLevelComplete levelComplete;
    FakeLevelSelectExit levelSelectExit;
    FakeDailyGift dailyGift;
    GameController* c = nullptr;
};

// Follows the balances from stored keys to fields and back. Coins go 40 + 25 + 1 = 66, then 66 -
// 100 = -34, with field and key compared after both steps.
TEST_F(EconomyTest, WalletFieldsAndKeysChangeTogetherAndAreRestoredAtStart) {
    store->SetInt("coins", 40);
    store->SetInt("hints", 2);
    store->SetInt("arrows_hints", 1);
    store->SetInt("rocket_hints", 3);
    GameController& gc = StartGame();
    EXPECT_EQ(gc.numCoins, 40);
    EXPECT_EQ(gc.numHints, 2);
    EXPECT_EQ(gc.numArrowsHints, 1);
    EXPECT_EQ(gc.numRocketHints, 3);

    gc.AddCoins(25);
    gc.AddCoin();
    EXPECT_EQ(gc.numCoins, 66);
    EXPECT_EQ(store->GetInt("coins"), 66);
    EXPECT_EQ(quests.progress["coins"], 26) << "the coins quest counts what was added";
    gc.RemoveCoins(100);
    EXPECT_EQ(gc.numCoins, -34) << "spending has no lower limit; the callers check the balance";
    EXPECT_EQ(store->GetInt("coins"), -34);

    // Plural and single calls feed the same stock: hints go 2 + 2 + 1 = 5. A negative amount is
    // accepted and subtracts, taking rockets from 3 to 2.
    gc.AddHints(2);
    gc.AddNormalHint();
    gc.AddArrowsHint();
    gc.AddRocketHints(-1);
    EXPECT_EQ(store->GetInt("hints"), 5);
    EXPECT_EQ(store->GetInt("arrows_hints"), 2);
    EXPECT_EQ(store->GetInt("rocket_hints"), 2);
    // Starts from 2 arrows, so the third and fourth removals happen at 0 and exercise the floor.
    for (int i = 0; i < 4; ++i) gc.RemoveArrowsHint();
    EXPECT_EQ(gc.numArrowsHints, 0) << "a hint stock never goes below 0";
    EXPECT_EQ(store->GetInt("arrows_hints"), 0);
}

// Signed overflow is undefined in C++, so these sums have to stop at the limits of int rather than
// wrap.
TEST_F(EconomyTest, NonsenseStoredBalancesSaturateInsteadOfOverflowing) {
    store->SetInt("coins", INT_MAX - 5);
    store->SetInt("hints", INT_MIN);
    store->SetInt("rocket_hints", -7);
    GameController& gc = StartGame();
    gc.AddCoins(40);
    EXPECT_EQ(gc.numCoins, INT_MAX);
    // The stock starts at INT_MIN, where a plain subtraction of 1 would already overflow. The
    // expected result is 0, and the stored -7 rockets are likewise lifted to 0 by one removal.
    gc.RemoveHint();
    EXPECT_EQ(gc.numHints, 0);
    gc.RemoveRocketHint();
    EXPECT_EQ(store->GetInt("rocket_hints"), 0);
    // Three rounds are needed to reach the lower limit: INT_MAX drops to 0, then to -INT_MAX,
    // which is still one above INT_MIN, and the third subtraction saturates.
    for (int i = 0; i < 3; ++i) gc.RemoveCoins(INT_MAX);
    EXPECT_EQ(gc.numCoins, INT_MIN);
}

// The first counted advert stores an end time 20 × 3600 = 72000 seconds ahead and leaves 2 of
// three. Later ones only lower the total while the reset key exists: 2, 1, 0, -1.
TEST_F(EconomyTest, CountedAdvertsOpenATwentyHourWindowThenCountDown) {
    GameController& gc = StartGame();
    const int32_t first = Now();
    gc.ReceivedAdReward(RewardType::coinReward);
    EXPECT_EQ(store->GetInt("rv_lc_reset_time"), first + 72000);
    EXPECT_EQ(store->GetInt("rv_lc_daily_total"), 2);
    clock->Advance(3600);
    gc.ReceivedAdReward(RewardType::coinReward);
    gc.ReceivedAdReward(RewardType::coinReward);
    EXPECT_EQ(store->GetInt("rv_lc_reset_time"), first + 72000) << "the window does not move";
    EXPECT_EQ(store->GetInt("rv_lc_daily_total"), 0);
    gc.ReceivedAdReward(RewardType::coinReward);
    EXPECT_EQ(store->GetInt("rv_lc_daily_total"), -1) << "not clamped";
    // All four adverts paid out, including the one that took the total below 0. The count is
    // bookkeeping here and does not hold back the reward.
    EXPECT_EQ(levelComplete.coinRewards, 4);
    EXPECT_FALSE(store->HasKey("rv_reset_time")) << "the claim and hint windows are separate";

    // A reader deletes the reset key once the window is over; the next advert opens a new one.
    store->DeleteKey("rv_lc_reset_time");
    // An hour has passed since the first window opened, so the expected end is first + 75600. That
    // difference proves a new window was opened, not the old time written again.
    gc.ReceivedAdReward(RewardType::coinReward);
    EXPECT_EQ(store->GetInt("rv_lc_reset_time"), Now() + 72000);
    EXPECT_EQ(store->GetInt("rv_lc_daily_total"), 2);

    // A hint advert without a letter to show (no level is played) keeps the hint in the stock.
    gc.ReceivedAdReward(RewardType::hintReward);
    EXPECT_EQ(gc.numHints, 1);
    EXPECT_EQ(store->GetInt("rv_daily_total"), 2);
    // Five coin adverts and one hint advert make 6. The quest total spans both windows and is not
    // reset when a new one opens.
    EXPECT_EQ(quests.progress["watchRewardVideo"], 6) << "every paid advert counts";
}

// Covers the two branches of the allowance code at the edges of int: counting down from the lowest
// value, and adding the window length to a very late clock.
TEST_F(EconomyTest, NonsenseAllowanceKeysNeverOverflow) {
    GameController& gc = StartGame();
    // The presence of the reset key selects the counting branch, so the stored total is
    // decremented rather than replaced by 2. At INT_MIN it has to stay where it is.
    store->SetInt("rv_reset_time", INT_MAX);
    store->SetInt("rv_daily_total", INT_MIN);
    gc.ReceivedAdReward(RewardType::hintReward);
    EXPECT_EQ(store->GetInt("rv_daily_total"), INT_MIN);
    // A clock at the end of 32-bit time: the window's end saturates.
    store->DeleteKey("rv_lc_reset_time");
    // This leaves 647 seconds before INT_MAX, so adding 72000 cannot fit in 32 bits and the stored
    // end becomes INT_MAX.
    clock->Set(2147483000.0);
    gc.ReceivedAdReward(RewardType::coinReward);
    EXPECT_EQ(store->GetInt("rv_lc_reset_time"), INT_MAX);
}

// Sends the remaining reward types through the same entry point. Three of them only notify a
// screen or the quests, while the bonus and daily unlock rewards also store an unlock key and
// start a level.
TEST_F(EconomyTest, ScreenRewardsReachTheirScreensAndAdvertLevelsLoad) {
    GameController& gc = StartGame();
    gc.ReceivedAdReward(RewardType::giftReward);
    EXPECT_EQ(levelComplete.giftRewards, 1);
    gc.ReceivedAdReward(RewardType::dailyGiftReward);
    EXPECT_EQ(dailyGift.rewards, 1);
    gc.ReceivedAdReward(RewardType::questRefreshReward);
    EXPECT_EQ(quests.draws, 1);
    EXPECT_EQ(store->GetInt("quests_refreshed"), 1);
    EXPECT_EQ(questScreen.redraws, 1);
    EXPECT_FALSE(store->HasKey("rv_lc_reset_time")) << "only claim and hint adverts are counted";

    // The index must be set before the reward arrives, because it picks the pack to load and
    // becomes the suffix of the unlock key.
    gc.bonusLevelPackIndex = 1;
    gc.ReceivedAdReward(RewardType::bonusLevelReward);
    EXPECT_EQ(store->GetInt("bonus_level_ad_unlocked_1"), 1);
    EXPECT_EQ(levelSelectExit.hides, 1);
    EXPECT_EQ(gc.curLevelType, LevelType::Bonus);
    EXPECT_EQ(gc.gameState, GameState::Game);
    EXPECT_EQ(gc.headerLevelText(), "BONUS LEVEL");

    // The bonus reward left the game in play, so the state is moved back to level selection before
    // the next level is loaded by an advert.
    gc.ChangeGameState(GameState::LevelSelect);
    // Puzzle numbers count from 1 and stored keys from 0: number 4 is written under
    // daily_level_unlocked3, while the header and the lock query still use 4.
    gc.replayLevelNum = 4;
    gc.ReceivedAdReward(RewardType::dailyPuzzleUnlockReward);
    EXPECT_EQ(store->GetInt("daily_level_unlocked3"), 1);
    EXPECT_EQ(gc.curLevelType, LevelType::DailyReplay);
    EXPECT_EQ(gc.headerLevelText(), "Daily #4");
    EXPECT_FALSE(gc.GetDailyPuzzleIsAdLocked(4));
}

// Word levels below 20 give a gift fixed by level number, and level 20 gives the background while
// it is not owned. Hard levels follow their own rule: hard level 6 gives 25 coins where word level
// 6 gives arrows.
TEST_F(EconomyTest, LevelGiftsAreFixedEarlyThenDrawn) {
    GameController& gc = StartGame();
    struct Case {
        LevelSetName set;
        int level;
        bool backgroundOwned;
        LevelCompleteGift gift;
    } cases[] = {
        {LevelSetName::WordPuzzles, 1, false, LevelCompleteGift::NormalHint},
        {LevelSetName::WordPuzzles, 2, false, LevelCompleteGift::Coins25},
        {LevelSetName::WordPuzzles, 3, false, LevelCompleteGift::Coins25},
        {LevelSetName::WordPuzzles, 6, false, LevelCompleteGift::ArrowsHint},
        {LevelSetName::WordPuzzles, 9, false, LevelCompleteGift::Coins40},
        {LevelSetName::WordPuzzles, 12, false, LevelCompleteGift::RocketHint},
        {LevelSetName::WordPuzzles, 19, false, LevelCompleteGift::Coins25},
        {LevelSetName::WordPuzzles, 20, false, LevelCompleteGift::Background},
        {LevelSetName::HardWordPuzzles, 1, false, LevelCompleteGift::Coins25},
        {LevelSetName::HardWordPuzzles, 6, false, LevelCompleteGift::Coins25},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(k.set)) + " level " + std::to_string(k.level));
        // Ownership depends on the value, not on the key being there: level 20 still yields the
        // background with a stored 0.
        store->SetInt("background_0_purchased", k.backgroundOwned ? 1 : 0);
        gc.SetCurLevelSet(k.set);
        gc.curLevelSet->levelNum = k.level;
        EXPECT_EQ(gc.GetLevelCompleteGift(), k.gift);
    }

    // From level 20 on (and at 20 once background 0 is owned) the gift is drawn.
    gc.SetCurLevelSet(LevelSetName::WordPuzzles);
    store->SetInt("background_0_purchased", 1);
    std::map<LevelCompleteGift, int> drawn;
    const int draws = 20000;
    for (int i = 0; i < draws; ++i) {
        // Cycles through levels 20 to 26, so level 20 itself is also drawn from now that its
        // background is owned.
        Words().levelNum = 20 + i % 7;
        ++drawn[gc.GetLevelCompleteGift()];
    }
    // Asked with count before any indexing of this gift, because operator[] would insert a zero
    // entry and make the check fail.
    EXPECT_EQ(drawn.count(LevelCompleteGift::Background), 0u);
    // The five expected shares add up to 1. With 20000 draws the standard deviation is about
    // 0.0014 for the 4 % share and 0.0035 for the 50 % share, so the tolerances are over four
    // deviations wide, and the fixed seed makes the outcome repeatable.
    EXPECT_NEAR(drawn[LevelCompleteGift::RocketHint] / double(draws), 0.04, 0.01);
    EXPECT_NEAR(drawn[LevelCompleteGift::ArrowsHint] / double(draws), 0.06, 0.01);
    EXPECT_NEAR(drawn[LevelCompleteGift::NormalHint] / double(draws), 0.15, 0.015);
    EXPECT_NEAR(drawn[LevelCompleteGift::Coins40] / double(draws), 0.25, 0.015);
    EXPECT_NEAR(drawn[LevelCompleteGift::Coins25] / double(draws), 0.50, 0.015);

    // The same seed draws the same gifts; a loaded level keeps its gift.
    std::vector<LevelCompleteGift> first, second;
    // Reseeding before both runs restarts the sequence. The level number stays at 20 throughout,
    // so only the random source could make the two lists differ.
    random->Seed(3);
    for (int i = 0; i < 50; ++i) first.push_back(gc.GetLevelCompleteGift());
    random->Seed(3);
    for (int i = 0; i < 50; ++i) second.push_back(gc.GetLevelCompleteGift());
    EXPECT_EQ(first, second);
    // Level 6 has a fixed gift, so the value that LoadLevel stores can be checked without
    // depending on a draw.
    Words().levelNum = 6;
    gc.curLevelType = LevelType::Normal;
    gc.LoadLevel();
    EXPECT_EQ(gc.levelCompleteGift, LevelCompleteGift::ArrowsHint);
}

// Progress is shown as num of total steps towards the next gift, where t is the number of levels
// completed. Groups end at t = 1, 3, 6, 9, 12 and 15, then every 5: t = 13 is 1 of 3, and t = 16
// is 1 of 5.
TEST_F(EconomyTest, GiftProgressFollowsTheLevelsCompleted) {
    GameController& gc = StartGame();
    struct Case {
        int t, num, total;
    } cases[] = {
        {0, 0, 2}, {1, 1, 1},  {2, 1, 2},  {3, 2, 2},  {4, 1, 3},  {5, 2, 3},  {6, 3, 3},
        {9, 3, 3}, {13, 1, 3}, {15, 3, 3}, {16, 1, 5}, {19, 4, 5}, {20, 5, 5}, {25, 5, 5},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE("t = " + std::to_string(k.t));
        Words().levelNum = k.t + 1;
        gc.curLevelType = LevelType::Normal;
        // Starting values that no row expects, so a call that left an output unwritten would fail.
        int num = -9, total = -9;
        gc.GetProgressData(num, total);
        EXPECT_EQ(num, k.num);
        EXPECT_EQ(total, k.total);
        // Any other kind of level counts one less; a replay then steps on so it never fills.
        Words().levelNum = k.t + 2;
        gc.curLevelType = LevelType::Daily;
        gc.GetProgressData(num, total);
        EXPECT_EQ(num, k.num);
        EXPECT_EQ(total, k.total);
        gc.curLevelType = LevelType::Replay;
        gc.GetProgressData(num, total);
        // The remainder keeps a replay below full: 3 of 3 becomes 4 % 3 = 1, 2 of 3 becomes 0, and
        // 1 of 1 becomes 0.
        EXPECT_EQ(num, (k.num + 1) % k.total);
        EXPECT_NE(num, total);
    }

    // Daily puzzles and bonus levels count as levels completed.
    Words().levelNum = 5;
    store->SetInt("daily_level_0", 1);
    store->SetInt("daily_level_29", 1);
    store->SetInt("daily_level_30", 1);  // no such puzzle
    store->SetInt("bonus_level_complete_0", 1);
    store->SetInt("hard_level", 3);
    // The hard set was built before hard_level was stored, so it has to read the store again.
    // Without this its 2 completed levels would be missing from the sum.
    gc.GetLevelSetForName(LevelSetName::HardWordPuzzles)->ImportLevels();
    // Word level 5 means 4 completed; puzzles 0 and 29 add 2, bonus pack 0 adds 1, and hard level
    // 3 adds 2, which makes 9.
    EXPECT_EQ(gc.GetTotalNumLevelsCompleted(), 4 + 2 + 1 + 2);
}

// The day number counts local calendar days from the start date and may be negative. The puzzle
// index is that number modulo 30 and the true index modulo 365, both kept at 0 or above: day -1
// gives 29 and 364, and day 365 gives 5 and 0.
TEST_F(EconomyTest, DailyCalendarStartsOnTheTwentiethOfFebruary2021InLocalTime) {
    GameController& gc = StartGame();
    // Stops the test at once if the calendar has another length, since the index column assumes
    // 30.
    ASSERT_EQ(gc.dailyLevels.size(), 30u);
    struct Case {
        const char* now;
        const char* tz;
        int day, index, trueIndex;
        DailyGiftType gifts[3];
    } cases[] = {
        {"2021-02-20T00:00:00Z",
         "UTC",
         0,
         0,
         0,
         {DailyGiftType::NormalHint, DailyGiftType::ArrowsHint, DailyGiftType::NormalHint}},
        {"2021-02-20T23:59:59Z",
         "UTC",
         0,
         0,
         0,
         {DailyGiftType::NormalHint, DailyGiftType::ArrowsHint, DailyGiftType::NormalHint}},
        // Still the 20th in New York, already the 21st in Tokyo.
        {"2021-02-21T03:00:00Z",
         "America/New_York",
         0,
         0,
         0,
         {DailyGiftType::NormalHint, DailyGiftType::ArrowsHint, DailyGiftType::NormalHint}},
        {"2021-02-20T16:00:00Z",
         "Asia/Tokyo",
         1,
         1,
         1,
         {DailyGiftType::ArrowsHint, DailyGiftType::NormalHint, DailyGiftType::NormalHint}},
        {"2021-03-08T12:00:00Z",
         "UTC",
         16,
         16,
         16,
         {DailyGiftType::ArrowsHint, DailyGiftType::NormalHint, DailyGiftType::NormalHint}},
        {"2021-03-22T12:00:00Z",
         "UTC",
         30,
         0,
         30,
         {DailyGiftType::NormalHint, DailyGiftType::ArrowsHint, DailyGiftType::NormalHint}},
        {"2022-02-20T12:00:00Z",
         "UTC",
         365,
         5,
         0,
         {DailyGiftType::NormalHint, DailyGiftType::RocketHint, DailyGiftType::NormalHint}},
        // Clocks set before the calendar: indices stay inside, the gift is a normal hint.
        {"2021-02-19T12:00:00Z",
         "UTC",
         -1,
         29,
         364,
         {DailyGiftType::NormalHint, DailyGiftType::NormalHint, DailyGiftType::ArrowsHint}},
        {"2021-01-21T12:00:00Z",
         "UTC",
         -30,
         0,
         335,
         {DailyGiftType::NormalHint, DailyGiftType::ArrowsHint, DailyGiftType::NormalHint}},
        {"1999-12-31T12:00:00Z",
         "UTC",
         -7722,
         18,
         308,
         {DailyGiftType::NormalHint, DailyGiftType::NormalHint, DailyGiftType::NormalHint}},
        {"1970-01-01T00:00:00Z",
         "UTC",
         -18678,
         12,
         302,
         {DailyGiftType::NormalHint, DailyGiftType::NormalHint, DailyGiftType::NormalHint}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.now) + " " + k.tz);
        // Times in the table are given in UTC, so the zone changes only which local day the
        // instant falls on. TearDown puts the earlier zone back.
        setenv("TZ", k.tz, 1);
        SetNow(k.now);
        EXPECT_EQ(gc.GetDailyDayNumber(), k.day);
        EXPECT_EQ(gc.GetDailyGiftIndex(), k.day);
        EXPECT_EQ(gc.GetDailyGiftKey(), "daily_gift_key_" + std::to_string(k.day));
        EXPECT_EQ(gc.GetDailyPuzzleIndexForToday(), k.index);
        EXPECT_EQ(gc.GetTrueDailyPuzzleIndexForToday(), k.trueIndex);
        // The offset is added after the day is reduced by 15, and the sign is kept. Day -1
        // therefore looks at slots -1, 0 and 1: a normal hint for the slot before the table, then
        // normal, then arrows.
        for (int offset = 0; offset < 3; ++offset)
            EXPECT_EQ(gc.GetDailyGiftType(offset), k.gifts[offset]);
    }
}

TEST_F(EconomyTest, DailyGiftScheduleOverFifteenDays) {
    GameController& gc = StartGame();
    using G = DailyGiftType;
    const G schedule[15] = {G::NormalHint, G::ArrowsHint, G::NormalHint, G::NormalHint,
                            G::ArrowsHint, G::NormalHint, G::RocketHint, G::NormalHint,
                            G::ArrowsHint, G::NormalHint, G::NormalHint, G::NormalHint,
                            G::RocketHint, G::NormalHint, G::NormalHint};
    // Noon keeps the one-day steps well away from midnight, where a small shift would change the
    // day.
    const double start = *Clock::ParseIsoUtc("2021-02-20T12:00:00Z");
    for (int day = 0; day < 30; ++day) {
        SCOPED_TRACE("day " + std::to_string(day));
        clock->Set(start + day * 86400.0);
        EXPECT_EQ(gc.GetDailyGiftType(0), schedule[day % 15]);
        // The advert path looks two days ahead; past the table it is always a normal hint.
        EXPECT_EQ(gc.GetDailyGiftType(2),
                  day % 15 + 2 < 13 ? schedule[day % 15 + 2] : G::NormalHint);
    }

    // Taking the gift grants it and marks the day.
    clock->Set(start + 6 * 86400.0);
    // Day 6 is a rocket slot. The next call keeps the clock on day 6 and reaches the arrows of
    // slot 8 through its offset alone.
    gc.RewardDailyGift(0);
    EXPECT_EQ(gc.numRocketHints, 1);
    gc.RewardDailyGift(2);  // day 8: arrows
    EXPECT_EQ(gc.numArrowsHints, 1);
    clock->Set(start);
    gc.RewardDailyGift(0);
    EXPECT_EQ(gc.numHints, 1);
    EXPECT_EQ(store->GetInt("daily_gift_key_6"), 1);
    EXPECT_EQ(store->GetInt("daily_gift_key_0"), 1);
}

// The lock query takes puzzle numbers from 1, but the keys count from 0, so puzzle 5 belongs to
// daily_level_4 and puzzle 2 to daily_level_unlocked1.
TEST_F(EconomyTest, DailyPuzzlesAreAdvertLockedUnlessTodaysDoneOrUnlocked) {
    GameController& gc = StartGame();
    SetNow("2021-02-25T12:00:00Z");  // day 5: puzzle 6 is today's
    EXPECT_FALSE(gc.GetDailyPuzzleIsAdLocked(6));
    EXPECT_TRUE(gc.GetDailyPuzzleIsAdLocked(5));
    store->SetInt("daily_level_4", 0);  // presence is enough
    EXPECT_FALSE(gc.GetDailyPuzzleIsAdLocked(5));
    store->SetInt("daily_level_unlocked1", 1);
    EXPECT_FALSE(gc.GetDailyPuzzleIsAdLocked(2));
    EXPECT_TRUE(gc.GetDailyPuzzleIsAdLocked(3));

    EXPECT_FALSE(gc.DailyPuzzleIsCompleted());
    gc.MarkDailyPuzzleComplete();
    EXPECT_EQ(store->GetInt("daily_level_5"), 1);
    EXPECT_TRUE(gc.DailyPuzzleIsCompleted());
    EXPECT_FALSE(gc.GetDailyPuzzleIsAdLocked(6));
    // Two rules meet on one key: its presence opens the puzzle, but only a completed value is
    // counted. Just daily_level_5 qualifies.
    EXPECT_EQ(gc.GetNumDailyLevelsCompleted(), 1)
        << "the 0 under daily_level_4 is not a completion";
}

// Remaining time is start + 600 - now, so 75 seconds in gives 525 and 675 seconds in gives -75. A
// result of 0 also stands for an offer that was not started or is already bought, so callers
// cannot read it as expiry alone.
TEST_F(EconomyTest, TimedOfferClocksRunTenMinutesAndStopWhenBought) {
    GameController& gc = StartGame();
    EXPECT_EQ(gc.GetLimitedOfferTimeRemaining(), 0) << "never started";
    EXPECT_EQ(gc.GetRemoveAdsLimitedOfferTimeRemaining(), 0);
    gc.SetLimitedOfferStartTime();
    const int32_t s = Now();
    EXPECT_EQ(store->GetInt("limited_purchase_start_date"), s);
    clock->Advance(75);
    EXPECT_EQ(gc.GetLimitedOfferTimeRemaining(), 525);
    clock->Advance(600);
    EXPECT_EQ(gc.GetLimitedOfferTimeRemaining(), -75) << "negative once over";
    store->SetInt("hints_pack_01_purchased", 1);
    EXPECT_EQ(gc.GetLimitedOfferTimeRemaining(), 0);

    gc.SetRemoveAdsLimitedOfferStartTime();
    clock->Advance(1);
    EXPECT_EQ(gc.GetRemoveAdsLimitedOfferTimeRemaining(), 599);
    store->SetInt("no_ads", 0);  // presence is enough
    EXPECT_EQ(gc.GetRemoveAdsLimitedOfferTimeRemaining(), 0);

    // A clock moved back, and a nonsense start, give a long or a saturated time, never a crash.
    store->DeleteKey("hints_pack_01_purchased");
    clock->Set(s - 86400.0);
    EXPECT_EQ(gc.GetLimitedOfferTimeRemaining(), 86400 + 600);
    // INT_MIN + 600 - 2000000000 lies far below the 32-bit range, so the result is held at
    // INT_MIN.
    store->SetInt("limited_purchase_start_date", INT_MIN);
    clock->Set(2000000000.0);
    EXPECT_EQ(gc.GetLimitedOfferTimeRemaining(), INT_MIN);
}

// Fills the store with valid keys mixed with near misses, then checks the total twice: against the
// sets' own sums, and against a figure worked out from the stored values.
TEST_F(EconomyTest, TrophyTotalIsTheSumOfStarsBonusAndDailyLevels) {
    GameController& gc = StartGame(20);
    // Reference: the sets' own sums, key by key.
    auto reference = [&] {
        int total = 200 * gc.GetNumDailyLevelsCompleted();
        for (const LevelSet& set : gc.levelSets) total += set.GetTrophyTotal();
        return total;
    };
    // Levels 1 to 19 lie below the stored level 20 and cycle through 1, 2, 3 and 0 stars, so all
    // the star values contribute to the sum.
    for (int l = 1; l < 20; ++l) store->SetInt("level_" + std::to_string(l) + "_stars", l % 4);
    store->SetInt("level_25_stars", 3);  // not reached yet: not counted
    store->SetInt("level_0_stars", 3);   // no such level
    // Reading the number leniently would take 07 as level 7 and count that level twice.
    store->SetInt("level_07_stars", 3);  // not a key the game writes
    store->SetInt("level_-3_stars", 3);
    store->SetString("level_4_stars", "3");  // the wrong type reads as 0
    store->SetFloat("level_5_stars", 3.0f);
    store->SetInt("level_6_stars_x", 3);
    store->SetInt("level_8_stars", 7);  // beyond 3 stars: no trophies
    store->SetInt("bonus_level_complete_1", 1);
    store->SetInt("bonus_level_complete_2", 2);  // only 1 counts
    store->SetInt("bonus_level_complete_9", 1);  // no such pack
    store->SetInt("daily_level_3", 1);
    // Shares its prefix with the completion keys but only records an unlock, so it must add
    // nothing.
    store->SetInt("daily_level_unlocked4", 1);
    store->SetInt("hard_level_2_stars", 2);
    store->SetInt("hard_level", 4);
    gc.GetLevelSetForName(LevelSetName::HardWordPuzzles)->ImportLevels();
    EXPECT_EQ(gc.GetTrophyTotal(), reference());
    EXPECT_GT(gc.GetTrophyTotal(), 0);
    // One daily puzzle and one bonus level give 200 each, and two stars on hard level 2 give 120:
    // 520 before the word levels.
    int expected = 200 /*daily*/ + 200 /*bonus*/ + 120 /*hard 2*/;
    for (int l = 1; l < 20; ++l)
        if (l != 4 && l != 5 && l != 8) expected += LevelSet::GetTrophiesForStars(l % 4);
    EXPECT_EQ(gc.GetTrophyTotal(), expected);
}

}  // namespace
}  // namespace quorvel

namespace quorvel {
namespace {

// The puzzle's day is fixed on loading and used again on completion. Looking up today's index at
// the end would mark day 6 and leave the solved puzzle of day 5 open.
TEST_F(EconomyTest, ADailyPuzzleSolvedAfterMidnightMarksTheDayItWasLoadedOn) {
    GameController& gc = StartGame();
    SetNow("2021-02-25T23:59:50Z");  // day 5
    // The level type has to be set first, because entering LoadLevel loads whatever kind is
    // current.
    gc.curLevelType = LevelType::Daily;
    gc.ChangeGameState(GameState::LoadLevel);
    SetNow("2021-02-26T00:00:10Z");
    gc.ChangeGameState(GameState::LevelComplete);
    EXPECT_EQ(store->GetInt("daily_level_5"), 1);
    EXPECT_FALSE(store->HasKey("daily_level_6")) << "the new day's puzzle is still to play";
}

}  // namespace
}  // namespace quorvel

namespace quorvel {
namespace {

// Popup requests are collected in order by the navigator, so the list size shows whether a popup
// opened again and its last entry shows which one came most recently.
TEST_F(EconomyTest, LevelLoadsOpenTheirPopupsOnceAndShowOneOverlay) {
    GameController& gc = StartGame(5);  // below 10: start-up loads level 5 itself
    EXPECT_TRUE(store->HasKey("limited_purchase_start_date"));
    // An assertion, because the next line reads the first entry and must not run on an empty list.
    ASSERT_EQ(gc.navigator.standInRequests().size(), 1u);
    EXPECT_EQ(gc.navigator.standInRequests()[0], ScreenId::HintsPackOffer);
    gc.LoadLevel();
    EXPECT_EQ(gc.navigator.standInRequests().size(), 1u) << "the offer opens once per install";

    std::vector<SceneObject*> overlays;
    for (int i = 0; i < 6; ++i) {
        overlays.push_back(&SceneObject::Create("Tutorial" + std::to_string(i), *root));
        gc.tutorialOverlays.push_back(overlays.back());
    }
    Words().levelNum = 7;
    gc.LoadLevel();
    // Level 7 shows the fourth overlay, index 3, and the other five must be inactive.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(overlays[i]->activeSelf(), i == 4 - 1) << i;
    EXPECT_EQ(gc.navigator.standInRequests().back(), ScreenId::RatingPrompt);
    // Level 8 has no overlay among these six, so loading it must also switch off the one left over
    // from level 7.
    Words().levelNum = 8;
    gc.LoadLevel();
    for (SceneObject* o : overlays) EXPECT_FALSE(o->activeSelf()) << "the last one is hidden";
    EXPECT_EQ(gc.navigator.standInRequests().back(), ScreenId::RemoveAdsOffer);
}

}  // namespace
}  // namespace quorvel
