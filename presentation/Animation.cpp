/*
 * Moves one property of a scene object from a start value to an end value over time. Each
 * UpdateAnimation adds the frame time, uses up any delay, has Progress turn the elapsed time into
 * a fraction and writes the blended value back. The target is looked up anew on each update, and
 * the animation counts as complete once it is gone. The update only raises animationComplete and
 * does not call animDelegate itself.
 */
#include "presentation/Animation.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/Transform.h"

namespace quorvel {

namespace {

constexpr float kPi = 3.1415927f;
// Delays this short are rounding noise from callers' sums, not a wait.
constexpr float kNoDelay = 0.0001f;

// Maps 0 to 0, 0.5 to 0.5 and 1 to 1, then falls back to 0 at 2, which is what brings an eased
// pulse back to its start.
float CosineEase(float u) {
    return (1.0f - std::cos(kPi * u)) / 2.0f;
}

}  // namespace

Animation::Animation(Transform* transform, AnimationType type, Vec3 from, Vec3 to, float duration_,
                     float delay_, bool repeat_, AnimationTiming timing_, AnimDelegate callback)
    : animDelegate(std::move(callback)),
      objectTransform(transform ? &transform->object() : nullptr),
      animationType(type),
      timing(timing_),
      fromVector(from),
      toVector(to),
      duration(duration_),
      delay(delay_),
      repeat(repeat_) {}

Transform* Animation::transform() const {
    SceneObject* object = objectTransform.Get();
    return object ? &object->transform : nullptr;
}

Vec3 Animation::ReadProperty(const Transform& t, AnimationType type) {
    switch (type) {
        case AnimationType::ScaleTo:
            return t.localScale;
        case AnimationType::MoveBy:
        case AnimationType::MoveTo:
            return t.position();
        case AnimationType::MoveLocalPosTo:
            return t.localPosition;
        case AnimationType::Pulse:
            // A pulse starts from scale one whatever the current scale is, so a delayed pulse does
            // not adopt a half-finished scale as its base.
            return Vec3::One();
        case AnimationType::RotateBy:
            return t.eulerAngles();
    }
    return {};
}

void Animation::WriteProperty(Transform& t, AnimationType type, Vec3 value) {
    switch (type) {
        case AnimationType::ScaleTo:
        case AnimationType::Pulse:
            t.localScale = value;
            break;
        case AnimationType::MoveBy:
        case AnimationType::MoveTo:
            t.SetPosition(value);
            break;
        case AnimationType::MoveLocalPosTo:
            t.localPosition = value;
            break;
        case AnimationType::RotateBy:
            t.SetEulerAngles(value);
            break;
    }
}

float Animation::Progress(AnimationType type, AnimationTiming timing, float e, float D) {
    float u;
    if (D > 0) {
        u = e / D;
        if (type == AnimationType::Pulse) u = 2.0f * e / D;
    } else {
        // No length to divide by: evaluate the end of a run (as e = D in the second half).
        u = type == AnimationType::Pulse ? 2.0f : 1.0f;
        e = 1;
        D = 1;
    }
    const float half = D / 2;
    const bool easeFirstHalf =
        timing == AnimationTiming::EaseIn || timing == AnimationTiming::EaseInOut;
    const bool easeSecondHalf =
        timing == AnimationTiming::EaseOut || timing == AnimationTiming::EaseInOut;
    // Easing can apply to just one half without a jump, since curve and straight line meet at the
    // midpoint. With EaseIn, D = 2 and e = 0.5, u goes from 0.25 to about 0.15; at e = 1.5 it
    // stays 0.75.
    if ((e < half && easeFirstHalf) || (e > half && easeSecondHalf)) u = CosineEase(u);
    return std::clamp(u, 0.0f, 1.0f);
}

bool Animation::CheckForDelay(Transform& t) {
    if (delay <= kNoDelay) return false;
    if (delay > elapsedDuration) return true;
    // Time beyond the delay counts towards the run: a delay of 0.5 reached at 0.52 starts the run
    // at 0.02. Zeroing the delay makes this happen once, so repeats do not wait again.
    elapsedDuration -= delay;
    delay = 0;
    // A delayed run starts from wherever the property is now, not where it was when queued.
    const Vec3 now = ReadProperty(t, animationType);
    // Keeps the distance while moving the start: from 0 to 100, found at 30, becomes 30 to 130. It
    // has to come before fromVector is overwritten.
    if (animationType == AnimationType::MoveBy) toVector = now + (toVector - fromVector);
    fromVector = now;
    return false;
}

void Animation::UpdateAnimation(float dt) {
    Transform* t = transform();
    if (!t) {
        animationComplete = true;
        return;
    }
    // A negative delay must not lower the cap below the run's length, or the run never ends.
    elapsedDuration = std::min(elapsedDuration + dt, duration + std::max(delay, 0.0f));
    // While waiting, nothing is written, so other code may still move the object.
    if (CheckForDelay(*t)) return;

    const float e = elapsedDuration;
    const float D = duration;
    animationComplete = e >= D;
    const float u = Progress(animationType, timing, e, D);
    WriteProperty(*t, animationType, fromVector + (toVector - fromVector) * u);

    if (animationComplete && repeat) {
        // A repeated rotation goes on from the angle reached, by the same step; the other types
        // replay from their original start.
        if (animationType == AnimationType::RotateBy) {
            const Vec3 now = t->eulerAngles();
            toVector = now + (toVector - fromVector);
            fromVector = now;
        }
        // Cleared again, so a repeating animation does not report itself complete after each run.
        animationComplete = false;
        // The clamp above makes each repeated run restart at exactly 0.
        elapsedDuration -= std::max(D, 0.0f);
    }
}

}  // namespace quorvel
