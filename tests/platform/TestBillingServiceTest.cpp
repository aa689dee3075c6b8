/*
 * Drives TestBillingService through purchases, restarts and restores, and checks the callbacks,
 * the account file and the recorded billing events. Build makes a scene and a service, Initialize
 * registers the products, and Frame advances the clock and the loop together so that delayed
 * answers arrive. Purchases are answered by tapping the sheet's buttons or by autoAnswer. The
 * account file and the event sink outlive a Build, while the service and the listener's record
 * start anew, which is how the tests imitate restarting the app.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/LayoutLoader.h"
#include "platform/Button.h"
#include "platform/Clock.h"
#include "platform/EventSystem.h"
#include "platform/FrameLoop.h"
#include "platform/Label.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/Time.h"
#include "platform/services/EventSink.h"
#include "platform/services/TestBillingService.h"
#include "platform/services/TestStorePrices.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Writes down every callback; answers deliveries as it is told.
struct RecordingListener : BillingListener {
    std::vector<std::string> calls;
    std::vector<BillingProduct> delivered;
    // What ProcessPurchase returns: Complete lets the store forget a delivered consumable, Pending
    // makes it deliver again at the next start.
    ProcessingResult answer = ProcessingResult::Complete;
    void OnInitialized() override { calls.push_back("initialized"); }
    void OnInitializeFailed(InitializationFailureReason reason,
                            const std::optional<std::string>&) override {
        calls.push_back(std::string("initializeFailed ") + ReasonName(reason));
    }
    ProcessingResult ProcessPurchase(const BillingProduct& p) override {
        // The restored mark tells a product handed over again from a first delivery, as in
        // "process no_ads restored".
        calls.push_back("process " + p.definition.id + (p.restored ? " restored" : ""));
        delivered.push_back(p);
        return answer;
    }
    void OnPurchaseFailed(const BillingProduct& p, PurchaseFailureReason reason) override {
        calls.push_back("failed " + p.definition.id + " " + ReasonName(reason));
    }
};

// The third is registered but expected to be reported as not available, which differs from an id
// that was never registered.
const std::vector<ProductDefinition> kProducts = {
    {"coins_pack_01", ProductType::Consumable},
    {"no_ads", ProductType::NonConsumable},
    {"not_for_sale", ProductType::Consumable},
};

// The test store's sheet from the shipped layout, run frame by frame; its account in a folder
// of its own.
class TestBillingServiceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Time::Reset();
        Log::SetQuiet(true);
        Platform::Get().events = &events;
        Platform::Get().clock = &clock;
        // The process id and the test name keep runs apart; a folder left by an earlier run under
        // the same name is removed first.
        dir = fs::temp_directory_path() /
              ("quorvel-billing-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        Build();
    }
    void TearDown() override {
        // The scene goes first, while Platform still points to the sink and the clock.
        Teardown();
        Platform::Get() = Platform{};
        fs::remove_all(dir);
        Log::SetQuiet(false);
    }
    void Teardown() {
        // The loop was built on root, so it goes first. Root is null on the first Build, hence the
        // check.
        loop.reset();
        if (root) root->Destroy();
        root.reset();
    }
    // A fresh start of the app: a new service on the same account file.
    void Build(TestBillingMode mode = TestBillingMode::Ok,
               const std::string& platform = "android") {
        // Destroys the old scene in every Build, so canvas and service are set again below, and
        // copies of them taken before a Build must not be used after it.
        Teardown();
        root = SceneObject::CreateRoot("Scene");
        root->transform.size = {1080, 1920};
        root->transform.pivot = {0, 0};
        canvas = &SceneObject::Create("Canvas", *root);
        canvas->transform.size = {1080, 1920};
        canvas->transform.localPosition = {540, 960, 0};
        std::string error;
        ASSERT_TRUE(LayoutLoader().LoadFile(
            std::string(QUORVEL_SOURCE_DIR) + "/content/layouts/teststore.json", *canvas, error))
            << error;
        service = &SceneObject::Create("Billing", *root).AddComponent<TestBillingService>();
        service->mode = mode;
        service->platform = platform;
        service->accountPath = (dir / "account.json").string();
        service->sheet = canvas->Find("TestStore");
        service->sheetTitleText =
            canvas->Find("TestStore/Sheet/productTitleText")->GetComponent<Label>();
        service->sheetPriceText =
            canvas->Find("TestStore/Sheet/productPriceText")->GetComponent<Label>();
        service->buyButton = canvas->Find("TestStore/Sheet/buyButton")->GetComponent<Button>();
        service->cancelButton =
            canvas->Find("TestStore/Sheet/cancelButton")->GetComponent<Button>();
        service->declineButton =
            canvas->Find("TestStore/Sheet/declineButton")->GetComponent<Button>();
        loop = std::make_unique<FrameLoop>(*root);
        // Clears calls and deliveries and sets answer back to Complete. The previous service is
        // already gone by now, and a test that wants Pending must set it after Build.
        listener = RecordingListener{};
        Frame();
    }
    void Frame(const std::vector<InputEvent>& input = {}) {
        // Clock and loop move by the same 1/60 second, so wall time and frame time stay in step.
        clock.Advance(1 / 60.0);
        loop->Tick(1 / 60.f, input, nullptr);
    }
    void Seconds(double s) {
        // Rounds to whole frames: 0.1 seconds is 6 frames. Several callers add 0.1 to a delay so
        // that rounding or summed floats cannot end just short of it.
        for (long i = 0, n = std::lround(s * 60); i < n; ++i) Frame();
    }
    void Initialize() {
        service->Initialize(listener, kProducts);
        // Waits by kSlowSeconds rather than kStartUpSeconds, so the start-up and the deliveries
        // that follow it are over when this returns.
        Seconds(TestBillingService::kSlowSeconds + 0.1);
    }
    void Tap(const char* name) {
        SceneObject* o = canvas->Find(std::string("TestStore/Sheet/") + name);
        // A missing or hidden button ends the tap here, before its transform is used.
        ASSERT_TRUE(o && o->activeInHierarchy()) << name;
        InputEvent down;
        down.kind = InputEvent::Kind::PointerDown;
        down.pointerId = 1;
        down.position = EventSystem::TapPoint(o->transform);
        down.inCanvasUnits = true;
        InputEvent up = down;
        up.kind = InputEvent::Kind::PointerUp;
        // Press and release arrive in separate frames, so one tap takes two frames of time.
        Frame({down});
        Frame({up});
    }
    json Account() const {
        std::ifstream in(dir / "account.json");
        return in ? json::parse(in) : json();
    }
    // Product ids of the recorded events with this name, in order and across every Build of the
    // test, since the sink is not cleared. It also checks that each event in the sink belongs to
    // billing.
    std::vector<std::string> Recorded(const char* event) const {
        std::vector<std::string> out;
        for (const json& e : events.events) {
            EXPECT_EQ(e.value("service", ""), "billing");
            if (e.value("event", "") == event) out.push_back(e.value("productId", ""));
        }
        return out;
    }

    MemoryEventSink events;
    FixedClock clock{1709632800.0};
    fs::path dir;
    std::shared_ptr<SceneObject> root;
    SceneObject* canvas = nullptr;
    TestBillingService* service = nullptr;
    std::unique_ptr<FrameLoop> loop;
    RecordingListener listener;
};

TEST(TestStorePrices, ShowTheLocalCurrencyAndDecimalMark) {
    struct Case {
        const char* locale;
        int cents;
        const char* text;
        const char* code;
        double amount;
    } cases[] = {
        {"en_US", 99, "$0.99", "USD", 0.99},     {"de_DE", 99, "€0,99", "EUR", 0.99},
        {"fr_FR", 999, "€9,99", "EUR", 9.99},    {"en_GB", 1999, "£19.99", "GBP", 19.99},
        {"ja_JP", 99, "¥150", "JPY", 150},       {"xx_YY", 205, "$2.05", "USD", 2.05},
        {"en_US", 10000, "$100.00", "USD", 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + std::to_string(c.cents));
        // The input is in US cents: 205 gives $2.05 with its zero kept, and the unknown locale
        // xx_YY falls back to dollars. Yen have no decimals, so 99 gives the whole amount 150. The
        // euro sign stays in front while the decimal mark becomes a comma.
        LocalPrice p = TestStorePrices::Localise(c.cents, c.locale);
        EXPECT_EQ(p.text, c.text);
        EXPECT_EQ(p.currencyCode, c.code);
        EXPECT_DOUBLE_EQ(p.amount, c.amount);
    }
    EXPECT_EQ(TestStorePrices::BaseCents("no_such_product"), 0);
}

TEST_F(TestBillingServiceTest, StartsAfterAMomentWithLocalisedProductsAndNothingForUnknownIds) {
    // Set before the start-up; without it prices come out in dollars, as the sheet test expects.
    service->locale = "de_DE";
    service->Initialize(listener, kProducts);
    EXPECT_EQ(service->WithId("coins_pack_01"), nullptr) << "nothing before the start-up";
    Seconds(TestBillingService::kStartUpSeconds + 0.1);
    EXPECT_EQ(listener.calls, std::vector<std::string>{"initialized"});
    const BillingProduct* coins = service->WithId("coins_pack_01");
    ASSERT_NE(coins, nullptr);
    EXPECT_TRUE(coins->availableToPurchase);
    EXPECT_EQ(coins->localizedPriceString, "€0,99");
    EXPECT_EQ(coins->isoCurrencyCode, "EUR");
    // A registered product that cannot be bought is still returned, with the flag false; an id
    // never registered gives null.
    EXPECT_FALSE(service->WithId("not_for_sale")->availableToPurchase);
    EXPECT_EQ(service->WithId("never_registered"), nullptr);
}

TEST_F(TestBillingServiceTest, UnavailableBillingFailsItsStartAndEveryPurchase) {
    Build(TestBillingMode::Unavailable);
    Initialize();
    // The purchase is refused at once, with no frame in between and no sheet.
    service->InitiatePurchase("coins_pack_01");
    EXPECT_EQ(listener.calls,
              (std::vector<std::string>{"initializeFailed PurchasingUnavailable",
                                        "failed coins_pack_01 PurchasingUnavailable"}));
    EXPECT_FALSE(service->sheetShowing());
}

TEST_F(TestBillingServiceTest, TheSheetsButtonsBuyCancelOrDecline) {
    Initialize();
    struct Case {
        const char* button;
        std::string call;
    } cases[] = {
        {"cancelButton", "failed coins_pack_01 UserCancelled"},
        {"declineButton", "failed coins_pack_01 PaymentDeclined"},
        {"buyButton", "process coins_pack_01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        listener.calls.clear();
        service->InitiatePurchase("coins_pack_01");
        ASSERT_TRUE(service->sheetShowing());
        EXPECT_EQ(service->sheetTitleText->text, "1,000 Coins");
        EXPECT_EQ(service->sheetPriceText->text, "$0.99");
        Tap(c.button);  // within the tap guard: a double tap's second half answers nothing
        EXPECT_TRUE(service->sheetShowing());
        Seconds(TestBillingService::kButtonTapGuard);
        Tap(c.button);
        EXPECT_FALSE(service->sheetShowing());
        EXPECT_EQ(listener.calls, std::vector<std::string>{c.call});
    }
    EXPECT_EQ(Recorded("charged"), std::vector<std::string>{"coins_pack_01"});
}

TEST_F(TestBillingServiceTest, ADeliveryCarriesAGooglePlayReceiptAndIsForgottenOnceComplete) {
    service->autoAnswer = true;
    Initialize();
    service->InitiatePurchase("coins_pack_01");
    Seconds(TestBillingService::kAutoAnswerSeconds + 0.1);
    ASSERT_EQ(listener.delivered.size(), 1u);
    const BillingProduct p = listener.delivered[0];  // a copy: more deliveries follow
    EXPECT_FALSE(p.restored);
    EXPECT_FALSE(p.transactionId.empty());
    const json receipt = json::parse(p.receipt);
    EXPECT_EQ(receipt["Store"], "GooglePlay");
    EXPECT_EQ(receipt["TransactionID"], p.transactionId);
    // The receipt is nested: Payload is a string holding JSON, whose json field is again a string
    // holding JSON, so each level is parsed on its own.
    const json payload = json::parse(receipt["Payload"].get<std::string>());
    ASSERT_TRUE(payload.contains("signature"));
    const json data = json::parse(payload["json"].get<std::string>());
    EXPECT_EQ(data["productId"], "coins_pack_01");
    EXPECT_EQ(data["orderId"], p.transactionId);
    EXPECT_FALSE(data["purchaseToken"].get<std::string>().empty());
    // The listener answered Complete, so the delivery has left the pending list.
    EXPECT_EQ(Account()["pending"].size(), 0u);
    EXPECT_EQ(Account()["owned"].size(), 0u) << "a consumable is not kept";

    service->InitiatePurchase("coins_pack_01");
    Seconds(TestBillingService::kAutoAnswerSeconds + 0.1);
    ASSERT_EQ(listener.delivered.size(), 2u);
    EXPECT_NE(listener.delivered[1].transactionId, p.transactionId) << "each charge its own";
}

TEST_F(TestBillingServiceTest, AnApplePlatformGivesAnAppStoreReceipt) {
    Build(TestBillingMode::Ok, "iphone");
    service->autoAnswer = true;
    Initialize();
    service->InitiatePurchase("no_ads");
    Seconds(TestBillingService::kAutoAnswerSeconds + 0.1);
    ASSERT_EQ(listener.delivered.size(), 1u);
    const json receipt = json::parse(listener.delivered[0].receipt);
    EXPECT_EQ(receipt["Store"], "AppleAppStore");
    EXPECT_TRUE(receipt["Payload"].is_string());
}

TEST_F(TestBillingServiceTest, ADeliveryNotConfirmedComesAgainAtTheNextStart) {
    service->autoAnswer = true;
    // The purchase is charged and delivered, but without a confirmation it stays in the pending
    // list on disk.
    listener.answer = ProcessingResult::Pending;
    Initialize();
    service->InitiatePurchase("coins_pack_01");
    Seconds(TestBillingService::kAutoAnswerSeconds + 0.1);
    ASSERT_EQ(listener.delivered.size(), 1u);
    const std::string transaction = listener.delivered[0].transactionId;
    EXPECT_EQ(Account()["pending"].size(), 1u);

    // The fresh listener answers Complete again, so the delivery at this start is the last.
    Build();
    Initialize();
    ASSERT_EQ(listener.delivered.size(), 1u) << "delivered again once the store is up";
    // The same transaction id shows this is the old charge delivered again, not a new one.
    EXPECT_EQ(listener.delivered[0].transactionId, transaction);
    EXPECT_TRUE(listener.delivered[0].restored);
    EXPECT_EQ(Account()["pending"].size(), 0u) << "confirmed this time";

    Build();
    Initialize();
    EXPECT_TRUE(listener.delivered.empty()) << "and never again";
}

TEST_F(TestBillingServiceTest, OwnedNonConsumablesComeBackOnAndroidAndOnAppleOnlyByRestore) {
    service->autoAnswer = true;
    Initialize();
    service->InitiatePurchase("no_ads");
    Seconds(TestBillingService::kAutoAnswerSeconds + 0.1);
    ASSERT_EQ(Account()["owned"].size(), 1u);
    listener.calls.clear();
    service->InitiatePurchase("no_ads");
    // Answered within InitiatePurchase itself: no frame has run since the call.
    EXPECT_EQ(listener.calls, std::vector<std::string>{"process no_ads restored"})
        << "bought once, handed over again without a charge";
    EXPECT_EQ(Recorded("charged").size(), 1u);

    Build();
    Initialize();
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"initialized", "process no_ads restored"}));

    // The same account file, still owning no_ads, is now used as the other platform: start-up
    // alone brings nothing back.
    Build(TestBillingMode::Ok, "iphone");
    Initialize();
    EXPECT_EQ(listener.calls, std::vector<std::string>{"initialized"});
    std::optional<bool> restored;
    // The callback keeps a reference to restored, so that variable must stay in scope until the
    // answer arrives during the frames below.
    service->RestoreTransactions([&](bool ok) { restored = ok; });
    EXPECT_FALSE(restored.has_value()) << "answers later";
    Seconds(TestBillingService::kRestoreSeconds + 0.1);
    EXPECT_EQ(restored, true);
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"initialized", "process no_ads restored"}));
}

TEST_F(TestBillingServiceTest, OnePurchaseAtATimeAndAPendingPaymentBlocksTheNext) {
    Initialize();
    service->InitiatePurchase("coins_pack_01");
    service->InitiatePurchase("no_ads");
    EXPECT_EQ(listener.calls,
              (std::vector<std::string>{"initialized", "failed no_ads ExistingPurchasePending"}));
    EXPECT_EQ(service->sheetProduct(), "coins_pack_01");

    // In this mode the answer leaves the payment open: no callback comes, not even after 30
    // further seconds, and a second attempt is refused without a charge.
    Build(TestBillingMode::Pending);
    service->autoAnswer = true;
    Initialize();
    service->InitiatePurchase("coins_pack_01");
    Seconds(TestBillingService::kAutoAnswerSeconds + 0.1);
    Seconds(30);
    service->InitiatePurchase("coins_pack_01");
    EXPECT_EQ(listener.calls, (std::vector<std::string>{
                                  "initialized", "failed coins_pack_01 ExistingPurchasePending"}));
    EXPECT_TRUE(Recorded("charged").empty());
}

TEST_F(TestBillingServiceTest, UnknownAndUnsellableProductsAreRefused) {
    Initialize();
    // Both refusals come at once and give the same reason, though only the second id was
    // registered.
    service->InitiatePurchase("never_registered");
    service->InitiatePurchase("not_for_sale");
    EXPECT_EQ(listener.calls,
              (std::vector<std::string>{"initialized", "failed never_registered ProductUnavailable",
                                        "failed not_for_sale ProductUnavailable"}));
}

TEST_F(TestBillingServiceTest, ADamagedAccountIsSetAsideAndTheStoreStartsEmpty) {
    // Neither the array nor the outer object is closed, so this is not valid JSON. It is written
    // after Build and before Initialize, so it is in place when the account is read.
    std::ofstream(dir / "account.json") << "{\"nextOrder\": 3, \"owned\": [{\"productId\": 7}";
    Initialize();
    EXPECT_EQ(listener.calls, std::vector<std::string>{"initialized"});
    EXPECT_TRUE(fs::exists(dir / "account.json.damaged"));
    EXPECT_TRUE(service->account().owned().empty());
}

}  // namespace
}  // namespace quorvel
