/*
 * Runs the star dialog from a fresh state at each showing to either a thank-you or a store review
 * request. A star press colours the row and starts a delayed sequence, which compares the rating
 * with kReviewFromStars and takes one of the two ways. chosen_ tells a rated dialog from a skipped
 * one, and thanked_ blocks stars once the thanks are up. Every way out goes through Hide, which
 * also cancels a sequence still waiting.
 */
#include "engagement/RatingPanel.h"

#include "core/SaveManager.h"
#include "core/StoreKeys.h"
#include "engagement/AppReviewManager.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/SceneObject.h"
#include "presentation/SoundManager.h"
#include "presentation/TransformExtension.h"

namespace quorvel {

namespace {

Image* StarImage(Button* star) {
    return star ? star->object().GetComponent<Image>() : nullptr;
}

}  // namespace

void RatingPanel::Start() {
    for (int i = 0; i < 5; ++i)
        if (starButtons[i]) starButtons[i]->onClick.Add([this, i] { StarButtonPressed(i); });
    if (okayButton) okayButton->onClick.Add([this] { OkayButtonPressed(); });
    if (closeButton) closeButton->onClick.Add([this] { CloseButtonPressed(); });
}

void RatingPanel::OnEnable() {
    // The layout's look is the fresh dialog's: kept once, put back at every showing.
    if (!captured_) {
        captured_ = true;
        if (messageText) question_ = messageText->text;
        if (Image* first = StarImage(starButtons[0])) starColor_ = first->color;
    }
    // Has to follow the capture above, as it overwrites the message and star colours with the
    // captured values.
    Reset();
    if (panelImage) {
        Transform& body = panelImage->transform;
        // An animation left from an earlier showing could go on changing the scale, so it is
        // removed before the scale is set to zero for the pop-in.
        RemoveAllAnimations(body);
        body.localScale = {0, 0, 0};
        PopIn(body, kPopInTime);
    }
}

// Undoes what the thanks view changes: stars and hint come back, the okay button goes, and the
// question replaces the thanks.
void RatingPanel::Reset() {
    chosen_ = 0;
    thanked_ = false;
    for (Button* star : starButtons) {
        if (!star) continue;
        star->object().SetActive(true);
        if (Image* image = StarImage(star)) image->color = starColor_;
    }
    if (okayButton) okayButton->object().SetActive(false);
    if (starHint) starHint->SetActive(true);
    if (messageText) messageText->text = question_;
}

void RatingPanel::StarButtonPressed(int index) {
    if (index < 0 || index > 4 || thanked_) return;
    // Recolours all five, so a lower second choice also clears stars. Index 2 lights stars 0 to 2
    // and stores a rating of 3.
    for (int i = 0; i < 5; ++i)
        if (Image* image = StarImage(starButtons[i]))
            image->color = i <= index ? kStarYellow : starColor_;
    chosen_ = index + 1;
    // A second star before the first one's pause is over changes the rating, not adds one.
    StopAllCoroutines();
    StartCoroutine(StarSequence(index));
}

Coroutine RatingPanel::StarSequence(int index) {
    co_await Wait(kStarDelay);
    // A rating below the threshold stays in the dialog, which swaps the stars for the thanks and
    // waits for okay. From the threshold up the review is requested and the dialog closes by
    // itself.
    if (index + 1 < kReviewFromStars) {
        // From here a star press is ignored, so the rating can't change under the thanks.
        thanked_ = true;
        for (Button* star : starButtons)
            if (star) star->object().SetActive(false);
        if (starHint) starHint->SetActive(false);
        if (messageText) messageText->text = kThanks;
        if (okayButton) okayButton->object().SetActive(true);
    } else {
        if (appReviewManager) appReviewManager->RequestGooglePlayReview();
        Hide();
    }
}

void RatingPanel::CloseButtonPressed() {
    // A player who chose stars has rated, even when closing before the thanks.
    if (chosen_ == 0) {
        // Written only when no star was pressed. Closing during the pause after a star leaves the
        // key alone, and Hide then cancels the sequence, so neither thanks nor review request
        // follows.
        SaveManager::SaveInt(StoreKeys::kSkippedRatingPrompt, 1);
        SaveManager::Save();
    }
    if (soundManager) soundManager->PlayButtonSoundWithHaptic();
    Hide();
}

void RatingPanel::OkayButtonPressed() {
    if (soundManager) soundManager->PlayButtonSoundWithHaptic();
    Hide();
}

void RatingPanel::Hide() {
    // Stops a pending StarSequence, which could otherwise request a review for a dialog already
    // closed.
    StopAllCoroutines();
    object().SetActive(false);
}

}  // namespace quorvel
