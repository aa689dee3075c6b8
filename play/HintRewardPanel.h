#pragma once

#include "platform/Behaviour.h"
#include "platform/SceneObject.h"

namespace quorvel {

class Image;
class Label;

// The side panels that slide in from the right edge to show a hint stock while hints won on
// another screen (level complete gift, quests) fly into it.
class HintRewardPanel : public Behaviour {
  public:
    static constexpr float kHiddenX = 1000;
    static constexpr float kShownX = 720;
    static constexpr float kSlideTime = 0.24f;
    static constexpr float kShownFor = 3;

    SceneObject* normalHintPopoutPanel = nullptr;
    SceneObject* arrowsHintPopoutPanel = nullptr;
    SceneObject* rocketHintPopoutPanel = nullptr;
    Image* normalHintIconImage = nullptr;  // where flying hints land
    Image* arrowsHintIconImage = nullptr;
    Image* rocketHintIconImage = nullptr;
    Label* normalHintTotalText = nullptr;
    Label* arrowsHintTotalText = nullptr;
    Label* rocketHintTotalText = nullptr;

    void Start() override;
    void Update() override;

    void PopOutNormalHintPanel();
    void PopOutArrowsHintPanel();
    void PopOutRocketHintPanel();
    void PopoutPanel(SceneObject& popoutPanel);
};

}  // namespace quorvel
