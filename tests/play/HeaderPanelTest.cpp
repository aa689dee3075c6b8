/*
 * Checks what the header shows and what its buttons do, on top of a game that Start sets up from a
 * few stored keys. The game is changed in two ways: writing gameState, the timer or a stored key
 * directly and running one frame shows what the header works out afresh, while ChangeGameState
 * also sets off the timed animations, which the tests wait out with Seconds. Table cases often
 * share one game, so what one case left on screen is still there when the next begins.
 */
#include <gtest/gtest.h>

#include "core/Constants.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "tests/screens/HudGame.h"

namespace quorvel {
namespace {

using HeaderPanelTest = HudGame;

struct FakeQuests : IQuestStatus {
    int ready = 0;
    int GetNumCompletedQuests() const override { return ready; }
};
struct FakePurchases : INoAdsPurchase {
    bool expensive = true;
    std::vector<std::string> bought;
    bool ExpensiveAdsEnabled() const override { return expensive; }
    void BuyNoAds() override { bought.push_back("no_ads"); }
    void BuyNoAdsExp() override { bought.push_back("no_ads_exp"); }
};
struct FakeTabBar : ITabBar {
    std::vector<bool> presses;
    void PlayButtonPressed(bool menuTransition) override { presses.push_back(menuTransition); }
};

// Minutes are not turned into hours, so 6000 seconds is 100:00 with three digits; a single second
// still pads both parts, to 00:01.
TEST(HeaderCountdown, MinutesAndSecondsOfAtLeastTwoDigits) {
    struct Case {
        long long seconds;
        const char* text;
    } cases[] = {{600, "10:00"}, {59, "00:59"}, {75, "01:15"}, {1, "00:01"}, {6000, "100:00"}};
    for (const Case& k : cases)
        EXPECT_EQ(HeaderPanel::FormatCountdown(k.seconds), k.text) << k.seconds;
}

// The offer lasts 600 seconds: started 541 seconds ago it has 59 left, and at exactly 600 it is
// already over. In MainMenu and LevelSelect the countdown is hidden even while the offer runs. The
// quest button stands at x 212 beside a visible countdown and at 71 without one.
TEST_F(HeaderPanelTest, OfferCountdownShowsWhileTheOfferRunsAndMovesTheQuestButton) {
    const int now = static_cast<int>(kNow);
    struct Case {
        int startedSecondsAgo;
        GameState state;
        bool shown;
        const char* text;
    } cases[] = {
        {0, GameState::Game, true, "10:00"},
        {541, GameState::Game, true, "00:59"},
        {600, GameState::Game, false, ""},
        {900, GameState::Game, false, ""},
        {0, GameState::MainMenu, false, ""},
        {0, GameState::LevelSelect, false, ""},
        {0, GameState::LevelComplete, true, "10:00"},
    };
    Start({{"level", 6}});
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message()
                     << k.startedSecondsAgo << " s ago, state " << static_cast<int>(k.state));
        store().SetInt("limited_purchase_start_date", now - k.startedSecondsAgo);
        c().gameState = k.state;
        Frame();
        EXPECT_EQ(Shown(header().limitedOfferButton), k.shown);
        if (k.shown) {
            EXPECT_EQ(header().limitedOfferCountdownText->text, k.text);
        }
        EXPECT_EQ(header().questButtonRectTransform->anchoredPosition(),
                  k.shown ? Vec2(212, -209) : Vec2(71, -209));
    }
    // Bought: no countdown at all. Open offer popup: its own countdown is enough.
    c().gameState = GameState::Game;
    store().SetInt("limited_purchase_start_date", now);
    header().limitedOfferPanel = &SceneObject::Create("LimitedOfferPanel", header().object());
    Frame();
    EXPECT_FALSE(Shown(header().limitedOfferButton));
    // The popup is closed before the purchase is stored, so the purchase alone has to keep the
    // countdown hidden.
    header().limitedOfferPanel->SetActive(false);
    store().SetInt("hints_pack_01_purchased", 1);
    Frame();
    EXPECT_FALSE(Shown(header().limitedOfferButton));
}

