#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "monetisation/IVantorPurchaseValidator.h"
#include "monetisation/PurchaseValidation.h"
#include "monetisation/PurchaseValidatorSettings.h"
#include "platform/services/ServiceEvent.h"
#include "platform/services/VantorCore.h"

namespace quorvel {

class MainThreadDispatcher;

// Judges each delivered purchase's receipt with the validator the settings name, tells the
// publisher's user data of verified ones and reports the purchase; never gates the grant. A
// module of the publisher's core, which starts it; every judgement is written to the event sink
// as "service":"purchase-validator".
class PurchaseValidator : public IVantorModule, public IPurchaseValidation {
  public:
    using Action = std::function<void()>;
    using FailureAction = std::function<void(ValidationStatus)>;
    using Completion = std::function<void(const ValidationOutcome&)>;

    PurchaseValidator();
    ~PurchaseValidator() override;
    PurchaseValidator(const PurchaseValidator&) = delete;
    PurchaseValidator& operator=(const PurchaseValidator&) = delete;

    std::string ModuleName() const override { return "PurchaseValidator"; }
    // Builds the validator from the settings service's record (registering this module's own
    // provider when none is there). A Vantor validator needs an https:// backend and an id.
    std::optional<std::string> Initialize(MainThreadDispatcher& dispatcher,
                                          const VantorCoreData& coreData) override;
    // Drops validations in flight: none of their callbacks runs afterwards.
    void Shutdown() override;

    // completion runs on the main thread with the validator's answer, or with the fault that
    // kept it from answering (then no callback runs and nothing is reported).
    void Validate(const std::optional<PurchasePayload>& payload, const GameplayInfo& gameplayInfo,
                  Action onSuccess, Action onRestored, FailureAction onFailure,
                  const std::optional<AnalyticsFields>& additionalData, Completion completion);

    // The billing side's call. A restore is answered Restored without asking anyone. A purchase
    // that could not be judged (unreadable receipt, no validator, a fault on the way) is answered
    // Error and still reported, with receipt status Error, so that no purchase is missing from
    // the analytics; a fault's cause is logged as "IAP validate Error: <cause>".
    void ValidateAndTrack(const DeliveredPurchase& purchase, const GameplayInfo& info,
                          std::function<void(ValidationStatus)> done) override;

    const IVantorPurchaseValidator* validator() const { return validator_.get(); }
    // Validations asked for and not yet answered.
    size_t outstanding() const { return outstanding_; }
    // For tests: judge with this validator and these settings, as if initialised.
    void UseValidator(std::unique_ptr<IVantorPurchaseValidator> validator,
                      PurchaseValidatorSettings settings, MainThreadDispatcher& dispatcher);

  private:
    void Judged(const PurchasePayload& payload, const ValidationResponse& response,
                const GameplayInfo& gameplayInfo, const Action& onSuccess, const Action& onRestored,
                const FailureAction& onFailure,
                const std::optional<AnalyticsFields>& additionalData);

    PurchaseValidatorSettingsProvider provider_;
    std::unique_ptr<IVantorPurchaseValidator> validator_;
    PurchaseValidatorSettings settings_;
    MainThreadDispatcher* dispatcher_ = nullptr;
    // Bumped by Shutdown; a completion of an older generation is dropped. Main thread only.
    std::shared_ptr<unsigned> generation_ = std::make_shared<unsigned>(0);
    size_t outstanding_ = 0;
};

}  // namespace quorvel
