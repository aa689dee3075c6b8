#pragma once

#include <functional>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/SceneObject.h"
#include "presentation/Animation.h"

namespace quorvel {

class Image;

using EffectDelegate = std::function<void()>;

// Reward fly-ins: a burst of small icons springs out where a reward was shown, then flies one
// after another into the counter that receives it, each icon crediting one unit as it lands.
class Effects : public Behaviour {
  public:
    static inline Effects* effects = nullptr;
    // The one instance, created on first use on its own object under the scene root.
    static Effects& Instance();

    Effects();
    ~Effects() override;

    // Flies numCoins icons (the target's picture) from coinImage to targetImage; each landing
    // calls AddCoinDelegate, and EffectCompleteHandler runs once, 3 s after the call.
    static void DoCoinEffect(Image& coinImage, Image& targetImage, int numCoins,
                             AnimDelegate AddCoinDelegate, EffectDelegate EffectCompleteHandler);
    // The same for hint icons, spaced 0.04 s apart; complete 0.04 x numCoins + 2 s after the call.
    static void DoHintEffect(Image& coinImage, Image& targetImage, int numCoins,
                             AnimDelegate AddCoinDelegate, EffectDelegate EffectCompleteHandler);

    Coroutine EffectComplete(EffectDelegate EffectCompleteHandler, float effectDuration);
    Coroutine DestroyEffectObject(ObjectRef object, float delay);

    // Destroys the flying items whose time is up.
    void Update() override;
    size_t itemsInFlight() const { return items_.size(); }

  private:
    SceneObject& CreateItem(const Image& coinImage, const Image& targetImage, SceneObject& parent);
    void DestroyAt(SceneObject& item, double gameTime);

    struct Item {
        ObjectRef object;
        double destroyAt = 0;
    };
    std::vector<Item> items_;
};

}  // namespace quorvel
