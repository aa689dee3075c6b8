/*
 * Checks the tween engine, which keeps a list of animations, advances each by the time given to
 * Step, writes the animated property and calls back on completion. Tests queue animations through
 * the helper functions or Add, then step by chosen amounts so that the expected values can be
 * worked out by hand. The engine is created on first use under the scene root registered with
 * SetSceneRoot, and it goes away with that root, so every test starts with an empty list. The
 * final test runs it through a real FrameLoop to check its place in the frame and its clock.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/FrameLoop.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "presentation/Animations.h"
#include "presentation/TransformExtension.h"

namespace quorvel {
namespace {

using Type = Animation::AnimationType;
using Timing = Animation::AnimationTiming;

// Absorbs float rounding over a few steps. Checks with larger values or less exact step times
// write out a looser bound.
constexpr float kEps = 1e-4f;

// A fresh scene per test; the previous scene's engine goes with its root.
class AnimationsTest : public ::testing::Test {
  protected:
    // The root has to be registered before anything asks for the engine. The captured log is
    // cleared because some tests search it for the engine's creation message, and Time is reset
    // because its scale is global.
    void SetUp() override {
        Log::SetQuiet(true);
        Log::ClearCaptured();
        Time::Reset();
        root = SceneObject::CreateRoot("Root");
        Animations::SetSceneRoot(*root);
        object = &SceneObject::Create("Object", *root);
    }
    // Dropping the root takes the engine with it, and resetting Time keeps a changed time scale
    // from leaking into the next test.
    void TearDown() override {
        root.reset();
        Time::Reset();
    }

    // This creates the engine if there is none, so a test that checks for its absence has to use
    // Existing instead.
    Animations& engine() { return Animations::Instance(); }
    void Step(float dt) { engine().Step(dt); }
    Transform& t() { return object->transform; }

    std::shared_ptr<SceneObject> root;
    SceneObject* object = nullptr;
};

TEST_F(AnimationsTest, InstanceIsCreatedOnceAsASceneObjectThatStepsLate) {
    EXPECT_EQ(Animations::Existing(), nullptr);
    Animations& first = Animations::Instance();
    EXPECT_EQ(&first, &Animations::Instance());
    SceneObject* holder = root->Find("Animations");
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->GetComponent<Animations>(), &first);
    // An order above zero places the engine after behaviours that keep an order of 0, so its
    // writes land last in the frame.
    EXPECT_GT(first.executionOrder, 0);
    EXPECT_TRUE(first.animationList.empty());

    const std::string& log = Log::Captured();
    const auto at = log.find("AWAKE");
    ASSERT_NE(at, std::string::npos);
    // Searching again from just past the first match proves that the message was logged once.
    EXPECT_EQ(log.find("AWAKE", at + 1), std::string::npos) << "created twice";
}

TEST_F(AnimationsTest, AnEngineGoneWithItsSceneIsMadeAgainInTheNewOne) {
    Animations::Instance();
    root.reset();
    // Existing must turn null with the scene rather than keep pointing at the destroyed engine;
    // that is what lets Instance build a new one under Root2.
    EXPECT_EQ(Animations::Existing(), nullptr);

    root = SceneObject::CreateRoot("Root2");
    Animations::SetSceneRoot(*root);
    Animations& engine = Animations::Instance();
    EXPECT_EQ(&engine.object(), root->Find("Animations"));
}

// Progress of a 0 -> 100 local move of 1 s, stepped once to the given moment.
struct TimingCase {
    Timing timing;
    float at;
    float expected;
};

// EaseIn is a cosine in the first half and linear in the second, EaseOut is the reverse, and
// EaseInOut is a cosine throughout. All pass through 50 at half time, so the halves join without a
// jump. At a quarter, the cosine gives (1 - 0.7071) / 2 = 0.1464, or 14.64 where linear gives 25.
TEST_F(AnimationsTest, TimingsFollowLinearOrCosinePerHalfAndMeetAtHalfTime) {
    const float cosQuarter = (1 - std::cos(3.1415927f * 0.25f)) / 2;        // 0.1464
    const float cosThreeQuarters = (1 - std::cos(3.1415927f * 0.75f)) / 2;  // 0.8536
    const TimingCase cases[] = {
        {Timing::Linear, 0.25f, 25},
        {Timing::Linear, 0.5f, 50},
        {Timing::Linear, 0.75f, 75},
        {Timing::EaseIn, 0.25f, 100 * cosQuarter},
        {Timing::EaseIn, 0.5f, 50},
        {Timing::EaseIn, 0.75f, 75},
        {Timing::EaseOut, 0.25f, 25},
        {Timing::EaseOut, 0.5f, 50},
        {Timing::EaseOut, 0.75f, 100 * cosThreeQuarters},
        {Timing::EaseInOut, 0.25f, 100 * cosQuarter},
        {Timing::EaseInOut, 0.5f, 50},
        {Timing::EaseInOut, 0.75f, 100 * cosThreeQuarters},
        {Timing::EaseInOut, 1.0f, 100},
        {Timing::EaseIn, 1.0f, 100},
    };
    for (const TimingCase& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "timing " << static_cast<int>(c.timing) << " at " << c.at);
        t().localPosition = {0, 0, 0};
        MoveLocalPosTo(t(), {100, 0, 0}, 1.0f, 0, c.timing);
        Step(c.at);
        EXPECT_NEAR(t().localPosition.x, c.expected, kEps);
        // Cases stopped part way leave their move in the list, and it would go on writing the same
        // position during the next case.
        RemoveAllAnimations(t());
    }
}

TEST_F(AnimationsTest, EachTypeWritesItsOwnProperty) {
    // A moved, turned parent separates world from local values.
    SceneObject& parent = SceneObject::Create("Parent", *root);
    parent.transform.localPosition = {100, 50, 0};
    parent.transform.localEulerAngles = {0, 0, 30};
    SceneObject& child = SceneObject::Create("Child", parent);
    Transform& c = child.transform;

    // The target is in world space, so it has to come out right through the parent's offset and
    // its 30 degree turn. Each animation here is stepped to its end before the next one is queued,
    // so they never overlap.
    Animations::MoveTo(c, {300, 200, 0}, 1, 0, Timing::Linear, {});
    Step(1);
    EXPECT_NEAR(c.position().x, 300, 1e-3f);
    EXPECT_NEAR(c.position().y, 200, 1e-3f);

    Animations::MoveLocalPosTo(c, {7, 8, 0}, 1, 0, Timing::Linear, {});
    Step(1);
    EXPECT_EQ(c.localPosition, Vec3(7, 8, 0));

    Animations::RotateBy(c, {0, 0, 45}, 1, 0, false, Timing::Linear, {});
    Step(1);
    // The child starts unturned, so the parent's 30 plus the 45 of the animation gives 75 in the
    // world and 45 locally.
    EXPECT_NEAR(c.eulerAngles().z, 75, kEps);
    EXPECT_NEAR(c.localEulerAngles.z, 45, kEps);

    Animations::ScaleTo(c, {2, 3, 1}, 1, 0, Timing::Linear, {});
    Step(1);
    EXPECT_EQ(c.localScale, Vec3(2, 3, 1));
    EXPECT_EQ(c.localPosition, Vec3(7, 8, 0)) << "a scale must not move the object";
}

// One pulse covers the way out and the way back: with a target of 2 over 1 s the scale is 1.5, 2,
// 1.5 and 1 at the four quarters. The callback comes at the very end, not at the peak.
TEST_F(AnimationsTest, PulseSwellsToTheTargetAtHalfTimeAndComesBack) {
    int calls = 0;
    Pulse(t(), {2, 2, 2}, 1.0f, 0, false, [&] { ++calls; });
    Step(0.25f);
    EXPECT_NEAR(t().localScale.x, 1.5f, kEps);
    Step(0.25f);
    EXPECT_NEAR(t().localScale.x, 2.0f, kEps);
    Step(0.25f);
    EXPECT_NEAR(t().localScale.y, 1.5f, kEps);
    EXPECT_EQ(calls, 0);
    Step(0.25f);
    EXPECT_NEAR(t().localScale.z, 1.0f, kEps);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(engine().animationList.empty());
}

TEST_F(AnimationsTest, PulseAlwaysStartsFromNaturalSizeEvenAfterADelay) {
    t().localScale = {5, 5, 5};
    Pulse(t(), {3, 3, 3}, 1.0f, 0.5f);
    Step(0.5f);  // the delay ends; a pulse does not take the current scale
    // Half of the run after the delay, which is the moment of the peak.
    Step(0.5f);
    EXPECT_NEAR(t().localScale.x, 3.0f, kEps);
}

TEST_F(AnimationsTest, ADelayedRunStartsFromThePropertyWhenTheDelayEnds) {
    ScaleTo(t(), {2, 2, 2}, 1.0f, 0.5f);
    Step(0.25f);
    EXPECT_EQ(t().localScale, Vec3::One()) << "nothing is written while waiting";
    t().localScale = {3, 3, 3};
    Step(0.25f);  // delay consumed; the run starts at 3
    EXPECT_NEAR(t().localScale.x, 3.0f, kEps);
    Step(0.5f);
    // Halfway from 3 to 2. A start value taken at the call would have been 1 and would give 1.5
    // here.
    EXPECT_NEAR(t().localScale.x, 2.5f, kEps);
}

TEST_F(AnimationsTest, TimeLeftOverFromTheDelayCountsTowardsTheRun) {
    MoveLocalPosTo(t(), {100, 0, 0}, 1.0f, 0.5f);
    // 0.5 s goes to the delay and the remaining 0.25 s is a quarter of the run.
    Step(0.75f);
    EXPECT_NEAR(t().localPosition.x, 25, kEps);
}

// The offset is turned into a fixed target of (100, 0, 0) at the call, which is why the entry is
// stored as a MoveTo. The start is still read when the delay ends, so the path runs from (50, 50)
// through (75, 25) to (100, 0), not to (150, 50).
TEST_F(AnimationsTest, MoveByWithADelayGoesToThePointComputedAtTheCall) {
    t().localPosition = {0, 0, 0};
    MoveBy(t(), {100, 0, 0}, 1.0f, 0.5f);
    ASSERT_EQ(engine().animationList.size(), 1u);
    EXPECT_EQ(engine().animationList[0].animationType, Type::MoveTo);

    t().localPosition = {50, 50, 0};  // moved by something else while waiting
    Step(0.5f);
    Step(0.5f);
    EXPECT_NEAR(t().localPosition.x, 75, kEps);
    EXPECT_NEAR(t().localPosition.y, 25, kEps);
    Step(0.5f);
    EXPECT_NEAR(t().localPosition.x, 100, kEps);
    EXPECT_NEAR(t().localPosition.y, 0, kEps);
}

// A MoveBy entry added directly keeps its offset, which is applied to the position found when the
// delay ends: (50, 50) plus (100, 0) ends at (150, 50).
TEST_F(AnimationsTest, AHandBuiltMoveByKeepsItsOffsetFromWhereTheDelayEnds) {
    engine().Add(Animation(&t(), Type::MoveBy, {0, 0, 0}, {100, 0, 0}, 1.0f, 0.5f, false,
                           Timing::Linear, {}));
    t().localPosition = {50, 50, 0};
    Step(0.5f);
    Step(1.0f);
    EXPECT_NEAR(t().localPosition.x, 150, kEps);
    EXPECT_NEAR(t().localPosition.y, 50, kEps);
}

// A delay of 0.0001 is skipped outright, so 0.5 s is exactly half the run. The 0.001 delay is
// real: after 0.0005 it is half used and nothing has been written.
TEST_F(AnimationsTest, ADelayOfAtMostATenThousandthIsNoDelay) {
    MoveLocalPosTo(t(), {100, 0, 0}, 1.0f, 0.0001f);
    Step(0.5f);
    EXPECT_FLOAT_EQ(t().localPosition.x, 50) << "a consumed delay would leave 49.99";

    t().localPosition = {0, 0, 0};
    RemoveAllAnimations(t());
    MoveLocalPosTo(t(), {100, 0, 0}, 1.0f, 0.001f);
    Step(0.0005f);
    EXPECT_EQ(t().localPosition.x, 0) << "a real delay, however short, waits";
}

// The step of 1.3 s ends the first run at 90 and drops the extra 0.3 s, so the next 0.5 s reaches
// 135; carrying it over would give 162. Each run starts from the angle the last one reached, so
// the turns add up.
TEST_F(AnimationsTest, ARepeatedRunRestartsAtExactlyZero) {
    int calls = 0;
    RotateBy(t(), {0, 0, 90}, 1.0f, 0, true, Timing::Linear, [&] { ++calls; });
    Step(1.3f);  // overshoot is dropped, not carried into the next run
    EXPECT_NEAR(t().localEulerAngles.z, 90, kEps);
    Step(0.5f);
    EXPECT_NEAR(t().localEulerAngles.z, 135, kEps);
    Step(0.5f);
    EXPECT_NEAR(t().localEulerAngles.z, 180, kEps);
    Step(0.25f);
    EXPECT_NEAR(t().localEulerAngles.z, 202.5f, kEps);
    EXPECT_EQ(calls, 0) << "a repeating animation never completes";
    EXPECT_EQ(engine().animationList.size(), 1u);
}

TEST_F(AnimationsTest, ARepeatingPulseBeatsUntilRemoved) {
    Pulse(t(), {2, 2, 2}, 1.0f, 0, true);
    // Every beat has to come back to 1, so the size does not drift however long the pulse repeats.
    for (int beat = 0; beat < 3; ++beat) {
        Step(0.5f);
        EXPECT_NEAR(t().localScale.x, 2, kEps);
        Step(0.5f);
        EXPECT_NEAR(t().localScale.x, 1, kEps);
    }
    RemoveAllAnimations(t());
    EXPECT_TRUE(engine().animationList.empty());
}

// Both moves are stepped in list order and write the same property, first 50 and then -50, so the
// last write is what remains.
TEST_F(AnimationsTest, TheLaterOfTwoAnimationsOnOnePropertyWins) {
    MoveLocalPosTo(t(), {100, 0, 0}, 1.0f);
    MoveLocalPosTo(t(), {-100, 0, 0}, 1.0f);
    Step(0.5f);
    EXPECT_NEAR(t().localPosition.x, -50, kEps);
    EXPECT_EQ(engine().animationList.size(), 2u) << "neither replaces the other";
}

// The callback runs inside Step and its new entry joins the list being walked, so the same walk
// reaches it and gives it the full 0.5 s.
TEST_F(AnimationsTest, AnAnimationQueuedByACallbackStepsInTheSameFrame) {
    std::vector<std::string> order;
    ScaleTo(t(), {2, 2, 2}, 0.5f, 0, Timing::Linear, [&] {
        order.push_back("scaled");
        MoveLocalPosTo(t(), {100, 0, 0}, 1.0f, 0, Timing::Linear,
                       [&] { order.push_back("moved"); });
    });
    Step(0.5f);
    EXPECT_EQ(t().localScale, Vec3(2, 2, 2));
    EXPECT_NEAR(t().localPosition.x, 50, kEps) << "the new animation ran with this frame's time";
    Step(0.5f);
    EXPECT_EQ(order, (std::vector<std::string>{"scaled", "moved"}));
    EXPECT_TRUE(engine().animationList.empty());
}

TEST_F(AnimationsTest, ACallbackThatRemovesAnimationsKeepsTheWalkOnTrack) {
    SceneObject& other = SceneObject::Create("Other", *root);
    SceneObject& third = SceneObject::Create("Third", *root);
    int otherCalls = 0;
    // List: [other (running), object (completes), third (running)].
    MoveLocalPosTo(other.transform, {100, 0, 0}, 10.0f, 0, Timing::Linear, [&] { ++otherCalls; });
    // Removes an entry that lies before the one now completing, so the rest of the list shifts
    // down during the walk. An index that ignored this would skip the third entry for this frame.
    ScaleTo(t(), {2, 2, 2}, 0.5f, 0, Timing::Linear, [&] { RemoveAllAnimations(other.transform); });
    MoveLocalPosTo(third.transform, {100, 0, 0}, 1.0f);

    Step(0.5f);
    EXPECT_NEAR(third.transform.localPosition.x, 50, kEps) << "the element after must be stepped";
    ASSERT_EQ(engine().animationList.size(), 1u);
    EXPECT_EQ(engine().animationList[0].objectTransform.Get(), &third);
    EXPECT_EQ(otherCalls, 0) << "removed animations call nothing";
}

// The callback clears every animation of its own transform and then queues a new one, so the list
// both shrinks and grows under the walk. Later must be stepped exactly once and the removed move
// not at all.
TEST_F(AnimationsTest, ACallbackMayReplaceItsOwnTransformsAnimations) {
    SceneObject& later = SceneObject::Create("Later", *root);
    int calls = 0;
    ScaleTo(t(), {2, 2, 2}, 0.5f, 0, Timing::Linear, [&] {
        ++calls;
        RemoveAllAnimations(t());
        ScaleTo(t(), {4, 4, 4}, 1.0f);
    });
    MoveLocalPosTo(t(), {100, 0, 0}, 5.0f);              // removed by the callback
    MoveLocalPosTo(later.transform, {100, 0, 0}, 1.0f);  // must still run once

    Step(0.5f);
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(later.transform.localPosition.x, 50, kEps);
    // The end value 2 is written before the callback runs, so the new scale goes from 2 to 4 and
    // is halfway after this frame's 0.5 s.
    EXPECT_NEAR(t().localScale.x, 3, kEps);
    EXPECT_EQ(t().localPosition.x, 0) << "the removed move never stepped";
    EXPECT_EQ(engine().animationList.size(), 2u);
}

// Destruction ends an animation at the next step, whatever time it has left and even if it
// repeats. Its callback still runs, so a callback must not assume that the animated object is
// alive.
TEST_F(AnimationsTest, ADestroyedTransformEndsItsAnimationsWithoutWritingButCallsBack) {
    SceneObject& doomed = SceneObject::Create("Doomed", *root);
    doomed.transform.localPosition = {5, 5, 0};
    int calls = 0;
    MoveLocalPosTo(doomed.transform, {100, 0, 0}, 1.0f, 0, Timing::Linear, [&] { ++calls; });
    RotateBy(doomed.transform, {0, 0, 90}, 1.0f, 0, true, Timing::Linear, [&] { ++calls; });
    doomed.Destroy();  // its memory stays until the frame ends

    Step(0.5f);
    EXPECT_EQ(calls, 2) << "even a repeating one completes and calls back";
    EXPECT_EQ(doomed.transform.localPosition, Vec3(5, 5, 0));
    EXPECT_EQ(doomed.transform.localEulerAngles, Vec3(0, 0, 0));
    EXPECT_TRUE(engine().animationList.empty());
}

// A null transform is treated like a destroyed one: 0.01 s of a 1 s run is enough to complete it
// and call back.
TEST_F(AnimationsTest, AnAnimationWithNoTransformCompletesAndCallsBack) {
    int calls = 0;
    engine().Add(Animation(nullptr, Type::ScaleTo, {1, 1, 1}, {2, 2, 2}, 1.0f, 0, false,
                           Timing::Linear, [&] { ++calls; }));
    Step(0.01f);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(engine().animationList.empty());
}

// Removal with no engine present must leave it that way, so this checks both Existing and the log
// before anything else touches the engine.
TEST_F(AnimationsTest, RemoveAllAnimationsNeverCreatesTheEngineNorCallsBack) {
    RemoveAllAnimations(t());
    EXPECT_EQ(Animations::Existing(), nullptr);
    EXPECT_EQ(Log::Captured().find("AWAKE"), std::string::npos);

    SceneObject& other = SceneObject::Create("Other", *root);
    int calls = 0;
    ScaleTo(t(), {2, 2, 2}, 1.0f, 0, Timing::Linear, [&] { ++calls; });
    MoveTo(other.transform, {10, 10, 0}, 1.0f);
    PopIn(t(), 0.3f);
    RemoveAllAnimations(t());
    ASSERT_EQ(engine().animationList.size(), 1u);
    EXPECT_EQ(engine().animationList[0].objectTransform.Get(), &other);
    RemoveAllAnimations(t());  // nothing left of t: no change
    EXPECT_EQ(engine().animationList.size(), 1u);
    // Far longer than any of the queued durations, so a callback that had survived the removal
    // would have run by now.
    Step(2);
    EXPECT_EQ(calls, 0);
}

TEST_F(AnimationsTest, RemoveAllAnimationsAndScaleLeavesOneShortLinearScaleHome) {
    t().localScale = {0.2f, 0.2f, 0.2f};
    PopIn(t(), 1.0f);
    Pulse(t(), {3, 3, 3}, 1.0f, 0, true);
    RemoveAllAnimationsAndScale(t());
    ASSERT_EQ(engine().animationList.size(), 1u);
    const Animation& left = engine().animationList[0];
    EXPECT_EQ(left.animationType, Type::ScaleTo);
    EXPECT_EQ(left.timing, Timing::Linear);
    EXPECT_FLOAT_EQ(left.duration, 0.16f);
    EXPECT_EQ(left.toVector, Vec3::One());
    Step(0.08f);
    EXPECT_NEAR(t().localScale.x, 0.6f, kEps);
    Step(0.08f);
    EXPECT_NEAR(t().localScale.x, 1.0f, kEps);
}

// The first 84 percent of the duration, 0.252 s of 0.3, grows to 1.18 times the final size, and
// the remaining 0.048 s settles back. Halfway through the settle the scale is 1.09.
TEST_F(AnimationsTest, PopInOvershootsThenSettlesAndCallsBackOnce) {
    t().localScale = {0, 0, 0};
    int calls = 0;
    PopIn(t(), 0.3f, 0, 1, [&] { ++calls; });
    Step(0.252f);
    EXPECT_NEAR(t().localScale.x, 1.18f, kEps);
    EXPECT_EQ(calls, 0) << "the callback belongs to the second step";
    Step(0.024f);  // halfway through the settle
    EXPECT_NEAR(t().localScale.x, 1.09f, 1e-3f);
    Step(0.024f);
    // The float steps may add up to slightly less than the full duration, so a tiny extra step
    // makes sure the settle ends.
    Step(0.001f);
    EXPECT_NEAR(t().localScale.x, 1.0f, kEps);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(engine().animationList.empty());
}

TEST_F(AnimationsTest, PopInFromAFrameLoopOfSixtiethsReachesItsPeakAndRest) {
    t().localScale = {0, 0, 0};
    // The overshoot is relative to the final scale, so a target of 2 peaks at 2 * 1.18 = 2.36.
    // Delay and run take 0.4 s, or 24 frames, which the 40 frames below cover with room to spare.
    PopIn(t(), 0.3f, 0.1f, 2.0f);
    float peak = 0;
    for (int frame = 0; frame < 40; ++frame) {
        Step(1.0f / 60);
        peak = std::max(peak, t().localScale.x);
    }
    // The frame that ends the overshoot already runs a little of the settle.
    EXPECT_NEAR(peak, 2.36f, 0.01f);
    EXPECT_NEAR(t().localScale.x, 2.0f, kEps);
}

TEST_F(AnimationsTest, PopOutSwellsThenShrinksToNothing) {
    int calls = 0;
    PopOut(t(), 0.3f, 0, [&] { ++calls; });
    Step(0.048f);
    EXPECT_NEAR(t().localScale.x, 1.1f, kEps);
    Step(0.126f);
    EXPECT_NEAR(t().localScale.x, 0.55f, 1e-3f);
    // Longer than the time left, so the scale must stop at 0 instead of running below it.
    Step(0.2f);
    EXPECT_NEAR(t().localScale.x, 0, kEps);
    EXPECT_EQ(calls, 1);
}

TEST_F(AnimationsTest, ZeroOrNegativeDurationsCompleteAtOnceOnTheEndValue) {
    int calls = 0;
    ScaleTo(t(), {2, 2, 2}, 0, 0, Timing::EaseInOut, [&] { ++calls; });
    MoveLocalPosTo(t(), {30, 0, 0}, -1.0f, 0, Timing::Linear, [&] { ++calls; });
    Pulse(t(), {5, 5, 5}, 0);  // a pulse ends where it began
    // No time passes, yet all three entries must finish on their end values. The pulse comes after
    // the scale in the list, so its resting size of 1 replaces the 2 just written, and it has no
    // callback to count.
    Step(0);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(t().localPosition.x, 30);
    EXPECT_NEAR(t().localScale.x, 1, kEps);
    EXPECT_TRUE(engine().animationList.empty());

    ScaleTo(t(), {2, 2, 2}, 0);
    Step(1.0f / 60);
    EXPECT_EQ(t().localScale, Vec3(2, 2, 2));
}

// A negative delay gives no head start: after 0.5 s the move is at 50, not already at 100. The
// second step runs past the end and stops on the target.
TEST_F(AnimationsTest, ANegativeDelayIsNoDelayAndTheRunStillEnds) {
    int calls = 0;
    MoveLocalPosTo(t(), {100, 0, 0}, 1.0f, -0.5f, Timing::Linear, [&] { ++calls; });
    Step(0.5f);
    EXPECT_NEAR(t().localPosition.x, 50, kEps);
    Step(0.6f);
    EXPECT_NEAR(t().localPosition.x, 100, kEps);
    EXPECT_EQ(calls, 1);
}

// Writes the position every frame, as a screen's per-frame update might.
class Pinner : public Behaviour {
  public:
    void Update() override { transform().localPosition = {-1, -1, 0}; }
};

// In real time 0.25 s is a quarter of the run, so x is 25; the halved time scale would give 12.5.
// The start was taken at the call, before Pinner wrote -1, and y being 0 shows that the engine
// wrote after Pinner.
TEST_F(AnimationsTest, TheFrameLoopStepsTweensAfterUpdatesInRealTime) {
    object->AddComponent<Pinner>();
    Animations::Instance();
    FrameLoop loop(*root);
    MoveLocalPosTo(t(), {100, 0, 0}, 1.0f);
    Time::timeScale = 0.5f;  // the tweens ignore the game's slow motion
    loop.Tick(0.25f, {}, nullptr);
    EXPECT_NEAR(t().localPosition.x, 25, kEps);
    EXPECT_NEAR(t().localPosition.y, 0, kEps);
}

}  // namespace
}  // namespace quorvel
