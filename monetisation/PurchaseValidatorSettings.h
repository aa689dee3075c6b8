#pragma once

#include <memory>
#include <string>

#include "platform/services/VantorSettingsService.h"

namespace quorvel {

enum class Validator { None = 0, Vantor = 1, Adjust = 2 };

// Which validator judges receipts, and how to reach the publisher's receipt backend. Read from
// the settings table:
//   purchaseValidator       "None" (default), "Vantor" or "Adjust"
//   receiptUnifiedId        the app's id at the receipt backend
//   receiptBackendUrl       https:// address of the backend (the path is added)
//   receiptBackendCaFile    roots to trust instead of the system's (a local backend)
//   receiptConnectTimeoutMs, receiptTimeoutMs
//   attributionTokenPurchaseVerified, ...PurchaseFailed, ...PurchaseNotVerified
struct PurchaseValidatorSettings : IVantorSettingsInfo {
    std::string UnifiedId;
    Validator validator = Validator::None;
    std::string backendUrl;
    std::string caFile;
    long connectTimeoutMs = 5000;
    long timeoutMs = 15000;
    std::string verifiedPurchaseToken;
    std::string failedPurchaseToken;
    std::string notVerifiedPurchaseToken;
};

class PurchaseValidatorSettingsProvider : public IVantorSettingsProvider {
  public:
    std::string Name() const override { return "PurchaseValidator"; }
    std::shared_ptr<IVantorSettingsInfo> GetSettings() override;
    void ApplySettings(std::shared_ptr<IVantorSettingsInfo> settings) override;
    std::shared_ptr<IVantorSettingsInfo> ReadSettingsTable() override;

  private:
    std::shared_ptr<IVantorSettingsInfo> settings_;
};

}  // namespace quorvel
