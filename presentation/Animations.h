#pragma once

#include <cstddef>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/Math.h"
#include "presentation/Animation.h"

namespace quorvel {

class SceneObject;
class Transform;

// The game's tween engine: one flat list of running animations, stepped in list order once a
// frame after every behaviour's Update, so a tween wins over a per-frame write of the same
// property.
class Animations : public Behaviour {
  public:
    using AnimationType = Animation::AnimationType;
    using AnimationTiming = Animation::AnimationTiming;

    // Steps after every other late update that leaves the order at its default.
    static constexpr int kExecutionOrder = 10000;

    Animations();
    ~Animations() override;

    std::vector<Animation> animationList;

    // The one engine, created on first use as an object named "Animations" under the scene root.
    static Animations& Instance();
    // The engine, or null when none exists yet.
    static Animations* Existing();
    // Where Instance() puts the engine; the composition root (or a test) sets it first.
    static void SetSceneRoot(SceneObject& root);

    static void ScaleTo(Transform& t, Vec3 toScale, float duration, float delay,
                        AnimationTiming timing, AnimDelegate animDelegate);
    static void MoveTo(Transform& t, Vec3 toPos, float duration, float delay,
                       AnimationTiming timing, AnimDelegate animDelegate);
    static void MoveLocalPosTo(Transform& t, Vec3 toPos, float duration, float delay,
                               AnimationTiming timing, AnimDelegate animDelegate);
    // The target is fixed now (position + offset); the run starts where the object is after the
    // delay.
    static void MoveBy(Transform& t, Vec3 byPos, float duration, float delay,
                       AnimationTiming timing, AnimDelegate animDelegate);
    static void RotateBy(Transform& t, Vec3 byRot, float duration, float delay, bool repeat,
                         AnimationTiming timing, AnimDelegate animDelegate);
    static void Pulse(Transform& t, Vec3 toScale, float duration, float delay, bool repeat,
                      AnimationTiming timing, AnimDelegate animDelegate);
    // Drops every animation of t without calling callbacks; never creates the engine.
    static void RemoveAllAnimations(Transform& t);

    void Add(Animation animation);
    void RemoveAnimationsOf(const SceneObject& object);
    // One pass over the list with dt seconds of game time.
    void Step(float dt);
    void LateUpdate() override;

  private:
    // Index of the element being stepped, kept right when a callback removes animations.
    size_t cursor_ = 0;
    bool stepping_ = false;
    bool currentRemoved_ = false;
};

}  // namespace quorvel
