/*
 * Plays through the backgrounds store in a running game: buying, going back to the plain look,
 * opening and closing the store, and the snow effect. Tests start the game from chosen stored
 * values, act through the panels or by taps, then compare the store's keys with what the scene
 * shows. The index in use is -2 when nothing was ever stored, -1 for the plain look, and otherwise
 * the background's number.
 */
#include <gtest/gtest.h>

#include "core/StoreKeys.h"
#include "screens/BackgroundPanel.h"
#include "screens/BackgroundsStorePanel.h"
#include "screens/EnvironmentController.h"
#include "screens/MainMenuPanel.h"
#include "tests/screens/HudGame.h"

namespace quorvel {
namespace {

class BackgroundsTest : public HudGame {
  protected:
    // These look the panels up through app at each call, so no reference is held across Start or
    // Relaunch.
    BackgroundsStorePanel& shop() { return *app->scene().backgroundsStore; }
    BackgroundPanel& background() { return *app->scene().background; }
    SceneObject& snow() { return *app->scene().environment->snowflakeParticles; }
};

TEST_F(BackgroundsTest, ExactlyThreeHundredCoinsBuyABackgroundThatGoesInUseAtOnce) {
    Start({{"level", 12}, {"coins", 300}});
    EXPECT_EQ(shop().InUse(), -2) << "a fresh install stores nothing";
    EXPECT_FALSE(background().puzzleBackgroundPanel->activeSelf());
    // The price equals the balance, 300 - 300 = 0, so a check that demanded more coins than the
    // price would refuse this purchase.
    shop().BuyButtonPressed(4);
    EXPECT_EQ(c().numCoins, 0);
    EXPECT_EQ(store().GetInt(StoreKeys::BackgroundPurchased(4)), 1);
    EXPECT_EQ(store().GetInt(StoreKeys::kBackgroundInUse), 4);
    EXPECT_EQ(background().image->sprite, "sprites/backgrounds/background_4.svg");
    EXPECT_TRUE(background().puzzleBackgroundPanel->activeSelf());
    shop().BuyButtonPressed(5);  // 0 coins left: the coin store, nothing charged
    EXPECT_EQ(c().numCoins, 0);
    EXPECT_FALSE(store().HasKey(StoreKeys::BackgroundPurchased(5)));

    shop().EmptyUseButtonPressed();
    EXPECT_EQ(store().GetInt(StoreKeys::kBackgroundInUse), -1);
    // Shows that the -1 is read back from the store and gives the plain look, not merely that the
    // running panel was cleared.
    Relaunch();
    EXPECT_EQ(background().image->sprite, "") << "the plain look after a restart";
    EXPECT_FALSE(background().puzzleBackgroundPanel->activeSelf());
    EXPECT_EQ(shop().InUse(), -1);
}

TEST_F(BackgroundsTest, TheMenuOpensTheStoreWithTheBalanceAndItsCloseButtonShutsIt) {
    Start({{"level", 12}, {"coins", 450}});
    Seconds(1);
    Tap(*app->scene().mainMenu->backgroundsButton);
    Seconds(0.5);
    ASSERT_TRUE(shop().object().activeInHierarchy());
    EXPECT_TRUE(shop().started());
    EXPECT_EQ(shop().coinTotalText->text, "450");
    // Rows must exist once the store is open, not just the panel around them.
    EXPECT_GT(shop().list->viewCount(), 0u);
    Tap(*shop().closeButton);
    EXPECT_FALSE(shop().object().activeSelf());
}

TEST_F(BackgroundsTest, AnOutOfRangeIndexShowsThePlainLookAndSnowFallsOnlyInPlay) {
    Start({{"level", 12}, {"background_index_use", 99}});
    EXPECT_EQ(background().image->sprite, "");
    EXPECT_EQ(shop().InUse(), -1) << "the plain entry is marked in use";

    // Background 10 is stored as bought and in use, so no purchase is needed. Snow stays off in
    // the menu even so, because it needs play as well as the right background.
    Start({{"level", 12}, {"background_index_use", 10}, {"background_10_purchased", 1}});
    EXPECT_FALSE(snow().activeSelf());
    Tap(*app->scene().mainMenu->playButton);
    Seconds(1.5);
    EXPECT_TRUE(snow().activeSelf()) << "snow on the wintry background during play";
    c().levelTimeElapsed = 5;
    // Changes the state directly instead of solving the puzzle, so the snow has to react to the
    // state change itself.
    c().ChangeGameState(GameState::LevelComplete);
    EXPECT_FALSE(snow().activeSelf());
}

}  // namespace
}  // namespace quorvel
