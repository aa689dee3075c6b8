#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quorvel {

// The store's billing service as the game's purchase kit uses it. A real store replaces the
// local stand-in through Set.

enum class ProductType { Consumable = 0, NonConsumable = 1 };

struct ProductDefinition {
    std::string id;
    ProductType type = ProductType::Consumable;
};

// A product as the store knows it; the transaction and receipt are set on a delivered one.
struct BillingProduct {
    ProductDefinition definition;
    bool availableToPurchase = false;
    std::string localizedTitle;
    std::string localizedPriceString;
    std::string isoCurrencyCode;
    double localizedPrice = 0;
    std::string transactionId;
    std::string receipt;
    bool restored = false;  // a store re-delivery or restore, not a purchase made just now
};

enum class InitializationFailureReason { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };
enum class PurchaseFailureReason {
    PurchasingUnavailable,
    ExistingPurchasePending,
    ProductUnavailable,
    SignatureInvalid,
    UserCancelled,
    PaymentDeclined,
    DuplicateTransaction,
    Unknown
};
const char* ReasonName(InitializationFailureReason reason);
const char* ReasonName(PurchaseFailureReason reason);

// Complete: the game has what it bought, the store may forget the delivery. Pending: the
// store keeps it and delivers it again on the next start.
enum class ProcessingResult { Complete, Pending };

class BillingListener {
  public:
    virtual ~BillingListener() = default;
    virtual void OnInitialized() = 0;
    virtual void OnInitializeFailed(InitializationFailureReason reason,
                                    const std::optional<std::string>& message) = 0;
    virtual ProcessingResult ProcessPurchase(const BillingProduct& product) = 0;
    virtual void OnPurchaseFailed(const BillingProduct& product, PurchaseFailureReason reason) = 0;
};

class BillingService {
  public:
    virtual ~BillingService() = default;
    // Registers the catalogue; the listener hears OnInitialized or OnInitializeFailed later, then
    // every purchase delivered but not yet confirmed is delivered again.
    virtual void Initialize(BillingListener& listener, std::vector<ProductDefinition> products) = 0;
    // Null for an id not registered, or before initialisation.
    virtual const BillingProduct* WithId(const std::string& id) const = 0;
    virtual void InitiatePurchase(const std::string& id) = 0;
    // Apple's restore: re-delivers what the account owns, then reports whether it worked.
    virtual void RestoreTransactions(std::function<void(bool)> done) = 0;
    // The platform as the store reports it: "android", "iphone" or "macos".
    virtual std::string PlatformName() const = 0;

    // The service in use; null when none is set.
    static BillingService* Get();
    // Not owned.
    static void Set(BillingService* service);
};

}  // namespace quorvel
