#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/services/BillingService.h"
#include "platform/services/TestBillingAccount.h"
#include "platform/services/TestBillingMode.h"

namespace quorvel {

class Button;
class Label;
class SceneObject;

// Local stand-in for the store's billing service, for a person to see purchases work: each
// purchase puts up a "Test store" sheet (product, price, Buy / Cancel / Decline) that a headless
// run answers by itself after a moment, as `mode` says. Prices follow `locale`. The account
// (owned non-consumables, purchases charged but not confirmed) lives in its own file, so it
// survives a wiped save; a delivery stays pending there until the game answers complete, and is
// delivered again at the next start otherwise. On Android every start also delivers what the
// account owns, as the store does; Apple platforms need the restore call. Every call is written
// to the event sink with "service":"billing".
class TestBillingService : public Behaviour, public BillingService {
  public:
    static constexpr double kStartUpSeconds = 0.5;
    static constexpr double kSlowSeconds = 3.0;  // start-up, answers and restores in slow mode
    static constexpr double kAutoAnswerSeconds = 1.0;
    static constexpr double kRestoreSeconds = 0.5;
    // The sheet's buttons ignore taps for this long: the second tap of a double tap on a buy
    // button must not answer the sheet it opened.
    static constexpr double kButtonTapGuard = 0.4;

    TestBillingMode mode = TestBillingMode::Ok;
    bool autoAnswer = false;           // answer each sheet by itself
    std::string locale = "en_US";      // how prices are shown
    std::string platform = "android";  // "android", "iphone" or "macos"
    std::string accountPath;           // empty: the account lives in memory only
    // For the kill tests: "before-grant" or "after-grant" kills the process at that point of a
    // delivery, as a player's phone dying would.
    std::string killAt;

    // Scene references: the sheet.
    SceneObject* sheet = nullptr;
    Label* sheetTitleText = nullptr;
    Label* sheetPriceText = nullptr;
    Button* buyButton = nullptr;
    Button* cancelButton = nullptr;
    Button* declineButton = nullptr;

    TestBillingService();
    ~TestBillingService() override;

    void Start() override;
    void Update() override;

    void Initialize(BillingListener& listener, std::vector<ProductDefinition> products) override;
    const BillingProduct* WithId(const std::string& id) const override;
    void InitiatePurchase(const std::string& id) override;
    void RestoreTransactions(std::function<void(bool)> done) override;
    std::string PlatformName() const override { return platform; }

    void BuyButtonPressed();
    void CancelButtonPressed();
    void DeclineButtonPressed();

    bool initialized() const { return initialized_; }
    bool sheetShowing() const { return asking_.has_value(); }
    const std::string& sheetProduct() const;
    const TestBillingAccount& account() const { return account_; }
    // The receipt a delivered purchase carries, in the shape the engine's purchasing layer
    // gives it.
    std::string ReceiptFor(const TestBillingAccount::Purchase& purchase) const;

  private:
    enum class Answer { Buy, Cancel, Decline };
    struct Asking {
        std::string productId;
        double elapsed = 0;
    };

    double Delay(double normal) const;
    void FinishStartUp();
    void ShowSheet(const BillingProduct& product);
    void HideSheet();
    void AnswerSheet(Answer answer);
    void Fail(const std::string& productId, PurchaseFailureReason reason);
    void Deliver(const TestBillingAccount::Purchase& purchase, bool restored);
    void DeliverOwned(const char* why);
    BillingProduct* Find(const std::string& id);
    bool Apple() const { return platform == "iphone" || platform == "macos"; }

    BillingListener* listener_ = nullptr;
    std::vector<BillingProduct> products_;
    bool initializing_ = false;
    bool initialized_ = false;
    double startUpElapsed_ = 0;
    std::optional<Asking> asking_;
    // A payment that never clears blocks every later purchase, as a store's pending one does.
    std::optional<std::string> stuck_;
    std::optional<double> restoreElapsed_;
    std::function<void(bool)> restoreDone_;
    TestBillingAccount account_;
};

}  // namespace quorvel
