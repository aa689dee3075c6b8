/*
 * Runs the coin and hint effects in simulated time and checks when items land, where they fly and
 * when the whole effect completes. The fixture builds a source and a target image under a scene
 * root and steps a FrameLoop by hand, so no real time passes. Effects report through two
 * callbacks, one per landed item and one at the end, and the tests store the times at which these
 * run. Time, Platform and the scene root are shared state that is set up before an effect starts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/FrameLoop.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/Random.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "presentation/Effects.h"
#include "presentation/SceneRoot.h"
#include "presentation/TransformExtension.h"

namespace quorvel {
namespace {

// Callbacks run on whole frames, so a time may be off by up to one frame, which is the tolerance
// used below.
constexpr double kFrame = 1.0 / 60.0;

// A source icon low on the canvas and a target counter high up, in a scene run by the frame
// loop at 60 frames a second.
class EffectsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetQuiet(true);
        Time::Reset();
        Platform::Get().random = &random;
        root = SceneObject::CreateRoot("Root");
        SceneRoot::Set(*root);
        SceneObject& panel = SceneObject::Create("Panel", *root);
        source = &SceneObject::Create("Source", panel).AddComponent<Image>();
        source->transform().localPosition = {540, 600, 0};
        SceneObject& header = SceneObject::Create("Header", *root);
        header.transform.localPosition = {0, 1800, 0};
        target = &SceneObject::Create("CoinIcon", header).AddComponent<Image>();
        target->sprite = "ui/coin.svg";
        target->transform().localPosition = {150, 0, 0};
        target->transform().size = {64, 64};
        loop = std::make_unique<FrameLoop>(*root);
    }
    void TearDown() override {
        root->Destroy();
        root.reset();
        // Platform still points at the fixture's random generator, so it is put back to its
        // defaults before the fixture goes away.
        Platform::Get() = Platform{};
        Time::Reset();
    }
    void RunFor(double seconds) {
        // Rounding keeps the number of ticks right when the division falls just short of a whole
        // number: 3.5 s is 210 ticks and 0.45 s is 27.
        for (long i = 0, n = std::lround(seconds / kFrame); i < n; ++i)
            loop->Tick(1 / 60.f, {}, nullptr);
    }
    // Counts direct children only. Destroyed objects can remain in the list for a while, so they
    // are skipped.
    size_t ItemsUnder(const SceneObject& o) const {
        size_t n = 0;
        for (const auto& child : o.children())
            if (!child->destroyed() && child->name == "EffectItem") ++n;
        return n;
    }

    // The fixed seed makes the scatter of the items the same on each run.
    Random random{3};
    std::shared_ptr<SceneObject> root;
    Image* source = nullptr;
    Image* target = nullptr;
    std::unique_ptr<FrameLoop> loop;
    std::vector<double> landed;
    std::vector<double> completed;
};

TEST_F(EffectsTest, CoinsLandOneByOneOverASecondAndTheEffectEndsAtThreeSeconds) {
    struct Case {
        int coins;
        // The launches are spread over one second, so the last coin lands at 0.54 + (coins - 1) /
        // coins + 0.6. That is 1.14 s for one coin and 2.09 s for 20.
        double lastLanding;
    } cases[] = {{20, 0.54 + 19.0 / 20 + 0.6}, {1, 1.14}, {120, 0.54 + 119.0 / 120 + 0.6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coins);
        landed.clear();
        completed.clear();
        // The clock runs on from case to case, so times are taken relative to this start.
        const double start = Time::time;
        Effects::DoCoinEffect(
            *source, *target, c.coins, [&] { landed.push_back(Time::time - start); },
            [&] { completed.push_back(Time::time - start); });
        // Checked before the first tick: the coins are all created at once, and only their flights
        // are staggered.
        EXPECT_EQ(ItemsUnder(target->object()), static_cast<size_t>(c.coins))
            << "children of the target";
        RunFor(3.5);
        ASSERT_EQ(landed.size(), static_cast<size_t>(c.coins)) << "one credit per coin";
        EXPECT_NEAR(landed.front(), 1.14, kFrame + 1e-6);
        EXPECT_NEAR(landed.back(), c.lastLanding, kFrame + 1e-6);
        // Equal times are allowed because 120 coins in one second at 60 frames means that several
        // land on the same frame.
        for (size_t i = 1; i < landed.size(); ++i) EXPECT_LE(landed[i - 1], landed[i]);
        ASSERT_EQ(completed.size(), 1u);
        EXPECT_NEAR(completed[0], 3.0, kFrame + 1e-6);
        EXPECT_EQ(ItemsUnder(target->object()), 0u) << "every item is destroyed";
        EXPECT_EQ(Effects::Instance().itemsInFlight(), 0u);
    }
}

TEST_F(EffectsTest, CoinsTakeTheTargetPictureStartAtTheSourceAndIgnoreTaps) {
    Effects::DoCoinEffect(*source, *target, 3, {}, {});
    for (const auto& child : target->object().children()) {
        const Image* picture = child->GetComponent<Image>();
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->sprite, "ui/coin.svg");
        EXPECT_FALSE(picture->raycastTarget);
        EXPECT_EQ(child->transform.size, target->transform().size);
        Vec3 at = child->transform.position();
        // The coins are children of the target but have to appear over the source, so the position
        // in the scene is compared and not the local one.
        EXPECT_NEAR(at.x, 540, 1e-3);
        EXPECT_NEAR(at.y, 600, 1e-3);
    }
    // Ends well before the first landing at 1.14 s, so the coins are still there to inspect and
    // the empty landing callback is not reached.
    RunFor(0.45);  // sprung out, shrunk to half size
    for (const auto& child : target->object().children()) {
        Vec3 at = child->transform.position();
        // Coins scatter up to 90 across and 180 up or down from the source; the extra 0.01 allows
        // for float rounding.
        EXPECT_LE(std::abs(at.x - 540), 90.01f);
        EXPECT_LE(std::abs(at.y - 600), 180.01f);
        EXPECT_NEAR(child->transform.localScale.x, 0.5f, 1e-4);
    }
}

TEST_F(EffectsTest, CoinsFlyToWhereTheTargetWasWhenTheEffectStarted) {
    const Vec3 before = target->transform().position();
    std::vector<Vec3> arrivals;
    Effects::DoCoinEffect(*source, *target, 1,
                          [&] {
                              // Reads the coin from inside the landing callback, which works only
                              // because the coin is not yet destroyed at that moment.
                              for (const auto& child : target->object().children())
                                  if (!child->destroyed())
                                      arrivals.push_back(child->transform.position());
                          },
                          {});
    RunFor(0.2);
    // The coin hangs under the moving header too, so without a correction it would land 300 lower
    // than the place noted in before.
    target->object().parent()->transform.localPosition.y -= 300;  // the header slides away
    RunFor(1.5);
    ASSERT_EQ(arrivals.size(), 1u);
    EXPECT_NEAR(arrivals[0].x, before.x, 1e-3);
    EXPECT_NEAR(arrivals[0].y, before.y, 1e-3);
}

TEST_F(EffectsTest, HintIconsFlyBesideTheTargetAndEndSoonerForFewItems) {
    struct Case {
        int hints;
        // Each further hint adds 0.04 s, and the effect ends 0.9 s after the last landing: three
        // hints land by 1.22 s and end at 2.12 s.
        double lastLanding, end;
    } cases[] = {{1, 1.14, 2.04}, {3, 1.14 + 0.08, 2.12}};
    // Hint items hang under the parent of the target, so both places are counted to tell them from
    // coins.
    SceneObject& popout = *target->object().parent();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hints);
        landed.clear();
        completed.clear();
        const double start = Time::time;
        Effects::DoHintEffect(
            *source, *target, c.hints, [&] { landed.push_back(Time::time - start); },
            [&] { completed.push_back(Time::time - start); });
        EXPECT_EQ(ItemsUnder(popout), static_cast<size_t>(c.hints)) << "siblings of the target";
        EXPECT_EQ(ItemsUnder(target->object()), 0u);
        RunFor(2.5);
        ASSERT_EQ(landed.size(), static_cast<size_t>(c.hints));
        EXPECT_NEAR(landed.back(), c.lastLanding, kFrame + 1e-6);
        ASSERT_EQ(completed.size(), 1u);
        EXPECT_NEAR(completed[0], c.end, kFrame + 1e-6);
        EXPECT_EQ(ItemsUnder(popout), 0u);
    }
}

TEST_F(EffectsTest, AnEmptyEffectFliesNothingButStillCompletes) {
    Effects::DoCoinEffect(
        *source, *target, 0, [&] { landed.push_back(Time::time); },
        [&] { completed.push_back(Time::time); });
    Effects::DoHintEffect(
        *source, *target, 0, [&] { landed.push_back(Time::time); },
        [&] { completed.push_back(Time::time); });
    EXPECT_EQ(target->object().childCount(), 0u);
    RunFor(3.5);
    EXPECT_TRUE(landed.empty());
    // The list is in order of completion, so the hint effect comes first although it was started
    // second.
    ASSERT_EQ(completed.size(), 2u);
    EXPECT_NEAR(completed[0], 2.0, kFrame + 1e-6) << "the hint effect's own length";
    EXPECT_NEAR(completed[1], 3.0, kFrame + 1e-6);
}

TEST_F(EffectsTest, ADestroyedTargetStillCreditsEveryCoinAtOnce) {
    Effects::DoCoinEffect(
        *source, *target, 5, [&] { landed.push_back(Time::time); },
        [&] { completed.push_back(Time::time); });
    // No coin has landed after 0.3 s, so all five credits are still owed when the target goes.
    RunFor(0.3);
    target->object().Destroy();  // its flying coins go with it
    const double gone = Time::time;
    // Together with the 0.3 s before, this passes the 3 s mark at which the coin effect completes.
    RunFor(3.2);
    ASSERT_EQ(landed.size(), 5u) << "a reward is never lost with its picture";
    // The credits all come on the first frame after the destruction and do not wait for their
    // planned landing times.
    for (double t : landed) EXPECT_NEAR(t, gone + kFrame, 1e-6);
    EXPECT_EQ(completed.size(), 1u) << "the completion belongs to the effects object";
    EXPECT_EQ(Effects::Instance().itemsInFlight(), 0u);
}

}  // namespace
}  // namespace quorvel
