/*
 * Declares the validator that needs no service: it keeps no state, holds nothing in flight and
 * therefore inherits the empty CancelAll.
 */
#pragma once

#include "monetisation/IVantorPurchaseValidator.h"

namespace quorvel {

// Accepts every receipt without asking anyone.
class NoValidator : public IVantorPurchaseValidator {
  public:
    static constexpr const char* MESSAGE = "[IAP][EmptyValidator]: No validation performed.";
    std::string ValidatorId() const override { return "None"; }
    std::string TypeName() const override { return "quorvel::NoValidator"; }
    void Validate(const PurchasePayload& payload, Done done) override;
};

}  // namespace quorvel
