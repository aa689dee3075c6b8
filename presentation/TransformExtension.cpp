/*
 * Passes a transform and its tween settings on to the Animations engine, mostly unchanged. The pop
 * effects are each built from two scale tweens queued together, the second delayed until the first
 * ends. The caller's callback goes with the second tween, so it marks the end of the whole effect.
 */
#include "presentation/TransformExtension.h"

#include <utility>

#include "presentation/Animations.h"

namespace quorvel {

void ScaleTo(Transform& t, Vec3 scaleVector, float duration, float delay, AnimationTiming timing,
             AnimDelegate animDelegate) {
    Animations::ScaleTo(t, scaleVector, duration, delay, timing, std::move(animDelegate));
}

void MoveTo(Transform& t, Vec3 toVector, float duration, float delay, AnimationTiming timing,
            AnimDelegate animDelegate) {
    Animations::MoveTo(t, toVector, duration, delay, timing, std::move(animDelegate));
}

void MoveLocalPosTo(Transform& t, Vec3 toVector, float duration, float delay,
                    AnimationTiming timing, AnimDelegate animDelegate) {
    Animations::MoveLocalPosTo(t, toVector, duration, delay, timing, std::move(animDelegate));
}

void MoveBy(Transform& t, Vec3 byVector, float duration, float delay, AnimationTiming timing,
            AnimDelegate animDelegate) {
    Animations::MoveBy(t, byVector, duration, delay, timing, std::move(animDelegate));
}

void RotateBy(Transform& t, Vec3 byVector, float duration, float delay, bool repeat,
              AnimationTiming timing, AnimDelegate animDelegate) {
    Animations::RotateBy(t, byVector, duration, delay, repeat, timing, std::move(animDelegate));
}

void Pulse(Transform& t, Vec3 scaleVector, float duration, float delay, bool repeat,
           AnimDelegate animDelegate) {
    // The timing is fixed here; callers cannot choose another.
    Animations::Pulse(t, scaleVector, duration, delay, repeat, AnimationTiming::EaseInOut,
                      std::move(animDelegate));
}

void PopIn(Transform& t, float duration, float delay, float toScale, AnimDelegate animDelegate) {
    const Vec3 settled = Vec3::One() * toScale;
    // With a duration of 0.5 and toScale 1, this grows to 1.18 in 0.42 s and the next tween
    // settles to 1 in the last 0.08 s. The two shares, 0.84 and 0.16, must add up to 1 for the
    // effect to last its duration.
    Animations::ScaleTo(t, settled * 1.18f, duration * 0.84f, delay, AnimationTiming::EaseOut, {});
    // Its delay ends as the overshoot finishes, so it starts from the overshoot.
    Animations::ScaleTo(t, settled, duration * 0.16f, delay + duration * 0.84f,
                        AnimationTiming::EaseInOut, std::move(animDelegate));
}

void PopOut(Transform& t, float duration, float delay, AnimDelegate animDelegate) {
    // The shares are reversed from PopIn: of 0.5 s, the swell takes 0.08 s and the shrink 0.42 s.
    // The second delay has to match the first tween's length, or the two would overlap or leave a
    // pause.
    Animations::ScaleTo(t, Vec3::One() * 1.1f, duration * 0.16f, delay, AnimationTiming::EaseOut,
                        {});
    Animations::ScaleTo(t, Vec3{0, 0, 0}, duration * 0.84f, delay + duration * 0.16f,
                        AnimationTiming::EaseInOut, std::move(animDelegate));
}

void RemoveAllAnimations(Transform& t) {
    Animations::RemoveAllAnimations(t);
}

void RemoveAllAnimationsAndScale(Transform& t) {
    // Removal comes first, or it would take away the tween queued next as well.
    RemoveAllAnimations(t);
    ScaleTo(t, Vec3::One(), 0.16f, 0, AnimationTiming::Linear, {});
}

}  // namespace quorvel
