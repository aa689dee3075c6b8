/*
 * Slides a stock panel in and out again on request while keeping the three totals current. Start
 * parks the panels at the hidden x, each PopOut method forwards its panel to PopoutPanel if it is
 * set, and Update rereads the saved counts on every frame.
 */
#include "play/HintRewardPanel.h"

#include "core/SaveManager.h"
#include "platform/Label.h"
#include "presentation/TransformExtension.h"
#include "presentation/UpdateExtension.h"

namespace quorvel {

namespace {

// Only x is chosen here; the height comes from the layout and is kept.
void PlaceAt(SceneObject* panel, float x) {
    if (!panel) return;
    Vec3& p = panel->transform.localPosition;
    p = {x, p.y, 0};
}

void ShowTotal(Label* text, const char* key) {
    if (text) UpdateText(*text, std::to_string(SaveManager::LoadInt(key)));
}

}  // namespace

void HintRewardPanel::Start() {
    PlaceAt(normalHintPopoutPanel, kHiddenX);
    PlaceAt(arrowsHintPopoutPanel, kHiddenX);
    PlaceAt(rocketHintPopoutPanel, kHiddenX);
}

void HintRewardPanel::Update() {
    ShowTotal(normalHintTotalText, "hints");
    ShowTotal(arrowsHintTotalText, "arrows_hints");
    ShowTotal(rocketHintTotalText, "rocket_hints");
}

void HintRewardPanel::PopOutNormalHintPanel() {
    if (normalHintPopoutPanel) PopoutPanel(*normalHintPopoutPanel);
}

void HintRewardPanel::PopOutArrowsHintPanel() {
    if (arrowsHintPopoutPanel) PopoutPanel(*arrowsHintPopoutPanel);
}

void HintRewardPanel::PopOutRocketHintPanel() {
    if (rocketHintPopoutPanel) PopoutPanel(*rocketHintPopoutPanel);
}

// Both moves are queued at once and the second waits 3 seconds from the call: the panel arrives at
// 0.24, rests, leaves at 3 and is hidden at 3.24.
void HintRewardPanel::PopoutPanel(SceneObject& popoutPanel) {
    Transform& t = popoutPanel.transform;
    // A second win while the panel is out keeps it out for the full time again.
    RemoveAllAnimations(t);
    const float y = t.localPosition.y;
    MoveLocalPosTo(t, {kShownX, y, 0}, kSlideTime, 0, AnimationTiming::EaseOut);
    MoveLocalPosTo(t, {kHiddenX, y, 0}, kSlideTime, kShownFor, AnimationTiming::EaseIn);
}

}  // namespace quorvel
