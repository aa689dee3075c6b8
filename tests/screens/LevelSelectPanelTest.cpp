/*
 * Plays the level select screen inside the whole game by seeding stored keys, tapping real buttons
 * and letting simulated seconds pass, then checks the views, the controller's state and the store.
 * Tests either jump straight to the screen or arrive there by finishing a level. Packs are shown
 * as cards of nine levels in a scrolling list that reuses its views, so a card far down has to be
 * scrolled to before it can be looked up. Level numbers count from 1, while packs, circles and
 * daily keys count from 0.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/Constants.h"
#include "screens/BonusLevelPopupPanel.h"
#include "screens/LevelPackPanel.h"
#include "screens/LevelPackUnlockedPanel.h"
#include "screens/LevelSelectPanel.h"
#include "screens/MainMenuPanel.h"
#include "tests/screens/HudGame.h"

namespace quorvel {
namespace {

class LevelSelectPanelTest : public HudGame {
  protected:
    LevelSelectPanel& select() { return *app->scene().levelSelect; }
    // Starts on the main menu and opens the level select of set.
    void Open(LevelSetName set, const std::vector<std::pair<std::string, int>>& keys) {
        // The start comes first because select() and c() reach into the running app. The advert
        // double goes in before navigating, so a later request lands in ads.requests.
        Start(keys);
        select().adManager = &ads;
        c().navigator.GoToLevelSelect(set);
        Seconds(1);
        // A failed ASSERT returns from this helper alone, so the calling test still runs on; that
        // is one reason the tests check a card for null before using it.
        ASSERT_EQ(c().gameState, GameState::LevelSelect);
    }
    // Null when the list has no view for this pack at the moment, as for one scrolled out of
    // reach. Look the card up again after a scroll or a new start, since a view may by then belong
    // to another pack.
    LevelPackPanel* Card(int pack) {
        SceneObject* view = select().list->ViewOf(pack);
        return view ? view->GetComponent<LevelPackPanel>() : nullptr;
    }
};

TEST_F(LevelSelectPanelTest, FinishedLevelsReplayAndTheCurrentOnePlaysOn) {
    // With nine levels to a pack, level 8 is circle 7 of pack 0. Level 12 has index 11, which is
    // circle 2 of pack 1, and circle 3 beside it is level 13.
    Open(LevelSetName::WordPuzzles, {{"level", 12}, {"level_8_stars", 1}});
    LevelPackPanel* first = Card(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->checkmarkImage->transform().localScale.x, 1) << "pack 1 is done";
    EXPECT_TRUE(first->levelPackCircles[7].checkmarkImage->object().activeSelf());
    LevelPackPanel* second = Card(1);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->levelPackCircles[2].greenCircleImage->object().activeSelf())
        << "level 12 is the current one";
    EXPECT_FALSE(second->levelPackCircles[3].button->interactable) << "13 is still to come";

    // The second tap comes before any time has passed, while the first is still being acted on.
    // Exactly one level load must come of the two.
    Tap(*first->levelPackCircles[7].button);
    Tap(*first->levelPackCircles[7].button);  // twice, quickly
    Seconds(1.5);
    EXPECT_EQ(c().gameState, GameState::Game);
    EXPECT_EQ(c().curLevelType, LevelType::Replay);
    EXPECT_EQ(c().replayLevelNum, 8);
    EXPECT_EQ(c().levelLoads(), 1u);
}

TEST_F(LevelSelectPanelTest, AFastReplayRaisesOneStarToThreeForFiftyTrophies) {
    Open(LevelSetName::WordPuzzles, {{"level", 12}, {"level_8_stars", 1}});
    // Taken once the keys are seeded, so the check below measures only what the replay adds: the
    // step from one star to three, not the full reward over again.
    const int before = c().GetTrophyTotal();
    LevelPackPanel* first = Card(0);
    ASSERT_NE(first, nullptr);
    Tap(*first->levelPackCircles[7].button);
    Seconds(1.5);
    ASSERT_EQ(c().curLevelType, LevelType::Replay);
    // The elapsed time must be in place before the state changes, because stars and trophies are
    // checked straight afterwards with no frame in between.
    c().levelTimeElapsed = 5;  // well inside the replay's star time
    c().ChangeGameState(GameState::LevelComplete);
    EXPECT_EQ(c().levelTrophiesAmount, 50);
    EXPECT_EQ(store().GetInt("level_8_stars"), 3);
    EXPECT_EQ(c().GetTrophyTotal(), before + 50);
    EXPECT_EQ(store().GetInt("level"), 12) << "a replay does not move the progress on";
}

TEST_F(LevelSelectPanelTest, APackIsBoughtOnceAndOnlyWithTheCoinsForIt) {
    Open(LevelSetName::ChristmasWordPuzzles, {{"level", 12}, {"coins", 100}});
    LevelPackPanel* first = Card(0);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->levelPack->isCoinLocked());
    EXPECT_TRUE(Shown(first->unlockButton));
    EXPECT_EQ(first->unlockCoinAmountText->text, "150");
    EXPECT_EQ(first->unlockCoinAmountText->color, Constants::SETTINGS_OFF_RED) << "100 < 150";
    Tap(*first->unlockButton);
    EXPECT_EQ(c().numCoins, 100) << "not enough: nothing charged";
    EXPECT_TRUE(first->levelPack->isCoinLocked());

    // A second start with enough coins. The card is fetched anew because the earlier pointer
    // belongs to the previous run. Two taps on a price of 150 must leave 400 - 150 = 250, not 100.
    Open(LevelSetName::ChristmasWordPuzzles, {{"level", 12}, {"coins", 400}});
    first = Card(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->unlockCoinAmountText->color, Color::White());
    LevelPackUnlockedPanel& unlocked = *select().levelPackUnlockedPanel;
    EXPECT_FALSE(unlocked.object().activeSelf());
    Tap(*first->unlockButton);
    Tap(*first->unlockButton);
    EXPECT_EQ(c().numCoins, 250) << "charged once";
    EXPECT_FALSE(first->levelPack->isCoinLocked());
    EXPECT_TRUE(first->levelPackCircles[0].greenCircleImage->object().activeSelf());
    ASSERT_TRUE(unlocked.object().activeSelf()) << "the card says what was bought";
    EXPECT_EQ(unlocked.levelPackNameText->text, first->levelPack->levelPackName);
    Seconds(1);
    EXPECT_EQ(unlocked.dialogBackImage->transform().localScale.x, 1) << "grown and settled";
    Tap(*select().playButton);  // under the card: out of reach
    EXPECT_EQ(c().gameState, GameState::LevelSelect);
    Tap(*unlocked.okayButton);
    EXPECT_FALSE(unlocked.object().activeSelf());
    EXPECT_TRUE(Shown(select().playButton)) << "the bought pack can be played";
    Tap(*select().playButton);
    Seconds(1.5);
    EXPECT_EQ(c().gameState, GameState::Game);
    EXPECT_EQ(c().curLevelSet->levelSetName, LevelSetName::ChristmasWordPuzzles);
}

// One index is used in several ways. If yesterday were 20, the card would be 20 / 9 = 2, the
// circle 20 % 9 = 2, the level number 21 and the stored key daily_level_unlocked20.
TEST_F(LevelSelectPanelTest, APastDailyPuzzleIsUnlockedByAnAdvert) {
    Open(LevelSetName::DailyPuzzles, {{"level", 12}});
    const int today = c().GetDailyPuzzleIndexForToday();
    // On the set's first day there would be no earlier puzzle, and the index below would be -1.
    ASSERT_GT(today, 0);
    const int yesterday = today - 1;  // 0-based
    // The card may lie outside the views on show, so the list jumps to it and gets a moment to
    // fill it in before the lookup.
    select().list->JumpToItem(yesterday / 9, LevelSelectPanel::PACK_OFFSET);
    Seconds(0.1);
    LevelPackPanel* card = Card(yesterday / 9);
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(Shown(select().dailyPuzzleButton));
    EXPECT_FALSE(Shown(select().playButton));
    LevelPackCircle& circle = card->levelPackCircles[yesterday % 9];
    EXPECT_TRUE(circle.adIconImage->object().activeSelf());
    Tap(*circle.button);
    ASSERT_EQ(ads.requests.size(), 1u);
    EXPECT_EQ(ads.requests[0].first, "daily_puzzle_unlock");
    // Covers both the advert's answer and the move into the level; the request itself is already
    // recorded right after the tap.
    Seconds(1.5);
    EXPECT_EQ(c().gameState, GameState::Game) << "the advert paid: the puzzle plays";
    EXPECT_EQ(c().curLevelType, LevelType::DailyReplay);
    EXPECT_EQ(c().replayLevelNum, yesterday + 1);
    EXPECT_EQ(store().GetInt("daily_level_unlocked" + std::to_string(yesterday)), 1);
}

TEST_F(LevelSelectPanelTest, TheLastDailyPuzzleOpensLikeAnyOtherButAComingSoonCardNever) {
    Open(LevelSetName::DailyPuzzles, {{"level", 12}});
    // The size doubles as the number of the last level, so its index is last - 1. For 365 puzzles
    // that is index 364: card 40, circle 4.
    const int last = static_cast<int>(c().curLevelSet->levelObjects.size());
    // Today's puzzle is played without an advert, so the request expected below only makes sense
    // if the last puzzle is not today's.
    ASSERT_NE(c().GetDailyPuzzleIndexForToday(), last - 1);
    select().list->JumpToItem((last - 1) / 9, LevelSelectPanel::PACK_OFFSET);
    Seconds(0.1);
    LevelPackPanel* card = Card((last - 1) / 9);
    ASSERT_NE(card, nullptr);
    LevelPackCircle& circle = card->levelPackCircles[(last - 1) % 9];
    ASSERT_EQ(circle.levelNum, last);
    Tap(*circle.button);
    ASSERT_EQ(ads.requests.size(), 1u) << "the year's last puzzle is unlocked like the others";
    EXPECT_EQ(ads.requests[0].first, "daily_puzzle_unlock");

    // In a set that ends on its coming-soon card, that card is never a level.
    c().navigator.GoToLevelSelect(LevelSetName::WordPuzzles);
    Seconds(1);
    const int soon = static_cast<int>(c().curLevelSet->levelObjects.size());
    // Calls the panel directly, so that the refusal is the panel's own and not that of a disabled
    // circle. The wait is as long as the one in which other tests reach the game, so a late
    // transition would show up too.
    select().LoadLevel(soon);
    Seconds(1.5);
    EXPECT_EQ(c().gameState, GameState::LevelSelect);
}

TEST_F(LevelSelectPanelTest, TheCounterTellsTheDaysSolvedOfTheWholeDailySet) {
    // Solved days, wherever they lie, and a stray key past the set's end; the main set's
    // progress means nothing to the daily set.
    Open(LevelSetName::DailyPuzzles, {{"level", 40},
                                      {"daily_level_0", 1},
                                      {"daily_level_17", 1},
                                      {"daily_level_200", 1},
                                      {"daily_level_100000", 1}});
    const size_t days = c().curLevelSet->levelObjects.size();
    // Key 200 must lie inside the set for the count to be 3: days 0, 17 and 200. Day 100000 lies
    // past the end and is left out.
    ASSERT_GT(days, 200u);
    // Bonus levels would raise the total on the right of the slash, which is compared with the
    // days alone.
    ASSERT_TRUE(c().curLevelSet->bonusLevels.empty());
    EXPECT_EQ(select().levelPackCompletedText->text, "3 / " + std::to_string(days));

    // A set that ends on its coming-soon card counts its levels and bonus levels without it.
    c().navigator.GoToLevelSelect(LevelSetName::WordPuzzles);
    Seconds(1);
    // Being on level 40 means 39 are finished. The total takes off one for the coming-soon card,
    // which has an entry in levelObjects but can't be completed.
    const LevelSet& words = *c().curLevelSet;
    EXPECT_EQ(select().levelPackCompletedText->text,
              "39 / " + std::to_string(words.levelObjects.size() + words.bonusLevels.size() - 1));
}

TEST_F(LevelSelectPanelTest, AFinishedPackCelebratesThenOffersItsBonusLevel) {
    // Level 9 closes the first pack of nine, so completing it is what sets off the celebration.
    Start({{"level", 9}, {"coins", 0}});
    select().adManager = &ads;
    ads.pays = false;
    c().levelTimeElapsed = 5;
    c().ChangeGameState(GameState::LevelComplete);
    // The taps follow the order of the completion screen: open the gift, collect it, decline the
    // further offer. Each wait gives the next button time to come up, so shortening one can make
    // its tap miss.
    Seconds(6);
    Tap(*panel().giftEarnedGiftButton);
    Seconds(3.2);
    Tap(*panel().giftCollectButton);
    Tap(*panel().noThanksButton);
    Seconds(3.5);
    ASSERT_EQ(c().gameState, GameState::LevelSelect);
    EXPECT_TRUE(select().isDoingAnimations);
    LevelPackPanel* done = Card(0);
    ASSERT_NE(done, nullptr);
    Tap(*done->levelPackCircles[0].button);  // ignored during the celebration
    EXPECT_EQ(c().gameState, GameState::LevelSelect);

    Seconds(3);
    BonusLevelPopupPanel& offer = *select().bonusLevelPopupPanel;
    ASSERT_TRUE(offer.object().activeSelf());
    EXPECT_NE(offer.packCompleteText->text.find("PACK COMPLETE!"), std::string::npos);
    // The same button is tapped twice on purpose: a tap while the popup is still growing must be
    // ignored, and one after it has settled must close it.
    Tap(*offer.noThanksButton);  // not grown in yet
    EXPECT_TRUE(offer.object().activeSelf());
    Seconds(3);
    Tap(*offer.noThanksButton);
    EXPECT_FALSE(offer.object().activeSelf());
    EXPECT_TRUE(select().isDoingAnimations) << "gliding on to the next pack";
    Seconds(2);
    EXPECT_FALSE(select().isDoingAnimations);
    // Pack 1 has to be somewhere within the range on show; it need not be the first card.
    EXPECT_EQ(select().list->firstShown() <= 1 && select().list->lastShown() >= 1, true);
}

TEST_F(LevelSelectPanelTest, ScrollingFarKeepsTheSameFewViewsFullyRedrawn) {
    Open(LevelSetName::DailyPuzzles, {{"level", 12}});
    ListView& list = *select().list;
    list.JumpToItem(0);
    Seconds(0.1);
    const size_t views = list.viewCount();
    // Jumps between both ends and the middle, and returns to pack 0 twice, so views are handed
    // from one pack to a distant one. One view more than at the start is allowed.
    for (int pack : {list.itemCount() - 1, 0, list.itemCount() / 2, 0}) {
        list.JumpToItem(pack);
        Seconds(0.1);
        EXPECT_LE(list.viewCount(), views + 1) << "views are reused, not made";
        LevelPackPanel* card = Card(pack);
        ASSERT_NE(card, nullptr);
        // A reused view must have every part rewritten, not just its index: pack 2 has to begin at
        // level 2 * 9 + 1 = 19, in both the number and the text.
        EXPECT_EQ(card->levelPackIndex, pack);
        EXPECT_EQ(card->levelPackCircles[0].levelNum, pack * 9 + 1);
        EXPECT_EQ(card->levelPackCircles[0].levelText->text, std::to_string(pack * 9 + 1));
    }
}

}  // namespace
}  // namespace quorvel
