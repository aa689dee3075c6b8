/*
 * Records attribution events through RecordServiceEvent and, in the local service, verifies
 * purchases with an HTTPS POST. Callers go through Get, which returns the installed service or a
 * local one built on first use. The base class already records purchase and subscription events,
 * so a service that overrides neither still leaves a trace of them. A verification ends in its
 * callback with a Verification, whose answered flag is set only when the reply parses and has the
 * expected fields, unless Shutdown cancels it first.
 */
#include "platform/services/Attribution.h"

#include <nlohmann/json.hpp>

#include "platform/MainThreadDispatcher.h"
#include "platform/Settings.h"
#include "platform/StrictJson.h"
#include "platform/net/HttpsClient.h"
#include "platform/services/ServiceEvent.h"

namespace quorvel {

namespace {
Attribution* installed = nullptr;

// Reads a positive whole number from the settings and uses the fallback for anything else. "1500"
// gives 1500; "15s" stops after two of its three characters, and "0" is not positive, so both give
// the fallback. Text without a leading number, or too large for a long, makes stol throw and ends
// the same way.
long Milliseconds(const std::string& key, long fallback) {
    const std::string text = Settings::Get(key);
    if (text.empty()) return fallback;
    try {
        size_t used = 0;
        const long value = std::stol(text, &used);
        if (used == text.size() && value > 0) return value;
    } catch (const std::exception&) {
    }
    return fallback;
}
}  // namespace

Attribution& Attribution::Get() {
    static LocalAttribution local;
    return installed != nullptr ? *installed : local;
}

void Attribution::Set(Attribution* service) {
    installed = service;
}

void Attribution::TrackPurchaseEvent(const PurchaseEvent& event) {
    nlohmann::json record = {
        {"service", "attribution"}, {"event", "TrackPurchaseEvent"}, {"token", event.token}};
    // Revenue and currency are written together or not at all, so a currency set without revenue
    // is left out of the record.
    if (event.revenue) {
        record["revenue"] = *event.revenue;
        record["currency"] = event.currency;
    }
    // Starting from an object makes an empty parameter list come out as {} and not null. A key
    // that occurs twice keeps its last value.
    nlohmann::json parameters = nlohmann::json::object();
    for (const auto& [key, value] : event.callbackParameters) parameters[key] = value;
    record["callbackParameters"] = parameters;
    RecordServiceEvent(std::move(record));
}

void Attribution::TrackPlayStoreSubscription(const PlayStoreSubscription& s) {
    RecordServiceEvent({{"service", "attribution"},
                        {"event", "TrackPlayStoreSubscription"},
                        {"price", s.price},
                        {"currency", s.currency},
                        {"productId", s.productId},
                        {"orderId", s.orderId},
                        {"signature", s.signature},
                        {"purchaseToken", s.purchaseToken},
                        {"purchaseTime", s.purchaseTime}});
}

void Attribution::VerifyPlayStorePurchase(const std::string&, const std::string&,
                                          VerificationDone done) {
    // Posted and not called directly, so the caller has returned before its callback runs. The
    // result keeps answered false.
    MainThreadDispatcher::Main().Post([done = std::move(done)] {
        Verification none;
        none.message = "this attribution service does not verify purchases";
        if (done) done(none);
    });
}

LocalAttribution::LocalAttribution() = default;
LocalAttribution::~LocalAttribution() = default;

void LocalAttribution::TrackEvent(const std::string& token) {
    RecordServiceEvent({{"service", "attribution"}, {"event", "TrackEvent"}, {"token", token}});
}

void LocalAttribution::VerifyPlayStorePurchase(const std::string& productId,
                                               const std::string& purchaseToken,
                                               VerificationDone done) {
    RecordServiceEvent({{"service", "attribution"},
                        {"event", "VerifyPlayStorePurchase"},
                        {"productId", productId}});
    // Made on the first verification and shared by later ones, so Shutdown can cancel them all
    // through one object.
    if (!client_) client_ = std::make_unique<HttpsClient>(MainThreadDispatcher::Main());
    HttpsRequest request;
    request.url = Settings::Get("attributionVerifyUrl");
    request.caFile = Settings::Get("attributionCaFile");
    request.connectTimeoutMs = Milliseconds("attributionConnectTimeoutMs", 5000);
    request.totalTimeoutMs = Milliseconds("attributionTimeoutMs", 15000);
    // Invalid UTF-8 in either string is replaced, since dump would otherwise throw.
    request.body = nlohmann::json{{"productId", productId}, {"purchaseToken", purchaseToken}}.dump(
        -1, ' ', false, nlohmann::json::error_handler_t::replace);
    client_->Post(std::move(request), [done = std::move(done)](const HttpsResponse& response) {
        Verification result;
        if (!response.answered) {
            result.message = response.error;
        } else {
            std::string fault;
            std::optional<nlohmann::json> answer = StrictJson::Parse(response.body, fault);
            // The types are checked before get is called, because get throws on a mismatch: a code
            // sent as "200" in quotes is no result. The HTTP status plays no part here, so an
            // error reply with a well-formed body still counts as answered.
            if (answer && answer->is_object() && answer->contains("code") &&
                (*answer)["code"].is_number_integer() && answer->contains("status") &&
                (*answer)["status"].is_string()) {
                result.answered = true;
                result.code = (*answer)["code"].get<int64_t>();
                result.status = (*answer)["status"].get<std::string>();
                if (answer->contains("message") && (*answer)["message"].is_string())
                    result.message = (*answer)["message"].get<std::string>();
            } else {
                result.message =
                    "the verification answer (HTTP " + std::to_string(response.status) +
                    ") is not a result: " + (answer ? "fields code and status missing" : fault);
            }
        }
        if (done) done(result);
    });
}

void LocalAttribution::Shutdown() {
    // Without a client no verification was ever sent, so there is nothing to cancel.
    if (client_) client_->CancelAll();
}

}  // namespace quorvel
