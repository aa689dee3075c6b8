/*
 * Runs the store screen: prices the rows, picks the offers that apply, stacks them in the scroll
 * list and hands presses to purchaseKit. OnEnable sets the panel's place among its siblings and
 * calls Open, which fills the prices before ArrangeStoreItems lays out the rows. A Product value
 * is the index into both rows and kBuy, so these must stay in step. Open hides the banner ad and
 * OnDisable may bring it back. The game controller, ad manager and purchase kit may each be null,
 * and the code then uses a substitute value or skips the step.
 */
#include "screens/StorePanel.h"

#include <string>

#include "core/Constants.h"
#include "core/SaveManager.h"
#include "core/StoreKeys.h"
#include "monetisation/AdManager.h"
#include "monetisation/PurchaseKit.h"
#include "platform/Button.h"
#include "platform/Label.h"
#include "platform/SceneObject.h"
#include "platform/ScrollView.h"
#include "play/GameController.h"
#include "presentation/SoundManager.h"
#include "presentation/UpdateExtension.h"

namespace quorvel {

namespace {

using Buy = void (PurchaseKit::*)();

// Indexed by Product, so the order must be that of the enumeration: a swap would start the
// purchase of a different product from the one on the row. The fixed size catches an extra entry
// but not a missing one, which would leave a null member pointer at the end.
constexpr std::array<Buy, StorePanel::kProductCount> kBuy{
    &PurchaseKit::BuyNoAds,
    &PurchaseKit::BuyNoAdsExp,
    &PurchaseKit::BuyNoAdsAndHints01,
    &PurchaseKit::BuyNoAdsAndHints01Exp,
    &PurchaseKit::BuyNoAdsAndHints01Sale,
    &PurchaseKit::BuyNoAdsAndHints02,
    &PurchaseKit::BuyCoinsPack01,
    &PurchaseKit::BuyCoinsPack02,
    &PurchaseKit::BuyCoinsPack03,
    &PurchaseKit::BuyHintsPack01,
    &PurchaseKit::BuyHintsPack02,
    &PurchaseKit::BuyHintsPack03,
    &PurchaseKit::BuyHolidayBundle,
};

void SetShown(SceneObject* o, bool shown) {
    if (o) o->SetActive(shown);
}

}  // namespace

// There is no default case, so a compiler that warns about unhandled enumerators can point out a
// new product left out here.
const char* StorePanel::ProductId(Product product) {
    switch (product) {
        case NoAds:
            return PurchaseKit::noAdsProductId;
        case NoAdsExp:
            return PurchaseKit::noAdsExpProductId;
        case NoAdsAndHints01:
            return PurchaseKit::noAdsAndHints01;
        case NoAdsAndHints01Exp:
            return PurchaseKit::noAdsAndHints01Exp;
        case NoAdsAndHints01Sale:
            return PurchaseKit::noAdsAndHints01Sale;
        case NoAdsAndHints02:
            return PurchaseKit::noAdsAndHints02;
        case CoinsPack01:
            return PurchaseKit::coinsPack01;
        case CoinsPack02:
            return PurchaseKit::coinsPack02;
        case CoinsPack03:
            return PurchaseKit::coinsPack03;
        case HintsPack01:
            return PurchaseKit::hintsPack01;
        case HintsPack02:
            return PurchaseKit::hintsPack02;
        case HintsPack03:
            return PurchaseKit::hintsPack03;
        case HolidayBundle:
            return PurchaseKit::holidayBundle;
        case kProductCount:
            break;
    }
    return "";
}

void StorePanel::Start() {
    if (closeButton) closeButton->onClick.Add([this] { CloseButtonPressed(); });
    // The index is captured by value, so each handler keeps its own product after the loop has
    // moved on.
    for (int i = 0; i < kProductCount; ++i)
        if (rows[i].button)
            rows[i].button->onClick.Add(
                [this, i] { ProductButtonPressed(static_cast<Product>(i)); });
}

void StorePanel::OnEnable() {
    // The panel goes just before the tab bar while that is visible, and otherwise just before
    // dialogPlace.
    PlaceBefore(tabBar && tabBar->activeInHierarchy() ? tabBar : dialogPlace);
    Open();
}

void StorePanel::PlaceBefore(SceneObject* next) {
    // Sibling indexes compare only under one parent, so a target elsewhere leaves the order alone.
    if (!next || next->parent() != object().parent()) return;
    const int at = next->siblingIndex();
    // Taking the panel out of a lower slot moves the target down by one, hence at - 1. From 2 with
    // the target at 5 the panel goes to 4, right before it; from 7 it takes 5 and pushes the
    // target to 6.
    object().SetSiblingIndex(object().siblingIndex() < at ? at - 1 : at);
}

void StorePanel::Open() {
    // All rows are priced, listed or not, so a later ArrangeStoreItems can bring in another row
    // without pricing it.
    for (int i = 0; i < kProductCount; ++i) {
        const std::string price =
            purchaseKit ? purchaseKit->getPriceStringForItem(ProductId(static_cast<Product>(i)))
                        : "-";
        if (rows[i].priceText) UpdateText(*rows[i].priceText, price);
    }
    // The sale row also shows what the same pack costs outside the sale, which is the price of
    // noAdsAndHints01.
    if (Label* original = rows[NoAdsAndHints01Sale].originalPriceText)
        UpdateText(*original, purchaseKit
                                  ? purchaseKit->getPriceStringForItem(PurchaseKit::noAdsAndHints01)
                                  : "-");
    if (coinTotalText && gameController)
        UpdateText(*coinTotalText, std::to_string(gameController->numCoins));
    ArrangeStoreItems();
    if (scrollView) scrollView->SetScroll({0, 0});
    if (adManager) adManager->HideBannerAd();
}

void StorePanel::OnDisable() {
    // The banner returns only when the store closes over a running game; from other states it
    // stays hidden.
    if (adManager && gameController && gameController->gameState == GameState::Game)
        adManager->ShowBannerAd();
    // Undoes HideCloseButton, so hiding the button lasts for one showing at most.
    if (closeButton) closeButton->object().SetActive(true);
}

// The total can change while the store is open, so it is refreshed each frame and not only in
// Open.
void StorePanel::Update() {
    if (coinTotalText && gameController)
        UpdateText(*coinTotalText, std::to_string(gameController->numCoins));
}

void StorePanel::ArrangeStoreItems() {
    // A pack bought here may have brought the forest background: its badges go at once.
    const bool forestOwned = SaveManager::IsFlagSet(StoreKeys::BackgroundPurchased(3));
    for (SceneObject* badge : forestBackgroundImages) SetShown(badge, !forestOwned);
    // Hidden first, so an offer that no longer applies does not stay from the previous pass. The
    // coin packs are left out because the list below always includes them.
    for (Product p : {NoAds, NoAdsExp, NoAdsAndHints01, NoAdsAndHints01Exp, NoAdsAndHints01Sale,
                      NoAdsAndHints02, HintsPack01, HintsPack02, HintsPack03, HolidayBundle})
        if (rows[p].button) rows[p].button->object().SetActive(false);

    // The order of insertion is the order on screen, from the top down.
    shown_.clear();
    const int limitedLeft = gameController ? gameController->GetLimitedOfferTimeRemaining() : 0;
    // The remaining time runs on below zero after the limited offer ends. This pack joins the list
    // only once more than the entry time has passed since then, and not after a hints pack was
    // bought.
    if (!SaveManager::IsFlagSet(StoreKeys::kHintsPackPurchased) &&
        limitedLeft < -Constants::LIMITED_PURCHASE_STORE_ENTRY_TIME)
        shown_.push_back(HintsPack01);
    // Without an ad manager, ads count as enabled and the offers to remove them are listed.
    if (!adManager || !adManager->AdsAreDisabled()) {
        const int removeAdsLeft =
            gameController ? gameController->GetRemoveAdsLimitedOfferTimeRemaining() : 0;
        // While its time runs and it is not yet bought, the sale takes the place of the two
        // regular offers. Without a game controller the time is 0, so the regular ones appear, in
        // the Exp variants if there is no purchase kit either.
        if (SaveManager::IsFlagSet(StoreKeys::kNoAdsSalePurchased) || removeAdsLeft <= 0) {
            const bool expensive = !purchaseKit || purchaseKit->expensiveAdsEnabled;
            shown_.push_back(expensive ? NoAdsExp : NoAds);
            shown_.push_back(expensive ? NoAdsAndHints01Exp : NoAdsAndHints01);
        } else {
            shown_.push_back(NoAdsAndHints01Sale);
        }
        shown_.push_back(NoAdsAndHints02);
    }
    for (Product p : {HintsPack02, HintsPack03, CoinsPack01, CoinsPack02, CoinsPack03})
        shown_.push_back(p);

    // Each row starts where the one above ends. With rows 100 and 80 high, the second sits at
    // kListTop - 100 and the third at kListTop - 180. A product without a button takes no space.
    float y = kListTop;
    for (Product p : shown_) {
        Button* button = rows[p].button;
        if (!button) continue;
        SceneObject& o = button->object();
        o.SetActive(true);
        o.transform.localPosition.y = y;
        y -= o.transform.size.y;
    }
    // y has been falling and now marks the lower end of the last row, so it is subtracted: at -900
    // the content becomes kListMargin + 900 high, and the scroll range fits the rows listed.
    if (scrollViewContent) scrollViewContent->transform.size.y = kListMargin - y;
}

void StorePanel::HideCloseButton() {
    if (closeButton) closeButton->object().SetActive(false);
}

void StorePanel::ProductButtonPressed(Product product) {
    if (soundManager) soundManager->PlayButtonSoundWithHaptic();
    // The index is not checked, so product must be below kProductCount; the handlers added in
    // Start keep to that.
    if (purchaseKit) (purchaseKit->*kBuy[product])();
}

void StorePanel::CloseButtonPressed() {
    if (soundManager) soundManager->PlayButtonSoundWithHaptic();
    // Hiding the panel is all that closing takes here; the banner and the close button are dealt
    // with in OnDisable.
    object().SetActive(false);
}

}  // namespace quorvel
