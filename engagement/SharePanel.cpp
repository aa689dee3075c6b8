/*
 * Shows a prompt that pays coins when the share sheet reports a completed share. The tap, the wait
 * and the payment are tied together by sharing_, which the result callback clears whatever the
 * outcome.
 */
#include "engagement/SharePanel.h"

#include "core/RewardRules.h"
#include "engagement/ShareManager.h"
#include "platform/Button.h"
#include "platform/SceneObject.h"
#include "play/GameController.h"
#include "presentation/SoundManager.h"
#include "presentation/TransformExtension.h"

namespace quorvel {

void SharePanel::Start() {
    if (shareButton) shareButton->onClick.Add([this] { ShareButtonPressed(); });
    if (closeButton) closeButton->onClick.Add([this] { CloseButtonPressed(); });
}

void SharePanel::OnEnable() {
    if (!panelImage) return;
    Transform& body = panelImage->transform;
    // A pop-in left over from an earlier showing would otherwise go on changing the scale that is
    // reset here.
    RemoveAllAnimations(body);
    body.localScale = {0, 0, 0};
    PopIn(body, kPopInTime);
}

void SharePanel::ShareButtonPressed() {
    // One share at a time: a second tap while the sheet is up must not be paid twice.
    if (!shareManager || sharing_) return;
    if (soundManager) soundManager->PlayButtonSoundWithHaptic();
    // Set before the call, since the callback can run inside SendShare; set afterwards, it would
    // stay true and block later taps.
    sharing_ = true;
    shareManager->SendShare([this](ShareSheet::Result result, const std::string&) {
        sharing_ = false;
        if (result != ShareSheet::Result::Completed) return;
        ++paidShares_;
        if (gameController) gameController->AddCoins(RewardRules::SHARE_REWARD_COINS);
        Hide();
    });
}

void SharePanel::CloseButtonPressed() {
    if (soundManager) soundManager->PlayButtonSoundWithHaptic();
    Hide();
}

void SharePanel::Hide() {
    object().SetActive(false);
}

}  // namespace quorvel
