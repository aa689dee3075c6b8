#pragma once

#include "platform/Behaviour.h"

namespace quorvel {

class Button;
class SceneObject;
class SoundManager;

// The notice after an Apple purchase restore: its card pops in each time it is shown.
class RestorePurchasesPanel : public Behaviour {
  public:
    static constexpr float kGrowTime = 0.36f;
    static constexpr float kSettleTime = 0.06f;
    static constexpr float kOvershoot = 1.06f;

    SoundManager* soundManager = nullptr;
    SceneObject* dialogBackImage = nullptr;
    Button* okayButton = nullptr;

    void Start() override;
    void OnEnable() override;
    void OkayButtonPressed();
};

}  // namespace quorvel
