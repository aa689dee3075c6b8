/*
 * Sends a delivered purchase to the configured validator and spreads the answer to callbacks, user
 * data, analytics and the event sink. ValidateAndTrack parses the receipt and calls Validate,
 * which asks the validator and, unless it faulted, hands the answer to Judged; the completion then
 * reports what Judged did not and answers the caller. Initialize or UseValidator has to supply a
 * validator first, otherwise Validate answers Error. The shared generation counter ties each
 * answer to the set-up that asked for it, so one arriving after Shutdown is ignored.
 */
#include "monetisation/PurchaseValidator.h"

#include <exception>

#include "monetisation/AdjustValidator.h"
#include "monetisation/NoValidator.h"
#include "monetisation/PurchasePayloadHelper.h"
#include "monetisation/PurchaseValidatorAnalytics.h"
#include "monetisation/VantorValidator.h"
#include "platform/MainThreadDispatcher.h"
#include "platform/services/RealCurrency.h"
#include "platform/services/VantorLog.h"
#include "platform/services/VantorSettingsService.h"
#include "platform/services/VantorUserData.h"

namespace quorvel {

namespace {

// Writes either a fault or a status with its details, not both: the response inside a faulted
// outcome holds just default values. The validator id is passed in because it was read when the
// question was asked.
void RecordJudgement(const PurchasePayload& payload, const std::string& validatorId,
                     const ValidationOutcome& outcome) {
    nlohmann::json event = {{"service", "purchase-validator"},
                            {"productId", payload.ProductId},
                            {"transactionId", payload.TransactionId},
                            {"validator", validatorId}};
    if (outcome.faulted) {
        event["event"] = "ValidationFaulted";
        event["fault"] = outcome.fault;
    } else {
        event["event"] = "Validated";
        event["status"] = ValidationStatusName(outcome.response.status);
        event["code"] = outcome.response.code;
        event["message"] = outcome.response.message;
        event["sandbox"] = outcome.response.sandbox;
    }
    RecordServiceEvent(std::move(event));
}

// What is known of a purchase whose receipt could not be read.
PurchasePayload FromProduct(const DeliveredPurchase& purchase) {
    PurchasePayload payload;
    payload.ProductId = purchase.productId;
    payload.ProductType = VantorProductTypeFrom(purchase.productType);
    payload.TransactionId = purchase.transactionId;
    payload.Info = {purchase.localizedTitle, purchase.isoCurrencyCode, purchase.localizedPrice};
    return payload;
}

}  // namespace

PurchaseValidator::PurchaseValidator() = default;

// Shutdown goes first so that late answers stop before the members are destroyed. The provider is
// a member too, so its registration is withdrawn, but only if the service still holds this very
// object and not another under the same name.
PurchaseValidator::~PurchaseValidator() {
    Shutdown();
    VantorSettingsService& service = VantorSettingsService::Get();
    if (service.Find(provider_.Name()) == &provider_) service.Unregister(provider_);
}

// Returns nullopt on success and the reason otherwise. Any earlier validator is cancelled and
// dropped first, so after a failed call validator_ is null and purchases are answered Error
// instead of being judged under old settings.
std::optional<std::string> PurchaseValidator::Initialize(MainThreadDispatcher& dispatcher,
                                                         const VantorCoreData& coreData) {
    Shutdown();
    validator_.reset();
    dispatcher_ = &dispatcher;
    VantorSettingsService& service = VantorSettingsService::Get();
    if (service.Find(provider_.Name()) == nullptr) service.Register(provider_);
    std::shared_ptr<const PurchaseValidatorSettings> settings =
        service.GetSettings<PurchaseValidatorSettings>();
    if (!settings) return "no purchase validator settings";
    // A copy, so the values used for judging and reporting stay as they were when the validator
    // was built.
    settings_ = *settings;
    switch (settings_.validator) {
        case Validator::None:
            validator_ = std::make_unique<NoValidator>();
            break;
        case Validator::Vantor:
            if (settings_.backendUrl.rfind("https://", 0) != 0)
                return "the receipt backend address \"" + settings_.backendUrl +
                       "\" is not an https:// address";
            if (settings_.UnifiedId.empty()) return "the receipt backend's app id is not set";
            validator_ =
                std::make_unique<VantorValidator>(settings_, coreData.bundleId, dispatcher);
            break;
        case Validator::Adjust:
            validator_ = std::make_unique<AdjustValidator>();
            break;
    }
    VantorLog::Log("Purchase Validator Initialized: " + validator_->TypeName(),
                   VantorLog::Level::Verbose);
    return std::nullopt;
}

// Same order as Initialize: the old validator is cancelled while still held, then replaced. No
// settings are checked here.
void PurchaseValidator::UseValidator(std::unique_ptr<IVantorPurchaseValidator> validator,
                                     PurchaseValidatorSettings settings,
                                     MainThreadDispatcher& dispatcher) {
    Shutdown();
    validator_ = std::move(validator);
    settings_ = std::move(settings);
    dispatcher_ = &dispatcher;
}

void PurchaseValidator::Shutdown() {
    // Bumped before CancelAll, so that a callback fired by the cancelling already finds itself
    // outdated. The counter is shared with the pending callbacks, which can therefore compare it
    // even after this object is gone.
    ++*generation_;
    // Outdated callbacks return before they decrement, so resetting the count here cannot make the
    // unsigned value wrap below zero.
    outstanding_ = 0;
    if (validator_) validator_->CancelAll();
}

// Runs the one callback that fits the status, then reports the purchase. The caller has already
// excluded faults, and an exception thrown in here is turned into a fault by Validate.
void PurchaseValidator::Judged(const PurchasePayload& payload, const ValidationResponse& response,
                               const GameplayInfo& gameplayInfo, const Action& onSuccess,
                               const Action& onRestored, const FailureAction& onFailure,
                               const std::optional<AnalyticsFields>& additionalData) {
    switch (response.status) {
        case ValidationStatus::Passed: {
            const ProductInfo& info = payload.Info;
            // The converted price is a whole number of hundredths. Dividing by 100.0 keeps the
            // fraction: 499 becomes 4.99, where integer division would give 4.
            const int cents =
                RealCurrency::ConvertCurrency(info.isoCurrencyCode, info.localizedPrice);
            VantorUserData::OnIapVerified(payload.ProductId, info.isoCurrencyCode,
                                          info.localizedPrice, cents / 100.0);
            if (onSuccess) onSuccess();
            break;
        }
        case ValidationStatus::Restored:
            if (onRestored) onRestored();
            break;
        // Failed, Skipped and Error all land here; the callback tells them apart by the status it
        // is given.
        default:
            if (onFailure) onFailure(response.status);
            break;
    }
    PurchaseValidatorAnalytics::LogPurchaseEvent(payload, response, validator_->ValidatorId(),
                                                 gameplayInfo, additionalData, settings_);
}

void PurchaseValidator::Validate(const std::optional<PurchasePayload>& payload,
                                 const GameplayInfo& gameplayInfo, Action onSuccess,
                                 Action onRestored, FailureAction onFailure,
                                 const std::optional<AnalyticsFields>& additionalData,
                                 Completion completion) {
    // Without a validator the completion alone is called, not onFailure. Both early answers are
    // given inside this call, which ValidateAndTrack has to allow for.
    if (!validator_) {
        VantorLog::LogError("[Purchase Validator] Missing purchase validator.",
                            VantorLog::Level::Minimal);
        if (completion)
            completion(ValidationOutcome::Of(
                {ValidationStatus::Error, "No purchase validator configured", 0, false, ""}));
        return;
    }
    // Tested after the validator, so when both are lacking the answer names the missing validator.
    if (!payload) {
        VantorLog::LogError("[Purchase Validator] Validate called with null payload.",
                            VantorLog::Level::Minimal);
        if (onFailure) onFailure(ValidationStatus::Error);
        if (completion)
            completion(
                ValidationOutcome::Of({ValidationStatus::Error, "Payload is null", 0, false, ""}));
        return;
    }
    // Counted before asking, because a validator that answers at once would otherwise decrement
    // first.
    ++outstanding_;
    std::shared_ptr<unsigned> generation = generation_;
    const unsigned asked = *generation;
    const std::string validatorId = validator_->ValidatorId();
    // Captures copies of the payload, callbacks and generation, since the answer may come long
    // after the caller's references have ended. Only this is held as a bare pointer, and the
    // generation test comes before any use of it.
    validator_->Validate(*payload, [=, this](const ValidationOutcome& answer) {
        if (*generation != asked) return;
        --outstanding_;
        // Copied because the answer is const and may have to be replaced by a fault below.
        ValidationOutcome outcome = answer;
        if (!outcome.faulted) {
            // A throw from a callback, user data or analytics becomes a fault, so the judgement is
            // still recorded and the completion still runs.
            try {
                Judged(*payload, outcome.response, gameplayInfo, onSuccess, onRestored, onFailure,
                       additionalData);
            } catch (const std::exception& e) {
                outcome = ValidationOutcome::Fault(e.what());
            }
        }
        RecordJudgement(*payload, validatorId, outcome);
        if (completion) completion(outcome);
    });
}

void PurchaseValidator::ValidateAndTrack(const DeliveredPurchase& purchase,
                                         const GameplayInfo& info,
                                         std::function<void(ValidationStatus)> done) {
    // The seam answers later, never inside the call, whatever the validator does.
    auto returned = std::make_shared<bool>(false);
    // Before initialisation there is no dispatcher of our own, yet the answer must still be
    // posted, so the main one stands in.
    MainThreadDispatcher* dispatcher =
        dispatcher_ != nullptr ? dispatcher_ : &MainThreadDispatcher::Main();
    // The shared flag is false while ValidateAndTrack is still running. An answer in that time is
    // posted to the dispatcher; a later one calls done directly, as it is already outside the
    // call.
    auto answer = [returned, dispatcher, done](ValidationStatus status) {
        if (!done) return;
        if (*returned) {
            done(status);
        } else {
            dispatcher->Post([done, status] { done(status); });
        }
    };
    if (purchase.restored) {
        VantorLog::Log("Purchase validation - Skipping analytics for restored purchase.",
                       VantorLog::Level::Verbose);
        // The flag is still false here, so this answer is posted and the caller sees it after the
        // return.
        answer(ValidationStatus::Restored);
        *returned = true;
        return;
    }
    const std::optional<PurchasePayload> payload = PurchasePayloadHelper::Parse(&purchase);
    // Tells Validate's own early Error from an Error the validator gave. The second was already
    // reported by Judged, so without this distinction it would be reported twice.
    const bool judgeable = payload && validator_;
    const std::string validatorId = validator_ ? validator_->ValidatorId() : std::string();
    // The billing side logs the outcome from the status it is answered; only a fault's cause,
    // which the status does not carry, is logged here.
    Validate(payload, info, nullptr, nullptr, nullptr, std::nullopt,
             [this, answer, judgeable, payload, purchase, info,
              validatorId](const ValidationOutcome& outcome) {
                 std::string unjudged;
                 if (outcome.faulted) {
                     VantorLog::LogError("IAP validate Error: " + outcome.fault,
                                         VantorLog::Level::Minimal);
                     unjudged = outcome.fault;
                 } else if (!judgeable) {
                     // The message comes from Validate's early exits, for example "Payload is
                     // null" for an unreadable receipt.
                     unjudged = outcome.response.message;
                 }
                 // Covers the cases that did not complete Judged. With an unreadable receipt the
                 // report is built from the delivered product, so it still carries the id, type,
                 // price and transaction but no store or token.
                 if (outcome.faulted || !judgeable) {
                     const PurchasePayload reported = payload ? *payload : FromProduct(purchase);
                     ValidationResponse response{ValidationStatus::Error, unjudged, 0, false,
                                                 reported.TransactionId};
                     PurchaseValidatorAnalytics::LogPurchaseEvent(reported, response, validatorId,
                                                                  info, std::nullopt, settings_);
                 }
                 answer(outcome.faulted ? ValidationStatus::Error : outcome.response.status);
             });
    *returned = true;
}

}  // namespace quorvel
