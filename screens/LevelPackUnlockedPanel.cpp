/*
 * Shows a card with a pack's name, growing it from nothing at each Show, and hides it again on OK.
 */
#include "screens/LevelPackUnlockedPanel.h"

#include "platform/SceneObject.h"
#include "presentation/SoundManager.h"
#include "presentation/TransformExtension.h"

namespace quorvel {

void LevelPackUnlockedPanel::Start() {
    if (okayButton) okayButton->onClick.Add([this] { OkayButtonPressed(); });
}

void LevelPackUnlockedPanel::Show(const std::string& levelPackName) {
    object().SetActive(true);
    if (levelPackNameText) levelPackNameText->text = levelPackName;
    if (!dialogBackImage) return;
    // Grows a little past its size and settles, as a card landing.
    Transform& t = dialogBackImage->transform();
    RemoveAllAnimations(t);
    t.localScale = {0, 0, 0};
    ScaleTo(t, Vec3::One() * OVERSHOOT, GROW_TIME, 0, AnimationTiming::EaseOut);
    // Delayed by GROW_TIME so that the scalings follow each other: up to 1.06 in 0.36 s, back to 1
    // at 0.42 s.
    ScaleTo(t, Vec3::One(), SETTLE_TIME, GROW_TIME, AnimationTiming::EaseInOut);
}

void LevelPackUnlockedPanel::OkayButtonPressed() {
    // A press on a card already closed makes no sound.
    if (!object().activeSelf()) return;
    if (soundManager) soundManager->PlayButtonSoundWithHaptic();
    object().SetActive(false);
}

}  // namespace quorvel
