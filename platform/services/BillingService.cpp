/*
 * Keeps one process-wide pointer to the billing service and turns failure reasons into text. Set
 * replaces the pointer and Get hands it back unchecked, so callers test for null. The names are
 * string literals, valid for the whole run and never freed.
 */
#include "platform/services/BillingService.h"

namespace quorvel {

namespace {

// Constant-initialised, so it is already null when other files' static constructors run. There is
// no lock: Set must not overlap Get on another thread.
BillingService* installed = nullptr;

}  // namespace

BillingService* BillingService::Get() {
    return installed;
}

void BillingService::Set(BillingService* service) {
    installed = service;
}

const char* ReasonName(InitializationFailureReason reason) {
    switch (reason) {
        case InitializationFailureReason::PurchasingUnavailable:
            return "PurchasingUnavailable";
        case InitializationFailureReason::NoProductsAvailable:
            return "NoProductsAvailable";
        case InitializationFailureReason::AppNotKnown:
            return "AppNotKnown";
    }
    // Reached only by a value outside the enumerators, such as 7 cast to the type.
    return "Unknown";
}

const char* ReasonName(PurchaseFailureReason reason) {
    switch (reason) {
        case PurchaseFailureReason::PurchasingUnavailable:
            return "PurchasingUnavailable";
        case PurchaseFailureReason::ExistingPurchasePending:
            return "ExistingPurchasePending";
        case PurchaseFailureReason::ProductUnavailable:
            return "ProductUnavailable";
        case PurchaseFailureReason::SignatureInvalid:
            return "SignatureInvalid";
        case PurchaseFailureReason::UserCancelled:
            return "UserCancelled";
        case PurchaseFailureReason::PaymentDeclined:
            return "PaymentDeclined";
        case PurchaseFailureReason::DuplicateTransaction:
            return "DuplicateTransaction";
        case PurchaseFailureReason::Unknown:
            return "Unknown";
    }
    // Same text as the Unknown enumerator, so the name alone cannot tell the two apart.
    return "Unknown";
}

}  // namespace quorvel
