/*
 * Checks the level complete screen inside the running game: its texts, the plain and advert-paid
 * ways out, the claim allowance, the progress bar and the gift popup. A typical test seeds a save
 * with Start, solves with SolveAndShowPanel, lets Seconds carry the animations on, then taps a
 * button and compares controller, save and header. The waits matter, because the claim and leave
 * buttons start at scale zero and catch no taps until they grow. The fake adverts pay within the
 * request itself unless told not to, so no test waits for a video.
 */
#include <gtest/gtest.h>

#include <climits>

#include "core/LevelCompleteGift.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "play/HintRewardPanel.h"
#include "tests/screens/HudGame.h"

namespace quorvel {
namespace {

using LevelCompletePanelTest = HudGame;

// Sets the controller's fields by hand and shows the screen anew for each row. A normal title
// names levelNum - 1, because the number has already moved on, while a replay names
// replayLevelNum. The claim is five times the coins when levelNum divides by 3 and three times
// otherwise: 9 gives 5 x 10 = 50, 10 gives 3 x 10 = 30. The DailyReplay row has levelNum 5 and
// replayLevelNum 3 and still gets 3 x 20 = 60, so the replay number does not count here.
TEST_F(LevelCompletePanelTest, TitleLeaveButtonAndClaimFollowTheLevelKind) {
    struct Case {
        LevelType type;
        int levelNum, replayLevelNum, coins;
        const char *title, *leave, *claim, *reward;
    } cases[] = {
        {LevelType::Normal, 9, 0, 10, "LEVEL 8 COMPLETED!", "NEXT", "CLAIM +50", "+10"},
        {LevelType::Normal, 10, 0, 10, "LEVEL 9 COMPLETED!", "NEXT", "CLAIM +30", "+10"},
        {LevelType::Normal, 13, 0, 20, "LEVEL 12 COMPLETED!", "NEXT", "CLAIM +60", "+20"},
        {LevelType::Daily, 12, 0, 20, "PUZZLE COMPLETED!", "HOME", "CLAIM +100", "+20"},
        {LevelType::DailyReplay, 5, 3, 20, "PUZZLE COMPLETED!", "HOME", "CLAIM +60", "+20"},
        {LevelType::Bonus, 10, 0, 30, "BONUS COMPLETED!", "HOME", "CLAIM +90", "+30"},
        {LevelType::Replay, 20, 4, 5, "LEVEL 4 COMPLETED!", "HOME", "CLAIM +15", "+5"},
    };
    Start({{"level", 5}});
    for (const Case& k : cases) {
        SCOPED_TRACE(k.title);
        c().curLevelType = k.type;
        c().curLevelSet->levelNum = k.levelNum;
        c().replayLevelNum = k.replayLevelNum;
        c().levelCoinAmount = k.coins;
        panel().object().SetActive(true);
        panel().ShowLevelCompletePanel();
        EXPECT_EQ(panel().levelCompleteText->text, k.title);
        EXPECT_EQ(panel().noThanksButtonText->text, k.leave);
        EXPECT_EQ(panel().claimCoinsText->text, k.claim);
        EXPECT_EQ(panel().rewardCoinsText->text, k.reward);
        panel().object().SetActive(false);
    }
}

TEST_F(LevelCompletePanelTest, NextPaysThePlainCoinsOnceThenTheNextLevelLoads) {
    Start({{"level", 2}, {"coins", 100}});
    SolveAndShowPanel();
    EXPECT_EQ(c().gameState, GameState::LevelComplete);
    EXPECT_FALSE(header().storeButton->interactable) << "the header's store, settings, home wait";
    EXPECT_FALSE(header().homeButton->interactable);
    EXPECT_FALSE(header().settingsButton->interactable);
    // The banner gives way to the promo while the screen is up; leaving brings it back, as checked
    // below.
    EXPECT_EQ(banner.calls, (std::vector<std::string>{"show promo", "hide banner"}));
    EXPECT_EQ(ScaleOf(panel().noThanksButton), 0.0f);

    Seconds(4.5);  // the claim grows after 2.4 s, NEXT after 4 s
    EXPECT_GE(ScaleOf(panel().claimButton), 0.999f) << "grown, and pulsing above full size";
    EXPECT_NEAR(ScaleOf(panel().noThanksButton), 1.0f, 1e-4);
    Tap(*panel().noThanksButton);
    Tap(*panel().noThanksButton);  // the second press finds it locked
    EXPECT_EQ(c().gameState, GameState::LevelTransition);
    EXPECT_FALSE(panel().noThanksButton->interactable);
    EXPECT_EQ(c().numCoins, 110) << "paid at once, so a kill during the flight loses nothing";
    EXPECT_EQ(store().GetInt("coins"), 110);
    EXPECT_EQ(header().coinText->text, "100") << "the header counts them in as they land";

    // Covers both the coins' flight to the header and the load of level 3.
    Seconds(3.1);
    EXPECT_EQ(header().coinText->text, "110");
    EXPECT_EQ(c().numCoins, 110);
    EXPECT_EQ(store().GetInt("coins"), 110);
    EXPECT_EQ(c().gameState, GameState::Game);
    EXPECT_EQ(c().curLevelSet->levelNum, 3);
    EXPECT_FALSE(panel().object().activeSelf());
    EXPECT_TRUE(header().storeButton->interactable);
    EXPECT_EQ(banner.calls.back(), "show banner");
    EXPECT_TRUE(ads.requests.empty());
}

TEST_F(LevelCompletePanelTest, ClaimPaysTheMultipliedAmountInsteadAndCountsTheAllowance) {
    Start({{"level", 8}, {"coins", 7}});
    CloseOffers();
    SolveAndShowPanel();  // levelNum is 9 now: 5 x 10
    Seconds(3);
    Tap(*panel().claimButton);
    ASSERT_EQ(ads.requests.size(), 1u);
    EXPECT_EQ(ads.requests[0].first, "claim_button");
    EXPECT_EQ(ads.requests[0].second, RewardType::coinReward);
    EXPECT_EQ(c().gameState, GameState::LevelTransition);
    EXPECT_FALSE(panel().claimButton->interactable);
    Seconds(3.1);
    EXPECT_EQ(c().numCoins, 7 + 50) << "the plain 10 are not paid on this path";
    EXPECT_EQ(c().gameState, GameState::Game);
    // The save had no window, so the claim opens one: the stored total is the number of adverts
    // left, 2 after this one, and the reset lies 72000 s, or 20 hours, ahead.
    EXPECT_EQ(store().GetInt("rv_lc_daily_total"), 2);
    EXPECT_EQ(store().GetInt("rv_lc_reset_time"), static_cast<int>(kNow) + 72000);

    // A late second payout for the same claim pays nothing more.
    panel().CoinRewardReceived();
    Seconds(3.1);
    EXPECT_EQ(c().numCoins, 57);
}

TEST_F(LevelCompletePanelTest, AnAdvertThatDoesNotPayLeavesTheScreenWorking) {
    Start({{"level", 4}});
    // The fake still records the request but does not call ReceivedAdReward, like an advert closed
    // early.
    ads.pays = false;
    SolveAndShowPanel();
    Seconds(4.5);
    Tap(*panel().claimButton);
    EXPECT_EQ(ads.requests.size(), 1u);
    EXPECT_EQ(c().gameState, GameState::LevelComplete);
    EXPECT_TRUE(panel().claimButton->interactable);
    Tap(*panel().noThanksButton);
    Seconds(3.1);
    EXPECT_EQ(c().numCoins, 10);
    EXPECT_EQ(c().gameState, GameState::Game);
}

// The claim is offered when no window runs or when the running one has adverts left. A window runs
// while its reset time is later than now, so a reset at exactly now is already over; showing the
// screen removes an expired key and keeps a live one. The stored total counts only inside a live
// window: 0 with no reset time still offers the claim, while INT_MIN with a reset at INT_MAX does
// not.
TEST_F(LevelCompletePanelTest, ClaimAllowanceWindowDecidesWhetherClaimIsOffered) {
    const int now = static_cast<int>(kNow);
    struct Case {
        const char* what;
        bool hasReset;
        int resetTime, total;
        bool offered, resetKept;
    } cases[] = {
        {"no window yet", false, 0, 0, true, false},
        {"window running, adverts left", true, now + 500, 1, true, true},
        {"window running, used up", true, now + 500, 0, false, true},
        {"window over", true, now - 5, 0, true, false},
        {"ends this very second", true, now, 0, true, false},
        {"nonsense: far past, negative total", true, INT_MIN, -7, true, false},
        {"nonsense: far future, huge negative total", true, INT_MAX, INT_MIN, false, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        std::vector<std::pair<std::string, int>> keys{{"level", 4}, {"rv_lc_daily_total", k.total}};
        if (k.hasReset) keys.emplace_back("rv_lc_reset_time", k.resetTime);
        Start(keys);
        SolveAndShowPanel();
        EXPECT_EQ(panel().skipClaimButton, !k.offered);
        EXPECT_EQ(store().HasKey("rv_lc_reset_time"), k.resetKept);
        // Past both delays: the claim's 2.4 s, and NEXT's 2 s when the claim is skipped.
        Seconds(2.45);
        EXPECT_EQ(Shown(panel().claimButton), k.offered);
        // Without the claim, NEXT grows in after 2 s instead of 4.
        EXPECT_NEAR(ScaleOf(panel().noThanksButton), k.offered ? 0.0f : 1.0f, 1e-4);
    }
}

TEST_F(LevelCompletePanelTest, AZeroSizedButtonDoesNotCatchTapsMeantForTheScreen) {
    Start({{"level", 4}});
    SolveAndShowPanel();
    Seconds(0.5);  // the claim button is still at scale zero
    // Neither picture is a way out, so an advert request or a state change here would mean a
    // hidden button took the tap.
    Tap(*panel().levelCompleteCoinImage);
    Tap(*panel().levelCompleteBanner);
    EXPECT_TRUE(ads.requests.empty());
    EXPECT_EQ(c().gameState, GameState::LevelComplete);
}

// The bar runs from (num - 1) / total to num / total as the timer goes from 0 to 1, and a negative
// timer holds it at the start. For 2 of 3 at 0.5 that is 1/3 + 0.5 x 1/3 = 0.5. The last step of 5
// starts at 0.68 instead of 4/5, so halfway is 0.68 + 0.5 x 0.32 = 0.84. A replay shows num /
// total whatever the timer, and a num of 0 gives an empty bar.
TEST_F(LevelCompletePanelTest, ProgressBarHoldsThenFillsAndAReplayNeverMoves) {
    struct Case {
        LevelType type;
        int num, total;
        float timer, fill;
    } cases[] = {
        {LevelType::Normal, 2, 3, -1.4f, 1 / 3.0f}, {LevelType::Normal, 2, 3, 0, 1 / 3.0f},
        {LevelType::Normal, 2, 3, 0.5f, 0.5f},      {LevelType::Normal, 2, 3, 1, 2 / 3.0f},
        {LevelType::Normal, 5, 5, 0, 0.68f},        {LevelType::Normal, 5, 5, 0.5f, 0.84f},
        {LevelType::Normal, 1, 1, 0.25f, 0.25f},    {LevelType::Daily, 0, 2, 1, 0},
        {LevelType::Replay, 2, 3, -1.4f, 2 / 3.0f}, {LevelType::Replay, 0, 5, 1, 0},
    };
    Start({{"level", 4}});
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.num << "/" << k.total << " at " << k.timer);
        c().curLevelType = k.type;
        panel().giftProgressNum = k.num;
        panel().giftProgressTotal = k.total;
        panel().rewardFillProgressTimer = k.timer;
        EXPECT_NEAR(panel().GetProgressFill(), k.fill, 1e-5);
    }

