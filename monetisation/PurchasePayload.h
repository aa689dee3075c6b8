#pragma once

#include <cstdint>
#include <string>

#include "monetisation/PurchaseValidation.h"

namespace quorvel {

enum class VantorProductType { Consumable = 0, NonConsumable = 1, Subscription = 2, Unknown = 3 };
const char* VantorProductTypeName(VantorProductType type);
// The store's numbering; anything outside it is Unknown.
VantorProductType VantorProductTypeFrom(int storeType);

struct ProductInfo {
    std::string localizedTitle;
    std::string isoCurrencyCode;
    double localizedPrice = 0;
};

// A delivered purchase in the terms every validator takes, whatever the store.
struct PurchasePayload {
    std::string Store;  // "GooglePlay", "AppleAppStore", ...
    std::string ProductId;
    VantorProductType ProductType = VantorProductType::Unknown;
    std::string TransactionId;
    std::string Receipt;    // the Google purchase token or the Apple receipt
    std::string Signature;  // Google only
    std::string Format;     // "google_purchase_token", "apple_app_receipt", "apple_jws"; or empty
    ProductInfo Info;
};

struct ValidationResponse {
    ValidationStatus status = ValidationStatus::Error;
    std::string message;
    int64_t code = 0;
    bool sandbox = false;
    std::string transactionId;
};

// A validator's answer, or why it could not give one (the network, an unreadable answer).
struct ValidationOutcome {
    bool faulted = false;
    std::string fault;
    ValidationResponse response;

    static ValidationOutcome Of(ValidationResponse response) {
        return {false, {}, std::move(response)};
    }
    static ValidationOutcome Fault(std::string why) { return {true, std::move(why), {}}; }
};

}  // namespace quorvel