// Across these rows share appears exactly where home does not, at level 1 and in MainMenu. Quest
// needs level 2 and is away in LevelComplete and MainMenu; remove-ads needs level 8, no no_ads key
// and a state other than MainMenu.
TEST_F(HeaderPanelTest, ButtonsFollowTheWordPuzzleLevelAndTheState) {
    struct Case {
        int level;
        GameState state;
        bool noAds;
        bool quest, home, share, settings, removeAds;
    } cases[] = {
        {1, GameState::Hint, false, false, false, true, false, false},
        {2, GameState::Game, false, true, true, false, true, false},
        {7, GameState::Game, false, true, true, false, true, false},
        {8, GameState::Game, false, true, true, false, true, true},
        {8, GameState::Game, true, true, true, false, true, false},
        {8, GameState::LevelComplete, false, false, true, false, true, true},
        {8, GameState::LevelTransition, false, true, true, false, true, true},
        {12, GameState::MainMenu, false, false, false, true, true, false},
        {12, GameState::LevelSelect, false, true, true, false, true, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "level " << k.level << " state "
                                        << static_cast<int>(k.state) << (k.noAds ? " no ads" : ""));
        std::vector<std::pair<std::string, int>> keys{{"level", k.level}};
        if (k.noAds) keys.emplace_back("no_ads", 1);
        // Started anew for each case, so the no_ads key of one row must not reach the next.
        Start(keys);
        c().gameState = k.state;
        Frame();
        EXPECT_EQ(Shown(header().questButton), k.quest);
        EXPECT_EQ(Shown(header().homeButton), k.home);
        EXPECT_EQ(Shown(header().shareButton), k.share);
        EXPECT_EQ(Shown(header().settingsButton), k.settings);
        EXPECT_EQ(Shown(header().removeAdsButton), k.removeAds);
        EXPECT_FALSE(Shown(header().leaderboardButton));
    }
}

// 1 and 2 share one look. 0 and 5 have no tag, and they come after the DAILY case, so the header
// must switch off a tag that is already showing.
TEST_F(HeaderPanelTest, DifficultyTagNamesHardBonusAndDaily) {
    struct Case {
        int difficulty;
        const char *tag, *coins;
        Color color;
        bool skull;
    } cases[] = {
        {1, "HARD", "x 2", Constants::LEVEL_DIFFICULTY_HARD, true},
        {2, "HARD", "x 2", Constants::LEVEL_DIFFICULTY_HARD, true},
        {3, "BONUS", "x 3", Constants::LEVEL_DIFFICULTY_VIP, false},
        {4, "DAILY", "x 2", Constants::LEVEL_DIFFICULTY_DAILY, false},
        {0, nullptr, nullptr, {}, false},
        {5, nullptr, nullptr, {}, false},
    };
    Start({{"level", 2}});
    for (const Case& k : cases) {
        SCOPED_TRACE(k.difficulty);
        header().SetDifficulty(k.difficulty);
        ASSERT_EQ(header().levelDifficultyTagObject->activeSelf(), k.tag != nullptr);
        if (!k.tag) continue;
        EXPECT_EQ(header().levelDifficultyTagText->text, k.tag);
        EXPECT_EQ(header().levelDifficultyCoinText->text, k.coins);
        EXPECT_TRUE(
            ColorsMatch(header().levelDifficultyTagObject->GetComponent<Image>()->color, k.color));
        EXPECT_EQ(header().levelDifficultySkullImage->object().activeSelf(), k.skull);
    }
}

// A replay pays the difference to the stars already stored, and not less than 0. With one star
// (100) the marks offer 150 - 100 = 50, 120 - 100 = 20 and 0; with two (120) they offer 30, 0 and
// 0. With three there is nothing left to gain, and the bar is scaled to zero.
TEST_F(HeaderPanelTest, TimerBarOffersWhatAReplayWouldStillAdd) {
    struct Case {
        LevelType type;
        int storedStars;
        const char *three, *two, *one;
        float scale;
    } cases[] = {
        {LevelType::Normal, 0, "150", "120", "100", 1},
        {LevelType::Replay, 0, "150", "120", "100", 1},
        {LevelType::Replay, 1, "50", "20", "0", 1},
        {LevelType::Replay, 2, "30", "0", "0", 1},
        {LevelType::Replay, 3, "30", "0", "0", 0},  // the texts stay as they were: the bar is
                                                    // hidden
    };
    Start({{"level", 12}});
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message()
                     << static_cast<int>(k.type) << " with " << k.storedStars << " stars");
        c().curLevelType = k.type;
        c().replayLevelNum = 4;
        store().SetInt("level_4_stars", k.storedStars);
        header().AnimateLevelTextIn();
        EXPECT_EQ(header().trophyText3->text, k.three);
        EXPECT_EQ(header().trophyText2->text, k.two);
        EXPECT_EQ(header().trophyText1->text, k.one);
        EXPECT_EQ(header().trophyTimerBar->transform.localScale, Vec3::One() * k.scale);
    }
    // Daily and bonus levels pay a fixed 200: the bar is left as it was, hidden after a level.
    header().AnimateLevelTextOut(false);
    EXPECT_EQ(header().trophyTimerBar->transform.localScale, Vec3(0, 0, 0));
    c().curLevelType = LevelType::Daily;
    header().AnimateLevelTextIn();
    EXPECT_EQ(header().trophyTimerBar->transform.localScale, Vec3(0, 0, 0));
}

