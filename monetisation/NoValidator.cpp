/*
 * Passes a purchase at once, before Validate returns, echoing its transaction id so the result can
 * be matched to it.
 */
#include "monetisation/NoValidator.h"

namespace quorvel {

void NoValidator::Validate(const PurchasePayload& payload, Done done) {
    ValidationResponse response;
    response.status = ValidationStatus::Passed;
    response.message = MESSAGE;
    response.sandbox = false;
    response.transactionId = payload.TransactionId;
    if (done) done(ValidationOutcome::Of(std::move(response)));
}

}  // namespace quorvel
