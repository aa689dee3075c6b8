/*
 * Starts tweens through static calls and runs them all from one list owned by a component created
 * on first use. A starter passes a start and a target to Add through Instance(); each frame
 * LateUpdate works out a real-time step and Step advances the list, calls the callbacks of
 * finished tweens and erases them. Callbacks may add or remove tweens during that walk, so Step
 * and RemoveAnimationsOf share the cursor and its flags to stay on the right element.
 */
#include "presentation/Animations.h"

#include <utility>

#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "presentation/SceneRoot.h"

namespace quorvel {

namespace {

Animations* animations = nullptr;
// Watches the object that carries the engine: Existing() returns the raw pointer only while this
// reference still resolves.
ObjectRef engineObject;
// Used only when nothing set a scene root, so that Instance() always has somewhere to live.
std::shared_ptr<SceneObject> fallbackRoot;

}  // namespace

Animations::Animations() {
    executionOrder = kExecutionOrder;
    Log::Info("AWAKE");
}

// Only the registered engine clears the globals, so the end of another instance leaves the current
// one in place.
Animations::~Animations() {
    if (animations == this) {
        animations = nullptr;
        engineObject = {};
    }
}

Animations* Animations::Existing() {
    return animations && engineObject ? animations : nullptr;
}

void Animations::SetSceneRoot(SceneObject& root) {
    SceneRoot::Set(root);
}

// The constructor does not register the component, so both globals are set here, after
// AddComponent. An engine whose object is gone fails Existing() and is replaced by a new one with
// an empty list.
Animations& Animations::Instance() {
    if (Animations* existing = Existing()) return *existing;
    SceneObject* root = SceneRoot::Get();
    if (!root) {
        if (!fallbackRoot || fallbackRoot->destroyed())
            fallbackRoot = SceneObject::CreateRoot("Scene");
        root = fallbackRoot.get();
    }
    SceneObject& object = SceneObject::Create("Animations", *root);
    animations = &object.AddComponent<Animations>();
    engineObject = &object;
    return *animations;
}

void Animations::ScaleTo(Transform& t, Vec3 toScale, float duration, float delay,
                         AnimationTiming timing, AnimDelegate animDelegate) {
    Instance().Add(Animation(&t, AnimationType::ScaleTo, t.localScale, toScale, duration, delay,
                             false, timing, std::move(animDelegate)));
}

void Animations::MoveTo(Transform& t, Vec3 toPos, float duration, float delay,
                        AnimationTiming timing, AnimDelegate animDelegate) {
    Instance().Add(Animation(&t, AnimationType::MoveTo, t.position(), toPos, duration, delay, false,
                             timing, std::move(animDelegate)));
}

void Animations::MoveLocalPosTo(Transform& t, Vec3 toPos, float duration, float delay,
                                AnimationTiming timing, AnimDelegate animDelegate) {
    Instance().Add(Animation(&t, AnimationType::MoveLocalPosTo, t.localPosition, toPos, duration,
                             delay, false, timing, std::move(animDelegate)));
}

void Animations::MoveBy(Transform& t, Vec3 byPos, float duration, float delay,
                        AnimationTiming timing, AnimDelegate animDelegate) {
    // Built as a MoveTo: the destination is where the object is now plus the offset.
    const Vec3 from = t.position();
    // From x = 10 with an offset of 5 the target is 15. A second call before the object has moved
    // also aims at 15, so overlapping offsets do not add up.
    Instance().Add(Animation(&t, AnimationType::MoveTo, from, from + byPos, duration, delay, false,
                             timing, std::move(animDelegate)));
}

void Animations::RotateBy(Transform& t, Vec3 byRot, float duration, float delay, bool repeat,
                          AnimationTiming timing, AnimDelegate animDelegate) {
    const Vec3 from = t.eulerAngles();
    // The target is the plain sum of the angles: 350 plus 90 is passed on as 440, not wrapped to
    // 80.
    Instance().Add(Animation(&t, AnimationType::RotateBy, from, from + byRot, duration, delay,
                             repeat, timing, std::move(animDelegate)));
}

void Animations::Pulse(Transform& t, Vec3 toScale, float duration, float delay, bool repeat,
                       AnimationTiming timing, AnimDelegate animDelegate) {
    // The start given is scale one, not the object's current scale as in ScaleTo.
    Instance().Add(Animation(&t, AnimationType::Pulse, Vec3::One(), toScale, duration, delay,
                             repeat, timing, std::move(animDelegate)));
}

void Animations::RemoveAllAnimations(Transform& t) {
    if (Animations* engine = Existing()) engine->RemoveAnimationsOf(t.object());
}

void Animations::Add(Animation animation) {
    animationList.push_back(std::move(animation));
}

void Animations::RemoveAnimationsOf(const SceneObject& object) {
    for (size_t i = 0; i < animationList.size();) {
        // Entries whose object is gone resolve to null, match nothing here and stay in the list
        // for Step to finish.
        if (animationList[i].objectTransform.Get() != &object) {
            ++i;
            continue;
        }
        // The index stays put after an erase because the next element slides into it. During a
        // step with cursor_ at 3, erasing entry 1 lowers cursor_ to 2, which is the same element
        // as before. Erasing entry 3 itself leaves cursor_ on its successor and sets the flag that
        // Step checks.
        animationList.erase(animationList.begin() + static_cast<std::ptrdiff_t>(i));
        // A callback may remove animations while the list is walked: keep the walk on the
        // element it is at.
        if (stepping_) {
            if (i < cursor_)
                --cursor_;
            else if (i == cursor_)
                currentRemoved_ = true;
        }
    }
}

void Animations::Step(float dt) {
    stepping_ = true;
    // The length is read again each time: callbacks append animations that run this frame.
    for (cursor_ = 0; cursor_ < animationList.size();) {
        Animation& animation = animationList[cursor_];
        animation.UpdateAnimation(dt);
        // Only an unfinished tween moves the cursor on. A finished one is erased below, which
        // brings the next tween to the same index.
        if (!animation.animationComplete) {
            ++cursor_;
            continue;
        }
        // Moved out first: the callback may append (moving the list) or remove this element.
        AnimDelegate callback = std::move(animation.animDelegate);
        // Cleared just before the call, so that it reports only what this callback removed. Once
        // the callback has run, the animation reference may dangle and only cursor_ may be used.
        currentRemoved_ = false;
        if (callback) callback();
        if (!currentRemoved_)
            animationList.erase(animationList.begin() + static_cast<std::ptrdiff_t>(cursor_));
    }
    stepping_ = false;
}

// With a time scale of 0.5, a scaled frame of 0.008 s gives a step of 0.016 s. A scale of zero
// cannot be divided by, so the unscaled frame time is used and tweens go on while the game is
// paused.
void Animations::LateUpdate() {
    // Frame time without the time-scale factor, as the tweens run in real time.
    const float dt =
        Time::timeScale != 0 ? Time::deltaTime / Time::timeScale : Time::unscaledDeltaTime;
    Step(dt);
}

}  // namespace quorvel
