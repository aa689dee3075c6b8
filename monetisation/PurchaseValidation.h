#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quorvel {

// The seam between the purchase kit, which grants, and receipt validation, which only reports:
// the kit hands over each delivered purchase and never waits on the answer to grant.

enum class ValidationStatus { Passed = 0, Skipped = 1, Failed = 2, Error = 3, Restored = 4 };
const char* ValidationStatusName(ValidationStatus status);

// What a purchase gave the player, as analytics hears of it.
struct GameplayItem {
    std::string name;
    std::string type;
    int amount = 0;
};
struct GameplayInfo {
    std::optional<std::vector<GameplayItem>> receivedItems;
    std::optional<std::vector<GameplayItem>> receivedCurrencies;
    std::string purchaseLocation;
};

// A product as the billing service delivered it.
struct DeliveredPurchase {
    std::string productId;
    int productType = 0;  // 0 consumable, 1 non-consumable, 2 subscription
    std::string transactionId;
    std::string receipt;  // the billing service's receipt wrapper, JSON
    std::string localizedTitle;
    std::string localizedPriceString;
    std::string isoCurrencyCode;
    double localizedPrice = 0;
    bool restored = false;
};

class IPurchaseValidation {
  public:
    virtual ~IPurchaseValidation() = default;
    // Answers on the main thread, later; never before the call returns.
    virtual void ValidateAndTrack(const DeliveredPurchase& purchase, const GameplayInfo& info,
                                  std::function<void(ValidationStatus)> done) = 0;
};

inline const char* ValidationStatusName(ValidationStatus status) {
    switch (status) {
        case ValidationStatus::Passed:
            return "Passed";
        case ValidationStatus::Skipped:
            return "Skipped";
        case ValidationStatus::Failed:
            return "Failed";
        case ValidationStatus::Error:
            return "Error";
        case ValidationStatus::Restored:
            return "Restored";
    }
    return "Unknown";
}

}  // namespace quorvel
