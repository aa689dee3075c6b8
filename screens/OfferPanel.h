#pragma once

#include <string>

#include "platform/Behaviour.h"

namespace quorvel {

class Button;
class GameController;
class Label;
class PurchaseKit;
class SoundManager;

// A purchase offer dialog: the product's price (and the crossed-out regular one of a sale), a
// buy button and a close button; the timed offers also count down their window and go away
// when it ends. The offer only starts the purchase: the purchase kit closes it on delivery.
class OfferPanel : public Behaviour {
  public:
    // Which timed offer's clock the countdown shows; None for an offer without one.
    enum class Clock { None, HintsPack, RemoveAds };
    using Buy = void (PurchaseKit::*)();

    Clock clock = Clock::None;
    std::string priceProduct;
    std::string crossedOutProduct;  // empty: no crossed-out price
    Buy buy = nullptr;

    // Scene references.
    GameController* gameController = nullptr;
    SoundManager* soundManager = nullptr;
    PurchaseKit* purchaseKit = nullptr;
    Label* countDownText = nullptr;
    Label* priceText = nullptr;
    Label* crossedOutPriceText = nullptr;
    Button* purchaseButton = nullptr;
    Button* closeButton = nullptr;

    void Start() override;
    void OnEnable() override;
    void Update() override;

    void PurchaseButtonPressed();
    void CloseButtonPressed();

    // "Ends in MM:SS"; 545 seconds read "Ends in 09:05".
    static std::string CountdownText(int secondsLeft);
    int TimeRemaining() const;

  private:
    void RefreshPrices();
    bool pricesFilled_ = false;
};

}  // namespace quorvel
