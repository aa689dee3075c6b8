// Any bytes as a delivered purchase's receipt: the billing wrapper itself, the Google payload
// inside it, or the purchase data inside that. Either a payload that fits its store, or none and
// a log line that says why; never a crash.
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "monetisation/PurchasePayloadHelper.h"
#include "platform/Log.h"

namespace {

// Turns the text into a JSON string literal. The replace handler matters because dump throws on
// invalid UTF-8 by default, and the fuzzer's bytes are often invalid.
std::string Quoted(const std::string& text) {
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A static initialiser, so the log is silenced once and not on every input.
    static const bool quiet = [] {
        quorvel::Log::SetQuiet(true);
        return true;
    }();
    (void)quiet;
    // The first byte selects the case, so an empty input has nothing to run.
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string receipt;
    // The remainder picks how deep the text sits and the quotient below picks the product type: a
    // first byte of 7 gives 7 % 3 = 1, the Google payload, and 7 / 3 % 5 = 2 as the type.
    switch (data[0] % 3) {
        case 0:
            receipt = text;
            break;
        case 1:
            receipt =
                R"({"Store":"GooglePlay","TransactionID":"T","Payload":)" + Quoted(text) + "}";
            break;
        default: {
            // Quoted twice, because the payload is itself a JSON text carried as a string inside
            // the wrapper.
            const std::string payload = R"({"json":)" + Quoted(text) + R"(,"signature":"s"})";
            receipt =
                R"({"Store":"GooglePlay","TransactionID":"T","Payload":)" + Quoted(payload) + "}";
            break;
        }
    }
    quorvel::DeliveredPurchase purchase;
    purchase.productId = "coins_pack_01";
    purchase.productType = data[0] / 3 % 5;
    purchase.receipt = receipt;
    // Cleared so that the message looked for below can only come from this parse.
    quorvel::Log::ClearCaptured();
    const std::optional<quorvel::PurchasePayload> payload =
        quorvel::PurchasePayloadHelper::Parse(&purchase);
    if (!payload) {
        if (quorvel::Log::Captured().find("PurchasePayloadHelper.Parse failed: ") ==
            std::string::npos)
            std::abort();
        return 0;
    }
    if (payload->ProductId != purchase.productId) std::abort();
    if (payload->Store == "GooglePlay" &&
        (payload->Receipt.empty() || payload->Format != "google_purchase_token"))
        std::abort();
    if (payload->Store == "AppleAppStore" && payload->Format != "apple_app_receipt") std::abort();
    // A receipt from any other store must carry neither a format nor a receipt.
    if (payload->Store != "GooglePlay" && payload->Store != "AppleAppStore" &&
        (!payload->Format.empty() || !payload->Receipt.empty()))
        std::abort();
    return 0;
}
