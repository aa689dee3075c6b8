/*
 * Turns a judged purchase into one analytics transaction and, where the status allows, one
 * attribution event. LogPurchaseEvent drops restores, builds the transaction and its extra fields,
 * sends them, and then chooses the attribution route by product type: subscriptions go to
 * LogAdjustSubscriptionEvent and the rest to LogAdjustEvent. STATUS_MAPPING and ReceiptStatusName
 * reduce the validation status to the coarser receipt status. Nothing is stored here between
 * calls.
 */
#include "monetisation/PurchaseValidatorAnalytics.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/Clock.h"
#include "platform/Platform.h"
#include "platform/services/Attribution.h"
#include "platform/services/VantorAnalytics.h"
#include "platform/services/VantorLog.h"

namespace quorvel {

namespace {

// An empty vector gives an empty JSON list, not null.
nlohmann::json Items(const std::vector<GameplayItem>& items) {
    nlohmann::json list = nlohmann::json::array();
    for (const GameplayItem& item : items)
        list.push_back({{"name", item.name}, {"type", item.type}, {"amount", item.amount}});
    return list;
}

// Shortest text that reads back as the same double, with a dot whatever the locale.
std::string InvariantNumber(double value) {
    char text[64];
#if defined(__cpp_lib_to_chars)
    const auto written = std::to_chars(text, text + sizeof text, value);
    // to_chars writes no terminating zero, so the end of the text has to come from the returned
    // pointer.
    return std::string(text, written.ptr);
#else
    // No floating-point to_chars in the browser build's library: the fewest digits that read
    // back as the same value (the C locale is the only one the game runs in).
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, value);
        // For 4.99, one and two digits both print "5", which reads back differently; three print
        // "4.99" and the loop stops. Seventeen digits are enough for any finite double.
        if (std::strtod(text, nullptr) == value) break;
    }
    return text;
#endif
}

// Picks the event token by status and attaches revenue for a passed purchase alone, so failed or
// unjudged ones add no income to the attribution figures.
void LogAdjustEvent(const PurchasePayload& payload, const ValidationResponse& response,
                    const PurchaseValidatorSettings& tokens) {
    if (response.sandbox) {
        VantorLog::Log(
            "Purchase validation in sandbox environment - skipping Adjust event tracking.",
            VantorLog::Level::Verbose);
        return;
    }
    Attribution::PurchaseEvent event;
    if (response.status == ValidationStatus::Failed) {
        event.token = tokens.failedPurchaseToken;
    } else if (response.status == ValidationStatus::Passed) {
        event.token = tokens.verifiedPurchaseToken;
        event.revenue = payload.Info.localizedPrice;
        event.currency = payload.Info.isoCurrencyCode;
    } else {
        // Skipped and Error share this token: neither says whether the receipt was good.
        event.token = tokens.notVerifiedPurchaseToken;
    }
    // An unset token stops just the attribution event; the analytics transaction has already gone
    // out by then.
    if (event.token.empty()) {
        VantorLog::LogError(std::string("Purchase validation: no attribution token set for a ") +
                                ValidationStatusName(response.status) + " purchase; not sent",
                            VantorLog::Level::Minimal);
        return;
    }
    event.callbackParameters = {{"productID", payload.ProductId},
                                {"productType", VantorProductTypeName(payload.ProductType)},
                                {"transactionID", payload.TransactionId},
                                {"checkoutType", "native"}};
    Attribution::Get().TrackPurchaseEvent(event);
}

// Reports passed subscriptions and silently leaves out other statuses. It needs no event token, as
// it uses a separate attribution call that takes the receipt and signature themselves.
void LogAdjustSubscriptionEvent(const PurchasePayload& payload,
                                const ValidationResponse& response) {
    if (response.status != ValidationStatus::Passed) return;
    // The platform clock is optional; without one the system time is used, also in seconds.
    const Clock* clock = Platform::Get().clock;
    const double now =
        clock != nullptr ? clock->NowUtcSeconds() : static_cast<double>(std::time(nullptr));
    Attribution::PlayStoreSubscription s;
    s.price = InvariantNumber(payload.Info.localizedPrice);
    s.currency = payload.Info.isoCurrencyCode;
    s.productId = payload.ProductId;
    s.orderId = payload.TransactionId;
    s.signature = payload.Signature;
    s.purchaseToken = payload.Receipt;
    // Cut to whole seconds before printing, so 1700000000.9 is sent as "1700000000" with no
    // decimal point or exponent.
    s.purchaseTime = std::to_string(static_cast<long long>(std::floor(now)));
    Attribution::Get().TrackPlayStoreSubscription(s);
}

}  // namespace

