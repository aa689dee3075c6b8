#pragma once

#include <optional>
#include <string>

#include "monetisation/PurchasePayload.h"
#include "monetisation/PurchaseValidatorSettings.h"
#include "platform/services/ServiceEvent.h"

namespace quorvel {

// The publisher analytics' receipt status.
enum class ReceiptStatus { Success = 0, Failure = 1, NoValidation = 3, Error = 4 };
const char* ReceiptStatusName(ReceiptStatus status);

// Reports a judged purchase to the publisher's analytics and to the attribution service.
class PurchaseValidatorAnalytics {
  public:
    static ReceiptStatus STATUS_MAPPING(ValidationStatus status);

    // tokens: the attribution event tokens (from the validator's settings).
    static void LogPurchaseEvent(const PurchasePayload& payload, const ValidationResponse& response,
                                 const std::string& validatorId, const GameplayInfo& gameplayInfo,
                                 const std::optional<AnalyticsFields>& additionalData,
                                 const PurchaseValidatorSettings& tokens);
};

}  // namespace quorvel
