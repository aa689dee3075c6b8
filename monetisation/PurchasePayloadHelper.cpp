/*
 * Unwraps the JSON nested inside a store receipt and flattens it into a PurchasePayload. The
 * one-argument Parse forwards to the three-argument one, which calls Build and turns its
 * exceptions into a log line and an empty result. Build reads the outer wrapper through ReadObject
 * and Text, then branches on the store: an Apple payload is taken as it stands, while a Google one
 * is opened two levels further to reach the purchase token. No state is kept between calls.
 */
#include "monetisation/PurchasePayloadHelper.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/StrictJson.h"
#include "platform/services/VantorLog.h"

namespace quorvel {

namespace {

// Kept apart from ReceiptFormatError so that Parse can log a different label. Its handler has to
// stay ahead of the std::exception one, which would catch it as well.
struct ArgumentNullError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
struct ReceiptFormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Empty text, malformed JSON and valid JSON that is not an object, such as a list, all give
// nullopt, so callers may look up keys without a further check.
std::optional<nlohmann::json> ReadObject(const std::string& text) {
    if (text.empty()) return std::nullopt;
    std::string fault;
    std::optional<nlohmann::json> document = StrictJson::Parse(text, fault);
    if (!document || !document->is_object()) return std::nullopt;
    return document;
}

// A text field: absent or null reads as empty; a nested record (some stores' payloads come
// unquoted) as its JSON text; a number or a list means the record is not what it claims.
std::optional<std::string> Text(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) return std::string();
    if (found->is_string()) return found->get<std::string>();
    if (found->is_object()) return found->dump();
    return std::nullopt;
}

PurchasePayload Build(const std::string& receiptJson, const DeliveredPurchase* product,
                      const std::string& receipt) {
    // Tested before the product: the one-argument Parse passes an empty receipt for a null
    // product, so that case is logged as missing JSON.
    if (receiptJson.empty()) throw ReceiptFormatError("The engine receipt JSON is missing.");
    if (product == nullptr) throw ArgumentNullError("Value cannot be null. (Parameter 'product')");
    std::optional<nlohmann::json> wrapper = ReadObject(receiptJson);
    std::optional<std::string> store, transaction, wrapped;
    if (wrapper) {
        store = Text(*wrapper, "Store");
        transaction = Text(*wrapper, "TransactionID");
        wrapped = Text(*wrapper, "Payload");
    }
    // An absent field passes, because Text reads it as empty: {} goes on with three empty strings
    // and matches neither store below, whereas {"Store":5} throws.
    if (!store || !transaction || !wrapped)
        throw ReceiptFormatError("Failed to parse the engine receipt.");

    PurchasePayload payload;
    payload.Store = *store;
    payload.ProductType = VantorProductTypeFrom(product->productType);
    payload.ProductId = product->productId;
    payload.TransactionId = *transaction;
    payload.Receipt = receipt;
    payload.Info = {product->localizedTitle, product->isoCurrencyCode, product->localizedPrice};

    if (payload.Store == "AppleAppStore") {
        if (receipt.empty()) {
            payload.Receipt = *wrapped;
            payload.Format = "apple_app_receipt";
        } else {
            payload.Format = "apple_jws";
        }
    } else if (payload.Store == "GooglePlay") {
        std::optional<nlohmann::json> google = ReadObject(*wrapped);
        if (!google) throw ReceiptFormatError("Failed to parse Google receipt payload.");
        // The purchase data is itself JSON text inside the payload. Text turns an unquoted record
        // back into text, so both forms go through the same second parse.
        std::optional<std::string> dataText = Text(*google, "json");
        std::optional<std::string> signature = Text(*google, "signature");
        std::optional<nlohmann::json> data = dataText ? ReadObject(*dataText) : std::nullopt;
        std::optional<std::string> token = data ? Text(*data, "purchaseToken") : std::nullopt;
        // A failure at any step above leaves token unset, so this one test covers them all. A
        // missing signature is tolerated and becomes empty at the assignment below.
        if (!token || token->empty())
            throw ReceiptFormatError("Google receipt missing purchaseToken.");
        payload.Receipt = *token;
        payload.Signature = signature.value_or("");
        payload.Format = "google_purchase_token";
    }
    return payload;
}

}  // namespace

std::optional<PurchasePayload> PurchasePayloadHelper::Parse(const DeliveredPurchase* product) {
    return Parse(product != nullptr ? product->receipt : std::string(), product, std::string());
}

std::optional<PurchasePayload> PurchasePayloadHelper::Parse(const std::string& receiptJson,
                                                            const DeliveredPurchase* product,
                                                            const std::string& receipt) {
    try {
        return Build(receiptJson, product, receipt);
    } catch (const ArgumentNullError& e) {
        VantorLog::LogError(
            std::string("[IAP] PurchasePayloadHelper.Parse failed: ArgumentNull: ") + e.what(),
            VantorLog::Level::Minimal);
    } catch (const std::exception& e) {
        VantorLog::LogError(
            std::string("[IAP] PurchasePayloadHelper.Parse failed: ReceiptFormat: ") + e.what(),
            VantorLog::Level::Minimal);
    }
    return std::nullopt;
}

}  // namespace quorvel
