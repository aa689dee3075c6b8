/*
 * Checks that showing and hiding the cross-promotion slot is announced once per real change, and
 * which slot the static calls act on when several exist. Handlers registered in SetUp append to
 * one list of calls, so the tests compare order as well as count. The last test plays the whole
 * game instead, and follows the card from the level-complete screen appearing to its closing.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "monetisation/AdManager.h"
#include "monetisation/CrossPromoSlot.h"
#include "platform/FrameLoop.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "presentation/SceneRoot.h"
#include "tests/screens/StartupGame.h"

namespace quorvel {
namespace {

class CrossPromoSlotTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root = SceneObject::CreateRoot("root");
        SceneRoot::Set(*root);
        // The handlers are registered on the class, not on a slot, and they capture this fixture.
        // TearDown must remove them by token, or a later test would call into a destroyed object.
        tokens.push_back(CrossPromoSlot::AddShownHandler([this] { calls.push_back("shown"); }));
        tokens.push_back(CrossPromoSlot::AddHiddenHandler([this] { calls.push_back("hidden"); }));
    }
    void TearDown() override {
        for (int t : tokens) CrossPromoSlot::RemoveHandler(t);
        // The loop was built on a reference to root, so it goes first.
        loop.reset();
        root.reset();
    }
    CrossPromoSlot& Slot(SceneObject& parent, const char* name) {
        SceneObject& o = SceneObject::Create(name, parent);
        // The image gives the first test something to look at: the slot is expected to switch it
        // off.
        o.AddComponent<Image>();
        return o.AddComponent<CrossPromoSlot>();
    }
    void Frame() {
        // The loop is made on the first frame, by which time the tests have already put their
        // slots in the scene.
        if (!loop) loop = std::make_unique<FrameLoop>(*root);
        loop->Tick(1 / 60.f, {}, nullptr);
    }

    std::shared_ptr<SceneObject> root;
    std::unique_ptr<FrameLoop> loop;
    std::vector<int> tokens;
    std::vector<std::string> calls;
};

TEST_F(CrossPromoSlotTest, ShownAndHiddenAreAnnouncedOncePerChange) {
    CrossPromoSlot& slot = Slot(*root, "slot");
    Frame();
    EXPECT_FALSE(slot.object().GetComponent<Image>()->enabled) << "nothing of the slot is drawn";
    CrossPromoSlot::Hide();
    EXPECT_TRUE(calls.empty()) << "hiding what is not shown says nothing";
    CrossPromoSlot::Show();
    // A second show with a different placement is still the same shown state, so it adds no call.
    CrossPromoSlot::Show(0.1f, 0.2f, 0.3f, 0.4f, 90);
    EXPECT_TRUE(CrossPromoSlot::Active());
    CrossPromoSlot::Hide();
    CrossPromoSlot::Hide();
    EXPECT_FALSE(CrossPromoSlot::Active());
    EXPECT_FALSE(slot.object().activeSelf());
    CrossPromoSlot::Show();
    EXPECT_TRUE(slot.object().activeSelf()) << "showing activates the slot again";
    EXPECT_EQ(calls, (std::vector<std::string>{"shown", "hidden", "shown"}));
}

TEST_F(CrossPromoSlotTest, UnderAHiddenParentItWarnsAndStaysInactive) {
    SceneObject& parent = SceneObject::Create("parent", *root);
    CrossPromoSlot& slot = Slot(parent, "slot");
    Frame();
    parent.SetActive(false);
    // Both the parent and the slot are switched off, so Show can repair the slot's own flag but
    // not the hierarchy. It therefore counts as not shown, and no handler runs.
    slot.object().SetActive(false);
    Log::ClearCaptured();
    CrossPromoSlot::Show();
    EXPECT_TRUE(slot.object().activeSelf()) << "its own object is switched on";
    EXPECT_FALSE(CrossPromoSlot::Active());
    EXPECT_NE(Log::Captured().find("not active in the hierarchy"), std::string::npos);
    EXPECT_TRUE(calls.empty());
}

TEST_F(CrossPromoSlotTest, TheNewestEnabledSlotIsCurrentAndHidesTheOldOne) {
    CrossPromoSlot& first = Slot(*root, "first");
    CrossPromoSlot& second = Slot(*root, "second");
    Frame();
    CrossPromoSlot::Show();
    EXPECT_TRUE(second.shown()) << "the newest made is current";
    first.object().SetActive(false);
    // Switching off and on makes the first slot the newest enabled one. It takes over as current
    // but does not inherit the shown state, so the calls end with hidden.
    first.object().SetActive(true);
    EXPECT_FALSE(second.shown()) << "enabling another hides the current one";
    EXPECT_EQ(CrossPromoSlot::Singleton(), &first);
    first.object().Destroy();
    // With the current slot destroyed, the lookup falls back to the one left in the scene, without
    // announcing anything.
    EXPECT_EQ(CrossPromoSlot::Singleton(), &second) << "found again in the scene";
    EXPECT_EQ(calls, (std::vector<std::string>{"shown", "hidden"}));
}

// An empty subclass gives these tests a suite name of their own on top of the start-up fixture.
class CrossPromoGame : public StartupGame {};

TEST_F(CrossPromoGame, TheLevelCompleteScreenShowsTheStandInWhileItIsUp) {
    Start({{"level", 2}});
    SceneObject* card = app->scene().crossPromo->object().FindDeep("crossPromoCard");
    ASSERT_TRUE(card);
    EXPECT_FALSE(Shown(card));
    // The real ads manager's hooks, not the fixture's fake.
    panel().bannerAdManager = app->scene().adManager;
    SolveAndShowPanel();
    EXPECT_TRUE(Shown(card));
    EXPECT_TRUE(CrossPromoSlot::Active());
    // The button cannot be tapped until it has appeared, and the second wait gives the panel time
    // to close.
    Seconds(5);  // the way on appears late
    Tap(*panel().noThanksButton);
    Seconds(3);
    EXPECT_FALSE(panel().object().activeSelf());
    EXPECT_FALSE(Shown(card));
    EXPECT_EQ(Events("crosspromo"), (std::vector<std::string>{"shown", "hidden"}));
}

}  // namespace
}  // namespace quorvel
