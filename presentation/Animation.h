#pragma once

#include <cstdint>
#include <functional>

#include "platform/Math.h"
#include "platform/SceneObject.h"

namespace quorvel {

class Transform;

using AnimDelegate = std::function<void()>;

// One running tween: drives one vector property of one transform from a start to a target.
class Animation {
  public:
    enum class AnimationType : int32_t {
        ScaleTo = 0,
        MoveBy = 1,
        MoveTo = 2,
        MoveLocalPosTo = 3,
        Pulse = 4,
        RotateBy = 5,
    };
    enum class AnimationTiming : int32_t {
        Linear = 0,
        EaseIn = 1,
        EaseOut = 2,
        EaseInOut = 3,
    };

    // A null transform makes an animation that completes on its first step without writing.
    Animation(Transform* transform, AnimationType type, Vec3 from, Vec3 to, float duration,
              float delay, bool repeat, AnimationTiming timing, AnimDelegate animDelegate);

    AnimDelegate animDelegate;
    // Held through the object so a destroyed transform is noticed instead of dangling.
    ObjectRef objectTransform;
    AnimationType animationType;
    AnimationTiming timing;
    Vec3 fromVector;
    Vec3 toVector;
    float duration;
    float delay;
    bool repeat;
    float elapsedDuration = 0;
    bool animationComplete = false;

    // The animated transform, or null once its object is gone.
    Transform* transform() const;
    // Advances by dt seconds and writes the property.
    void UpdateAnimation(float dt);

    // The property this animation's type reads and writes.
    static Vec3 ReadProperty(const Transform& t, AnimationType type);
    static void WriteProperty(Transform& t, AnimationType type, Vec3 value);
    // Eased progress (0-1) of a run at e seconds of D.
    static float Progress(AnimationType type, AnimationTiming timing, float e, float D);

  private:
    bool CheckForDelay(Transform& t);
};

}  // namespace quorvel
