/*
 * Drives the whole game through the HudGame fixture and interrupts it at awkward moments: in the
 * pause before the level complete screen, halfway through a slide, on a button just tapped, or by
 * stopping the game. The checks compare the controller's balance and state with the save and the
 * header. Solving moves the level on at once, while its coins wait until the player leaves or the
 * game restarts.
 */
#include <gtest/gtest.h>

#include "core/StoreKeys.h"
#include "platform/Label.h"
#include "play/PuzzlePanel.h"
#include "presentation/SceneRoot.h"
#include "screens/MainMenuPanel.h"
#include "tests/screens/HudGame.h"

namespace quorvel {
namespace {

class FastTapTest : public HudGame {
  protected:
    MainMenuPanel& menu() { return *app->scene().mainMenu; }
    // The words of the picture on screen.
    int ShownWords() {
        int n = 0;
        for (Label* l : app->scene().puzzle->object().GetComponentsInChildren<Label>(false))
            if (l->rich && l->object().activeInHierarchy() && l->object().tag == "OnScreen") ++n;
        return n;
    }
    // Changes the state without waiting, unlike SolveAndShowPanel, so the caller lands in the gap
    // before the screen opens.
    void Solve() {
        c().levelTimeElapsed = 5;
        c().ChangeGameState(GameState::LevelComplete);
    }
};

TEST_F(FastTapTest, HomeBeforeTheLevelCompleteScreenPaysTheLevelAndOpensNothing) {
    Start({{"level", 2}, {"coins", 100}});
    Solve();
    // 24 frames, well inside the 1.2 s gap, so home is tapped while the screen is still due to
    // open.
    Seconds(0.4);
    Tap(*header().homeButton);
    Seconds(2);
    EXPECT_EQ(c().gameState, GameState::MainMenu);
    EXPECT_FALSE(panel().object().activeSelf()) << "nothing opens over the menu";
    EXPECT_EQ(c().numCoins, 110);
    EXPECT_EQ(store().GetInt("coins"), 110);
    EXPECT_EQ(header().coinText->text, "110");
    EXPECT_TRUE(ads.requests.empty());
    EXPECT_FALSE(store().HasKey(StoreKeys::kClaimAdvertResetTime)) << "no claim advert spent";

    // The game goes on from there as usual.
    Tap(*menu().playButton);
    Seconds(1);
    EXPECT_EQ(c().gameState, GameState::Game);
    EXPECT_EQ(c().curLevelSet->levelNum, 3);
    SolveAndShowPanel();
    EXPECT_EQ(c().numCoins, 110) << "the new level's coins wait for the screen";
}

TEST_F(FastTapTest, PlayDuringTheSlideHomeKeepsTheNewPicture) {
    Start({{"level", 12}});
    Tap(*menu().playButton);
    Seconds(1);
    const int words = ShownWords();
    ASSERT_GT(words, 0);
    Tap(*header().homeButton);
    Seconds(0.3);  // the puzzle is half way out, its clean-up still to run
    Tap(*menu().playButton);
    // Long enough for the first slide's clean-up to have come due, so a wrong clear would show in
    // the count.
    Seconds(1.5);
    EXPECT_EQ(c().gameState, GameState::Game);
    EXPECT_EQ(c().curLevelSet->levelNum, 12);
    EXPECT_EQ(ShownWords(), words) << "the old slide's end cleared the new level";
    EXPECT_EQ(app->scene().puzzle->transform().localPosition.x, 0);
}

// A kill at any moment after the solve, then a start on the same save: the level's coins are on
// the balance exactly once.
TEST_F(FastTapTest, AKillAnywhereAfterTheSolvePaysTheLevelOnce) {
    struct Moment {
        const char* name;
        double secondsAfterLeaving;  // < 0: killed on the screen before leaving it
    };
    for (const Moment& m : {Moment{"in the 1.2 s gap", -2}, Moment{"on the screen", -1},
                            Moment{"mid-flight", 0.5}, Moment{"after landing", 4}}) {
        SCOPED_TRACE(m.name);
        Start({{"level", 2}, {"coins", 100}});
        Solve();
        // -2 stops 0.5 s after the solve; -1 waits 1.25 s for the screen and stops there; 0.5 and
        // 4 also tap NEXT and run on that long.
        if (m.secondsAfterLeaving > -2) {
            Seconds(1.25);
            ASSERT_TRUE(panel().object().activeSelf());
            if (m.secondsAfterLeaving >= 0) {
                Seconds(4.5);
                Tap(*panel().noThanksButton);
                Seconds(m.secondsAfterLeaving);
            }
        } else {
            Seconds(0.5);
        }
        // Relaunch keeps the save where Start would wipe it, so 110 can only come from what was
        // stored before the kill.
        Relaunch();
        EXPECT_EQ(c().numCoins, 110);
        EXPECT_EQ(store().GetInt("level"), 3);
        // Time for a late second payment to show: it would make the balance 120.
        Seconds(5);
        EXPECT_EQ(c().numCoins, 110);
        EXPECT_EQ(header().coinText->text, "110");
    }
}

}  // namespace
}  // namespace quorvel

namespace quorvel {
namespace {

TEST_F(FastTapTest, TheHeadersOfferButtonOpensTheOfferOverPlayAndClosesBackToIt) {
    // The hints-pack offer running, so the header shows its countdown button.
    Start({{"level", 12}, {StoreKeys::kLimitedOfferStart, static_cast<int>(kNow) - 60}});
    Tap(*menu().playButton);
    Seconds(1);
    CloseOffers();
    Seconds(1);
    SceneObject* offer = SceneRoot::Get()->Find("Canvas/LimitedOfferPanel");
    ASSERT_NE(offer, nullptr);
    ASSERT_FALSE(offer->activeInHierarchy());
    ASSERT_TRUE(Shown(header().limitedOfferButton));
    Tap(*header().limitedOfferButton);
    Tap(*header().limitedOfferButton);
    EXPECT_TRUE(c().navigator.standInRequests().empty()) << "the offer is a real screen";
    EXPECT_TRUE(offer->activeInHierarchy());
    Tap(*offer->Find("Card/closeButton"));
    Seconds(1);
    EXPECT_FALSE(offer->activeInHierarchy());
    EXPECT_EQ(c().gameState, GameState::Game);
}

}  // namespace
}  // namespace quorvel