    // On the screen: 2 of 3 after level 5 (six levels done counts from 1 of 3 at level 4).
    Start({{"level", 5}});
    SolveAndShowPanel();
    const Transform& fill = panel().progressFillBarImage->transform();
    const float full = fill.parent()->size.x;
    EXPECT_EQ(panel().progressText->text, "2 / 3");
    // Still within the hold, so the bar shows the old 1/3; 1.2 s later it has reached 2/3.
    Seconds(1.3);
    EXPECT_NEAR(fill.size.x, full / 3, 1);
    Seconds(1.2);
    EXPECT_NEAR(fill.size.x, full * 2 / 3, 1);
}

// One gift and the way it is collected, with what the player should hold afterwards; coins is the
// gain on top of the seeded 500.
struct GiftCase {
    LevelCompleteGift gift;
    bool advert;
    int hints, arrows, rockets, coins;
};

class LevelCompleteGiftTest : public HudGame, public testing::WithParamInterface<GiftCase> {};

TEST_P(LevelCompleteGiftTest, FullBarOpensTheGiftAndItsCollectPaysOnceOrThrice) {
    const GiftCase& k = GetParam();
    Start({{"level", 3}, {"coins", 500}});  // level 3 fills the 2-level bar
    SolveAndShowPanel();
    // Replaces the gift for this visit before the box opens, so that the popup hands out the one
    // the row names.
    c().levelCompleteGift = k.gift;
    EXPECT_FALSE(Shown(panel().claimButton)) << "held back for the gift";
    EXPECT_FALSE(Shown(panel().noThanksButton));
    Seconds(2.6);
    ASSERT_TRUE(panel().giftEarnedPanel->activeSelf());
    EXPECT_FALSE(Shown(panel().giftCollectButton));
    Tap(*panel().giftEarnedGiftButton);
    Seconds(0.5);
    EXPECT_FALSE(Shown(panel().giftEarnedGiftButton));
    Seconds(2.5);  // the collect button is last in
    ASSERT_TRUE(Shown(panel().giftCollectButton));

    // The advert route pays through the fake during the tap, so on either route the popup is
    // already closed at the next check.
    if (k.advert)
        Tap(*panel().giftRewardButton);
    else
        Tap(*panel().giftCollectButton);
    EXPECT_FALSE(panel().giftEarnedPanel->activeSelf());
    // The buttons come back at full size at once.
    EXPECT_TRUE(Shown(panel().noThanksButton));
    EXPECT_EQ(ScaleOf(panel().noThanksButton), 1.0f);
    EXPECT_TRUE(Shown(panel().claimButton));
    Seconds(3.1);
    EXPECT_EQ(c().numHints, k.hints);
    EXPECT_EQ(c().numArrowsHints, k.arrows);
    EXPECT_EQ(c().numRocketHints, k.rockets);
    EXPECT_EQ(c().numCoins, 500 + k.coins);
    EXPECT_EQ(store().GetInt("hints"), k.hints);
    EXPECT_EQ(ads.requests.size(), k.advert ? 1u : 0u);

    // A payout arriving after the popup closed grants nothing again.
    panel().ReceivedGiftAdReward();
    Seconds(3.1);
    EXPECT_EQ(c().numHints, k.hints);
    EXPECT_EQ(c().numCoins, 500 + k.coins);
    EXPECT_EQ(c().gameState, GameState::LevelComplete) << "the player still chooses how to leave";
}

// Each gift appears twice, collected plainly and tripled by the advert: 1 hint becomes 3, 25 coins
// become 75.
INSTANTIATE_TEST_SUITE_P(Gifts, LevelCompleteGiftTest,
                         testing::Values(GiftCase{LevelCompleteGift::NormalHint, false, 1, 0, 0, 0},
                                         GiftCase{LevelCompleteGift::NormalHint, true, 3, 0, 0, 0},
                                         GiftCase{LevelCompleteGift::ArrowsHint, false, 0, 1, 0, 0},
                                         GiftCase{LevelCompleteGift::ArrowsHint, true, 0, 3, 0, 0},
                                         GiftCase{LevelCompleteGift::RocketHint, false, 0, 0, 1, 0},
                                         GiftCase{LevelCompleteGift::RocketHint, true, 0, 0, 3, 0},
                                         GiftCase{LevelCompleteGift::Coins25, false, 0, 0, 0, 25},
                                         GiftCase{LevelCompleteGift::Coins25, true, 0, 0, 0, 75},
                                         GiftCase{LevelCompleteGift::Coins40, false, 0, 0, 0, 40},
                                         GiftCase{LevelCompleteGift::Coins40, true, 0, 0, 0, 120}));

// This gift is written to the save when the box opens rather than on collecting, so leaving the
// popup early cannot lose it. Nothing is left for an advert to triple, and collecting adds neither
// coins nor hints.
TEST_F(LevelCompletePanelTest, BackgroundGiftIsOwnedAsSoonAsTheBoxOpens) {
    Start({{"level", 3}});
    SolveAndShowPanel();
    c().levelCompleteGift = LevelCompleteGift::Background;
    Seconds(2.6);
    EXPECT_FALSE(store().HasKey("background_0_purchased"));
    panel().GiftImagePressed();
    Seconds(0.45);
    EXPECT_EQ(store().GetInt("background_0_purchased"), 1);
    EXPECT_TRUE(Shown(panel().giftBackgroundObject));
    EXPECT_TRUE(Shown(panel().giftViewBackgroundsButton));
    EXPECT_FALSE(Shown(panel().giftRewardButton)) << "nothing to triple";
    Seconds(1);
    panel().CollectGiftButtonPressed();
    EXPECT_EQ(c().numCoins, 0);
    EXPECT_EQ(c().numHints, 0);
}

TEST_F(LevelCompletePanelTest, ALaterVisitShowsItsButtonsEvenIfAGiftWasLeftOpen) {
    Start({{"level", 3}});
    SolveAndShowPanel();
    Seconds(2.6);
    ASSERT_TRUE(panel().giftEarnedPanel->activeSelf());
    // The player leaves without collecting (the backgrounds store, say), and the next visit has
    // no gift due.
    panel().object().SetActive(false);
    c().curLevelType = LevelType::Normal;
    // Loads a level straight after the abandoned visit, so the popup left open there must be reset
    // by the next one.
    c().ChangeGameState(GameState::LoadLevel);
    SolveAndShowPanel();
    EXPECT_FALSE(panel().giftEarnedPanel->activeSelf());
    Seconds(4.5);
    EXPECT_TRUE(Shown(panel().claimButton));
    EXPECT_TRUE(Shown(panel().noThanksButton));
    EXPECT_NEAR(ScaleOf(panel().noThanksButton), 1.0f, 1e-4);
}

TEST_F(LevelCompletePanelTest, LeavingAnotherKindOfLevelGoesToTheLevelSelect) {
    Start({{"level", 20}});  // opens on the main menu
    c().curLevelType = LevelType::Replay;
    c().replayLevelNum = 2;
    // Type and replay number are set before the state change, because the load happens within it:
    // the next line already finds the game playing.
    c().ChangeGameState(GameState::LoadLevel);
    ASSERT_EQ(c().gameState, GameState::Game);
    SolveAndShowPanel();
    // 19 levels done, one less for a replay: 3 of 5, moved on by one so a replay never fills it.
    EXPECT_EQ(panel().progressText->text, "4 / 5");
    Seconds(4.5);
    Tap(*panel().noThanksButton);
    Seconds(3.1);
    // A replay does not move on to another level: it returns to the level select with its 5 coins,
    // the save having had none.
    EXPECT_EQ(c().gameState, GameState::LevelSelect);
    EXPECT_EQ(c().numCoins, 5);
    EXPECT_FALSE(panel().object().activeSelf());
}

}  // namespace
}  // namespace quorvel
