/*
 * Builds the receipts and purchases that tests hand to the purchase validation code. The Google
 * builder nests its JSON as text: the purchase data is dumped into the payload, and the payload is
 * dumped into the wrapper, so a reader must parse three times to reach the token. The Apple
 * builder puts its payload in the wrapper as it stands.
 */
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "monetisation/PurchaseValidation.h"

namespace quorvel::receipts {

// The billing service's wrapper around a Google Play purchase, quoted as the store sends it.
inline std::string GoogleReceipt(const std::string& token, const std::string& transaction = "GPA.1",
                                 const std::string& signature = "c2lnbmF0dXJl") {
    const nlohmann::json data = {{"orderId", transaction},
                                 {"packageName", "com.quorvel-games.quorvel"},
                                 {"productId", "coins_pack_01"},
                                 {"purchaseTime", 1700000000000},
                                 {"purchaseToken", token}};
    const nlohmann::json payload = {{"json", data.dump()}, {"signature", signature}};
    return nlohmann::json{
        {"Store", "GooglePlay"}, {"TransactionID", transaction}, {"Payload", payload.dump()}}
        .dump();
}

inline std::string AppleReceipt(const std::string& payload,
                                const std::string& transaction = "1000") {
    return nlohmann::json{
        {"Store", "AppleAppStore"}, {"TransactionID", transaction}, {"Payload", payload}}
        .dump();
}

inline DeliveredPurchase Purchase(const std::string& receipt, int type = 0,
                                  const std::string& productId = "coins_pack_01") {
    DeliveredPurchase p;
    p.productId = productId;
    p.productType = type;
    // Matches the default transaction of GoogleReceipt only; a receipt built with another
    // transaction, or AppleReceipt's default "1000", carries a different id.
    p.transactionId = "GPA.1";
    p.receipt = receipt;
    p.localizedTitle = "1000 Coins";
    p.localizedPriceString = "€1.99";
    p.isoCurrencyCode = "EUR";
    p.localizedPrice = 1.99;
    return p;
}

}  // namespace quorvel::receipts
