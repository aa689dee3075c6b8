/*
 * Plays reward effects in which copies of a target's picture scatter from a source image, then fly
 * to the target and pop out. Each icon is queued with a time of destruction that Update checks
 * every frame. The completion handler runs from a separate coroutine timer, so it does not depend
 * on the icons still existing; a change to the tween timings has to be carried over to both.
 */
#include "presentation/Effects.h"

#include <algorithm>
#include <utility>

#include "platform/Image.h"
#include "platform/Platform.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "presentation/SceneRoot.h"
#include "presentation/TransformExtension.h"

namespace quorvel {

namespace {

// Used only when nothing set a scene root, so that Instance() always has somewhere to live.
std::shared_ptr<SceneObject> fallbackRoot;

// Without a random source the offset is 0, so the icons do not scatter and lie on top of each
// other.
float Spread(float limit) {
    Random* random = Platform::Get().random;
    return random ? random->Range(-limit, limit) : 0.0f;
}

}  // namespace

// Registers itself, which is why Instance() does not assign the pointer; the newest instance takes
// over.
Effects::Effects() {
    effects = this;
}

Effects::~Effects() {
    if (effects == this) effects = nullptr;
}

Effects& Effects::Instance() {
    // An engine already marked destroyed is passed over, and the constructor of its replacement
    // redirects the pointer.
    if (effects && !effects->object().destroyed()) return *effects;
    SceneObject* root = SceneRoot::Get();
    if (!root) {
        if (!fallbackRoot || fallbackRoot->destroyed())
            fallbackRoot = SceneObject::CreateRoot("Scene");
        root = fallbackRoot.get();
    }
    return SceneObject::Create("Effects", *root).AddComponent<Effects>();
}

SceneObject& Effects::CreateItem(const Image& coinImage, const Image& targetImage,
                                 SceneObject& parent) {
    SceneObject& item = SceneObject::Create("EffectItem", parent);
    Image& picture = item.AddComponent<Image>();
    // The look and size come from the target, where the icon lands; only the starting position
    // comes from coinImage.
    picture.sprite = targetImage.sprite;
    picture.color = targetImage.color;
    picture.cornerRadius = targetImage.cornerRadius;
    picture.preserveAspect = targetImage.preserveAspect;
    picture.raycastTarget = false;  // a flying coin must never swallow a tap
    item.transform.size = targetImage.transform().size;
    item.transform.SetPosition(coinImage.transform().position());
    return item;
}

void Effects::DestroyAt(SceneObject& item, double gameTime) {
    items_.push_back({&item, gameTime});
}

void Effects::DoCoinEffect(Image& coinImage, Image& targetImage, int numCoins,
                           AnimDelegate AddCoinDelegate, EffectDelegate EffectCompleteHandler) {
    Effects& fx = Instance();
    // Spreads the launches over one second whatever the count: with 4 coins a is 0.25 and the
    // flights start at 0.54, 0.79, 1.04 and 1.29 s. The check avoids a division by zero.
    const float a = numCoins > 0 ? 1.0f / static_cast<float>(numCoins) : 0.0f;
    // Taken once: the icons fly to where the target was when the reward was given.
    const Vec3 target = targetImage.transform().position();
    for (int i = 0; i < numCoins; ++i) {
        SceneObject& item = fx.CreateItem(coinImage, targetImage, targetImage.object());
        Transform& t = item.transform;
        MoveBy(t, {Spread(90), Spread(180), 0}, 0.4f, 0, AnimationTiming::EaseOut);
        ScaleTo(t, Vec3::One() * 0.5f, 0.4f, 0, AnimationTiming::EaseOut);
        // The 0.4 s scatter is over by 0.54 s, so the flight's move and scale do not overlap the
        // first pair of tweens.
        const float d = a * static_cast<float>(i) + 0.54f;
        // The delegate is passed on without a move because every icon's flight needs it.
        MoveTo(t, target, 0.6f, d, AnimationTiming::EaseInOut, AddCoinDelegate);
        ScaleTo(t, Vec3::One(), 0.54f, d, AnimationTiming::EaseInOut);
        PopOut(t, 0.3f, a * static_cast<float>(i) + 0.64f + 0.6f);
        fx.DestroyAt(item, Time::time + d + 0.6 + 0.3);
    }
    // With no coins there is nothing to spread: the effect still ends when a full one would.
    const float duration = numCoins > 0 ? a * static_cast<float>(numCoins) + 2 : 3.0f;
    // For any positive count a times numCoins is about 1, so the handler runs after roughly 3 s.
    fx.StartCoroutine(fx.EffectComplete(std::move(EffectCompleteHandler), duration));
}

void Effects::DoHintEffect(Image& coinImage, Image& targetImage, int numCoins,
                           AnimDelegate AddCoinDelegate, EffectDelegate EffectCompleteHandler) {
    Effects& fx = Instance();
    const Vec3 target = targetImage.transform().position();
    // Icons become siblings of the target, or its children when it has no parent.
    SceneObject* parent = targetImage.object().parent();
    for (int i = 0; i < numCoins; ++i) {
        SceneObject& item =
            fx.CreateItem(coinImage, targetImage, parent ? *parent : targetImage.object());
        Transform& t = item.transform;
        t.localScale = Vec3::One();
        MoveBy(t, {Spread(90), Spread(180), 0}, 0.4f, 0, AnimationTiming::EaseOut);
        // The stagger is fixed per icon here, so the effect grows with the count: the tenth icon
        // starts its flight at 0.36 + 0.54 = 0.9 s, and ten icons complete after 2.4 s.
        const float s = 0.04f * static_cast<float>(i);
        MoveTo(t, target, 0.6f, s + 0.54f, AnimationTiming::EaseInOut, AddCoinDelegate);
        PopOut(t, 0.3f, s + 0.64f + 0.6f);
        fx.DestroyAt(item, Time::time + s + 0.54 + 0.6 + 0.3);
    }
    // A negative count is treated as zero, and the handler then runs after 2 s.
    const float duration = 0.04f * static_cast<float>(std::max(numCoins, 0)) + 2;
    fx.StartCoroutine(fx.EffectComplete(std::move(EffectCompleteHandler), duration));
}

// The handler is taken by value so that the coroutine owns it throughout the wait.
Coroutine Effects::EffectComplete(EffectDelegate EffectCompleteHandler, float effectDuration) {
    co_await Wait(effectDuration);
    if (EffectCompleteHandler) EffectCompleteHandler();
}

// Holds a reference rather than a pointer, as the object may be destroyed by something else during
// the wait.
Coroutine Effects::DestroyEffectObject(ObjectRef object, float delay) {
    co_await Wait(delay);
    if (SceneObject* o = object.Get()) o->Destroy();
}

void Effects::Update() {
    const double now = Time::time;
    std::erase_if(items_, [now](Item& item) {
        SceneObject* o = item.object.Get();
        // Already gone by other means, for example along with its parent: only the entry is
        // dropped.
        if (!o) return true;
        // The small margin keeps floating-point rounding from holding an item that is due for
        // another frame.
        if (now + 1e-6 < item.destroyAt) return false;
        o->Destroy();
        return true;
    });
}

}  // namespace quorvel
