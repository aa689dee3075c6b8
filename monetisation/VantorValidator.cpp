/*
 * Turns a purchase into one JSON POST to a receipt backend and turns the HTTP reply into a
 * ValidationOutcome. Validate gets the user's persistent id first, because the body carries it,
 * then builds the address and body and hands them to the client. The reply goes through
 * ReadAnswer, which separates a verdict (passed, restored or failed) from a fault, where no
 * verdict could be read. RequestBody and ReadAnswer are static and depend only on their arguments,
 * so both can be exercised without a network.
 */
#include "monetisation/VantorValidator.h"

#include <nlohmann/json.hpp>

#include "platform/StrictJson.h"
#include "platform/net/HttpsClient.h"
#include "platform/services/VantorLog.h"
#include "platform/services/WhoAmIService.h"

namespace quorvel {

namespace {

// The id is a setting, but it becomes part of a path: anything beyond the unreserved characters
// is escaped so it cannot reach another path or a query.
std::string PathSegment(const std::string& text) {
    // Works byte by byte on unsigned values, so the shift below stays within 0 to 15 even for
    // bytes above 127. "a/b" becomes "a%2Fb": '/' is 0x2F, giving digits 2 and F.
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Answers come from outside; a log line shows only their start.
std::string Shown(const std::string& body) {
    constexpr size_t most = 2000;
    std::string shown = body.size() <= most ? body : body.substr(0, most) + "...";
    // One answer, one log line: a line break inside cannot pass for a line of the game's own.
    for (char& c : shown)
        if (c == '\n' || c == '\r') c = ' ';
    return shown;
}

}  // namespace

VantorValidator::VantorValidator(PurchaseValidatorSettings settings, std::string bundleId,
                                 MainThreadDispatcher& dispatcher)
    : settings_(std::move(settings)),
      bundleId_(std::move(bundleId)),
      client_(std::make_unique<HttpsClient>(dispatcher)) {}

// Defined here because the header only forward-declares HttpsClient, and unique_ptr needs the
// complete type to delete it.
VantorValidator::~VantorValidator() = default;

std::string VantorValidator::Address() const {
    // Trailing slashes are dropped so that a configured address with or without one gives the same
    // single slash before "v1".
    std::string base = settings_.backendUrl;
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + "/v1/receipt/" + PathSegment(settings_.UnifiedId);
}

std::string VantorValidator::RequestBody(const PurchasePayload& payload,
                                         const std::string& bundleId, const std::string& userId) {
    // ordered_json keeps the order of insertion; the plain json type would sort the keys by name.
    nlohmann::ordered_json request;
    request["store"] = payload.Store;
    request["bid"] = bundleId;
    request["pid"] = payload.ProductId;
    request["type"] = VantorProductTypeName(payload.ProductType);
    request["user"] = userId;
    request["receipt"] = payload.Receipt;
    request["format"] = payload.Format;
    // Compact output. With the replace handler, invalid UTF-8 in a field becomes the replacement
    // character; the default handler would throw.
    return request.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

ValidationOutcome VantorValidator::ReadAnswer(long httpStatus, const std::string& body,
                                              const PurchasePayload& payload) {
    std::string fault;
    // Parsed before the status is looked at, since both branches need it. When parsing fails,
    // answer is empty and fault supplies the reason for the message.
    std::optional<nlohmann::json> answer = StrictJson::Parse(body, fault);
    if (httpStatus >= 200 && httpStatus < 300) {
        // Logged for each 2xx before the shape is checked, so this line alone does not mean the
        // purchase passed.
        VantorLog::Log("[Purchase Validator] Success: " + Shown(body), VantorLog::Level::Minimal);
        const bool readable = answer && answer->is_object() && answer->contains("data") &&
                              (*answer)["data"].is_object();
        if (!readable)
            return ValidationOutcome::Fault(
                "the receipt backend's answer (HTTP " + std::to_string(httpStatus) +
                ") is not a validation record" + (answer ? "" : ": " + fault));
        const nlohmann::json& data = (*answer)["data"];
        ValidationResponse response;
        // 208 Already Reported: the backend has seen this purchase before.
        response.status = httpStatus == 208 ? ValidationStatus::Restored : ValidationStatus::Passed;
        // A missing sandbox field, or one that is not a JSON boolean (1 or "true"), counts as
        // false and does not spoil the verdict.
        response.sandbox =
            data.contains("sandbox") && data["sandbox"].is_boolean() && data["sandbox"].get<bool>();
        if (answer->contains("transaction") && (*answer)["transaction"].is_string())
            response.transactionId = (*answer)["transaction"].get<std::string>();
        return ValidationOutcome::Of(std::move(response));
    }
    // Only a record with both an integer code and a string message counts as the backend refusing
    // the purchase. Anything else outside 2xx, such as a proxy's HTML page with a 502, becomes a
    // fault, so an outage is not taken for a rejected receipt.
    const bool readable = answer && answer->is_object() && answer->contains("code") &&
                          (*answer)["code"].is_number_integer() && answer->contains("message") &&
                          (*answer)["message"].is_string();
    if (!readable)
        return ValidationOutcome::Fault("the receipt backend answered HTTP " +
                                        std::to_string(httpStatus) + " without an error record" +
                                        (answer ? "" : ": " + fault));
    ValidationResponse response;
    response.status = ValidationStatus::Failed;
    response.code = (*answer)["code"].get<int64_t>();
    response.message = (*answer)["message"].get<std::string>();
    // The id comes from the request here; on success it is read from the answer instead.
    response.transactionId = payload.TransactionId;
    VantorLog::LogError("[Purchase Validator] Error: " + std::to_string(response.code) + " - " +
                            Shown(response.message),
                        VantorLog::Level::Minimal);
    return ValidationOutcome::Of(std::move(response));
}

void VantorValidator::Validate(const PurchasePayload& payload, Done done) {
    WhoAmIService::GetPersistentIdAsync([&](const std::string& userId) {
        HttpsRequest request;
        request.url = Address();
        request.body = RequestBody(payload, bundleId_, userId);
        request.caFile = settings_.caFile;
        request.connectTimeoutMs = settings_.connectTimeoutMs;
        request.totalTimeoutMs = settings_.timeoutMs;
        request.maxAnswerBytes = MAX_ANSWER_BYTES;
        client_->Post(std::move(request), [payload, done](const HttpsResponse& response) {
            if (!done) return;
            // Without an HTTP answer there is no status to interpret, so this must come before
            // ReadAnswer.
            if (!response.answered) {
                done(ValidationOutcome::Fault(response.error));
                return;
            }
            done(ReadAnswer(response.status, response.body, payload));
        });
    });
}

void VantorValidator::CancelAll() {
    client_->CancelAll();
}

}  // namespace quorvel