// Error leaves the switch to reach the final return, which also catches a value outside the
// enumeration. With no default label, compilers can warn when a new status is left out.
const char* ReceiptStatusName(ReceiptStatus status) {
    switch (status) {
        case ReceiptStatus::Success:
            return "Success";
        case ReceiptStatus::Failure:
            return "Failure";
        case ReceiptStatus::NoValidation:
            return "NoValidation";
        case ReceiptStatus::Error:
            break;
    }
    return "Error";
}

// Restored counts as Success here, though LogPurchaseEvent returns before mapping it. A value
// outside the enumeration becomes Error.
ReceiptStatus PurchaseValidatorAnalytics::STATUS_MAPPING(ValidationStatus status) {
    switch (status) {
        case ValidationStatus::Passed:
        case ValidationStatus::Restored:
            return ReceiptStatus::Success;
        case ValidationStatus::Failed:
            return ReceiptStatus::Failure;
        case ValidationStatus::Skipped:
            return ReceiptStatus::NoValidation;
        case ValidationStatus::Error:
            break;
    }
    return ReceiptStatus::Error;
}

void PurchaseValidatorAnalytics::LogPurchaseEvent(
    const PurchasePayload& payload, const ValidationResponse& response,
    const std::string& validatorId, const GameplayInfo& gameplayInfo,
    const std::optional<AnalyticsFields>& additionalData, const PurchaseValidatorSettings& tokens) {
    // Judged passes restores on like any other status, so they are stopped here, before either
    // service hears of them; otherwise an old purchase would be counted as new spending.
    if (response.status == ValidationStatus::Restored) {
        VantorLog::Log("Purchase validation - Skipping analytics for restored purchase.",
                       VantorLog::Level::Verbose);
        return;
    }
    VantorAnalytics::Transaction transaction;
    transaction.name = payload.Info.localizedTitle;
    transaction.productId = payload.ProductId;
    transaction.transactionId = payload.TransactionId;
    transaction.spent = {{"realCurrency",
                          {{"currencyCode", payload.Info.isoCurrencyCode},
                           {"amount", payload.Info.localizedPrice}}}};
    transaction.received = nlohmann::json::object();
    // An absent list leaves its key out, while a present but empty one is sent as []. The same
    // holds for the currencies below.
    if (gameplayInfo.receivedItems)
        transaction.received["items"] = Items(*gameplayInfo.receivedItems);
    if (gameplayInfo.receivedCurrencies)
        transaction.received["virtualCurrencies"] = Items(*gameplayInfo.receivedCurrencies);

    // Starts from a copy of the caller's fields, so those set below win when a key is the same.
    // Empty texts are left out, which leaves a caller's own value for that key in place.
    AnalyticsFields data = additionalData.value_or(AnalyticsFields{});
    data["validationStatus"] = std::string(ValidationStatusName(response.status));
    if (!response.transactionId.empty()) data["orderId"] = response.transactionId;
    data["productType"] = std::string(VantorProductTypeName(payload.ProductType));
    if (!validatorId.empty()) data["validator"] = validatorId;
    if (!response.message.empty()) data["validationMessage"] = response.message;

    // The receipt status is the coarse form, while validationStatus in the fields keeps the exact
    // one: a skipped check goes out as NoValidation here and as "Skipped" there.
    VantorAnalytics::InAppPurchase(transaction, gameplayInfo.purchaseLocation,
                                   ReceiptStatusName(STATUS_MAPPING(response.status)),
                                   response.sandbox, VantorAnalytics::AddAutoFired(data));

    if (payload.ProductType == VantorProductType::Subscription) {
        LogAdjustSubscriptionEvent(payload, response);
    } else {
        LogAdjustEvent(payload, response, tokens);
    }
}

}  // namespace quorvel
