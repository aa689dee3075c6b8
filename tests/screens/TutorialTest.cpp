#include <gtest/gtest.h>

#include "platform/Label.h"
#include "play/PuzzlePanel.h"
#include "presentation/SceneRoot.h"
#include "screens/MainMenuPanel.h"
#include "tests/screens/HudGame.h"

namespace quorvel {
namespace {

class TutorialTest : public HudGame {
  protected:
    SceneObject& Overlay(int i) { return *c().tutorialOverlays.at(i); }
    SceneObject* HowToPlay() { return SceneRoot::Get()->Find("Canvas/TutorialPanel"); }
    const std::string& Category() { return app->scene().puzzle->puzzleCategoryText->text; }
};

TEST_F(TutorialTest, TheFirstLevelExplainsItselfAndATapOnAnyPartHidesTheOverlay) {
    Start();
    ASSERT_EQ(c().tutorialOverlays.size(), 6u);
    ASSERT_NE(HowToPlay(), nullptr);
    EXPECT_TRUE(HowToPlay()->activeSelf());
    EXPECT_TRUE(Overlay(0).activeSelf());
    for (int i = 1; i < 6; ++i) EXPECT_FALSE(Overlay(i).activeSelf()) << i;
    EXPECT_EQ(Category(), "") << "the overlay takes the category line's place";
    EXPECT_FALSE(Shown(header().storeButton));
    Tap(*HowToPlay()->Find("Card/okayButton"));
    EXPECT_FALSE(HowToPlay()->activeSelf());

    Seconds(1);  // the level slides onto the screen; a finger taps what it can see
    Tap(*Overlay(0).Find("Bubble/Text"));  // the text, not the bubble behind it
    EXPECT_FALSE(Overlay(0).activeSelf()) << "the whole overlay goes";
    EXPECT_TRUE(Overlay(0).Find("Bubble")->activeSelf()) << "its parts stay as they were";
}

TEST_F(TutorialTest, TheStoreTutorialComesOnceToABrokePlayerAndKeepsTheCategory) {
    // The hints pack offer ran out long ago; 99 coins and no hint of any kind.
    Start({{"level", 16}, {"coins", 99}, {"limited_purchase_start_date", 1000}});
    Tap(*app->scene().mainMenu->playButton);
    Seconds(1.5);
    EXPECT_TRUE(Overlay(5).activeSelf());
    EXPECT_NE(Category(), "");
    EXPECT_EQ(store().GetInt("shop_tutorial_displayed"), 1);
    c().LoadLevel();
    EXPECT_FALSE(Overlay(5).activeSelf()) << "once per install";
}

}  // namespace
}  // namespace quorvel
