#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quorvel {

class HttpsClient;

// The attribution service: one-off events identified by tokens it issued for the app, purchase
// events and the store's purchase verification. A real SDK replaces the local stand-in through
// Set.
class Attribution {
  public:
    struct PurchaseEvent {
        std::string token;
        std::optional<double> revenue;  // with currency, for a verified purchase
        std::string currency;
        std::vector<std::pair<std::string, std::string>> callbackParameters;
    };
    struct PlayStoreSubscription {
        std::string price;  // written with a dot, whatever the locale
        std::string currency;
        std::string productId;
        std::string orderId;
        std::string signature;
        std::string purchaseToken;
        std::string purchaseTime;  // Unix seconds, as text
    };
    struct Verification {
        bool answered = false;  // false: the service could not be asked; message says why
        int64_t code = 0;
        std::string status;  // "success", "failure", "not_verified", ...
        std::string message;
    };
    using VerificationDone = std::function<void(const Verification&)>;

    virtual ~Attribution() = default;
    virtual void TrackEvent(const std::string& token) = 0;
    virtual void TrackPurchaseEvent(const PurchaseEvent& event);
    virtual void TrackPlayStoreSubscription(const PlayStoreSubscription& subscription);
    // Answers on the main thread, later; never before the call returns.
    virtual void VerifyPlayStorePurchase(const std::string& productId,
                                         const std::string& purchaseToken, VerificationDone done);
    // At quit: drops verifications in flight; their answers never come.
    virtual void Shutdown() {}

    // The service in use; the local stand-in until another is set.
    static Attribution& Get();
    // Not owned; null goes back to the local stand-in.
    static void Set(Attribution* service);
};

// Writes each event to the platform's event sink with "service":"attribution", and verifies a
// purchase over HTTPS at the address of the setting "attributionVerifyUrl" (trusting the roots in
// "attributionCaFile" when given): POST {"productId","purchaseToken"}, answer
// {"code","status","message"}.
class LocalAttribution : public Attribution {
  public:
    LocalAttribution();
    ~LocalAttribution() override;
    void TrackEvent(const std::string& token) override;
    void VerifyPlayStorePurchase(const std::string& productId, const std::string& purchaseToken,
                                 VerificationDone done) override;
    void Shutdown() override;

  private:
    std::unique_ptr<HttpsClient> client_;
};

}  // namespace quorvel
