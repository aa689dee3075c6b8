/*
 * Sends a purchase's product id and receipt to the attribution service and turns the reply into a
 * ValidationOutcome. Validate starts the request, and its callback hands done either a fault, when
 * no answer came, or a response whose status AdjustResultsToStatus picks from the code and text.
 * ErrorResolution only adds an explanation to the log line. The callback captures done alone and
 * calls static helpers, so it does not depend on the validator object still existing.
 */
#include "monetisation/AdjustValidator.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "platform/services/Attribution.h"
#include "platform/services/VantorLog.h"

namespace quorvel {

// The table is built on the first call and kept. The returned text is a string literal, so it
// stays valid and must not be freed. A code outside the table gets the general sentence rather
// than null, which lets Validate append the result to its log text unchecked.
const char* AdjustValidator::ErrorResolution(int64_t code) {
    static const std::map<int64_t, const char*> resolutions = {
        {20002, "Request format is invalid."},
        {20003, "Request size exceeds 5MB."},
        {20004, "App token is invalid."},
        {20005, "Internal error."},
        {20006, "Invalid 'sent_at' time format."},
        {20007, "Failed to persist verification parameters (transaction ID or product ID)."},
        {20008, "Unexpected error occurred."},
        {20009, "Request timed out."},
        {20012, "Failed to persist verification parameters (transaction ID or product ID)."},
        {20013, "Google Developer API credentials are missing or invalid."},
        {20014, "App ID is incorrect."},
        {20015, "Duplicate purchase detected."},
        {20016, "An error occurred during purchase verification."},
        {20020, "Product ID is invalid."},
        {20022, "Invalid response from Google."},
        {20023, "Failed to authenticate with Google API."},
        {20024, "Google Console account is not properly configured."},
        {20027, "Google service error."},
        {20028, "Invalid response from Google."},
        {20029, "Invalid response from Google."},
        {20030, "Invalid response from Google."},
        {20031, "Purchase token is invalid."},
        {20033, "Google Console configuration is incomplete."},
        {20034, "Purchase token is invalid."},
        {20035, "Google service is currently unavailable."},
        {20036, "App store credentials are not properly configured."},
        {20037, "Purchase verification is not enabled for this app."},
        {20038, "Internal error."},
        {20039, "Bundle ID does not match."},
        {20040, "Invalid response from Apple."},
        {20042, "Transaction ID is invalid."},
        {20043, "Duplicate purchase detected."},
    };
    const auto found = resolutions.find(code);
    return found != resolutions.end() ? found->second
                                      : "No resolution steps available/needed for this response.";
}

ValidationStatus AdjustValidator::AdjustResultsToStatus(int64_t code,
                                                        const std::string& statusText) {
    // The code is judged before the text, so a duplicate counts as Restored whatever the status
    // says: 20043 with "failure" gives Restored, not Failed.
    if (code == CODE_DUPLICATE_PURCHASE_A || code == CODE_DUPLICATE_PURCHASE_B)
        return ValidationStatus::Restored;
    std::string lower = statusText;
    // The comparison ignores case, so "Not_Verified" gives Skipped. Taking each character as
    // unsigned char matters because tolower is undefined for negative values.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "success") return ValidationStatus::Passed;
    if (lower == "failure") return ValidationStatus::Failed;
    if (lower == "not_verified") return ValidationStatus::Skipped;
    // Unrecognised text, an empty one included, ends here as Error.
    return ValidationStatus::Error;
}

void AdjustValidator::Validate(const PurchasePayload& payload, Done done) {
    Attribution::Get().VerifyPlayStorePurchase(
        payload.ProductId, payload.Receipt, [done](const Attribution::Verification& result) {
            if (!done) return;
            // Without an answer there is no code or status to map, so the caller gets a fault
            // carrying the service's message.
            if (!result.answered) {
                done(ValidationOutcome::Fault("purchase verification failed: " + result.message));
                return;
            }
            VantorLog::Log("[IAP]: Adjust Validation Code: " + std::to_string(result.code) +
                               "\nStatus: " + result.status + "\nMessage: " + result.message +
                               "\nResolution: " + ErrorResolution(result.code),
                           VantorLog::Level::Verbose);
            ValidationResponse response;
            response.status = AdjustResultsToStatus(result.code, result.status);
            response.sandbox = false;
            response.message = result.message;
            response.code = result.code;
            done(ValidationOutcome::Of(std::move(response)));
        });
}

}  // namespace quorvel
