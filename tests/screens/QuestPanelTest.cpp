/*
 * Plays the quest screen inside the whole game, from a save with three known quests: levels, hints
 * and coins. Progress comes in through solved levels, hint taps and earned coins; a claim pays
 * into the coin or hint total and the save at once, while the counters on screen catch up as the
 * reward flies. Much of the checking is about that gap: double presses, closing mid-slide and
 * stopping the game mid-flight must neither lose a reward nor pay it twice. Later tests cover the
 * refresh by advert, damaged saves, the layout at several window shapes and long runs of random
 * taps.
 */
#include <climits>
#include <random>
#include <set>
#include <string>

#include "core/Constants.h"
#include "core/StoreKeys.h"
#include "engagement/QuestManager.h"
#include "engagement/QuestPanel.h"
#include "monetisation/AdManager.h"
#include "platform/Clock.h"
#include "play/HintPanel.h"
#include "play/HintRewardPanel.h"
#include "tests/screens/HudGame.h"

namespace quorvel {
namespace {

using T = Quest::QuestType;

// The quest screen in the whole game, on a save that holds a known set of quests: levels, hints
// and coins, an hour from their expiry.
class QuestPanelTest : public HudGame {
  protected:
    // levelsDone is the saved progress of the levels quest, whose first target is 5, so passing 5
    // makes that quest ready to collect.
    void StartWithQuests(int levelsDone = 0, std::vector<std::pair<std::string, int>> more = {}) {
        std::vector<std::pair<std::string, int>> keys = {
            {"level", 2},
            {"coins", 300},
            {"hints", 3},
            {StoreKeys::kQuestRefreshTime, static_cast<int>(kNow) + 3600},
            {StoreKeys::QuestType(0), static_cast<int>(T::completeLevel)},
            {StoreKeys::QuestTotal(0), levelsDone},
            {StoreKeys::QuestType(1), static_cast<int>(T::useHint)},
            {StoreKeys::QuestType(2), static_cast<int>(T::coins)},
        };
        // Added last so that a test can override a key above: the damaged save replaces the
        // refresh time this way.
        keys.insert(keys.end(), more.begin(), more.end());
        Start(keys);
        // Adverts that pay at once, through the controller as the ads manager does.
        screen().adManager = &ads;
    }
    QuestManager& quests() { return *app->scene().questManager; }
    QuestPanel& screen() { return *app->scene().questPanel; }
    const Quest& Slot(int k) { return quests().quests.at(k); }
    // A failed ASSERT leaves only this helper, not the test that called it, so the test's later
    // checks still run.
    void OpenQuests() {
        ASSERT_TRUE(Shown(header().questButton));
        Tap(*header().questButton);
        Seconds(0.7);
        ASSERT_TRUE(screen().onScreen());
    }
    // Skips the puzzle by forcing the completed state, then waits for the panel and its late
    // button, declines the offer and lets the next level come up.
    void Solve() {
        c().levelTimeElapsed = 5;
        c().ChangeGameState(GameState::LevelComplete);
        Seconds(1.25);
        Seconds(4.5);  // the NEXT button grows after 4 s
        Tap(*panel().noThanksButton);
        Seconds(4);
    }
    // A button can be visible but greyed, with its tier not reached yet; ready means that it is
    // visible and also takes taps.
    bool Ready(int k) {
        Button* b = screen().slots[k].collectButton;
        return Shown(b) && b->interactable;
    }
};

TEST_F(QuestPanelTest, TheHeaderButtonOpensTheQuestScreenAndCloseSlidesItAway) {
    StartWithQuests();
    OpenQuests();
    EXPECT_TRUE(c().navigator.standInRequests().empty()) << "no stand-in card any more";
    EXPECT_EQ(screen().slots[0].questHeaderText->text, "Complete 5 Levels");
    EXPECT_EQ(screen().slots[1].questHeaderText->text, "Use 1 Hint");
    EXPECT_EQ(screen().slots[2].questHeaderText->text, "Collect 200 Coins");
    EXPECT_EQ(screen().slots[0].coinAmountText->text, "x 20");
    EXPECT_TRUE(Shown(screen().slots[0].starIconImage));
    EXPECT_FALSE(Shown(screen().slots[0].coinIconImage));
    EXPECT_TRUE(Shown(screen().slots[1].hintIconImage));
    EXPECT_TRUE(Shown(screen().slots[2].coinIconImage));
    EXPECT_EQ(screen().refreshTimeText->text, "Refresh in 01:00:00");
    EXPECT_EQ(screen().coinTotalText->text, "300");
    // The player owns 300 coins and the coins quest asks for 200, yet it is not ready: it counts
    // coins earned during the quest, not the balance.
    for (int k = 0; k < 3; ++k) {
        EXPECT_FALSE(Ready(k)) << k;
        EXPECT_EQ(screen().slots[k].collectButton->object().GetComponent<Image>()->color,
                  Constants::BUTTON_DISABLED_GREEN_COLOR);
    }
    Tap(*screen().closeButton);
    Seconds(0.7);
    EXPECT_FALSE(screen().onScreen());
    EXPECT_FALSE(Shown(&screen()));
}

TEST_F(QuestPanelTest, LevelsAndHintsAdvanceQuestsAndAClaimPaysOnceAndShowsTheNextTier) {
    // Four levels are done in the save, so the one solved below reaches the first target of 5.
    StartWithQuests(4);
    const int coinsBefore = c().numCoins;
    Solve();
    EXPECT_EQ(Slot(0).currentTotal, 5);
    // Measured instead of written as a number, so the test does not depend on what a level pays.
    const int levelCoins = c().numCoins - coinsBefore;
    EXPECT_GT(levelCoins, 0);
    EXPECT_EQ(Slot(2).currentTotal, levelCoins) << "the level's coins count for the coins quest";
    ASSERT_TRUE(c().gameState == GameState::Game || c().gameState == GameState::Hint);

    Tap(*app->scene().hints->hintButton);
    EXPECT_EQ(Slot(1).currentTotal, 1);
    // The badge counts quests ready to collect: levels at 5 of 5 and hints at 1 of 1.
    EXPECT_EQ(header().questBadgeNumberText->text, "2");
    EXPECT_TRUE(Shown(header().questBadgeIconImage));

    OpenQuests();
    ASSERT_TRUE(Ready(0));
    EXPECT_EQ(screen().slots[0].collectButton->object().GetComponent<Image>()->color,
              Constants::LETTER_GREEN);
    const int before = c().numCoins;
    // Two taps in one frame and one more as the coins fly: one reward.
    Button& collect = *screen().slots[0].collectButton;
    // Calling the handler directly puts both presses before the next frame. The first claim moves
    // the slot on to the 10-level tier, which stands at 5, so the later presses find nothing to
    // collect.
    collect.onClick();
    collect.onClick();
    Tap(collect);
    EXPECT_EQ(c().numCoins, before + 20) << "paid at once, and once";
    EXPECT_EQ(store().GetInt(StoreKeys::kCoins), before + 20);
    EXPECT_EQ(Slot(0).amountClaimed, 1);
    EXPECT_EQ(store().GetInt(StoreKeys::QuestAmountClaimed(0)), 1);
    EXPECT_EQ(screen().slots[0].questHeaderText->text, "Complete 10 Levels");
    EXPECT_EQ(screen().slots[0].questAmountText->text, "5 / 10");
    EXPECT_EQ(screen().slots[0].coinAmountText->text, "x 30");
    EXPECT_FALSE(Ready(0));
    EXPECT_EQ(Slot(2).currentTotal, levelCoins + 20) << "a quest's reward counts as coins too";
    // The total on the screen rises as coins land and so lags behind numCoins, which already holds
    // the full reward.
    EXPECT_LT(std::stoi(screen().coinTotalText->text), before + 20) << "coins still in the air";
    Seconds(3.2);
    EXPECT_EQ(screen().coinTotalText->text, std::to_string(before + 20));
    EXPECT_EQ(header().coinText->text, std::to_string(before + 20));
    // The levels quest now waits for its next target, which leaves the hint quest as the one to
    // collect.
    EXPECT_EQ(header().questBadgeNumberText->text, "1");
}

TEST_F(QuestPanelTest, OpenedAgainWhileItSlidesAwayItStaysUp) {
    StartWithQuests();
    OpenQuests();
    Tap(*screen().closeButton);
    // Few enough frames that the closing slide is still under way when the button is pressed
    // again.
    for (int f = 0; f < 10; ++f) Frame();
    header().QuestButtonPressed();
    Seconds(1);
    EXPECT_TRUE(screen().onScreen()) << "the close's end must not hide the screen opened since";
    // Close, open and close in quick succession: the last request decides, whatever the ends of
    // the earlier slides do.
    Tap(*screen().closeButton);
    header().QuestButtonPressed();
    Tap(*screen().closeButton);
    Seconds(1);
    EXPECT_FALSE(Shown(&screen()));
    EXPECT_EQ(c().gameState, GameState::Game);
}

TEST_F(QuestPanelTest, AGameStoppedWhileTheRewardFliesKeepsTheRewardAndTheClaim) {
    StartWithQuests(5);
    OpenQuests();
    const int before = c().numCoins;
    Tap(*screen().slots[0].collectButton);
    // A single frame leaves the coins in the air, so the relaunch can only find what was saved at
    // the moment of the claim.
    Frame();
    Relaunch();
    EXPECT_EQ(c().numCoins, before + 20) << "the coins were the player's from the claim on";
    EXPECT_EQ(Slot(0).amountClaimed, 1);
    EXPECT_EQ(header().coinText->text, std::to_string(before + 20));
    OpenQuests();
    EXPECT_FALSE(Ready(0)) << "and the tier cannot be claimed again";
}

TEST_F(QuestPanelTest, AfterTheThirdClaimTheQuestShowsCollectedWhateverIsCountedLater) {
    // Two tiers are already claimed and the third target is 10, so the one claim left is the last.
    StartWithQuests(0, {{StoreKeys::QuestTotal(1), 10}, {StoreKeys::QuestAmountClaimed(1), 2}});
    OpenQuests();
    ASSERT_TRUE(Ready(1));
    Tap(*screen().slots[1].collectButton);
    EXPECT_FALSE(Shown(screen().slots[1].collectButton));
    EXPECT_TRUE(Shown(screen().slots[1].collectedText));
    // Counting goes on after the last tier, but it must neither bring the button back nor push the
    // text past 10 / 10.
    quests().IncreaseQuestTotal(T::useHint, 5);
    screen().UpdateQuests();
    EXPECT_FALSE(Shown(screen().slots[1].collectButton));
    EXPECT_TRUE(Shown(screen().slots[1].collectedText));
    EXPECT_EQ(screen().slots[1].questAmountText->text, "10 / 10");
}

TEST_F(QuestPanelTest, ATierThatPaysOneIsANormalHintFlownToTheHintCounter) {
    StartWithQuests(5);
    // Changed before the screen opens, so that the slots are drawn with these amounts. A reward of
    // exactly one is paid as a hint, whatever the quest is about.
    quests().quests[0].rewardAmounts = {1, 1, 1};
    OpenQuests();
    EXPECT_TRUE(Shown(screen().slots[0].hintRewardAmountIconImage));
    EXPECT_FALSE(Shown(screen().slots[0].coinRewardAmountIconImage));
    const int coins = c().numCoins, hints = c().numHints;
    Tap(*screen().slots[0].collectButton);
    EXPECT_EQ(c().numHints, hints + 1);
    EXPECT_EQ(store().GetInt(StoreKeys::kHints), hints + 1);
    EXPECT_EQ(c().numCoins, coins) << "a hint, not one coin";
    EXPECT_EQ(Slot(0).amountClaimed, 1);
    Seconds(0.3);
    EXPECT_NEAR(app->scene().hintReward->normalHintPopoutPanel->transform.localPosition.x,
                HintRewardPanel::kShownX, 1)
        << "the hint counter slid out to receive it";
}

TEST_F(QuestPanelTest, RefreshByAdvertDrawsANewSetOnceACycleAndADayLaterTheButtonIsBack) {
    StartWithQuests(3);
    OpenQuests();
    ASSERT_TRUE(Shown(screen().refrshButton));
    Tap(*screen().refrshButton);
    // The advert is asked for under its own name and reward type, which is how the payment leads
    // to a refresh and not to coins or hints.
    EXPECT_EQ(ads.requests.back(), (std::pair<std::string, RewardType>{
                                       "quest_refresh", RewardType::questRefreshReward}));
    Seconds(12);
    EXPECT_EQ(store().GetInt(StoreKeys::kQuestsRefreshed), 1);
    EXPECT_FALSE(Shown(screen().refrshButton));
    // The saved progress of 3 levels goes with the old set.
    EXPECT_EQ(Slot(0).currentTotal, 0) << "the new set starts from nothing";
    // The headless game's clock stands still between frames.
    EXPECT_EQ(store().GetInt(StoreKeys::kQuestRefreshTime), static_cast<int>(kNow) + 86400);
    EXPECT_EQ(screen().refreshTimeText->text, "Refresh in 24:00:00");
    Tap(*screen().refrshButton);
    EXPECT_EQ(ads.requests.size(), 1u) << "hidden, and asks nothing more";

    // Lands exactly on the expiry saved above, 86400 seconds after kNow; the frames that follow
    // let the game notice it and start a new cycle.
    Platform::Get().clock->Jump(86400);
    Seconds(1.1);
    EXPECT_TRUE(Shown(screen().refrshButton)) << "a new cycle, a new chance";
    EXPECT_EQ(store().GetInt(StoreKeys::kQuestsRefreshed), 0);
    // A set drops duplicates, so a size of 3 proves that no kind of quest was drawn twice.
    std::set<T> kinds;
    for (const Quest& q : quests().quests) kinds.insert(q.type);
    EXPECT_EQ(kinds.size(), 3u);
}

TEST_F(QuestPanelTest, ADamagedSaveOpensASaneScreen) {
    // Negative progress, a negative claim count, an odd quest type and an expiry decades away,
    // each in a key that the game reads at start.
    StartWithQuests(-40, {{StoreKeys::QuestType(1), 12},
                          {StoreKeys::QuestAmountClaimed(2), -3},
                          {StoreKeys::kQuestRefreshTime, INT_MAX}});
    OpenQuests();
    for (int k = 0; k < 3; ++k) {
        EXPECT_FALSE(screen().slots[k].questHeaderText->text.empty()) << k;
        EXPECT_EQ(screen().slots[k].questAmountText->text.find('-'), std::string::npos) << k;
    }
    // An expiry too far ahead is cut to one full day; otherwise the quests would hardly ever
    // refresh.
    EXPECT_EQ(screen().refreshTimeText->text, "Refresh in 24:00:00");
}

// Each part of the screen at each window shape: on the canvas, clear of the others and of the
// banner strip along the bottom edge.
class QuestLayout : public QuestPanelTest,
                    public testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(QuestLayout, EveryPartFitsTheCanvasApartFromTheOthersAndAboveTheBanner) {
    // Set before the start, so that the game is laid out for this shape from the beginning.
    windowWidth = GetParam().first;
    windowHeight = GetParam().second;
    StartWithQuests();
    // The banner the main menu puts up stays under every screen.
    app->scene().adManager->ShowBannerAd();
    Seconds(1.5);
    OpenQuests();
    struct Box {
        std::string name;
        float left, bottom, right, top;
    };
    // Finds the world box from two opposite corners, measured from the pivot: with pivot 0.5 and
    // size 200 by 100 they are (-100, -50) and (100, 50). The min and max keep the box in order if
    // a scale flips it. Two corners are enough only for parts that are not rotated.
    auto box = [](const SceneObject& o) {
        const Transform& t = o.transform;
        const Vec2 a = t.LocalToWorld({-t.pivot.x * t.size.x, -t.pivot.y * t.size.y});
        const Vec2 b = t.LocalToWorld({(1 - t.pivot.x) * t.size.x, (1 - t.pivot.y) * t.size.y});
        return Box{o.name, std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                   std::max(a.y, b.y)};
    };
    const Vec2 canvas = app->scene().canvas->transform.size;
    SceneObject* banner = app->scene().canvas->Find("Adverts/TestBanner");
    ASSERT_TRUE(banner && banner->activeInHierarchy());
    const float floor = box(*banner).top;
    std::vector<Box> parts;
    SceneObject& root = screen().object();
    // Direct children only; what lies inside a part may overlap freely.
    for (size_t i = 0; i < root.childCount(); ++i) parts.push_back(box(*root.child(i)));
    for (const Box& b : parts) {
        // Half a canvas unit of slack absorbs rounding in the transforms.
        EXPECT_GE(b.left, -0.5f) << b.name;
        EXPECT_LE(b.right, canvas.x + 0.5f) << b.name;
        EXPECT_GE(b.bottom, floor - 0.5f) << b.name << " under the banner";
        EXPECT_LE(b.top, canvas.y + 0.5f) << b.name;
    }
    // Starting j after i compares each pair once and no part with itself.
    for (size_t i = 0; i < parts.size(); ++i)
        for (size_t j = i + 1; j < parts.size(); ++j) {
            const Box &a = parts[i], &b = parts[j];
            // Two boxes overlap only if they do so on both axes. The comparisons are strict, so
            // parts that merely touch, one ending at 100 where the next begins, pass.
            EXPECT_FALSE(a.left < b.right && b.left < a.right && a.bottom < b.top &&
                         b.bottom < a.top)
                << a.name << " on " << b.name;
        }
}

// Two tall shapes, a 3:4 one and one wider than it is high.
INSTANTIATE_TEST_SUITE_P(Shapes, QuestLayout,
                         testing::Values(std::pair{1080, 1920}, std::pair{1080, 2340},
                                         std::pair{1536, 2048}, std::pair{1920, 1080}));

// Taps faster than the slides and the coin flights: open, collect, close, refresh and the
// header's button in any order, with taps landing mid-slide and mid-flight. Every tier pays
// exactly its reward once, the save agrees with the screen, and the counters settle.
class QuestHammer : public QuestPanelTest, public testing::WithParamInterface<unsigned> {};

TEST_P(QuestHammer, TapsFasterThanTheAnimationsPayEachTierOnce) {
    // The seed fixes the run, so a failure can be repeated with the same standard library.
    std::mt19937 rng(GetParam());
    // Every quest far past its last target: up to nine claims to make.
    StartWithQuests(1000, {{StoreKeys::QuestTotal(1), 1000}, {StoreKeys::QuestTotal(2), 5000}});
    const int start = c().numCoins;
    int expected = 0;
    std::vector<Button*> buttons = {header().questButton, screen().closeButton,
                                    screen().refrshButton};
    for (auto& slot : screen().slots) buttons.push_back(slot.collectButton);
    for (int action = 0; action < 300; ++action) {
        // A copy, not a reference, since the action changes the quests it is compared with.
        const std::vector<Quest> before = quests().quests;
        Button* b = buttons[std::uniform_int_distribution<size_t>(0, buttons.size() - 1)(rng)];
        // Three times in ten the press is doubled; otherwise it is a normal tap, and a hidden
        // button is left alone.
        const int how = std::uniform_int_distribution<int>(0, 9)(rng);
        if (how < 3 && Shown(b)) {
            b->onClick();  // two presses inside one frame
            b->onClick();
        } else if (Shown(b)) {
            Tap(*b);
        }
        // Up to 40 frames pass, and sometimes none, so the next press may land at any point of a
        // slide or a flight.
        for (int f = std::uniform_int_distribution<int>(0, 40)(rng); f > 0; --f) Frame();
        const std::vector<Quest>& now = quests().quests;
        ASSERT_EQ(now.size(), 3u);
        for (size_t k = 0; k < 3; ++k) {
            if (now[k].type != before[k].type) continue;  // the refresh drew a new set
            // Two quick presses may claim two tiers, each only once it is reached.
            for (int tier = before[k].amountClaimed; tier < now[k].amountClaimed; ++tier) {
                // The index is held at 2, the last tier, so a claim count beyond 3 reaches the
                // check below instead of reading past the amounts.
                ASSERT_GE(now[k].currentTotal, now[k].targetAmounts[std::min(tier, 2)]);
                expected += now[k].rewardAmounts[std::min(tier, 2)];
            }
            ASSERT_LE(now[k].amountClaimed, 3);
            ASSERT_EQ(store().GetInt(StoreKeys::QuestAmountClaimed(static_cast<int>(k))),
                      now[k].amountClaimed);
        }
        // No level is solved here, so claims are the only source of coins and the balance must
        // match after every action.
        ASSERT_EQ(c().numCoins, start + expected) << "action " << action;
        ASSERT_EQ(store().GetInt(StoreKeys::kCoins), c().numCoins);
    }
    Seconds(4);
    EXPECT_EQ(header().coinText->text, std::to_string(c().numCoins)) << "coins left in the air";
    // The last random action may have left the screen closed, and then its total need not be up to
    // date.
    if (screen().onScreen()) {
        EXPECT_EQ(screen().coinTotalText->text, std::to_string(c().numCoins));
    }
    // Guards against a run that passes because its taps never collected anything.
    EXPECT_GT(expected, 0) << "no claim was ever reached";
}

// Each seed is a test of its own, so one failing run can be repeated alone.
INSTANTIATE_TEST_SUITE_P(Seeds, QuestHammer, testing::Values(1u, 2u, 3u));

}  // namespace
}  // namespace quorvel
