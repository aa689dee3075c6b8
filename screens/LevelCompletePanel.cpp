/*
 * Runs the screen shown after a solved level: it presents the reward, may interrupt with a gift
 * popup, and pays the coins as the player leaves. ShowLevelCompletePanel fills the texts and
 * schedules the entrance, while Update moves the gift progress bar. When a gift is due the leaving
 * buttons stay hidden until CollectGift closes the popup and brings them back. Both ways out move
 * the game state from LevelComplete to LevelTransition, pay through LeaveWithCoins and end in
 * CoinAnimationComplete, which picks the next state and hides the screen. Payments are made before
 * the flying pictures start, so the animations only illustrate them.
 */
#include "screens/LevelCompletePanel.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "core/AdvertAllowance.h"
#include "core/RewardRules.h"
#include "core/SaveManager.h"
#include "core/StoreKeys.h"
#include "platform/Button.h"
#include "platform/Clock.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/Platform.h"
#include "platform/Time.h"
#include "play/GameController.h"
#include "play/HeaderPanel.h"
#include "play/HintRewardPanel.h"
#include "presentation/AppHaptics.h"
#include "presentation/Effects.h"
#include "presentation/Helpers.h"
#include "presentation/SoundManager.h"
#include "presentation/TextFit.h"
#include "presentation/TransformExtension.h"
#include "presentation/UpdateExtension.h"

