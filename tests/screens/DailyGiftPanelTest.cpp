/*
 * Plays the daily gift through taps on a running game and checks what is granted, stored and
 * shown. Open brings the panel up at level 12 with the test's own advert object in place. The
 * expected hint totals are worked out from Held and Count before a box is opened, because opening
 * one changes what Held returns. After a box is chosen the tests let 0.6 seconds pass, since a tap
 * on the large box is ignored while it still travels.
 */
#include <gtest/gtest.h>

#include <array>

#include "core/DailyGiftType.h"
#include "screens/DailyGiftPanel.h"
#include "screens/MainMenuPanel.h"
#include "tests/screens/HudGame.h"

namespace quorvel {
namespace {

class DailyGiftPanelTest : public HudGame {
  protected:
    DailyGiftPanel& gift() { return *app->scene().dailyGift; }
    void Open() {
        Start({{"level", 12}});
        // Set after Start, which builds the scene this panel belongs to, and before the panel can
        // ask for an advert.
        gift().adManager = &ads;
        Tap(*app->scene().mainMenu->playButton);
        Seconds(1.5);
        ASSERT_TRUE(Shown(header().dailyGiftButton));
        Tap(*header().dailyGiftButton);  // shown and pulsing from level 3 on an untaken day
        Frame();
        ASSERT_TRUE(gift().object().activeSelf());
    }
    // Hints of every kind held, in the order of the gift kinds.
    std::array<int, 3> Held() { return {c().numHints, c().numArrowsHints, c().numRocketHints}; }
    // Adds one gift to the slot that Held uses for its kind: an ArrowsHint turns {3, 0, 0} into
    // {3, 1, 0}.
    static void Count(std::array<int, 3>& held, DailyGiftType t) {
        if (t == DailyGiftType::NormalHint) ++held[0];
        if (t == DailyGiftType::ArrowsHint) ++held[1];
        if (t == DailyGiftType::RocketHint) ++held[2];
    }
};

TEST_F(DailyGiftPanelTest, AnyBoxOnTheFreePathHoldsTheDaysFirstGiftAndOneTapCloses) {
    Open();
    std::array<int, 3> expected = Held();
    // Offset 0 is the day's first gift, whichever box is picked.
    Count(expected, c().GetDailyGiftType(0));
    Tap(*gift().panelButton);  // the empty panel: nothing yet
    Tap(*gift().choiceOrangeButton);
    Tap(*gift().choiceGreenButton);  // a second box while they shrink: still the orange one
    EXPECT_EQ(gift().chosenButton, gift().choiceOrangeButton);
    EXPECT_FALSE(Shown(gift().claimAdRewardButton));
    Tap(*gift().giftLargeButton);  // still travelling: ignored
    EXPECT_FALSE(gift().rewardReceived);
    EXPECT_FALSE(Shown(gift().tapToOpenText)) << "no prompt while a tap does nothing";
    Seconds(0.6);
    ASSERT_TRUE(Shown(gift().tapToOpenText)) << "arrived: the box asks to be tapped";
    EXPECT_EQ(gift().tapToOpenText->text, "TAP TO OPEN");
    const Transform& prompt = gift().tapToOpenText->transform();
    EXPECT_TRUE(CanvasView{}.Contains(EventSystem::TapPoint(prompt)));
    EXPECT_LT(prompt.position().y, gift().giftLargeButton->transform().position().y)
        << "under the box";
    Tap(*gift().giftLargeButton);
    EXPECT_TRUE(gift().rewardReceived);
    EXPECT_FALSE(Shown(gift().tapToOpenText)) << "opened: the prompt gives way to the gift";
    // Comparing all three counts shows that the gift was paid once and that the other kinds did
    // not move.
    EXPECT_EQ(Held(), expected);
    EXPECT_EQ(store().GetInt(c().GetDailyGiftKey()), 1);
    EXPECT_FALSE(Shown(header().dailyGiftButton));
    EXPECT_EQ(gift().rewardTotalText->text, "x 1");
    gift().DailyGiftRewardReceived();  // an advert paying late opens nothing more
    Tap(*gift().panelButton);
    EXPECT_FALSE(gift().object().activeSelf());
    // Compared again because the late reward call came in between: a second grant would show here.
    EXPECT_EQ(Held(), expected);
}

// The prompts keep clear of the advert banner along the bottom edge, on a tablet's short canvas
// too.
TEST_F(DailyGiftPanelTest, ThePromptsStayAboveTheBanner) {
    for (const auto& [width, height] : {std::pair{1080, 1920}, std::pair{1536, 2048}}) {
        SCOPED_TRACE(height);
        // The window size has to be set before Open, whose Start builds a new game for each round.
        windowWidth = width;
        windowHeight = height;
        Open();
        SceneObject* banner = app->scene().canvas->Find("Adverts/TestBanner");
        ASSERT_TRUE(Shown(banner)) << "the level screen shows its banner under the gift";
        const Transform& strip = banner->transform;
        // Heights are measured from the pivot: a strip 150 high with pivot.y 0.5 has its top at
        // local 75. bottomOf does the reverse, so a label 60 high with the same pivot ends at
        // local -30.
        const float stripTop = strip.LocalToWorld({0, (1 - strip.pivot.y) * strip.size.y}).y;
        auto bottomOf = [](const Label& l) {
            const Transform& t = l.transform();
            return t.LocalToWorld({0, -t.pivot.y * t.size.y}).y;
        };
        Tap(*gift().choiceGreenButton);
        Seconds(0.6);
        EXPECT_GT(bottomOf(*gift().tapToOpenText), stripTop);
        Tap(*gift().giftLargeButton);
        ASSERT_TRUE(Shown(gift().tapToContinueText));
        EXPECT_GT(bottomOf(*gift().tapToContinueText), stripTop);
    }
}

TEST_F(DailyGiftPanelTest, TheAdvertOpensAllThreeBoxesInTurn) {
    Open();
    std::array<int, 3> expected = Held();
    // Offsets 0 to 2 cover all three boxes; two gifts of one kind add two to the same slot.
    for (int offset = 0; offset < 3; ++offset) Count(expected, c().GetDailyGiftType(offset));
    Tap(*gift().claimAdRewardButton);
    // One request pays for all three boxes.
    ASSERT_EQ(ads.requests.size(), 1u);
    EXPECT_EQ(ads.requests[0].first, "daily_gift_button");
    for (Button* box :
         {gift().choiceGreenButton, gift().choicePurpleButton, gift().choiceOrangeButton}) {
        // The test taps no choice button here: the panel itself moves on from green to purple to
        // orange.
        EXPECT_EQ(gift().chosenButton, box);
        EXPECT_FALSE(Shown(gift().tapToOpenText));
        Seconds(0.6);
        EXPECT_TRUE(Shown(gift().tapToOpenText)) << "each box asks to be tapped";
        Tap(*gift().giftLargeButton);
        EXPECT_TRUE(gift().rewardReceived);
        EXPECT_FALSE(Shown(gift().tapToOpenText));
        Tap(*gift().panelButton);  // on to the next box, or closed after the orange one
    }
    EXPECT_FALSE(gift().object().activeSelf());
    EXPECT_EQ(Held(), expected);
}

}  // namespace
}  // namespace quorvel
