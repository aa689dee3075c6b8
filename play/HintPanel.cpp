/*
 * Turns a press on a hint button into a payment and a call on the input panel that reveals the
 * letters. Start connects the buttons. The three paid kinds meet in BuyHint, which first asks
 * CanRevealLetter, then takes from the saved stock, then from the coins, and otherwise opens the
 * store. The advert button requests a rewarded video or, once the allowance is used up, raises a
 * timed notice. Update rereads the saved stock on each frame, so counts and visibility follow
 * changes made elsewhere; it also fades the usage text and follows the advert window.
 */
#include "play/HintPanel.h"

#include <algorithm>
#include <cstdio>

#include "core/AdvertAllowance.h"
#include "core/Constants.h"
#include "core/SaveManager.h"
#include "core/StoreKeys.h"
#include "platform/Button.h"
#include "platform/Clock.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/Time.h"
#include "play/GameController.h"
#include "play/HeaderPanel.h"
#include "play/InputPanel.h"
#include "presentation/SoundManager.h"
#include "presentation/TransformExtension.h"
#include "presentation/UpdateExtension.h"

namespace quorvel {

namespace {

// Used twice: as the gap between the button and the text's starting point, and as the distance the
// text then climbs.
constexpr float kUsageRise = 50;
constexpr float kUsageTime = 1;
// Seconds left on the usage timer when fading begins. Update multiplies by 4, which is 1 / 0.25,
// so the two numbers have to change together.
constexpr float kUsageFadeFrom = 0.25f;
constexpr float kAdTimerNoticeTime = 3.5f;
constexpr float kIdlePulseScale = 1.16f;
// Equal to the step between the delays in PulseHintButton, so one pulse ends as the next begins.
constexpr float kIdlePulseTime = 1.2f;

// Price and count exclude each other: with nothing in stock the button shows its price, otherwise
// the number owned. From 10 upwards the font drops from 45 to 35 to make room for the second
// digit.
void ShowStock(SceneObject* pricePanel, SceneObject* totalPanel, Label* totalText, int stock) {
    if (stock <= 0) {
        if (pricePanel) UpdateActive(*pricePanel, true);
        if (totalPanel) UpdateActive(*totalPanel, false);
        return;
    }
    if (pricePanel) UpdateActive(*pricePanel, false);
    if (totalPanel) UpdateActive(*totalPanel, true);
    if (totalText) {
        UpdateText(*totalText, std::to_string(stock));
        totalText->fontSize = stock < 10 ? 45.0f : 35.0f;
    }
}

void Show(Button* button, bool shown) {
    if (button) UpdateActive(button->object(), shown);
}

// Without a clock service the time reads as 0.
int32_t NowSeconds() {
    Clock* clock = Platform::Get().clock;
    return clock ? clock->NowUnixSeconds() : 0;
}

}  // namespace

// Negative input is clamped to zero. 3725 seconds give 1 hour, 62 % 60 = 2 minutes and 5 seconds,
// so "Available in 01:02:05". Hours are not wrapped into days and may grow past two digits.
std::string HintPanel::FormatAdTimer(int64_t secondsLeft) {
    int64_t left = std::max<int64_t>(secondsLeft, 0);
    char buf[64];
    std::snprintf(buf, sizeof buf, "Available in %02lld:%02lld:%02lld",
                  static_cast<long long>(left / 3600), static_cast<long long>(left / 60 % 60),
                  static_cast<long long>(left % 60));
    return buf;
}

void HintPanel::Start() {
    if (hintButton) hintButton->onClick.Add([this] { HintButtonPressed(); });
    if (arrowsHintButton) arrowsHintButton->onClick.Add([this] { ArrowsHintButtonPressed(); });
    if (rocketHintButton) rocketHintButton->onClick.Add([this] { RocketHintButtonPressed(); });
    if (hintWithAdButton) hintWithAdButton->onClick.Add([this] { HintWithAdButtonPressed(); });
    if (hintTutorialButton)
        hintTutorialButton->onClick.Add([this] { HintTutorialButtonPressed(); });
    if (hintButtonPriceText) hintButtonPriceText->text = std::to_string(hintPrice);
    if (arrowsHintButtonPriceText)
        arrowsHintButtonPriceText->text = std::to_string(arrowsHintPrice);
    if (rocketHintButtonPriceText)
        rocketHintButtonPriceText->text = std::to_string(rocketHintPrice);
    // Keeps the usage text unseen until a hint is paid for; from then on Update sets its colour
    // from the timer.
    if (usageAnimationText) usageAnimationText->color = Color::Clear();
    UpdateButtonUI();
}

void HintPanel::HintButtonPressed() {
    BuyHint(Kind::Normal);
}
void HintPanel::ArrowsHintButtonPressed() {
    BuyHint(Kind::Arrows);
}
void HintPanel::RocketHintButtonPressed() {
    BuyHint(Kind::Rocket);
}

void HintPanel::ShowUsage(const std::string& text, const Button& pressed) {
    if (!usageAnimationText) return;
    usageAnimationText->text = text;
    Transform& t = usageAnimationText->transform();
    // A rise still running from the previous press would go on moving the text away from its new
    // starting point.
    RemoveAllAnimations(t);
    // Local positions are copied across, so the label and the button need parents with the same
    // frame for the text to appear over the button.
    t.localPosition = pressed.transform().localPosition + Vec3{0, kUsageRise, 0};
    AnimateUsageText();
}

// Owned hints are used before coins, and a balance equal to the price is enough. The payment is
// taken before the letters are revealed, which is why the check for a letter to reveal has to come
// first.
void HintPanel::BuyHint(Kind kind) {
    if (!gameController || !inputPanel) return;
    // With every letter already shown (the level is being completed) a hint would be paid for
    // nothing.
    if (!inputPanel->CanRevealLetter()) return;

    const char* stockKey = kind == Kind::Normal   ? StoreKeys::kHints
                           : kind == Kind::Arrows ? StoreKeys::kArrowsHints
                                                  : StoreKeys::kRocketHints;
    const int price = kind == Kind::Normal   ? hintPrice
                      : kind == Kind::Arrows ? arrowsHintPrice
                                             : rocketHintPrice;
    const char* name = kind == Kind::Normal ? "normal" : kind == Kind::Arrows ? "arrows" : "rocket";
    Button* button = kind == Kind::Normal   ? hintButton
                     : kind == Kind::Arrows ? arrowsHintButton
                                            : rocketHintButton;
    const int stock = SaveManager::LoadInt(stockKey);
    const int coins = gameController->numCoins;

    if (stock > 0 || coins >= price) {
        // The button's world position is where the revealed letters start their flight; without a
        // button they start at the origin.
        const Vec3 from = button ? button->transform().position() : Vec3{};
        std::string method;
        if (stock <= 0) {
            if (button) ShowUsage("-" + std::to_string(price), *button);
            gameController->RemoveCoins(price);
            method = "coins";
        } else {
            if (button) ShowUsage("-1", *button);
            if (kind == Kind::Normal)
                gameController->RemoveHint();
            else if (kind == Kind::Arrows)
                gameController->RemoveArrowsHint();
            else
                gameController->RemoveRocketHint();
            method = "use";
        }
        if (kind == Kind::Normal)
            inputPanel->GiveHint(from, method);
        else if (kind == Kind::Arrows)
            inputPanel->GiveArrowsHint(from, method);
        else
            inputPanel->GiveRocketHint(from, method);
        // Only a coin purchase is reported as spending. Quest progress below counts a hint from
        // stock just the same.
        if (method == "coins" && gameController->economyAnalytics)
            gameController->economyAnalytics->SpendCoins(price, "hint", name);
        if (gameController->questManager)
            gameController->questManager->AddQuestProgress("useHint", 1);
    } else if (headerPanel) {
        // Paid neither way: the store, as its header button opens it (with the button sound).
        headerPanel->StoreButtonPressed();
        UpdateButtonUI();
        // Returns before the sound below, which would otherwise play on top of the header button's
        // own.
        return;
    }
    if (soundManager) soundManager->PlayButtonSoundWithHaptic();
    UpdateButtonUI();
}

// Gives no letter itself: the request carries the reward type, and the reward is handled outside
// this class. The level number and the placement name go along with it.
void HintPanel::HintWithAdButtonPressed() {
    if (!gameController || !gameController->curLevelSet) return;
    if (Constants::HINT_SKIP_LEVELS) {
        gameController->curLevelSet->CompleteCurrentLevel(3);
        gameController->LoadLevel();
        return;
    }
    // An advert whose letter has nowhere to go is not worth asking for.
    if (!inputPanel || !inputPanel->CanRevealLetter()) return;
    if (AdvertAllowance::Hints().Exhausted(SaveManager::store())) {
        // Called before the notice is raised, so that nothing it hides can take the notice down
        // again.
        gameController->HideAllTutorials();
        if (adTimerTutorialObject) adTimerTutorialObject->SetActive(true);
        StartCoroutine(HideAdTimer());
    } else if (adManager) {
        adManager->ShowRewardedVideo(gameController->curLevelSet->levelNum, "hint_button",
                                     RewardType::hintReward);
    } else {
        Log::Info("HintPanel: no advert service for the advert hint");
    }
    if (soundManager) soundManager->PlayButtonSoundWithHaptic();
}

void HintPanel::HintTutorialButtonPressed() {
    if (hintTutorialPanel) hintTutorialPanel->SetActive(true);
    if (soundManager) soundManager->PlayButtonSoundWithHaptic();
}

// Runs from Start, after each purchase and on every frame. The stock labels are refreshed even
// without a level, but visibility depends on the level number and is left alone until a level set
// exists.
void HintPanel::UpdateButtonUI() {
    const int hints = SaveManager::LoadInt(StoreKeys::kHints);
    const int arrows = SaveManager::LoadInt(StoreKeys::kArrowsHints);
    const int rockets = SaveManager::LoadInt(StoreKeys::kRocketHints);
    ShowStock(hintButtonPricePanel, hintButtonTotalPanel, hintButtonTotalText, hints);
    ShowStock(arrowsHintButtonPricePanel, arrowsHintButtonTotalPanel, arrowsHintButtonTotalText,
              arrows);
    ShowStock(rocketHintButtonPricePanel, rocketHintButtonTotalPanel, rocketHintButtonTotalText,
              rockets);

    if (!gameController || !gameController->curLevelSet) return;
    const int w = gameController->curLevelSet->levelNum;
    const bool other = gameController->curLevelSet->levelSetName != LevelSetName::WordPuzzles;
    // Each kind appears at the level whose tutorial introduces it, or as soon as the player owns
    // one.
    Show(hintButton, hints > 0 || w > 1 || other);
    // At level 2 the advert button stands in for an empty stock: with one hint owned it stays
    // hidden until level 3, with none it shows at once. Level sets other than WordPuzzles show all
    // the buttons.
    Show(hintWithAdButton, w >= 3 || (w == 2 && hints == 0) || other);
    Show(arrowsHintButton, arrows > 0 || w > 6 || other);
    Show(rocketHintButton, rockets > 0 || w > 12 || other);
    Show(hintTutorialButton, rockets > 0 || w > 13 || other);
}

void HintPanel::Update() {
    // Counts down from one second and stops at zero. The text is opaque for the first 0.75
    // seconds; with 0.125 seconds left its alpha is 0.5.
    usageAnimationTimer = std::max(0.0f, usageAnimationTimer - Time::deltaTime);
    if (usageAnimationText) {
        float alpha = usageAnimationTimer > kUsageFadeFrom
                          ? 1.0f
                          : std::clamp(usageAnimationTimer * 4, 0.0f, 1.0f);
        usageAnimationText->color = Color{0, 0, 0, alpha};
    }
    UpdateButtonUI();

    const AdvertAllowance allowance = AdvertAllowance::Hints();
    // With no window open the button tint is left as it is, so the grey has to be undone in the
    // expiry branch below.
    if (!allowance.HasWindow(SaveManager::store())) return;
    const int64_t left = allowance.SecondsLeft(SaveManager::store(), NowSeconds());
    Image* background =
        hintWithAdButton ? hintWithAdButton->object().GetComponent<Image>() : nullptr;
    if (left <= 0) {
        if (adTimerTutorialObject) UpdateActive(*adTimerTutorialObject, false);
        if (background) background->color = Color::White();
        allowance.ExpireIfOver(SaveManager::store(), NowSeconds());
    } else if (allowance.Exhausted(SaveManager::store())) {
        // The countdown text is rebuilt only while the notice is on screen.
        if (adTimerAvailableText && adTimerAvailableText->object().activeInHierarchy())
            UpdateText(*adTimerAvailableText, FormatAdTimer(left));
        // Grey marks a used-up allowance. While the window is open and adverts remain, neither
        // branch touches the button.
        if (background) background->color = Constants::LEVEL_LOCK_BACK_GREY;
    }
}

// Picks the first kind in stock, cheapest first, and falls back to the advert button. In the
// WordPuzzles set three levels override that choice whatever the stock.
void HintPanel::PulseHintButton() {
    if (!gameController || !gameController->curLevelSet) return;
    Button* chosen = gameController->numHints > 0         ? hintButton
                     : gameController->numArrowsHints > 0 ? arrowsHintButton
                     : gameController->numRocketHints > 0 ? rocketHintButton
                                                          : hintWithAdButton;
    if (gameController->curLevelSet->levelSetName == LevelSetName::WordPuzzles) {
        switch (gameController->curLevelSet->levelNum) {
            case 4:
                chosen = hintWithAdButton;
                break;
            // Levels 7 and 13 are the first at which UpdateButtonUI shows the arrows and rocket
            // buttons without any stock.
            case 7:
                chosen = arrowsHintButton;
                break;
            case 13:
                chosen = rocketHintButton;
                break;
            default:
                break;
        }
    }
    if (!chosen) return;
    // Three pulses back to back, 3.6 seconds in all.
    for (float delay : {0.0f, 1.2f, 2.4f})
        Pulse(chosen->transform(), Vec3::One() * kIdlePulseScale, kIdlePulseTime, delay);
}

void HintPanel::AnimateUsageText() {
    if (!usageAnimationText) return;
    MoveBy(usageAnimationText->transform(), {0, kUsageRise, 0}, kUsageTime, 0,
           AnimationTiming::Linear);
    // The timer lasts as long as the climb, so the text has faded out when it stops moving.
    usageAnimationTimer = kUsageTime;
}

// Update may take the notice down sooner, when the advert window ends during the wait.
Coroutine HintPanel::HideAdTimer() {
    co_await Wait(kAdTimerNoticeTime);
    if (adTimerTutorialObject) adTimerTutorialObject->SetActive(false);
}

}  // namespace quorvel
