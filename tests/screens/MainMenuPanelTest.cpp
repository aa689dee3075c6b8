/*
 * Checks where the main menu's cards, buttons and tabs lead for a given amount of progress. Tests
 * seed finished word levels and daily puzzles, which together fix the trophy total, then tap and
 * wait for the screen change. A set is gated by trophies on its card and a pack by trophies or
 * coins, and a closed pack leads to the level select instead of a level. Every start begins a new
 * run, so cards are looked up again after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engagement/TournamentPanel.h"
#include "screens/BackgroundsStorePanel.h"
#include "screens/LevelSelectPanel.h"
#include "screens/MainMenuPanel.h"
#include "screens/TabBarPanel.h"
#include "tests/screens/HudGame.h"

namespace quorvel {
namespace {

class MainMenuPanelTest : public HudGame {
  protected:
    MainMenuPanel& menu() { return *app->scene().mainMenu; }
    TabBarPanel& tabs() { return *app->scene().tabBar; }
    // cards and PLAYABLE_SETS run in parallel, so an index in one is the index in the other. A set
    // that is not listed yields the first card, so pass only playable sets.
    MainMenuPanel::Card& Card(LevelSetName set) {
        for (size_t i = 0; i < menu().cards.size(); ++i)
            if (MainMenuPanel::PLAYABLE_SETS[i] == set) return menu().cards[i];
        return menu().cards[0];
    }
    // Word level 11 (ten levels at three stars: 1,500 trophies) and `dailies` daily puzzles.
    void StartWith(int dailies, std::vector<std::pair<std::string, int>> keys = {}) {
        // Level 11 is the one being played, so ten are finished. Daily keys count from 0: five
        // dailies are daily_level_0 to daily_level_4, worth 200 trophies each, which makes 1,500 +
        // 1,000 = 2,500.
        keys.emplace_back("level", 11);
        for (int d = 0; d < dailies; ++d) keys.emplace_back("daily_level_" + std::to_string(d), 1);
        Start(keys);
    }
};

TEST_F(MainMenuPanelTest, TheEmojiCardOpensAtTwoThousandFiveHundredTrophies) {
    // One star instead of three at level 10 costs 50 trophies, which puts the total just under the
    // threshold: 2,500 - 50.
    StartWith(5, {{"level_10_stars", 1}});  // 2,450
    ASSERT_EQ(c().GetTrophyTotal(), 2450);
    MainMenuPanel::Card& emoji = Card(LevelSetName::EmojiPuzzles);
    EXPECT_FALSE(emoji.cardButton->interactable);
    EXPECT_FALSE(emoji.levelSelectButton->interactable);
    EXPECT_FALSE(Shown(emoji.playButton));
    EXPECT_TRUE(Shown(emoji.trophyUnlockPanel));

    // The exact threshold must already open the card, so the comparison has to include equality.
    StartWith(5);  // 2,500 exactly
    ASSERT_EQ(c().GetTrophyTotal(), 2500);
    MainMenuPanel::Card& open = Card(LevelSetName::EmojiPuzzles);
    EXPECT_TRUE(open.cardButton->interactable);
    EXPECT_TRUE(Shown(open.playButton));
    EXPECT_FALSE(Shown(open.trophyUnlockPanel));
    EXPECT_FALSE(Shown(Card(LevelSetName::LogoPuzzles).playButton)) << "logo waits for 3,500";
    EXPECT_EQ(Card(LevelSetName::WordPuzzles).levelText->text.substr(0, 5), "10 / ");

    // Put in place only after the last start, and before the tap, so that it records the banner
    // call made as the menu leaves.
    menu().adManager = &banner;
    Tap(*open.playButton);
    Seconds(1.5);
    EXPECT_EQ(c().gameState, GameState::Game);
    EXPECT_EQ(c().curLevelSet->levelSetName, LevelSetName::EmojiPuzzles);
    ASSERT_FALSE(banner.calls.empty());
    EXPECT_EQ(banner.calls.back(), "show banner") << "the banner follows the menu out";
}

TEST_F(MainMenuPanelTest, ACoinLockedPackOrADoneDailyOpensTheLevelSelectInstead) {
    // No coins are seeded and the first pack is still locked, so the play button has no level to
    // start and leads to where the pack is sold.
    StartWith(0);  // the Christmas set sells even its first pack
    ASSERT_TRUE(c().GetLevelSetForName(LevelSetName::ChristmasWordPuzzles)
                    ->GetCurLevelPack()
                    ->isCoinLocked());
    Tap(*Card(LevelSetName::ChristmasWordPuzzles).playButton);
    Seconds(1);
    EXPECT_EQ(c().gameState, GameState::LevelSelect);
    EXPECT_EQ(c().curLevelSet->levelSetName, LevelSetName::ChristmasWordPuzzles);

    Tap(*tabs().tabs[TabBarPanel::Play].button);
    Seconds(1);
    EXPECT_EQ(c().gameState, GameState::MainMenu);
    // The menu was moved aside on the way to the level select; being active is not enough if it
    // stays off centre.
    EXPECT_EQ(menu().transform().localPosition.x, 0) << "the home tab puts the menu in place";
    // Marks today's puzzle as solved while the game runs, so the button has to read the store when
    // tapped and not rely on what held at the start.
    store().SetInt("daily_level_" + std::to_string(c().GetDailyPuzzleIndexForToday()), 1);
    Tap(*menu().dailyPuzzleButton);
    Seconds(1);
    EXPECT_EQ(c().gameState, GameState::LevelSelect);
    EXPECT_EQ(c().curLevelSet->levelSetName, LevelSetName::DailyPuzzles);
}

TEST_F(MainMenuPanelTest, APackClosedEitherWayOpensTheLevelSelectInsteadOfALevel) {
    // Each pair changes one thing. For the hard set it is the stars of level 10, which take the
    // total below 1,500 or leave it there. For the logo set, ten dailies give 1,500 + 2,000 =
    // 3,500 trophies, enough for its card, so only the coin lock decides.
    struct Case {
        LevelSetName set;
        int dailies;
        std::vector<std::pair<std::string, int>> keys;
        GameState expected;
        const char* why;
    } cases[] = {
        {LevelSetName::HardWordPuzzles,
         0,
         {{"level_10_stars", 1}},
         GameState::LevelSelect,
         "1,400 trophies: the first hard pack wants 1,500"},
        {LevelSetName::HardWordPuzzles, 0, {}, GameState::Game, "1,500 trophies open it"},
        {LevelSetName::LogoPuzzles,
         10,
         {},
         GameState::LevelSelect,
         "the first logo pack is sold for coins"},
        {LevelSetName::LogoPuzzles,
         10,
         {{"level_pack_unlocked_logo_puzzles_1", 1}},
         GameState::Game,
         "bought"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.why);
        // A fresh start for every case keeps the keys and screen of one from reaching the next.
        StartWith(k.dailies, k.keys);
        Tap(*Card(k.set).playButton);
        Seconds(1.5);
        EXPECT_EQ(c().gameState, k.expected);
        EXPECT_EQ(c().curLevelSet->levelSetName, k.set);
    }
}

TEST_F(MainMenuPanelTest, TheBackgroundsTabClosedLeadsHome) {
    StartWith(0, {{"coins", 1000}});
    Tap(*tabs().tabs[TabBarPanel::Stylization].button);
    Seconds(0.5);
    BackgroundsStorePanel& shop = *app->scene().backgroundsStore;
    ASSERT_TRUE(shop.object().activeInHierarchy());
    // With the menu hidden by the tab, closing the store must bring it back; the checks below also
    // want the home tab marked and no coins spent.
    EXPECT_FALSE(menu().object().activeSelf()) << "the tab hides the screen it leaves";
    Tap(*shop.closeButton);
    Seconds(0.2);
    EXPECT_FALSE(shop.object().activeSelf());
    EXPECT_TRUE(menu().onScreen()) << "not an empty page";
    EXPECT_TRUE(Shown(tabs().tabs[TabBarPanel::Play].iconLarge)) << "the home tab is marked again";
    EXPECT_EQ(c().numCoins, 1000);

    // Opened from the menu's own button, the store closes back onto the menu as it was.
    Tap(*menu().backgroundsButton);
    // The other way in: this time the store is opened by the menu's button and not by a tab, and
    // closing it must end on the menu as well.
    Seconds(0.5);
    Tap(*shop.closeButton);
    Seconds(0.2);
    EXPECT_TRUE(menu().onScreen());
}

TEST_F(MainMenuPanelTest, TheDailyButtonPlaysTodaysPuzzleAndTheTabsBadgeIt) {
    StartWith(0);
    EXPECT_TRUE(Shown(tabs().dailyBadgeImage)) << "today's puzzle is still to play";
    Tap(*menu().dailyPuzzleButton);
    Tap(*menu().dailyPuzzleButton);  // a second tap while the menu leaves
    Seconds(1.5);
    EXPECT_EQ(c().gameState, GameState::Game);
    EXPECT_EQ(c().curLevelType, LevelType::Daily);
    // The daily index counts from 0 and the level number from 1, hence the + 1.
    EXPECT_EQ(c().replayLevelNum, c().GetDailyPuzzleIndexForToday() + 1);
    EXPECT_EQ(c().levelLoads(), 1u) << "one level, not two";

    // The button still exists while the level is played, so a tap on it must do nothing; otherwise
    // the store would open over the game.
    Tap(*menu().backgroundsButton);  // not on screen any more: nothing
    Tap(*header().homeButton);
    Seconds(1);
    Tap(*menu().tournamentButton);
    EXPECT_TRUE(Shown(&app->scene().tournamentPanel->object()));
    EXPECT_TRUE(c().navigator.standInRequests().empty()) << "the tournament is no stand-in";
    EXPECT_EQ(c().gameState, GameState::MainMenu);
}

}  // namespace
}  // namespace quorvel
