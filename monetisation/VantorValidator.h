#pragma once

#include <memory>
#include <string>

#include "monetisation/IVantorPurchaseValidator.h"
#include "monetisation/PurchaseValidatorSettings.h"

namespace quorvel {

class HttpsClient;
class MainThreadDispatcher;

// Asks the publisher's receipt backend: one POST of the payload to
// <receiptBackendUrl>/v1/receipt/<UnifiedId>, off the main thread, answered on it.
class VantorValidator : public IVantorPurchaseValidator {
  public:
    // The longest answer taken; a receipt record is a few hundred bytes.
    static constexpr size_t MAX_ANSWER_BYTES = 64 * 1024;

    VantorValidator(PurchaseValidatorSettings settings, std::string bundleId,
                    MainThreadDispatcher& dispatcher);
    ~VantorValidator() override;
    std::string ValidatorId() const override { return "Vantor"; }
    std::string TypeName() const override { return "quorvel::VantorValidator"; }
    void Validate(const PurchasePayload& payload, Done done) override;
    void CancelAll() override;

    // The request body, fields in the backend's order.
    static std::string RequestBody(const PurchasePayload& payload, const std::string& bundleId,
                                   const std::string& userId);
    // What an HTTP answer means; answered false (no HTTP answer) is the caller's.
    static ValidationOutcome ReadAnswer(long httpStatus, const std::string& body,
                                        const PurchasePayload& payload);
    std::string Address() const;

  private:
    PurchaseValidatorSettings settings_;
    std::string bundleId_;
    std::unique_ptr<HttpsClient> client_;
};

}  // namespace quorvel