TEST_F(HeaderPanelTest, TimerMarksGreyOutAsTheStarThresholdsPass) {
    Start({{"level", 2}});
    c().gameState = GameState::Hint;  // the timer stands still
    const float total = c().levelStarTotalTime;
    struct Case {
        float share;  // of the star time left
        bool two, three;
    } cases[] = {{1.0f, true, true},   {0.63f, true, true},     {0.625f, true, false},
                 {0.32f, true, false}, {0.3125f, false, false}, {0.0f, false, false},
                 {-0.5f, false, false}};
    const float track = header().trophyTimerBarFillImage->transform().parent()->size.x;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.share);
        // Turns the share left back into a time: with 80 s in total, 0.625 left means 30 s
        // elapsed. Both limits are exclusive, so the third trophy is yellow at 0.63 and grey at
        // exactly 0.625, and the second goes grey at exactly 0.3125.
        c().levelTimeElapsed = total - k.share * total;
        Frame();
        EXPECT_EQ(header().trophyImage2->sprite,
                  k.two ? header().trophyYellowSprite : header().trophyGreySprite);
        EXPECT_EQ(header().trophyImage3->sprite,
                  k.three ? header().trophyYellowSprite : header().trophyGreySprite);
        EXPECT_TRUE(
            ColorsMatch(header().trophyText2->color, k.two ? Constants::TIMER_TROPHY_TEXT_COLOR
                                                           : Constants::TIMER_TROPHY_TEXT_FADED));
        EXPECT_EQ(header().trophyImage1->sprite, header().trophyYellowSprite)
            << "one star is always earned";
        // Past the end of the star time the share is negative, as in the -0.5 case, and the fill
        // stays at zero width.
        EXPECT_NEAR(header().trophyTimerBarFillImage->transform().size.x,
                    track * std::max(k.share, 0.0f), 0.01);
    }
}

// Solved at 1 s, level 3 earns three stars, so 270 becomes 420. The header holds the new total
// back: after about 1.5 s the reward is on show with the old 270, and after about 2.7 s the reward
// is gone and the total has been raised.
TEST_F(HeaderPanelTest, TrophiesCountFromTheOldTotalToTheNewOne) {
    Start({{"level", 3}, {"level_1_stars", 3}, {"level_2_stars", 2}});  // 150 + 120 so far
    EXPECT_EQ(header().trophyText->text, "270");
    c().levelTimeElapsed = 1;
    c().ChangeGameState(GameState::LevelComplete);  // 3 stars: 150 more
    Frame();
    EXPECT_EQ(header().trophyText->text, "270");
    Seconds(1.5);
    EXPECT_TRUE(Shown(header().trophyRewardImage));
    EXPECT_EQ(header().trophyRewardText->text, "+ 150");
    EXPECT_EQ(header().trophyText->text, "270");
    Seconds(1.2);
    EXPECT_FALSE(Shown(header().trophyRewardImage));
    EXPECT_EQ(header().trophyText->text, "420");

    // A slower replay of a 3-star level earns nothing, and says so.
    Start({{"level", 20}, {"level_4_stars", 3}});
    c().curLevelType = LevelType::Replay;
    c().replayLevelNum = 4;
    c().ChangeGameState(GameState::LoadLevel);
    const std::string before = header().trophyText->text;
    // 70 of 80 s leaves 0.125 of the star time, which is one star and below the stored three.
    c().levelTimeElapsed = 70;
    c().ChangeGameState(GameState::LevelComplete);
    Seconds(1.5);
    EXPECT_EQ(header().trophyRewardText->text, "+ 0");
    Seconds(1.2);
    EXPECT_EQ(header().trophyText->text, before);
}

