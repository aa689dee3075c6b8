#pragma once

#include <vector>

#include "platform/Behaviour.h"
#include "platform/ParticleEffect.h"
#include "platform/SceneObject.h"
#include "play/ScreenInterfaces.h"

namespace quorvel {

// The scene's decorative effects that the rest of the game switches: level confetti, gift
// confetti, the three pack bursts, the snow of the wintry backgrounds, and the loading cover.
class EnvironmentController : public Behaviour, public IEnvironmentEffects {
  public:
    SceneObject* loadingScreen = nullptr;
    std::vector<SceneObject*> confettiObjects;
    SceneObject* giftConfettiObject = nullptr;
    SceneObject* levelPackConfettiObject1 = nullptr;
    SceneObject* levelPackConfettiObject2 = nullptr;
    SceneObject* levelPackConfettiObject3 = nullptr;
    SceneObject* snowflakeParticles = nullptr;

    // Builds the effects under effects (drawn over the screens) and snow (drawn behind them).
    void BuildEffects(SceneObject& effects, SceneObject& snow);

    void Start() override;
    void SetSnowActive(bool active) override;
    void LevelBegin() override;
    void LevelComplete() override;
    void AnimateLevelBegin() { LevelBegin(); }
    void AnimateLevelComplete() { LevelComplete(); }

  private:
    Coroutine SetupUI();
};

}  // namespace quorvel
