#pragma once

#include <functional>
#include <optional>
#include <string>

#include "monetisation/PurchaseValidation.h"
#include "platform/Behaviour.h"
#include "platform/Coroutine.h"
#include "platform/services/BillingService.h"
#include "play/ScreenInterfaces.h"

namespace quorvel {

class AdManager;
class GameController;
class SceneObject;

// The game's one gateway to in-app purchases: registers the catalogue with the billing service,
// answers prices, starts purchases, turns every delivered purchase into coins, hints,
// entitlements, backgrounds and packs, restores on Apple platforms, and hands each delivery to
// receipt validation. A delivery is granted and confirmed at once; validation never gates it.
class PurchaseKit : public Behaviour, public BillingListener, public INoAdsPurchase {
  public:
    static constexpr const char* noAdsProductId = "no_ads";
    static constexpr const char* noAdsExpProductId = "no_ads_exp";
    static constexpr const char* noAdsAndHints01 = "no_ads_and_hints_01";
    static constexpr const char* noAdsAndHints01Exp = "no_ads_and_hints_01_exp";
    static constexpr const char* noAdsAndHints01Sale = "no_ads_and_hints_01_sale";
    static constexpr const char* noAdsAndHints02 = "no_ads_and_hints_02";
    static constexpr const char* coinsPack01 = "coins_pack_01";
    static constexpr const char* coinsPack02 = "coins_pack_02";
    static constexpr const char* coinsPack03 = "coins_pack_03";
    static constexpr const char* hintsPack01 = "quorvel_hints_pack_01";
    static constexpr const char* hintsPack02 = "quorvel_hints_pack_02";
    static constexpr const char* hintsPack03 = "quorvel_hints_pack_03";
    static constexpr const char* hintsPack03Sale = "quorvel_hints_pack_03_sale";
    static constexpr const char* holidayBundle = "quorvel_holiday_bundle_2";

    // Scene references.
    AdManager* adManager = nullptr;  // also the way to the store screen (adManager->storePanel)
    GameController* gameController = nullptr;
    SceneObject* restorePurchasesPanel = nullptr;
    SceneObject* limitedOfferPanel = nullptr;
    SceneObject* removeAdsLimitedOfferPanel = nullptr;
    SceneObject* milestoneLimitedOfferPanel = nullptr;
    SceneObject* holidayBundleOfferPanel = nullptr;
    // Receipt validation and purchase analytics; none wired: every delivery reports Skipped.
    IPurchaseValidation* validation = nullptr;

    // The store screen, the header and settings sell the "_exp" no-ads products while this
    // holds; the ad-mediation start sets it again.
    bool expensiveAdsEnabled = true;
    // True while an Apple restore runs: deliveries meanwhile restore entitlements only.
    bool isRestoringPurchases = false;
    // Coins paid for purchases since start-up, to tell them from the coins of play.
    int coinsGranted = 0;

    void Start() override;

    bool IsInitialized() const { return initialized_; }
    // The store's localised price; "-" before initialisation or for an unknown product.
    std::string getPriceStringForItem(const std::string& productId) const;

    void BuyProductID(const std::string& productId);
    void BuyNoAds() override { BuyProductID(noAdsProductId); }
    void BuyNoAdsExp() override { BuyProductID(noAdsExpProductId); }
    void BuyNoAdsAndHints01() { BuyProductID(noAdsAndHints01); }
    void BuyNoAdsAndHints01Exp() { BuyProductID(noAdsAndHints01Exp); }
    void BuyNoAdsAndHints01Sale() { BuyProductID(noAdsAndHints01Sale); }
    void BuyNoAdsAndHints02() { BuyProductID(noAdsAndHints02); }
    void BuyCoinsPack01() { BuyProductID(coinsPack01); }
    void BuyCoinsPack02() { BuyProductID(coinsPack02); }
    void BuyCoinsPack03() { BuyProductID(coinsPack03); }
    void BuyHintsPack01() { BuyProductID(hintsPack01); }
    void BuyHintsPack02() { BuyProductID(hintsPack02); }
    void BuyHintsPack03() { BuyProductID(hintsPack03); }
    void BuyHintsPack03Sale() { BuyProductID(hintsPack03Sale); }
    void BuyHolidayBundle() { BuyProductID(holidayBundle); }
    bool ExpensiveAdsEnabled() const override { return expensiveAdsEnabled; }

    void RestorePurchases();

    // Billing callbacks.
    void OnInitialized() override;
    void OnInitializeFailed(InitializationFailureReason reason,
                            const std::optional<std::string>& message) override;
    ProcessingResult ProcessPurchase(const BillingProduct& product) override;
    void OnPurchaseFailed(const BillingProduct& product, PurchaseFailureReason reason) override;

    static std::string GetPurchaseGrantedKey(const std::string& productId);
    static bool IsGrantOnceProduct(const std::string& productId);
    static bool HasAlreadyGrantedPurchase(const std::string& productId);
    static void MarkPurchaseGranted(const std::string& productId);
    // Stores the holiday backgrounds and Christmas packs; the caller saves.
    static void UnlockHolidayBundleEntitlement();
    void RestoreEntitlement(const std::string& productId);

    static GameplayInfo GetGameplayInfoForProduct(const std::string& productId);
    // Hands the delivery to validation; result (when given) hears true only for Passed.
    void ValidateAndTrackPurchase(const BillingProduct& product,
                                  std::function<void(bool)> result = nullptr);

  private:
    Coroutine InitializePurchasing();
    void Grant(const BillingProduct& product);
    void ClosePopup(int popup);

    bool initialized_ = false;
};

}  // namespace quorvel
