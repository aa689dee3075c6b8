/*
 * Registers the catalogue with the billing service and turns its deliveries into stored rewards.
 * Start leads to Initialize, and OnInitialized then opens prices, purchases and restores, which
 * refuse to work before it. A delivery enters through ProcessPurchase, which hands it to
 * validation and then either grants it in full or restores only its lasting entitlements. The
 * choice rests on isRestoringPurchases and on markers that Grant stores, so a repeated delivery
 * does not pay twice.
 */
#include "monetisation/PurchaseKit.h"

#include <sstream>

#include "core/SaveManager.h"
#include "core/StoreKeys.h"
#include "monetisation/AdManager.h"
#include "monetisation/PurchaseCatalogue.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "play/GameController.h"

namespace quorvel {

namespace {

constexpr const char* kHolidayPacks[] = {"christmas_word_puzzles_1", "christmas_word_puzzles_2",
                                         "christmas_word_puzzles_3"};
constexpr int kHolidayBackgrounds[] = {9, 10, 11};
constexpr int kPackBackground = 3;

// Popup references are optional scene links, so a null one is passed over.
void Hide(SceneObject* popup) {
    if (popup) popup->SetActive(false);
}

}  // namespace

void PurchaseKit::Start() {
    StartCoroutine(InitializePurchasing());
}

Coroutine PurchaseKit::InitializePurchasing() {
    // A second start must not register the products again once the store is ready.
    if (IsInitialized()) co_return;
    BillingService* service = BillingService::Get();
    if (!service) {
        Log::Info("PurchaseKit: no billing service, purchases stay off");
        co_return;
    }
    std::vector<ProductDefinition> products;
    for (const ProductGrant& p : PurchaseCatalogue::Products()) products.push_back({p.id, p.type});
    // The kit passes itself as the listener, so readiness comes through OnInitialized and not from
    // this call returning.
    service->Initialize(*this, std::move(products));
}

std::string PurchaseKit::getPriceStringForItem(const std::string& productId) const {
    if (!IsInitialized()) return "-";
    const BillingProduct* p = BillingService::Get()->WithId(productId);
    // An initialised store may still not know the id, in which case WithId gives null.
    return p ? p->localizedPriceString : "-";
}

void PurchaseKit::BuyProductID(const std::string& productId) {
    // A new purchase ends restore mode. With the flag left on, ProcessPurchase would treat the
    // paid delivery as a restore and a coin pack would give no coins.
    isRestoringPurchases = false;
    if (!IsInitialized()) {
        Log::Info("BuyProductID FAIL. Not initialized.");
        return;
    }
    const BillingProduct* p = BillingService::Get()->WithId(productId);
    if (!p || !p->availableToPurchase) {
        Log::Info(
            "BuyProductID: FAIL. Not purchasing product, either is not found or is not available "
            "for purchase");
        return;
    }
    Log::Info("Purchasing product asychronously: '" + productId + "'");
    BillingService::Get()->InitiatePurchase(productId);
}

void PurchaseKit::RestorePurchases() {
    // Raised before the store is asked, so deliveries arriving during the restore already see it.
    // Each early exit below lowers it again, or later purchases would be taken for restores.
    isRestoringPurchases = true;
    if (!IsInitialized()) {
        isRestoringPurchases = false;
        Log::Info("RestorePurchases FAIL. Not initialized.");
        return;
    }
    BillingService* service = BillingService::Get();
    const std::string platform = service->PlatformName();
    if (platform != "iphone" && platform != "macos") {
        isRestoringPurchases = false;
        Log::Info("RestorePurchases FAIL. Not supported on this platform. Current = " + platform);
        return;
    }
    Log::Info("RestorePurchases started ...");
    // The store may answer after the scene is gone.
    ObjectRef self(&object());
    service->RestoreTransactions([this, self](bool result) {
        // Checked before any member is touched, because this may point to a destroyed object by
        // the time the store answers.
        if (!self) return;
        Log::Info(std::string("RestorePurchases continuing: ") + (result ? "True" : "False") +
                  ". If no further messages, no purchases available to restore.");
        isRestoringPurchases = false;
        // The panel opens for a false result as well; the result only changes the log line.
        if (restorePurchasesPanel) restorePurchasesPanel->SetActive(true);
    });
}

void PurchaseKit::OnInitialized() {
    Log::Info("OnInitialized: PASS");
    // This flag is what IsInitialized reports, and a failed initialisation leaves it unset, so
    // prices stay "-" and purchases are refused.
    initialized_ = true;
}

void PurchaseKit::OnInitializeFailed(InitializationFailureReason reason,
                                     const std::optional<std::string>& message) {
    if (message)
        Log::Info(std::string("OnInitializeFailed InitializationFailureReason: ") +
                  ReasonName(reason) + ", message: " + *message);
    else
        Log::Info(std::string("OnInitializeFailed InitializationFailureReason:") +
                  ReasonName(reason));
}

ProcessingResult PurchaseKit::ProcessPurchase(const BillingProduct& product) {
    const std::string& id = product.definition.id;
    const ProductGrant* grant = PurchaseCatalogue::Find(id);
    // Runs ahead of the repeat checks, so restored and repeated deliveries are handed to
    // validation too. The verdict is not awaited or used here.
    if (grant) ValidateAndTrackPurchase(product);
    KeyValueStore& store = SaveManager::store();
    // A transaction paid out before a kill that came before the store heard "complete".
    const bool paidBefore =
        !product.transactionId.empty() &&
        store.GetInt(StoreKeys::PurchaseTransactionGranted(product.transactionId)) == 1;
    // Three cases lead to restoring instead of paying: a running restore, a grant-once product
    // already marked, and a transaction already marked. The last one covers consumables: if
    // "coins_pack_01" paid 1000 coins and the same transaction is delivered again, no second 1000
    // is added, while a new transaction id pays normally.
    if (isRestoringPurchases || HasAlreadyGrantedPurchase(id) || (grant && paidBefore)) {
        RestoreEntitlement(id);
        return ProcessingResult::Complete;
    }
    if (grant) Grant(product);
    SaveManager::Save();
    if (adManager && adManager->storePanel) adManager->storePanel->ArrangeStoreItems();
    return ProcessingResult::Complete;
}

void PurchaseKit::Grant(const BillingProduct& product) {
    // Dereferenced without a check, so callers must first make sure the product is in the
    // catalogue, as ProcessPurchase does.
    const ProductGrant& g = *PurchaseCatalogue::Find(product.definition.id);
    KeyValueStore& store = SaveManager::store();
    {
        // Everything the purchase gives, and the note that it was given, reach the disk together.
        KeyValueStore::Batch batch(store);
        if (g.noAds) store.SetInt(StoreKeys::kNoAds, 1);
        if (gameController) {
            if (g.coins) gameController->AddCoins(g.coins);
            // Counts up across purchases: "coins_pack_02" followed by "quorvel_hints_pack_01"
            // brings it from 0 to 3000, that is 2500 plus 500.
            coinsGranted += g.coins;
            if (g.hints) gameController->AddHints(g.hints);
            if (g.arrowsHints) gameController->AddArrowsHints(g.arrowsHints);
            if (g.rocketHints) gameController->AddRocketHints(g.rocketHints);
        }
        if (g.background3) store.SetInt(StoreKeys::BackgroundPurchased(kPackBackground), 1);
        if (g.holiday) UnlockHolidayBundleEntitlement();
        if (g.flagKey) store.SetInt(g.flagKey, 1);
        // Does nothing for consumables, which is why they can be bought repeatedly; their repeats
        // are caught by the transaction marker below.
        MarkPurchaseGranted(g.id);
        // An empty id is left unmarked, since such purchases would share one key and the first
        // would block the rest.
        if (!product.transactionId.empty())
            store.SetInt(StoreKeys::PurchaseTransactionGranted(product.transactionId), 1);
    }
    // The banner, the remove-ads buttons and the store's rows follow the entitlement.
    if (g.noAds && adManager) adManager->DisableAds();
    ClosePopup(static_cast<int>(g.closes));
}

// popup is an OfferPopup value carried as an int, because the header does not include the enum. A
// number outside the enum closes nothing.
void PurchaseKit::ClosePopup(int popup) {
    switch (static_cast<OfferPopup>(popup)) {
        case OfferPopup::None:
            break;
        case OfferPopup::HintsPack:
            Hide(limitedOfferPanel);
            break;
        case OfferPopup::RemoveAds:
            Hide(removeAdsLimitedOfferPanel);
            break;
        case OfferPopup::Milestone:
            Hide(milestoneLimitedOfferPanel);
            break;
        case OfferPopup::HolidayBundle:
            Hide(holidayBundleOfferPanel);
            break;
    }
}

void PurchaseKit::OnPurchaseFailed(const BillingProduct& product, PurchaseFailureReason reason) {
    Log::Info("OnPurchaseFailed: FAIL. Product: '" + product.definition.id +
              "', PurchaseFailureReason: " + ReasonName(reason));
}

std::string PurchaseKit::GetPurchaseGrantedKey(const std::string& productId) {
    return StoreKeys::PurchaseGranted(productId);
}

bool PurchaseKit::IsGrantOnceProduct(const std::string& productId) {
    return PurchaseCatalogue::IsGrantOnce(productId);
}

bool PurchaseKit::HasAlreadyGrantedPurchase(const std::string& productId) {
    // The presence of the key counts, not its value, so a stored 0 would also mean granted.
    return IsGrantOnceProduct(productId) && SaveManager::HasKey(GetPurchaseGrantedKey(productId));
}

void PurchaseKit::MarkPurchaseGranted(const std::string& productId) {
    if (IsGrantOnceProduct(productId)) SaveManager::SaveInt(GetPurchaseGrantedKey(productId), 1);
}

void PurchaseKit::UnlockHolidayBundleEntitlement() {
    for (int background : kHolidayBackgrounds)
        SaveManager::SaveInt(StoreKeys::BackgroundPurchased(background), 1);
    for (const char* pack : kHolidayPacks)
        SaveManager::SaveInt(StoreKeys::LevelPackUnlocked(pack), 1);
    SaveManager::SaveInt(StoreKeys::kHolidayBundlePurchased, 1);
}

// Gives back what lasts and leaves out what is used up: restoring "no_ads_and_hints_01" turns ads
// off but does not add its 8 hints again. Consumables match neither branch, so for them only the
// save takes place.
void PurchaseKit::RestoreEntitlement(const std::string& productId) {
    const ProductGrant* g = PurchaseCatalogue::Find(productId);
    if (g && g->noAds) {
        // Without an ads manager the entitlement is written directly, so it is still kept.
        if (adManager)
            adManager->DisableAds();
        else
            SaveManager::SaveInt(StoreKeys::kNoAds, 1);
        // Marking here matters on a fresh install: a later delivery of the same product then
        // counts as already granted and does not pay its hints or coins.
        MarkPurchaseGranted(productId);
    } else if (g && g->holiday) {
        UnlockHolidayBundleEntitlement();
        MarkPurchaseGranted(productId);
    }
    SaveManager::Save();
}

// Describes a product for purchase tracking and grants nothing. The coin and hint amounts are
// written out separately from the catalogue, so a changed amount has to be changed in both places.
GameplayInfo PurchaseKit::GetGameplayInfoForProduct(const std::string& id) {
    using Items = std::vector<GameplayItem>;
    const GameplayItem noAds{"NoAds", "", 1};
    auto hints = [](const char* kind, int n) { return GameplayItem{"hints", kind, n}; };
    auto coins = [](int n) { return GameplayItem{"coins", "normal", n}; };
    GameplayInfo info;
    if (id == noAdsProductId || id == noAdsExpProductId) {
        info = {Items{noAds}, Items{}, "ingame"};
    } else if (id == noAdsAndHints01 || id == noAdsAndHints01Exp) {
        info = {Items{noAds}, Items{hints("normal", 8)}, "iapshop"};
    } else if (id == noAdsAndHints01Sale) {
        info = {Items{noAds}, Items{hints("normal", 8)}, "specialpopup"};
    } else if (id == noAdsAndHints02) {
        info = {Items{noAds},
                Items{hints("normal", 5), hints("arrows", 5), hints("rocket", 5), coins(1000)},
                "iapshop"};
    } else if (id == coinsPack01 || id == coinsPack02 || id == coinsPack03) {
        // The outer condition admits three ids, so the final 10000 can only mean coinsPack03.
        const int n = id == coinsPack01 ? 1000 : id == coinsPack02 ? 2500 : 10000;
        info = {Items{}, Items{coins(n)}, "iapshop"};
    } else if (id == hintsPack01) {
        info = {Items{noAds}, Items{hints("normal", 3), coins(500)}, "iapshop"};
    } else if (id == hintsPack02) {
        info = {Items{noAds}, Items{hints("normal", 5), coins(1000)}, "iapshop"};
    } else if (id == hintsPack03 || id == hintsPack03Sale) {
        // The normal and sale packs hold the same items and differ only in the reported location.
        info = {Items{noAds},
                Items{hints("normal", 3), hints("arrows", 3), hints("rocket", 3), coins(2000)},
                id == hintsPack03 ? "iapshop" : "specialpopup"};
    } else if (id == holidayBundle) {
        info = {Items{noAds}, Items{hints("normal", 5), coins(1000)}, "specialpopup"};
    } else {
        // An unknown id keeps empty item lists and gets just a location.
        info.purchaseLocation = "shop";
    }
    return info;
}

void PurchaseKit::ValidateAndTrackPurchase(const BillingProduct& product,
                                           std::function<void(bool)> result) {
    DeliveredPurchase purchase;
    purchase.productId = product.definition.id;
    purchase.productType = static_cast<int>(product.definition.type);
    purchase.transactionId = product.transactionId;
    purchase.receipt = product.receipt;
    purchase.localizedTitle = product.localizedTitle;
    purchase.localizedPriceString = product.localizedPriceString;
    purchase.isoCurrencyCode = product.isoCurrencyCode;
    purchase.localizedPrice = product.localizedPrice;
    purchase.restored = product.restored;
    // The callback owns result, so it can be called after this method has returned.
    auto done = [result = std::move(result)](ValidationStatus status) {
        if (status == ValidationStatus::Passed)
            Log::Info("Purchased successfully, validation status: OK");
        else if (status == ValidationStatus::Skipped)
            Log::Info("IAP receipt validation skipped: no validator");
        else
            Log::Error(std::string("IAP receipt verifications fails: ") +
                       ValidationStatusName(status));
        // result is optional; ProcessPurchase gives none, so there the verdict only reaches the
        // log.
        if (result) result(status == ValidationStatus::Passed);
    };
    // With no validation wired, done still runs before the return, so a waiting caller hears false
    // instead of nothing.
    if (!validation) {
        done(ValidationStatus::Skipped);
        return;
    }
    validation->ValidateAndTrack(purchase, GetGameplayInfoForProduct(purchase.productId),
                                 std::move(done));
}

}  // namespace quorvel
