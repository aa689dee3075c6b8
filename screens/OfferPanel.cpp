/*
 * Drives one purchase offer from its configured product names, clock and buy method. Prices are
 * filled once the store is ready, and a timed offer rewrites its countdown every frame until the
 * time left reaches zero, when it hides itself.
 */
#include "screens/OfferPanel.h"

#include <cstdio>

#include "monetisation/PurchaseKit.h"
#include "platform/Button.h"
#include "platform/Label.h"
#include "platform/SceneObject.h"
#include "play/GameController.h"
#include "presentation/SoundManager.h"
#include "presentation/UpdateExtension.h"

namespace quorvel {

void OfferPanel::Start() {
    if (purchaseButton) purchaseButton->onClick.Add([this] { PurchaseButtonPressed(); });
    if (closeButton) closeButton->onClick.Add([this] { CloseButtonPressed(); });
    RefreshPrices();
}

void OfferPanel::OnEnable() {
    RefreshPrices();
    // Run at once, so a reopened offer shows the current countdown, or closes if its time is
    // already up.
    Update();
}

void OfferPanel::RefreshPrices() {
    // Before the store answers, the layout's own text stays.
    if (!purchaseKit || !purchaseKit->IsInitialized()) return;
    // Stops Update from asking again; OnEnable still refreshes the prices on each opening.
    pricesFilled_ = true;
    if (priceText) UpdateText(*priceText, purchaseKit->getPriceStringForItem(priceProduct));
    if (crossedOutPriceText && !crossedOutProduct.empty())
        UpdateText(*crossedOutPriceText, purchaseKit->getPriceStringForItem(crossedOutProduct));
}

int OfferPanel::TimeRemaining() const {
    // Without a controller a timed offer counts as expired, and the next Update hides it.
    if (!gameController) return 0;
    switch (clock) {
        case Clock::None:
            return 0;
        case Clock::HintsPack:
            return gameController->GetLimitedOfferTimeRemaining();
        case Clock::RemoveAds:
            return gameController->GetRemoveAdsLimitedOfferTimeRemaining();
    }
    return 0;
}

void OfferPanel::Update() {
    // An offer put up at start-up shows its prices as soon as the store has them.
    if (!pricesFilled_) RefreshPrices();
    if (clock == Clock::None) return;
    const int left = TimeRemaining();
    if (left <= 0) {
        object().SetActive(false);
        return;
    }
    if (countDownText) UpdateText(*countDownText, CountdownText(left));
}

std::string OfferPanel::CountdownText(int secondsLeft) {
    char text[48];
    // Minutes are not carried into hours: 3661 seconds read "Ends in 61:01".
    std::snprintf(text, sizeof text, "Ends in %02d:%02d", secondsLeft / 60, secondsLeft % 60);
    return text;
}

void OfferPanel::PurchaseButtonPressed() {
    // Calls the member function chosen for this offer; the dialog stays open afterwards.
    if (purchaseKit && buy) (purchaseKit->*buy)();
    if (soundManager) soundManager->PlayButtonSoundWithHaptic();
}

void OfferPanel::CloseButtonPressed() {
    if (soundManager) soundManager->PlayButtonSoundWithHaptic();
    object().SetActive(false);
}

}  // namespace quorvel