// A swap takes two slides of 0.64 s, one after the other, so 0.65 s is enough for the group that
// leaves and 1.3 s for both. The group out of view rests exactly at kOffscreenY and the one in
// view at zero.
TEST_F(HeaderPanelTest, TitleGroupAndTrophyGroupSwapPlaces) {
    Start({{"level", 2}});
    Seconds(1.3);  // 0.64 s wait, then a 0.64 s slide
    EXPECT_EQ(header().levelTexts->transform.localPosition, Vec3(0, 0, 0));
    EXPECT_EQ(header().trophyGroup->transform.localPosition, Vec3(0, HeaderPanel::kOffscreenY, 0));
    c().ChangeGameState(GameState::MainMenu);
    Seconds(0.65);
    EXPECT_EQ(header().levelTexts->transform.localPosition, Vec3(0, HeaderPanel::kOffscreenY, 0));
    EXPECT_GT(header().trophyGroup->transform.localPosition.y, 300)
        << "the trophies wait for the title to go";
    Seconds(0.65);
    EXPECT_EQ(header().trophyGroup->transform.localPosition, Vec3(0, 0, 0));
}

// The order switches the badge on, off and on again, so a badge left over from 2 would show at -1;
// a negative count is treated as none.
TEST_F(HeaderPanelTest, QuestBadgeShowsTheQuestsReadyToClaim) {
    FakeQuests quests;
    Start({{"level", 5}});
    header().questManager = &quests;
    for (int ready : {0, 2, -1, 3}) {
        quests.ready = ready;
        Frame();
        EXPECT_EQ(Shown(header().questBadgeIconImage), ready > 0) << ready;
        if (ready > 0) {
            EXPECT_EQ(header().questBadgeNumberText->text, std::to_string(ready));
        }
    }
}

// An offer begun 100 seconds ago is still running, so the press opens its popup and buys nothing.
// Begun 700 seconds ago it is over, and the press buys directly: no_ads_exp while the expensive
// flag is set, no_ads once it is cleared.
TEST_F(HeaderPanelTest, RemoveAdsOpensTheRunningOfferOrBuysTheRightProduct) {
    FakePurchases purchases;
    Start({{"level", 9}});
    header().purchaseKit = &purchases;
    SceneObject& popup = SceneObject::Create("RemoveAdsLimitedOfferPanel", header().object());
    popup.SetActive(false);
    header().removeAdsLimitedOfferPanel = &popup;

    store().SetInt("remove_ads_limited_purchase_start_date", static_cast<int>(kNow) - 100);
    header().RemoveAdsButtonPressed();
    EXPECT_TRUE(popup.activeSelf());
    EXPECT_TRUE(purchases.bought.empty());

    store().SetInt("remove_ads_limited_purchase_start_date", static_cast<int>(kNow) - 700);
    header().RemoveAdsButtonPressed();
    purchases.expensive = false;
    header().RemoveAdsButtonPressed();
    EXPECT_EQ(purchases.bought, (std::vector<std::string>{"no_ads_exp", "no_ads"}));
}

// The fake tab bar just records the press and its menuTransition flag, so the move to MainMenu
// seen at the end is not its doing.
TEST_F(HeaderPanelTest, HomeGoesToTheMainMenuThroughTheTabBar) {
    FakeTabBar tabs;
    Start({{"level", 4}});
    header().tabBarPanel = &tabs;
    Frame();
    ASSERT_TRUE(Shown(header().homeButton));
    Tap(*header().homeButton);
    EXPECT_EQ(tabs.presses, std::vector<bool>{true});
    EXPECT_EQ(c().gameState, GameState::MainMenu);
}

// The panel has to exist and start closed, or finding it open after the tap would prove nothing.
TEST_F(HeaderPanelTest, StoreButtonOpensTheStore) {
    Start({{"level", 4}});
    ASSERT_NE(header().storePanel, nullptr);
    EXPECT_FALSE(header().storePanel->activeSelf());
    Tap(*header().storeButton);
    EXPECT_TRUE(header().storePanel->activeSelf());
}

}  // namespace
}  // namespace quorvel
