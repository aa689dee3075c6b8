/*
 * Plays the game up to the level loads that bring up the rating dialog or the share prompt, taps
 * their buttons, and checks what reaches the save, the coin count and the event list. PlayLevel
 * writes the save, starts the game and brings it into the wanted level; the tests then tap and let
 * time pass with Seconds. Most checks come in pairs around a pause, because the dialogs act some
 * time after the tap. The helpers reach the panels through app at each call, so a test can call
 * PlayLevel again without holding a stale reference.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/RewardRules.h"
#include "core/StoreKeys.h"
#include "engagement/RatingPanel.h"
#include "engagement/SharePanel.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/services/DesktopShareSheet.h"
#include "platform/services/DesktopStoreReview.h"
#include "platform/services/EventSink.h"
#include "screens/MainMenuPanel.h"
#include "tests/screens/HudGame.h"

namespace quorvel {
namespace {

// The rating dialog and the share prompt, opened by the level loads that ask for them.
class RatingAndSharePromptTest : public HudGame {
  protected:
    RatingPanel& rating() { return *app->scene().rating; }
    SharePanel& sharePrompt() { return *app->scene().sharePrompt; }
    DesktopStoreReview& review() { return *app->scene().storeReview; }
    DesktopShareSheet& sheet() { return *app->scene().shareSheet; }
    // Starts on the save and plays the word puzzles' next level from the menu when it opens.
    void PlayLevel(int level, std::vector<std::pair<std::string, int>> keys = {}) {
        keys.push_back({"level", level});
        Start(keys);
        // Cleared after Start, so a test that calls PlayLevel in a loop sees just the events of
        // its current pass.
        events.events.clear();
        Platform::Get().events = &events;
        // A start that is already in play needs no tap; the two assertions below hold for both
        // ways in.
        if (c().gameState == GameState::MainMenu) {
            Tap(*app->scene().mainMenu->playButton);
        }
        Seconds(1.5);
        ASSERT_EQ(c().gameState, GameState::Game);
        ASSERT_EQ(c().curLevelSet->levelNum, level);
    }
    // Counts by colour alone: a tap on the third star must turn three stars yellow, but which
    // three is not looked at.
    int YellowStars() {
        int n = 0;
        for (Button* star : rating().starButtons)
            if (ColorsMatch(star->object().GetComponent<Image>()->color, RatingPanel::kStarYellow))
                ++n;
        return n;
    }
    // Keeps the order in which the events were sent, so the tests can compare whole sequences.
    std::vector<std::string> ReviewEvents() {
        std::vector<std::string> out;
        for (const auto& e : events.events)
            if (e["service"] == "review") out.push_back(e["event"]);
        return out;
    }
    MemoryEventSink events;
};

TEST_F(RatingAndSharePromptTest, OneToThreeStarsAreThankedAndFourOrFiveGoToTheStore) {
    for (int stars = 1; stars <= 5; ++stars) {
        SCOPED_TRACE(stars);
        PlayLevel(7);
        ASSERT_TRUE(Shown(&rating())) << "level 7 asks for a rating";
        Tap(*rating().starButtons[stars - 1]);
        EXPECT_EQ(YellowStars(), stars);
        // The pause after a tap ends between 0.5 and 0.7 seconds: at 0.5 the stars are still up
        // and nothing has been requested, at 0.7 the dialog has moved on.
        Seconds(0.5);
        EXPECT_TRUE(Shown(rating().starButtons[0])) << "the rating shows a moment first";
        EXPECT_TRUE(ReviewEvents().empty());
        Seconds(0.2);
        // Three stars is the last rating that stays inside the game; with four the dialog closes
        // and the store's review opens instead.
        if (stars <= 3) {
            EXPECT_TRUE(Shown(&rating()));
            EXPECT_EQ(rating().messageText->text, "Thank you for rating us.");
            EXPECT_FALSE(Shown(rating().starButtons[0]));
            ASSERT_TRUE(Shown(rating().okayButton));
            EXPECT_FALSE(review().dialogOpen());
            Tap(*rating().okayButton);
            EXPECT_FALSE(Shown(&rating()));
        } else {
            EXPECT_FALSE(Shown(&rating()));
            EXPECT_TRUE(review().dialogOpen());
            EXPECT_EQ(ReviewEvents(), (std::vector<std::string>{"requested", "launched"}));
        }
        // Compared with 1 and not with 0, so a key that was never written passes as well.
        EXPECT_NE(store().GetInt(StoreKeys::kSkippedRatingPrompt), 1) << "rated: not skipped";
    }
}

TEST_F(RatingAndSharePromptTest, AFailedReviewRequestEndsQuietly) {
    PlayLevel(7);
    // Set after PlayLevel, since the review service is reached through the started game's scene,
    // and before the tap that leads to the request.
    review().mode = DesktopStoreReview::Mode::Fail;
    Tap(*rating().starButtons[4]);
    Seconds(0.7);
    EXPECT_FALSE(Shown(&rating()));
    EXPECT_FALSE(review().dialogOpen());
    EXPECT_EQ(ReviewEvents(), (std::vector<std::string>{"requested", "requestFailed"}));
    EXPECT_EQ(c().gameState, GameState::Game) << "play goes on";
}

TEST_F(RatingAndSharePromptTest, ClosedUnratedAtSevenItAsksAgainAtTwentyEightAndOnlyThen) {
    PlayLevel(7);
    Tap(*rating().closeButton);
    EXPECT_FALSE(Shown(&rating()));
    EXPECT_EQ(store().GetInt(StoreKeys::kSkippedRatingPrompt), 1);

    struct Case {
        int level;
        bool skipped;
        bool asks;
    };
    // Each case writes the skip flag itself instead of relying on the close above. Level 28
    // without a skip stays quiet, and so do levels 27 and 8 with one, so both the level and the
    // flag are needed.
    for (const Case& k : std::vector<Case>{
             {28, true, true}, {28, false, false}, {27, true, false}, {8, true, false}}) {
        SCOPED_TRACE(k.level);
        PlayLevel(k.level, {{StoreKeys::kSkippedRatingPrompt, k.skipped ? 1 : 0}});
        EXPECT_EQ(Shown(&rating()), k.asks);
    }
}

// The star tap already counts as a rating, even though the dialog is closed before its pause has
// run out.
TEST_F(RatingAndSharePromptTest, ClosingAfterChoosingStarsIsNoSkip) {
    PlayLevel(7);
    Tap(*rating().starButtons[1]);
    Tap(*rating().closeButton);
    // One second is longer than the pause of up to 0.7 seconds, so a step left running after the
    // close would show up here.
    Seconds(1);
    EXPECT_NE(store().GetInt(StoreKeys::kSkippedRatingPrompt), 1);
    EXPECT_FALSE(Shown(&rating()));
    EXPECT_TRUE(ReviewEvents().empty()) << "the closed dialog's pause does nothing more";
}

TEST_F(RatingAndSharePromptTest, ACompletedShareFromThePromptPaysOnceAndClosesIt) {
    using R = ShareSheet::Result;
    struct Case {
        R result;
        bool pays;
    };
    for (const Case& k : std::vector<Case>{
             {R::Completed, true}, {R::NotCompleted, false}, {R::Undetermined, false}}) {
        SCOPED_TRACE(ShareSheet::ResultName(k.result));
        PlayLevel(15, {{StoreKeys::kCoins, 40}});
        ASSERT_TRUE(Shown(&sharePrompt())) << "level 15 offers a share";
        sheet().answer = k.result;
        Tap(*sharePrompt().shareButton);
        // With a completed share the first tap has paid, so this one must add nothing; a second
        // payment would give 40 plus twice the reward.
        Tap(*sharePrompt().shareButton);  // a quick second tap
        Seconds(1);
        const int paid = k.pays ? RewardRules::SHARE_REWARD_COINS : 0;
        EXPECT_EQ(c().numCoins, 40 + paid);
        // The save is checked beside the running count, so a reward held just in memory would
        // fail.
        EXPECT_EQ(store().GetInt(StoreKeys::kCoins), 40 + paid);
        EXPECT_EQ(Shown(&sharePrompt()), !k.pays) << "a share that did not happen leaves it open";
        if (!k.pays) {
            // It can be tried again, and closed.
            sheet().answer = R::Completed;
            Tap(*sharePrompt().shareButton);
            // The failed tries before it leave no trace: the total is 40 plus a single reward.
            EXPECT_EQ(c().numCoins, 40 + RewardRules::SHARE_REWARD_COINS);
            EXPECT_FALSE(Shown(&sharePrompt()));
        }
    }
}

TEST_F(RatingAndSharePromptTest, ThroughTheSheetOnlyCopyPaysAndTheCloseButtonPaysNothing) {
    PlayLevel(15, {{StoreKeys::kCoins, 40}});
    Tap(*sharePrompt().shareButton);
    // No answer was set this time, so the sheet opens and waits for one of its own buttons.
    ASSERT_TRUE(sheet().sheetOpen());
    Tap(*sharePrompt().shareButton);  // under the sheet now
    Seconds(0.5);
    Tap(*sheet().cancelButton);
    EXPECT_EQ(c().numCoins, 40);
    EXPECT_TRUE(Shown(&sharePrompt()));
    // Cancelling uses nothing up: the same prompt can open the sheet again, and copy then pays.
    Tap(*sharePrompt().shareButton);
    Seconds(0.5);
    Tap(*sheet().copyButton);
    EXPECT_EQ(c().numCoins, 40 + RewardRules::SHARE_REWARD_COINS);
    EXPECT_FALSE(Shown(&sharePrompt()));

    PlayLevel(15, {{StoreKeys::kCoins, 40}});
    Tap(*sharePrompt().closeButton);
    EXPECT_FALSE(Shown(&sharePrompt()));
    EXPECT_EQ(c().numCoins, 40);
    EXPECT_EQ(sharePrompt().paidShares(), 0);
}

TEST_F(RatingAndSharePromptTest, TheShareOfferStaysOutOfOtherLevels) {
    // The direct neighbours of level 15, to catch an offer that comes one level early or late.
    for (int level : {14, 16}) {
        PlayLevel(level);
        EXPECT_FALSE(Shown(&sharePrompt())) << level;
    }
}

}  // namespace
}  // namespace quorvel
