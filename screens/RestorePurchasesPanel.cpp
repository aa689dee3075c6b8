/*
 * Grows the card in with a slight overshoot each time the panel is enabled, and hides the panel
 * when okay is pressed.
 */
#include "screens/RestorePurchasesPanel.h"

#include "platform/Button.h"
#include "platform/SceneObject.h"
#include "presentation/Animations.h"
#include "presentation/SoundManager.h"

namespace quorvel {

void RestorePurchasesPanel::Start() {
    if (okayButton) okayButton->onClick.Add([this] { OkayButtonPressed(); });
}

void RestorePurchasesPanel::OnEnable() {
    if (!dialogBackImage) return;
    using T = Animation::AnimationTiming;
    Transform& t = dialogBackImage->transform;
    // An animation left from an earlier showing would otherwise compete for the same scale.
    Animations::RemoveAllAnimations(t);
    t.localScale = Vec3{};
    Animations::ScaleTo(t, Vec3::One() * kOvershoot, kGrowTime, 0, T::EaseOut, {});
    // Delayed by the growth time so the two run in turn: up to 1.06 at 0.36 s, then back to 1 at
    // 0.42 s.
    Animations::ScaleTo(t, Vec3::One(), kSettleTime, kGrowTime, T::EaseInOut, {});
}

void RestorePurchasesPanel::OkayButtonPressed() {
    if (soundManager) soundManager->PlayButtonSoundWithHaptic();
    object().SetActive(false);
}

}  // namespace quorvel
