#pragma once

#include <optional>
#include <string>

#include "monetisation/PurchasePayload.h"

namespace quorvel {

// Turns the billing service's receipt into a store-neutral payload. Receipts come from outside:
// anything unreadable is logged and answered with no payload, never thrown.
class PurchasePayloadHelper {
  public:
    static std::optional<PurchasePayload> Parse(const DeliveredPurchase* product);
    // receiptJson: the engine's wrapper {"Store","TransactionID","Payload"}; receipt: an Apple
    // signed transaction when there is one, else empty.
    static std::optional<PurchasePayload> Parse(const std::string& receiptJson,
                                                const DeliveredPurchase* product,
                                                const std::string& receipt);
};

}  // namespace quorvel
