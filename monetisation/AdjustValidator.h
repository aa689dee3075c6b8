#pragma once

#include <cstdint>

#include "monetisation/IVantorPurchaseValidator.h"

namespace quorvel {

// Asks the attribution service's purchase verification (as a Google Play purchase, whatever
// the store).
class AdjustValidator : public IVantorPurchaseValidator {
  public:
    static constexpr int64_t CODE_DUPLICATE_PURCHASE_A = 20015;
    static constexpr int64_t CODE_DUPLICATE_PURCHASE_B = 20043;

    std::string ValidatorId() const override { return "Adjust"; }
    std::string TypeName() const override { return "quorvel::AdjustValidator"; }
    void Validate(const PurchasePayload& payload, Done done) override;

    static const char* ErrorResolution(int64_t code);
    static ValidationStatus AdjustResultsToStatus(int64_t code, const std::string& statusText);
};

}  // namespace quorvel
