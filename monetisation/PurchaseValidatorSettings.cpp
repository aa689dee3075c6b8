/*
 * Builds the validator's settings record from the game's key-value settings and holds the current
 * record for the settings service. ReadSettingsTable returns a fresh record without storing it;
 * ApplySettings is what replaces the one GetSettings hands out.
 */
#include "monetisation/PurchaseValidatorSettings.h"

#include <stdexcept>

#include "platform/Settings.h"
#include "platform/services/VantorLog.h"

namespace quorvel {

namespace {

// Overwrites value only with a whole number from 1 to 600000, ten minutes; otherwise the default
// already in it stays. "1500" is taken, while "1500ms" is refused because stol stops after four of
// its six characters. Text that is no number or overflows throws, and ends in the same log line.
// An empty setting keeps the default silently.
void ReadMilliseconds(const char* key, long& value) {
    const std::string text = Settings::Get(key);
    if (text.empty()) return;
    try {
        size_t used = 0;
        const long read = std::stol(text, &used);
        if (used == text.size() && read > 0 && read <= 600000) {
            value = read;
            return;
        }
    } catch (const std::exception&) {
    }
    VantorLog::LogError(std::string("[Purchase Validator] Setting ") + key + " = \"" + text +
                            "\" is not a time in milliseconds; keeping " + std::to_string(value),
                        VantorLog::Level::Minimal);
}

}  // namespace

std::shared_ptr<IVantorSettingsInfo> PurchaseValidatorSettingsProvider::GetSettings() {
    // Created on first request, so callers get a default record rather than null, and later calls
    // share it until another is applied.
    if (!settings_) settings_ = std::make_shared<PurchaseValidatorSettings>();
    return settings_;
}

void PurchaseValidatorSettingsProvider::ApplySettings(
    std::shared_ptr<IVantorSettingsInfo> settings) {
    settings_ = std::move(settings);
}

std::shared_ptr<IVantorSettingsInfo> PurchaseValidatorSettingsProvider::ReadSettingsTable() {
    auto s = std::make_shared<PurchaseValidatorSettings>();
    const std::string validator = Settings::Get("purchaseValidator", "None");
    if (validator == "Vantor") {
        s->validator = Validator::Vantor;
    } else if (validator == "Adjust") {
        s->validator = Validator::Adjust;
    } else if (validator != "None") {
        VantorLog::LogError("[Purchase Validator] Unknown validator \"" + validator +
                                "\" in the settings; receipts are not validated",
                            VantorLog::Level::Minimal);
    }
    s->UnifiedId = Settings::Get("receiptUnifiedId");
    s->backendUrl = Settings::Get("receiptBackendUrl");
    s->caFile = Settings::Get("receiptBackendCaFile");
    ReadMilliseconds("receiptConnectTimeoutMs", s->connectTimeoutMs);
    ReadMilliseconds("receiptTimeoutMs", s->timeoutMs);
    s->verifiedPurchaseToken = Settings::Get("attributionTokenPurchaseVerified");
    s->failedPurchaseToken = Settings::Get("attributionTokenPurchaseFailed");
    s->notVerifiedPurchaseToken = Settings::Get("attributionTokenPurchaseNotVerified");
    return s;
}

}  // namespace quorvel
