/*
 * Runs the gift boxes from pick to payout. A tapped box goes through Choose, which swaps it for
 * the large box and sends that to the middle; once it arrives, a tap reaches OpenBox, which shows
 * and grants the gift. LargeGiftButtonPressed serves both the opening tap and the one after it,
 * told apart by rewardReceived. With the advert reward, dailyGiftRewardClaimed makes that later
 * tap move on to the next colour instead of closing. Closing records whether a gift was given, and
 * OnEnable uses that to decide on a fresh start.
 */
#include "screens/DailyGiftPanel.h"

#include <string>

#include "core/DailyGiftType.h"
#include "core/SaveManager.h"
#include "platform/Transform.h"
#include "play/GameController.h"
#include "presentation/SoundManager.h"
#include "presentation/TransformExtension.h"
#include "presentation/UpdateExtension.h"

namespace quorvel {

namespace {

const char* kColours[] = {"green", "purple", "orange"};

// The colour must be 0 to 2, as ColourOf gives for a known box; -1 would read outside the table.
// For example, 1 and "lid" give "sprites/ui/gift_purple_lid.svg".
std::string Sprite(int colour, const char* part) {
    return std::string("sprites/ui/gift_") + kColours[colour] + "_" + part + ".svg";
}

}  // namespace

void DailyGiftPanel::Start() {
    if (panelButton) panelButton->onClick.Add([this] { PanelTapped(); });
    for (Button* b : {choiceGreenButton, choicePurpleButton, choiceOrangeButton})
        if (b) b->onClick.Add([this, b] { ChoiceGiftButtonPressed(b); });
    if (giftLargeButton) giftLargeButton->onClick.Add([this] { LargeGiftButtonPressed(); });
    if (claimAdRewardButton)
        claimAdRewardButton->onClick.Add([this] { ClaimAdRewardButtonPressed(); });
    Prepare();
}

void DailyGiftPanel::OnEnable() {
    // Still open in the same run on a later day: a new day's gift starts from three boxes again.
    if (finished_ && gameController &&
        SaveManager::LoadInt(gameController->GetDailyGiftKey()) != 1) {
        // Prepare returns at once while this flag is set, so it has to be cleared first.
        prepared_ = false;
        Prepare();
    }
}

void DailyGiftPanel::Prepare() {
    // Runs once per gift, so a later call cannot wipe a pick that is under way.
    if (prepared_) return;
    prepared_ = true;
    finished_ = false;
    chosenButton = nullptr;
    for (Button* b : {choiceGreenButton, choicePurpleButton, choiceOrangeButton}) {
        if (!b) continue;
        UpdateActive(b, true);
        // Choose shrinks the boxes to nothing, so making them active again is not enough to show
        // them.
        b->transform().localScale = Vec3::One();
    }
    UpdateActive(claimAdRewardButton, true);
    UpdateActive(giftLargeButton, false);
    UpdateActive(giftLargeLid, false);
    UpdateActive(tapBoxText, true);
    UpdateActive(tapToOpenText, false);
    if (giftLargeButton) giftLargeButton->interactable = false;
    if (giftConfettiObject) giftConfettiObject->SetActive(false);
    UpdateActive(rewardTotalText, false);
    UpdateActive(tapToContinueText, false);
    rewardReceived = dailyGiftRewardClaimed = false;
    ResetReward();
}

// The null test comes first because an unset box field would otherwise match a null button and
// report a colour.
int DailyGiftPanel::ColourOf(const Button* b) const {
    if (b && b == choiceGreenButton) return 0;
    if (b && b == choicePurpleButton) return 1;
    if (b && b == choiceOrangeButton) return 2;
    return -1;
}

void DailyGiftPanel::ChoiceGiftButtonPressed(Button* b) {
    // One pick per opening: a second box tapped while the boxes shrink would swap the gift.
    if (chosenButton) return;
    Choose(b);
}

void DailyGiftPanel::Choose(Button* b) {
    const int colour = ColourOf(b);
    // Nothing has changed yet at this point, so an unknown button leaves the panel ready for
    // another pick.
    if (colour < 0 || !giftLargeButton) return;
    chosenButton = b;
    UpdateActive(giftLargeButton, true);
    UpdateActive(claimAdRewardButton, false);
    for (Button* box : {choiceGreenButton, choicePurpleButton, choiceOrangeButton})
        if (box) ScaleTo(box->transform(), Vec3{0, 0, 0}, 0.3f);

    Transform& large = giftLargeButton->transform();
    // In an advert run the large box is used again, so animations from the previous box are
    // stopped before its scale and position are reset.
    RemoveAllAnimations(large);
    large.localScale = Vec3::One();
    // The large box starts exactly where the picked one stood, which is then hidden, so the two
    // look like one box moving.
    large.localPosition = b->transform().localPosition;
    if (auto* picture = giftLargeButton->object().GetComponent<Image>())
        picture->sprite = Sprite(colour, "closed");
    if (giftLargeLid) giftLargeLid->sprite = Sprite(colour, "lid");
    b->object().SetActive(false);
    UpdateActive(tapBoxText, false);
    UpdateActive(tapToOpenText, false);

    // Locked while it travels; EnableLargeGiftButton unlocks it when the move ends after 0.55
    // seconds, the same moment the pulse is due to begin.
    giftLargeButton->interactable = false;
    MoveLocalPosTo(large, {0, -94, 0}, 0.55f, 0, AnimationTiming::EaseInOut,
                   [this] { EnableLargeGiftButton(); });
    Pulse(large, Vec3::One() * 1.16f, 1.4f, 0.55f, true);
}

void DailyGiftPanel::EnableLargeGiftButton() {
    if (giftLargeButton) giftLargeButton->interactable = true;
    // Asked for once a tap opens it, not while it travels.
    UpdateActive(tapToOpenText, !rewardReceived);
}

void DailyGiftPanel::ClaimAdRewardButtonPressed() {
    if (chosenButton) return;  // the advert opens all three only before a box is picked
    if (soundManager) soundManager->PlayButtonSoundWithHaptic();
    if (!adManager || !gameController || !gameController->curLevelSet) return;
    adManager->ShowRewardedVideo(gameController->curLevelSet->levelNum, "daily_gift_button",
                                 RewardType::dailyGiftReward);
}

void DailyGiftPanel::DailyGiftRewardReceived() {
    // A late payout after a box was already picked would open a second free path.
    if (chosenButton) return;
    dailyGiftRewardClaimed = true;
    // The advert run starts at green; LargeGiftButtonPressed then continues with purple and
    // orange.
    Choose(choiceGreenButton);
}

// The whole panel accepts the tap to continue, but opening needs a tap on the box itself.
void DailyGiftPanel::PanelTapped() {
    if (rewardReceived) LargeGiftButtonPressed();
}

void DailyGiftPanel::LargeGiftButtonPressed() {
    UpdateActive(claimAdRewardButton, false);
    if (!chosenButton) return;
    if (rewardReceived) {
        const int colour = ColourOf(chosenButton);
        // Colours 0 and 1 still have a successor, so green leads to purple and purple to orange.
        // After orange, or after a single free pick, the panel closes.
        if (dailyGiftRewardClaimed && colour < 2) {
            // Cleared before the next box is chosen, so that the next tap opens it rather than
            // skipping past it.
            rewardReceived = false;
            UpdateActive(rewardTotalText, false);
            UpdateActive(tapToContinueText, false);
            UpdateActive(giftLargeLid, false);
            ResetReward();
            // Calls Choose directly, because ChoiceGiftButtonPressed refuses a pick while
            // chosenButton is set.
            Choose(colour == 0 ? choicePurpleButton : choiceOrangeButton);
            return;
        }
        CloseDailyGiftPanel();
        return;
    }
    if (!giftLargeButton || !giftLargeButton->interactable) return;
    OpenBox();
}

void DailyGiftPanel::OpenBox() {
    const int colour = ColourOf(chosenButton);
    // Stops the waiting pulse so the opened box does not keep swelling.
    RemoveAllAnimationsAndScale(giftLargeButton->transform());
    if (auto* picture = giftLargeButton->object().GetComponent<Image>())
        picture->sprite = Sprite(colour, "open");
    UpdateActive(giftLargeLid, true);
    UpdateActive(tapToOpenText, false);
    if (giftConfettiObject) giftConfettiObject->SetActive(true);

    // A free pick uses offset 0 whichever colour was tapped, so the choice of box does not alter
    // the gift. In an advert run green, purple and orange use offsets 0, 1 and 2, which gives each
    // box its own place in the schedule.
    const int offset = dailyGiftRewardClaimed ? colour : 0;
    const DailyGiftType type =
        gameController ? gameController->GetDailyGiftType(offset) : DailyGiftType::NormalHint;
    Image* icon = nullptr;
    Image* totalIcon = nullptr;
    std::string total = "x 1";
    switch (type) {
        case DailyGiftType::NormalHint:
            icon = rewardNormalHintIconImage;
            totalIcon = rewardTotalNormalHintIconImage;
            break;
        case DailyGiftType::ArrowsHint:
            icon = rewardArrowsHintIconImage;
            totalIcon = rewardTotalArrowsHintIconImage;
            break;
        case DailyGiftType::RocketHint:
            icon = rewardRocketHintIconImage;
            totalIcon = rewardTotalRocketHintIconImage;
            break;
        case DailyGiftType::Coins20:
        case DailyGiftType::Coins30: {
            // Never drawn by the schedule; shown and paid sensibly all the same.
            const int coins = type == DailyGiftType::Coins20 ? 20 : 30;
            icon = rewardCoinImage;
            totalIcon = rewardTotalCoinImage;
            total = "x " + std::to_string(coins);
            if (gameController) gameController->AddCoins(coins);
            break;
        }
    }
    // Only the two coin cases use the coin image, so a different icon means a hint, which gets the
    // circle behind it.
    const bool hint = icon != rewardCoinImage;
    if (hint && rewardHintCircleImage) {
        UpdateActive(rewardHintCircleImage, true);
        Pulse(rewardHintCircleImage->transform(), Vec3::One() * 1.2f, 1.4f, 0, true);
    }
    if (hint) UpdateActive(rewardTotalHintCircleImage, true);
    UpdateActive(icon, true);
    UpdateActive(totalIcon, true);
    if (rewardTotalText) rewardTotalText->text = total;
    UpdateActive(rewardTotalText, true);
    UpdateActive(tapToContinueText, true);
    // Uses the same offset as the type shown above, so the grant matches the picture.
    if (gameController) gameController->RewardDailyGift(offset);
    // From here on a tap means continue instead of open.
    rewardReceived = true;
}

void DailyGiftPanel::ResetReward() {
    for (Image* i : {rewardCoinImage, rewardHintCircleImage, rewardNormalHintIconImage,
                     rewardArrowsHintIconImage, rewardRocketHintIconImage, rewardTotalCoinImage,
                     rewardTotalHintCircleImage, rewardTotalNormalHintIconImage,
                     rewardTotalArrowsHintIconImage, rewardTotalRocketHintIconImage}) {
        if (!i) continue;
        // The hint circle's pulse has to stop before the scale is reset, or it would go on
        // changing it.
        RemoveAllAnimations(i->transform());
        i->transform().localScale = Vec3::One();
        UpdateActive(i, false);
    }
}

void DailyGiftPanel::OnCanvasChanged() {
    fit_.Remember(object());
    fit_.Apply(40, 40);
}

void DailyGiftPanel::CloseDailyGiftPanel() {
    // Closing before a gift was given leaves this false, so reopening keeps the current state
    // instead of starting over.
    finished_ = rewardReceived;
    if (giftConfettiObject) giftConfettiObject->SetActive(false);
    object().SetActive(false);
}

}  // namespace quorvel