namespace quorvel {

namespace {

constexpr float kGrowTime = 0.3f;
const Vec3 kZero{0, 0, 0};

// Without a clock the time is 0, so callers need no null check of their own.
int32_t NowSeconds() {
    Clock* clock = Platform::Get().clock;
    return clock ? clock->NowUnixSeconds() : 0;
}

void SetActive(SceneObject* o, bool active) {
    if (o) o->SetActive(active);
}
void SetActive(Component* c, bool active) {
    if (c) c->object().SetActive(active);
}

// Sets the scale to zero and grows it back to full size.
void GrowIn(Component* c, float duration, float delay, AnimationTiming timing) {
    // Removing the old animations first keeps a scale change left over from an earlier visit from
    // competing with this one.
    if (!c) return;
    Transform& t = c->transform();
    RemoveAllAnimations(t);
    t.localScale = kZero;
    ScaleTo(t, Vec3::One(), duration, delay, timing);
}
void GrowIn(SceneObject* o, float duration, float delay, AnimationTiming timing) {
    if (!o) return;
    RemoveAllAnimations(o->transform);
    o->transform.localScale = kZero;
    ScaleTo(o->transform, Vec3::One(), duration, delay, timing);
}

void SetInteractable(Button* button, bool interactable) {
    if (button) button->interactable = interactable;
}

void StartClaimPulse(Button& claim, float delay) {
    Pulse(claim.transform(), Vec3::One() * 1.08f, 1.2f, delay, true);
}

}  // namespace

void LevelCompletePanel::Start() {
    StartCoroutine(SetupUI());
}

Coroutine LevelCompletePanel::SetupUI() {
    co_await Wait(0.1);
    SetActive(giftEarnedPanel, false);
    OnCanvasChanged();
}

void LevelCompletePanel::OnCanvasChanged() {
    // Every layout starts from the positions the layout file gives, so laying out again for
    // another canvas never piles one move on another.
    Transform* banner = levelCompleteBanner ? &levelCompleteBanner->transform() : nullptr;
    Transform* buttons = levelCompleteButtons ? &levelCompleteButtons->transform : nullptr;
    Transform* rewards = levelCompleteRewards ? &levelCompleteRewards->transform : nullptr;
    Transform* promo = crossPromoImage ? &crossPromoImage->transform() : nullptr;
    // The positions are recorded on the first layout only, and before anything below moves.
    // Recording them later would take already shifted positions as the design.
    if (!designed_) {
        designed_ = Designed{};
        if (banner) designed_->banner = banner->anchoredPosition();
        if (buttons) designed_->buttons = buttons->anchoredPosition();
        if (rewards) designed_->rewards = rewards->anchoredPosition();
        if (promo) {
            designed_->promo = promo->anchoredPosition();
            designed_->promoSize = promo->size;
        }
    }
    const Designed& d = *designed_;
    const float top = Helpers::GetTopSafeArea();
    const float bottom = Helpers::GetBottomSafeArea();
    // The banner hangs below the header, the buttons stand on the bottom edge and the rewards
    // keep the middle, however tall the canvas.
    if (banner) banner->SetAnchoredPosition({d.banner.x, d.banner.y - top});
    // A gift popup already open takes the size of the new shape at once.
    if (giftEarnedPanel && giftEarnedPanel->activeSelf() && giftEarnedBackImage) {
        // An opening animation still under way would end at the scale of the old canvas shape, so
        // it is dropped before the new scale is set.
        RemoveAllAnimations(giftEarnedBackImage->transform());
        giftEarnedBackImage->transform().localScale = Vec3::One() * GiftBackScale();
    }
    if (Helpers::IsTablet()) {
        // A tablet's canvas is short: the rewards and buttons shrink to fit between the banner
        // and the bottom edge.
        if (promo) {
            promo->size = {300, 300};
            promo->SetAnchoredPosition(d.promo);
        }
        for (Transform* group : {buttons, rewards})
            if (group) group->localScale = Vec3::One() * kTabletGroupScale;
        if (buttons) buttons->SetAnchoredPosition({0, kTabletButtonsY});
        if (rewards) rewards->SetAnchoredPosition({0, kTabletRewardsY});
    } else {
        // The scale is put back to one because an earlier layout may have shrunk the groups for a
        // tablet.
        for (Transform* group : {buttons, rewards})
            if (group) group->localScale = Vec3::One();
        // The groups take only part of the safe area. With a top inset of 100 the banner moves
        // down 100 but the rewards 30; with a bottom inset of 60 the buttons rise 18 and the promo
        // picture 30.
        if (rewards) rewards->SetAnchoredPosition({d.rewards.x, d.rewards.y - top * 0.3f});
        if (buttons) buttons->SetAnchoredPosition({d.buttons.x, d.buttons.y + bottom * 0.3f});
        if (promo) {
            promo->size = d.promoSize;
            promo->SetAnchoredPosition({d.promo.x, d.promo.y + bottom * 0.5f});
        }
    }
}

// The resting scale of the gift popup, shared by its opening animation and by a new layout while
// it is open, so that both end at the same size.
float LevelCompletePanel::GiftBackScale() {
    return Helpers::IsTablet() ? 0.76f : 1.0f;
}

// Used both for the claim button's label and for the payment in CoinRewardReceived, so the two
// agree as long as levelCoinAmount and levelNum do not change in between. Without a controller or
// level set it gives 0.
int LevelCompletePanel::GetClaimAmount() const {
    if (!gameController || !gameController->curLevelSet) return 0;
    return RewardRules::ClaimAmount(gameController->levelCoinAmount,
                                    gameController->curLevelSet->levelNum);
}

void LevelCompletePanel::ShowLevelCompletePanel() {
    if (!gameController || !gameController->curLevelSet) return;
    GameController& c = *gameController;

    // A gift left open on an earlier visit (the player went to the backgrounds store) is gone.
    SetActive(giftEarnedPanel, false);
    SetActive(giftConfettiObject, false);

    const AdvertAllowance claims = AdvertAllowance::Claims();
    // An allowance that has run its time must be expired before Exhausted is read, otherwise the
    // claim button would stay hidden on the strength of an old count.
    claims.ExpireIfOver(SaveManager::store(), NowSeconds());
    skipClaimButton = claims.Exhausted(SaveManager::store());

    // Update adds the frame time to this and GetProgressFill treats negative values as 0. The bar
    // therefore stands still for 1.4 seconds, then fills during the next second and is full at
    // 2.4.
    rewardFillProgressTimer = -1.4f;
    c.GetProgressData(giftProgressNum, giftProgressTotal);
    if (progressText)
        progressText->text =
            std::to_string(giftProgressNum) + " / " + std::to_string(giftProgressTotal);
    const bool giftDue = giftProgressNum == giftProgressTotal;
    // The popup takes the place of the two buttons. ShowButtonsAfterGift brings them back, so the
    // entrance further down leaves them out when a gift is due.
    if (giftDue) {
        SetActive(claimButton, false);
        SetActive(noThanksButton, false);
        StartCoroutine(ShowGiftPopup());
    }

    if (claimCoinsText) claimCoinsText->text = "CLAIM +" + std::to_string(GetClaimAmount());
    if (rewardCoinsText) rewardCoinsText->text = "+" + std::to_string(c.levelCoinAmount);

    std::string title;
    const char* leave = "HOME";
    switch (c.curLevelType) {
        case LevelType::Normal:
            // The title shows one less than levelNum: a levelNum of 13 reads "LEVEL 12
            // COMPLETED!". Only this type changes the leaving label to NEXT, matching
            // CoinAnimationComplete, where only Normal goes on to load a level.
            title = "LEVEL " + std::to_string(c.curLevelSet->levelNum - 1) + " COMPLETED!";
            leave = "NEXT";
            break;
        case LevelType::Daily:
        case LevelType::DailyReplay:
            title = "PUZZLE COMPLETED!";
            break;
        case LevelType::Bonus:
            title = "BONUS COMPLETED!";
            break;
        case LevelType::Replay:
            title = "LEVEL " + std::to_string(c.replayLevelNum) + " COMPLETED!";
            break;
    }
    if (levelCompleteText) levelCompleteText->text = title;

    const auto easeInOut = AnimationTiming::EaseInOut;
    // The delays stagger the entrance: the banner at once, the coins at 0.9 seconds and the
    // progress bar at 1.2.
    GrowIn(levelCompleteBanner, kGrowTime, 0, easeInOut);
    GrowIn(levelCompleteCoinImage, kGrowTime, 0.9f, easeInOut);
    GrowIn(rewardCoinsText, kGrowTime, 0.9f, easeInOut);
    GrowIn(progressBarObject, kGrowTime, 1.2f, easeInOut);
    // Shrunk to nothing whether or not a tournament is running, so the panel stays invisible when
    // the block below does not grow it in.
    if (tournamentInfoPanel) {
        RemoveAllAnimations(tournamentInfoPanel->transform);
        tournamentInfoPanel->transform.localScale = kZero;
    }
    if (tournamentManager && tournamentManager->TournamentIsActive()) {
        GrowIn(tournamentInfoPanel, kGrowTime, 1.2f, easeInOut);
        if (avatarImage) avatarImage->sprite = tournamentManager->MyPlayerAvatarSprite();
        if (playerNameText) {
            // The label's font size is remembered once, before the first fit. Each later visit
            // then fits the name from the original size, not from one already reduced for a longer
            // name.
            if (playerNameFontSize_ <= 0) playerNameFontSize_ = playerNameText->fontSize;
            TextFit::Set(*playerNameText, tournamentManager->MyPlayerName(), playerNameFontSize_);
        }
        if (trophyTotalText)
            trophyTotalText->text = std::to_string(tournamentManager->MyPlayerTrophyAmount());
        if (rankText) rankText->text = tournamentManager->GetPlacementText();
    }

    // LockButtons switched these off when the player last left the screen.
    SetInteractable(claimButton, true);
    SetInteractable(noThanksButton, true);
    if (noThanksButtonText) noThanksButtonText->text = leave;

    if (!giftDue) {
        // Shown again in case an earlier visit left them hidden behind its gift.
        SetActive(claimButton, !skipClaimButton);
        SetActive(noThanksButton, true);
        if (claimButton) {
            RemoveAllAnimations(claimButton->transform());
            claimButton->transform().localScale = kZero;
        }
        if (noThanksButton) {
            RemoveAllAnimations(noThanksButton->transform());
            noThanksButton->transform().localScale = kZero;
        }
        if (!skipClaimButton && claimButton) {
            // The claim button grows from 2.4 to 2.8 seconds and its pulse starts at 2.8, so the
            // two never scale it together. The leaving button follows at 4.0, or at 2.0 when there
            // is no claim button to wait for.
            ScaleTo(claimButton->transform(), Vec3::One(), 0.4f, 2.4f, easeInOut);
            StartClaimPulse(*claimButton, 2.8f);
        }
        if (noThanksButton)
            ScaleTo(noThanksButton->transform(), Vec3::One(), 0.4f, skipClaimButton ? 2.0f : 4.0f,
                    AnimationTiming::Linear);
    }

    // The promo picture stands in for the banner advert while this screen is up, and the header
    // buttons are locked. OnDisable undoes both, so a change here needs its counterpart there.
    if (bannerAdManager) {
        bannerAdManager->ShowCrossPromoAd();
        bannerAdManager->HideBannerAd();
    }
    SetHeaderButtonsInteractable(false);
}

// Restores what ShowLevelCompletePanel took over, however the screen is left, and puts out gift
// confetti that is still showing.
void LevelCompletePanel::OnDisable() {
    if (bannerAdManager) {
        bannerAdManager->HideCrossPromoAd();
        bannerAdManager->ShowBannerAd();
    }
    SetHeaderButtonsInteractable(true);
    SetActive(giftConfettiObject, false);
}

void LevelCompletePanel::SetHeaderButtonsInteractable(bool interactable) {
    if (!headerPanel) return;
    SetInteractable(headerPanel->storeButton, interactable);
    SetInteractable(headerPanel->settingsButton, interactable);
    SetInteractable(headerPanel->homeButton, interactable);
}

float LevelCompletePanel::GetProgressFill() const {
    if (giftProgressTotal <= 0 || !gameController) return 0;
    const float end = static_cast<float>(giftProgressNum) / static_cast<float>(giftProgressTotal);
    float start;
    if (gameController->curLevelType == LevelType::Replay)
        start = end;
    else if (giftProgressNum == 5)
        start = 0.68f;
    else
        start = static_cast<float>(giftProgressNum - 1) / static_cast<float>(giftProgressTotal);
    return std::clamp(start + std::max(rewardFillProgressTimer, 0.0f) * (end - start), 0.0f, 1.0f);
}

void LevelCompletePanel::Update() {
    // Capped at 1, the timer holds the bar at its final value for as long as the screen stays
    // open.
    rewardFillProgressTimer = std::min(rewardFillProgressTimer + Time::deltaTime, 1.0f);
    if (progressFillBarImage) {
        Transform& t = progressFillBarImage->transform();
        const Transform* track = t.parent();
        const float fill = GetProgressFill();
        t.size.x = (track ? track->size.x : t.size.x) * fill;
        progressFillBarImage->enabled = fill > 0;
    }
    KeepHiddenButtonsFromTaps();
}

// A button shrunk to nothing must not catch taps meant for what is shown around it.
void LevelCompletePanel::KeepHiddenButtonsFromTaps() {
    for (Button* b : {claimButton, noThanksButton, giftRewardButton, giftCollectButton,
                      giftViewBackgroundsButton, giftEarnedGiftButton}) {
        if (!b) continue;
        if (auto* image = b->object().GetComponent<Image>()) {
            // The lossy scale includes the parents, so a button also stops catching taps when a
            // group above it is shrunk to nothing. It is checked again every frame, so the button
            // takes taps once it has grown past a hundredth of its size.
            const Vec3 s = b->transform().lossyScale();
            image->raycastTarget = std::abs(s.x) > 0.01f && std::abs(s.y) > 0.01f;
        }
    }
}

// Timed against the progress bar: the gift icon pulses from 1.98 to 2.42 seconds, around the
// moment the bar fills at 2.4, and the popup opens at 2.5.
Coroutine LevelCompletePanel::ShowGiftPopup() {
    if (progressGiftImage)
        Pulse(progressGiftImage->transform(), Vec3::One() * 1.4f, 0.44f, 1.98f, false);
    co_await Wait(2.5);

    SetActive(giftEarnedPanel, true);
    AppHaptics::PlayPreset(AppHaptics::PresetType::Success);
    if (giftEarnedBackImage) {
        Transform& back = giftEarnedBackImage->transform();
        RemoveAllAnimations(back);
        back.localScale = kZero;
        // Where the layout puts it: on a tablet's short canvas any higher runs under the header.
        const bool tablet = Helpers::IsTablet();
        const float peak = tablet ? 0.81f : 1.06f;
        // Two scalings in a row: the first overshoots until 0.36 seconds, and the second starts
        // exactly then and settles by 0.42. On a phone that is 1.06 down to 1, on a tablet 0.81
        // down to 0.76.
        ScaleTo(back, Vec3::One() * peak, 0.36f, 0, AnimationTiming::EaseOut);
        ScaleTo(back, Vec3::One() * GiftBackScale(), 0.06f, 0.36f, AnimationTiming::EaseInOut);
    }
    // The popup opens with just the box to tap. The prizes and their buttons are hidden because an
    // earlier gift may have left some showing, and ShowGiftReward turns on the ones that fit.
    for (SceneObject* picture : {giftNormalHintObject, giftArrowsHintObject, giftRocketHintObject,
                                 giftBackgroundObject, giftCoinsObject})
        SetActive(picture, false);
    for (Button* b : {giftRewardButton, giftCollectButton, giftViewBackgroundsButton})
        SetActive(b, false);
    if (giftEarnedGiftButton) {
        SetActive(giftEarnedGiftButton, true);
        Transform& box = giftEarnedGiftButton->transform();
        RemoveAllAnimations(box);
        box.localScale = Vec3::One();
        Pulse(box, Vec3::One() * 1.2f, 1.0f, 0, true);
    }
}

void LevelCompletePanel::GiftImagePressed() {
    if (!giftEarnedGiftButton) return;
    Transform& box = giftEarnedGiftButton->transform();
    // Ends the box's idle pulse before the opening movement: down to 0.6 in 0.24 seconds, up to
    // 1.2 by 0.40, and then the reward is revealed.
    RemoveAllAnimations(box);
    ScaleTo(box, Vec3::One() * 0.6f, 0.24f, 0, AnimationTiming::EaseInOut);
    ScaleTo(box, Vec3::One() * 1.2f, 0.16f, 0.24f, AnimationTiming::EaseInOut,
            [this] { ShowGiftReward(); });
}

void LevelCompletePanel::ShowGiftReward() {
    if (!gameController) return;
    SetActive(giftEarnedGiftButton, false);
    SetActive(giftConfettiObject, true);
    AppHaptics::PlayPreset(AppHaptics::PresetType::Success);

    // Selects the picture only. Apart from a background, the gift is not granted here but when
    // CollectGift runs, since the player can still choose to multiply it.
    const LevelCompleteGift gift = gameController->levelCompleteGift;
    SceneObject* picture = nullptr;
    switch (gift) {
        case LevelCompleteGift::NormalHint:
            picture = giftNormalHintObject;
            break;
        case LevelCompleteGift::ArrowsHint:
            picture = giftArrowsHintObject;
            break;
        case LevelCompleteGift::RocketHint:
            picture = giftRocketHintObject;
            break;
        case LevelCompleteGift::Background:
            picture = giftBackgroundObject;
            break;
        case LevelCompleteGift::Coins25:
        case LevelCompleteGift::Coins40:
            picture = giftCoinsObject;
            if (giftCoinsText)
                giftCoinsText->text = "+ " + std::to_string(RewardRules::GiftCoins(gift));
            break;
    }
    if (picture) {
        picture->SetActive(true);
        RemoveAllAnimations(picture->transform);
        picture->transform.localScale = Vec3::One();
        Pulse(picture->transform, Vec3::One() * 1.18f, 1.4f, 0, false);
    }

    const auto easeOut = AnimationTiming::EaseOut;
    // A background cannot be multiplied, so it offers a look at the store in place of the advert
    // button.
    if (gift == LevelCompleteGift::Background) {
        SetActive(giftViewBackgroundsButton, true);
        SetActive(giftCollectButton, true);
        GrowIn(giftViewBackgroundsButton, 0.36f, 0.24f, easeOut);
        GrowIn(giftCollectButton, 0.36f, 0.48f, easeOut);
        // Owned from this moment, however the player leaves the popup.
        if (gameController) gameController->CollectLevelGift(1);
    } else {
        SetActive(giftRewardButton, true);
        SetActive(giftCollectButton, true);
        GrowIn(giftRewardButton, 0.36f, 0.24f, easeOut);
        // The plain collect button starts to grow at 2.34 seconds, well after the advert button
        // has finished at 0.60.
        GrowIn(giftCollectButton, 0.36f, 2.34f, easeOut);
    }
}

// Once the popup has closed a further press is ignored, so a double tap cannot collect twice.
void LevelCompletePanel::CollectGiftButtonPressed() {
    if (!giftEarnedPanel || !giftEarnedPanel->activeSelf()) return;
    CollectGift(false);
}

void LevelCompletePanel::ReceivedGiftAdReward() {
    // Paid once, for the popup that asked; a late payout after it closed grants nothing twice.
    if (!giftEarnedPanel || !giftEarnedPanel->activeSelf()) return;
    CollectGift(true);
}

// The buttons appear at full size straight away, because the staggered entrance was skipped for
// the gift. A claim button ruled out by the advert allowance stays hidden.
void LevelCompletePanel::ShowButtonsAfterGift() {
    if (claimButton && !skipClaimButton) {
        SetActive(claimButton, true);
        RemoveAllAnimations(claimButton->transform());
        claimButton->transform().localScale = Vec3::One();
        StartClaimPulse(*claimButton, 2.4f);
    }
    if (noThanksButton) {
        SetActive(noThanksButton, true);
        RemoveAllAnimations(noThanksButton->transform());
        noThanksButton->transform().localScale = Vec3::One();
    }
}

void LevelCompletePanel::CollectGift(bool tripled) {
    // The popup closes before anything else, which makes both callers refuse a second collection.
    // The leaving buttons also return before the early exits below, so the player is not stuck
    // here when there is nothing to pay.
    SetActive(giftEarnedPanel, false);
    SetActive(giftConfettiObject, false);
    ShowButtonsAfterGift();
    // The button sound belongs to a tap on collect; a reward arriving from an advert has no tap to
    // answer.
    if (!tripled && soundManager) soundManager->PlayButtonSoundWithHaptic();
    if (!gameController) return;
    GameController& c = *gameController;
    // Paid here, in one stored step; the icons that fly afterwards only show it arriving.
    if (!c.wallet.PendingGift()) return;
    const int count = tripled ? RewardRules::GIFT_ADVERT_MULTIPLIER : 1;
    const int coins = c.CollectLevelGift(count);
    switch (c.levelCompleteGift) {
        case LevelCompleteGift::NormalHint:
            // The panel has to be checked here, because the three hint methods read its fields
            // without a check of their own.
            if (hintRewardPanel) StartCoroutine(DoNormalHintEffect(count));
            break;
        case LevelCompleteGift::ArrowsHint:
            if (hintRewardPanel) StartCoroutine(DoArrowsHintEffect(count));
            break;
        case LevelCompleteGift::RocketHint:
            if (hintRewardPanel) StartCoroutine(DoRocketHintEffect(count));
            break;
        case LevelCompleteGift::Coins25:
        case LevelCompleteGift::Coins40:
            // The callbacks hold the controller by reference, so it must outlive the flight. If a
            // picture is missing, the coins are landed at once and the shown total does not wait
            // for a flight that never starts.
            if (levelCompleteCoinImage && headerPanel && headerPanel->coinIconImage)
                Effects::DoCoinEffect(
                    *levelCompleteCoinImage, *headerPanel->coinIconImage, coins,
                    [&c] { c.CoinLanded(); }, [&c] { c.LandAllCoins(); });
            else
                c.LandAllCoins();
            break;
        case LevelCompleteGift::Background:
            break;  // owned since the box opened
    }
}

// Opens the hint's panel, gives it 0.27 seconds, then flies the icons to it. The hints are already
// granted by then, so a missing picture costs only the effect.
Coroutine LevelCompletePanel::DoHintEffect(SceneObject* popout, Image* icon, int amount) {
    if (popout && hintRewardPanel) hintRewardPanel->PopoutPanel(*popout);
    co_await Wait(0.27);
    if (icon && levelCompleteCoinImage)
        Effects::DoHintEffect(
            *levelCompleteCoinImage, *icon, amount, [] {}, [this] { DoNothing(); });
}

// Not a coroutine itself: it reads the panel's fields at once and hands back the coroutine of
// DoHintEffect.
Coroutine LevelCompletePanel::DoNormalHintEffect(int amount) {
    return DoHintEffect(hintRewardPanel->normalHintPopoutPanel,
                        hintRewardPanel->normalHintIconImage, amount);
}

Coroutine LevelCompletePanel::DoArrowsHintEffect(int amount) {
    return DoHintEffect(hintRewardPanel->arrowsHintPopoutPanel,
                        hintRewardPanel->arrowsHintIconImage, amount);
}

Coroutine LevelCompletePanel::DoRocketHintEffect(int amount) {
    return DoHintEffect(hintRewardPanel->rocketHintPopoutPanel,
                        hintRewardPanel->rocketHintIconImage, amount);
}

// Grants nothing by itself. The popup stays open while the advert plays, which
// ReceivedGiftAdReward depends on to accept the reward.
void LevelCompletePanel::CollectGiftRewardButtonPressed() {
    if (!adManager || !gameController || !gameController->curLevelSet) return;
    adManager->ShowRewardedVideo(gameController->curLevelSet->levelNum, "gift_collect",
                                 RewardType::giftReward);
}

// The popup is left open beneath the store; the next ShowLevelCompletePanel clears it away. The
// background was already collected when the box opened.
void LevelCompletePanel::ViewBackgroundsButtonPressed() {
    if (soundManager) soundManager->PlayButtonSoundWithHaptic();
    SetActive(backgroundsStorePanel, true);
}

// Only asks for the advert. The state stays LevelComplete and the buttons stay usable, so the
// player can still leave without the reward.
void LevelCompletePanel::ClaimButtonPressed() {
    if (soundManager) soundManager->PlayButtonSoundWithHaptic();
    if (!adManager || !gameController || !gameController->curLevelSet) return;
    adManager->ShowRewardedVideo(gameController->curLevelSet->levelNum, "claim_button",
                                 RewardType::coinReward);
}

void LevelCompletePanel::CoinRewardReceived() {
    // The claim pays once, and only while the screen is still waiting for the player's choice.
    if (!gameController || gameController->gameState != GameState::LevelComplete) return;
    const int amount = GetClaimAmount();
    // The state must change before LeaveWithCoins. It shuts the check above against a second
    // payment, and CoinAnimationComplete, which may run straight from that call, moves on only
    // from LevelTransition.
    gameController->ChangeGameState(GameState::LevelTransition);
    LeaveWithCoins(levelCompleteClaimCoinImage, amount);
    LockButtons();
    AppHaptics::PlayPreset(AppHaptics::PresetType::Selection);
    if (soundManager) soundManager->PlayButtonPressSound();
    StartCoroutine(PlayCollectCoinsSound());
}

// Pays the plain level coins, without the claim's larger sum, under the same state check, so only
// one of the two ways out can pay.
void LevelCompletePanel::NoThanksButtonPressed() {
    if (!gameController || gameController->gameState != GameState::LevelComplete) return;
    gameController->ChangeGameState(GameState::LevelTransition);
    LeaveWithCoins(levelCompleteCoinImage, gameController->levelCoinAmount);
    LockButtons();
    if (soundManager) soundManager->PlayButtonSoundWithHaptic();
    StartCoroutine(PlayCollectCoinsSound());
}

void LevelCompletePanel::LeaveWithCoins(Image* from, int amount) {
    GameController* c = gameController;
    // The payment comes before the flight, and the flight uses the sum actually paid, not the one
    // asked for. At 0 there is nothing to fly and the screen leaves at once.
    const int paid = c->CollectLevelCoins(amount);
    if (paid > 0 && from && headerPanel && headerPanel->coinIconImage) {
        Effects::DoCoinEffect(
            *from, *headerPanel->coinIconImage, paid, [c] { c->CoinLanded(); },
            [this] { CoinAnimationComplete(); });
        return;
    }
    // Without the pictures to fly (or nothing left to pay), leave as the flight would have.
    CoinAnimationComplete();
}

// Keeps further taps out while the coins fly and stops the claim button's pulse.
// ShowLevelCompletePanel makes the buttons usable again.
void LevelCompletePanel::LockButtons() {
    SetInteractable(noThanksButton, false);
    if (!skipClaimButton && claimButton) {
        SetInteractable(claimButton, false);
        RemoveAllAnimationsAndScale(claimButton->transform());
    }
}

// Holds the sound back 0.72 seconds so that it plays during the coin flight, not at the press.
Coroutine LevelCompletePanel::PlayCollectCoinsSound() {
    co_await Wait(0.72);
    if (soundManager) soundManager->PlayCollectCoinsSound();
}

void LevelCompletePanel::CoinAnimationComplete() {
    if (!gameController) return;
    // Lands whatever the flight has not yet counted, which also covers leaving without a flight.
    // It comes before the state change, so the shown total is settled before the next screen takes
    // over.
    gameController->LandAllCoins();
    // Left already (the player went home while the coins flew): only the screen goes.
    if (gameController->gameState == GameState::LevelTransition)
        gameController->ChangeGameState(gameController->curLevelType == LevelType::Normal
                                            ? GameState::LoadLevel
                                            : GameState::LevelSelect);
    object().SetActive(false);
}

}  // namespace quorvel
