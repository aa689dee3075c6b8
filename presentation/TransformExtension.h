#pragma once

#include "platform/Math.h"
#include "presentation/Animation.h"

namespace quorvel {

class Transform;

// The tween calls every screen uses: each queues animations on the engine for t.
using AnimationTiming = Animation::AnimationTiming;

void ScaleTo(Transform& t, Vec3 scaleVector, float duration, float delay = 0,
             AnimationTiming timing = AnimationTiming::Linear, AnimDelegate animDelegate = {});
void MoveTo(Transform& t, Vec3 toVector, float duration, float delay = 0,
            AnimationTiming timing = AnimationTiming::Linear, AnimDelegate animDelegate = {});
void MoveLocalPosTo(Transform& t, Vec3 toVector, float duration, float delay = 0,
                    AnimationTiming timing = AnimationTiming::Linear,
                    AnimDelegate animDelegate = {});
void MoveBy(Transform& t, Vec3 byVector, float duration, float delay = 0,
            AnimationTiming timing = AnimationTiming::Linear, AnimDelegate animDelegate = {});
void RotateBy(Transform& t, Vec3 byVector, float duration, float delay = 0, bool repeat = false,
              AnimationTiming timing = AnimationTiming::Linear, AnimDelegate animDelegate = {});
// Out to scaleVector at half time and back to 1, always eased in and out.
void Pulse(Transform& t, Vec3 scaleVector, float duration, float delay = 0, bool repeat = false,
           AnimDelegate animDelegate = {});
// Overshoots to 1.18 x toScale, then settles; starts from whatever the scale is then.
void PopIn(Transform& t, float duration, float delay = 0, float toScale = 1,
           AnimDelegate animDelegate = {});
// Swells to 1.1, then shrinks to 0.
void PopOut(Transform& t, float duration, float delay = 0, AnimDelegate animDelegate = {});
// Callbacks of the removed animations are not called.
void RemoveAllAnimations(Transform& t);
// Stops t's animations and eases it back to its natural size.
void RemoveAllAnimationsAndScale(Transform& t);

}  // namespace quorvel
