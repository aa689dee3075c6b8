#pragma once

#include <functional>
#include <string>

#include "monetisation/PurchasePayload.h"

namespace quorvel {

// One way of judging a receipt.
class IVantorPurchaseValidator {
  public:
    using Done = std::function<void(const ValidationOutcome&)>;

    virtual ~IVantorPurchaseValidator() = default;
    virtual std::string ValidatorId() const = 0;
    // The class's full name, for the start-up log.
    virtual std::string TypeName() const = 0;
    // done runs on the main thread: at once for a validator with nothing to wait for, otherwise
    // from the dispatcher.
    virtual void Validate(const PurchasePayload& payload, Done done) = 0;
    // At quit: drops validations in flight; their done never runs.
    virtual void CancelAll() {}
};

}  // namespace quorvel
