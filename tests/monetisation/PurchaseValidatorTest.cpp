/*
 * Follows a purchase from its payload through a validator to the events reported about it.
 * Validate takes a parsed payload and separate callbacks, while ValidateAndTrack takes a delivered
 * purchase and gives one status after it has returned. A scripted validator supplies the answers
 * and a memory sink collects the events, so that each status can be traced to what analytics and
 * attribution receive. The fixture swaps parts of the global platform for its own and puts the old
 * ones back afterwards. The closing tests check how two real validators translate codes, texts and
 * HTTP answers, without any network.
 */
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "monetisation/AdjustValidator.h"
#include "monetisation/NoValidator.h"
#include "monetisation/PurchasePayloadHelper.h"
#include "monetisation/PurchaseValidator.h"
#include "monetisation/PurchaseValidatorAnalytics.h"
#include "monetisation/VantorValidator.h"
#include "platform/Clock.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/MainThreadDispatcher.h"
#include "platform/Platform.h"
#include "platform/Random.h"
#include "platform/Settings.h"
#include "platform/services/EventSink.h"
#include "platform/services/VantorLog.h"
#include "platform/services/VantorSettingsService.h"
#include "tests/monetisation/ReceiptFixtures.h"

namespace quorvel {
namespace {

using nlohmann::json;
using namespace receipts;

// Answers what the test scripts, now or when the test says so.
class ScriptedValidator : public IVantorPurchaseValidator {
  public:
    std::string ValidatorId() const override { return "Scripted"; }
    std::string TypeName() const override { return "ScriptedValidator"; }
    void Validate(const PurchasePayload& payload, Done done) override {
        // Recorded before any answer, so that an empty list proves the validator was not
        // consulted.
        asked.push_back(payload);
        if (immediate) {
            done(*immediate);
        } else {
            waiting.push_back(std::move(done));
        }
    }
    void Answer(const ValidationOutcome& outcome) {
        // The callback leaves the queue before it runs, so a callback that starts another
        // validation can add to the queue without disturbing this one. Calling Answer needs a
        // request that is still waiting.
        Done done = std::move(waiting.front());
        waiting.pop_front();
        done(outcome);
    }
    std::optional<ValidationOutcome> immediate;
    std::deque<Done> waiting;
    std::vector<PurchasePayload> asked;
};

// The order id in the answer differs from the GPA.1 of the receipt, so a test can see which of the
// two an event carries.
ValidationOutcome Response(ValidationStatus status, bool sandbox = false,
                           const std::string& message = "msg") {
    return ValidationOutcome::Of({status, message, 7, sandbox, "order-9"});
}

// Three different tokens, so that an attribution event shows which outcome chose it.
PurchaseValidatorSettings Tokens() {
    PurchaseValidatorSettings s;
    s.verifiedPurchaseToken = "pv4k2m";
    s.failedPurchaseToken = "pf7x3n";
    s.notVerifiedPurchaseToken = "pn2q8w";
    return s;
}

GameplayInfo CoinsInfo() {
    GameplayInfo info;
    // Present but empty on purpose: it must be reported as an empty array and not be left out.
    info.receivedItems = std::vector<GameplayItem>{};
    info.receivedCurrencies = std::vector<GameplayItem>{{"coins", "normal", 1000}};
    info.purchaseLocation = "iapshop";
    return info;
}

class PurchaseValidatorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Platform::Get() refers to one object for the whole process. A copy is taken before its
        // members are replaced and written back in TearDown; otherwise later tests would follow
        // pointers into a destroyed fixture.
        saved_ = Platform::Get();
        store_ = KeyValueStore::InMemory();
        Platform::Get().store = store_.get();
        Platform::Get().events = &sink_;
        Platform::Get().clock = &clock_;
        Platform::Get().random = &random_;
        Settings::Clear();
        Log::SetQuiet(true);
        Log::ClearCaptured();
        VantorLog::SetLevel(VantorLog::Level::Verbose);
    }
    void TearDown() override {
        Platform::Get() = saved_;
        Settings::Clear();
        Log::SetQuiet(false);
        VantorLog::SetLevel(VantorLog::Level::Minimal);
    }

    // Ownership moves to the validator under test, so the reference is taken before the move and
    // is good for as long as the script object lives. Passing the fixture's dispatcher means that
    // a test decides with Drain when deferred answers run.
    ScriptedValidator& Use(PurchaseValidator& validator) {
        auto scripted = std::make_unique<ScriptedValidator>();
        ScriptedValidator& ref = *scripted;
        validator.UseValidator(std::move(scripted), Tokens(), dispatcher_);
        return ref;
    }

    // An empty event name matches any event of the service. Events are copied because t is erased,
    // which lets a test compare a whole object without knowing that field.
    std::vector<json> Of(const std::string& service, const std::string& event = "") const {
        std::vector<json> found;
        for (json e : sink_.events) {
            if (e["service"] != service || (!event.empty() && e["event"] != event)) continue;
            e.erase("t");
            found.push_back(e);
        }
        return found;
    }

    Platform saved_;
    std::unique_ptr<KeyValueStore> store_;
    MemoryEventSink sink_;
    // A fixed time makes time fields predictable: this value appears as the text 1700000000 in the
    // subscription event.
    FixedClock clock_{1700000000.0};
    Random random_{5};
    MainThreadDispatcher dispatcher_;
};

// Each status must run exactly one of the three callbacks as well as the final one, and must
// choose the receipt status and token of its row. Skipped and Error share a token but differ in
// receipt status.
TEST_F(PurchaseValidatorTest, EachStatusRunsItsCallbackAndReportsByTheMapping) {
    struct Case {
        ValidationStatus status;
        const char* callback;
        const char* receiptStatus;  // null: nothing reported
        const char* token;
    };
    const Case cases[] = {
        {ValidationStatus::Passed, "success", "Success", "pv4k2m"},
        {ValidationStatus::Failed, "failure Failed", "Failure", "pf7x3n"},
        {ValidationStatus::Skipped, "failure Skipped", "NoValidation", "pn2q8w"},
        {ValidationStatus::Error, "failure Error", "Error", "pn2q8w"},
        {ValidationStatus::Restored, "restored", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ValidationStatusName(c.status));
        sink_.events.clear();
        PurchaseValidator validator;
        ScriptedValidator& scripted = Use(validator);
        scripted.immediate = Response(c.status);
        DeliveredPurchase purchase = Purchase(GoogleReceipt("tok"));
        // Collecting names in a list checks which callback ran and also that no second one did.
        std::vector<std::string> calls;
        std::optional<ValidationOutcome> outcome;
        // The script answers at once, and Validate passes that on before it returns, so the
        // results can be read without draining a dispatcher.
        validator.Validate(
            PurchasePayloadHelper::Parse(&purchase), CoinsInfo(),
            [&] { calls.push_back("success"); }, [&] { calls.push_back("restored"); },
            [&](ValidationStatus s) {
                calls.push_back(std::string("failure ") + ValidationStatusName(s));
            },
            AnalyticsFields{{"shop", "main"}}, [&](const ValidationOutcome& o) { outcome = o; });
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->response.status, c.status);
        EXPECT_EQ(calls, std::vector<std::string>{c.callback});

        // This event belongs to a passed purchase alone. It carries the local price of 1.99 EUR
        // together with the converted 2.15.
        const std::vector<json> verified = Of("publisher-userdata");
        if (c.status == ValidationStatus::Passed) {
            ASSERT_EQ(verified.size(), 1u);
            EXPECT_EQ(verified[0]["productId"], "coins_pack_01");
            EXPECT_EQ(verified[0]["currencyCode"], "EUR");
            EXPECT_DOUBLE_EQ(verified[0]["price"].get<double>(), 1.99);
            EXPECT_DOUBLE_EQ(verified[0]["usdConvertedPrice"].get<double>(), 2.15);
        } else {
            EXPECT_TRUE(verified.empty());
        }

        const std::vector<json> purchases = Of("publisher-analytics", "InAppPurchase");
        const std::vector<json> attribution = Of("attribution");
        // A restored purchase is no new sale, so neither analytics nor attribution may hear of it.
        if (c.receiptStatus == nullptr) {
            EXPECT_TRUE(purchases.empty());
            EXPECT_TRUE(attribution.empty());
            continue;
        }
        ASSERT_EQ(purchases.size(), 1u);
        const json& p = purchases[0];
        EXPECT_EQ(p["receiptStatus"], c.receiptStatus);
        EXPECT_EQ(p["placement"], "iapshop");
        EXPECT_EQ(p["isTestPurchase"], false);
        EXPECT_EQ(p["transaction"]["name"], "1000 Coins");
        EXPECT_EQ(p["transaction"]["transactionId"], "GPA.1");
        EXPECT_EQ(p["transaction"]["spent"]["realCurrency"]["currencyCode"], "EUR");
        EXPECT_EQ(p["transaction"]["received"]["virtualCurrencies"][0]["amount"], 1000);
        EXPECT_EQ(p["transaction"]["received"]["items"], json::array());
        // The caller's own field, shop, must survive next to the fields added by the validator.
        // orderId comes from the validator's answer here, while the transaction above carries the
        // id from the receipt.
        const json& data = p["additionalData"];
        EXPECT_EQ(data["shop"], "main");
        EXPECT_EQ(data["validationStatus"], ValidationStatusName(c.status));
        EXPECT_EQ(data["orderId"], "order-9");
        EXPECT_EQ(data["productType"], "Consumable");
        EXPECT_EQ(data["validator"], "Scripted");
        EXPECT_EQ(data["validationMessage"], "msg");
        EXPECT_EQ(data["autoFired"], 1);

        ASSERT_EQ(attribution.size(), 1u);
        EXPECT_EQ(attribution[0]["event"], "TrackPurchaseEvent");
        EXPECT_EQ(attribution[0]["token"], c.token);
        // Comparing presence with the status checks both directions: revenue must be there for
        // Passed and missing for the others, or failed purchases would count as income.
        EXPECT_EQ(attribution[0].contains("revenue"), c.status == ValidationStatus::Passed);
        EXPECT_EQ(attribution[0]["callbackParameters"], (json{{"productID", "coins_pack_01"},
                                                              {"productType", "Consumable"},
                                                              {"transactionID", "GPA.1"},
                                                              {"checkoutType", "native"}}));
        const std::vector<json> judged = Of("purchase-validator");
        ASSERT_EQ(judged.size(), 1u);
        EXPECT_EQ(judged[0]["status"], ValidationStatusName(c.status));
    }
}

TEST_F(PurchaseValidatorTest, SandboxAndSubscriptionsChangeWhatTheAttributionServiceHears) {
    // Type 2 marks a subscription. The rows vary the type and the outcome, and attributionEvent is
    // the one event expected from attribution, if there is one.
    struct Case {
        const char* name;
        int productType;
        ValidationOutcome outcome;
        const char* attributionEvent;  // null: none
    };
    const Case cases[] = {
        {"sandbox purchase", 0, Response(ValidationStatus::Passed, true), nullptr},
        {"subscription passed", 2, Response(ValidationStatus::Passed),
         "TrackPlayStoreSubscription"},
        {"subscription failed", 2, Response(ValidationStatus::Failed), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sink_.events.clear();
        PurchaseValidator validator;
        Use(validator).immediate = c.outcome;
        DeliveredPurchase purchase = Purchase(GoogleReceipt("tok", "GPA.1", "sig"), c.productType);
        // Null callbacks are allowed: a caller may want the reports and nothing else, and
        // validation must still run to its end.
        validator.Validate(PurchasePayloadHelper::Parse(&purchase), CoinsInfo(), nullptr, nullptr,
                           nullptr, std::nullopt, nullptr);
        // Analytics gets its event in each of these cases, with sandbox purchases marked as tests.
        // What changes from row to row is the attribution side.
        const std::vector<json> purchases = Of("publisher-analytics", "InAppPurchase");
        ASSERT_EQ(purchases.size(), 1u);
        EXPECT_EQ(purchases[0]["isTestPurchase"], c.outcome.response.sandbox);
        const std::vector<json> attribution = Of("attribution");
        if (c.attributionEvent == nullptr) {
            EXPECT_TRUE(attribution.empty());
            continue;
        }
        ASSERT_EQ(attribution.size(), 1u);
        // The whole object is compared, so an extra or missing field fails as well. A subscription
        // sends the order id, signature and purchase token instead of a configured event token,
        // and its price and time are texts, not numbers.
        EXPECT_EQ(attribution[0], (json{{"service", "attribution"},
                                        {"event", "TrackPlayStoreSubscription"},
                                        {"price", "1.99"},
                                        {"currency", "EUR"},
                                        {"productId", "coins_pack_01"},
                                        {"orderId", "GPA.1"},
                                        {"signature", "sig"},
                                        {"purchaseToken", "tok"},
                                        {"purchaseTime", "1700000000"}}));
    }
}

// The two halves differ in one point. Without a validator just the final callback hears the Error,
// while a missing payload with a validator in place also runs the failure callback.
TEST_F(PurchaseValidatorTest, WithoutValidatorOrPayloadValidateAnswersErrorAndReportsNothing) {
    PurchaseValidator validator;
    int failures = 0, others = 0;
    std::optional<ValidationOutcome> outcome;
    DeliveredPurchase purchase = Purchase(GoogleReceipt("tok"));
    validator.Validate(
        PurchasePayloadHelper::Parse(&purchase), CoinsInfo(), [&] { ++others; }, [&] { ++others; },
        [&](ValidationStatus) { ++failures; }, std::nullopt,
        [&](const ValidationOutcome& o) { outcome = o; });
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->response.status, ValidationStatus::Error);
    EXPECT_EQ(outcome->response.message, "No purchase validator configured");
    // The sum is zero when none of the three callbacks ran, the failure one included.
    EXPECT_EQ(failures + others, 0);
    EXPECT_NE(Log::Captured().find("[Purchase Validator] Missing purchase validator."),
              std::string::npos);

    ScriptedValidator& scripted = Use(validator);
    validator.Validate(
        std::nullopt, CoinsInfo(), [&] { ++others; }, [&] { ++others; },
        [&](ValidationStatus s) { failures += s == ValidationStatus::Error; }, std::nullopt,
        [&](const ValidationOutcome& o) { outcome = o; });
    EXPECT_EQ(outcome->response.message, "Payload is null");
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(others, 0);
    // The payload must be checked before the validator is asked, since there is nothing to judge.
    // The empty sink covers both halves of the test.
    EXPECT_TRUE(scripted.asked.empty());
    EXPECT_TRUE(sink_.events.empty());
}

TEST_F(PurchaseValidatorTest, TheSeamAnswersLaterAndReportsEveryPurchaseThatIsNotARestore) {
    // outcome is what the script would say and answered is what the caller must hear. They part
    // where the purchase is settled without the script: a restore is answered Restored although
    // the script holds Passed, and an unreadable receipt ends in Error.
    struct Case {
        const char* name;
        std::string receipt;
        bool restored;
        bool withValidator;
        std::optional<ValidationOutcome> outcome;
        ValidationStatus answered;
        const char* receiptStatus;  // null: no purchase event
        const char* logged;         // null: nothing of its own
    };
    const Case cases[] = {
        {"passed", GoogleReceipt("t"), false, true, Response(ValidationStatus::Passed),
         ValidationStatus::Passed, "Success", nullptr},
        {"failed", GoogleReceipt("t"), false, true, Response(ValidationStatus::Failed),
         ValidationStatus::Failed, "Failure", nullptr},
        {"a fault on the way", GoogleReceipt("t"), false, true,
         ValidationOutcome::Fault("cannot connect to the backend"), ValidationStatus::Error,
         "Error", "IAP validate Error: cannot connect to the backend"},
        {"an unreadable receipt", "not json", false, true, Response(ValidationStatus::Passed),
         ValidationStatus::Error, "Error", "Validate called with null payload"},
        {"no validator", GoogleReceipt("t"), false, false, std::nullopt, ValidationStatus::Error,
         "Error", "Missing purchase validator"},
        {"a restore", GoogleReceipt("t"), true, true, Response(ValidationStatus::Passed),
         ValidationStatus::Restored, nullptr, "Skipping analytics for restored purchase"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sink_.events.clear();
        // Log and sink are cleared for each row, because the checks look for text and count
        // events.
        Log::ClearCaptured();
        PurchaseValidator validator;
        ScriptedValidator* scripted = nullptr;
        if (c.withValidator) {
            scripted = &Use(validator);
            scripted->immediate = c.outcome;
        }
        DeliveredPurchase purchase = Purchase(c.receipt);
        purchase.restored = c.restored;
        std::vector<ValidationStatus> answers;
        validator.ValidateAndTrack(purchase, CoinsInfo(),
                                   [&](ValidationStatus s) { answers.push_back(s); });
        // Even a validator that answers at once must not call back from inside ValidateAndTrack,
        // so a caller can finish its own work before the status arrives.
        EXPECT_TRUE(answers.empty()) << "answered inside the call";
        // Without UseValidator no dispatcher was handed over, and the answer waits in the main one
        // instead.
        if (c.withValidator) {
            dispatcher_.Drain();
        } else {
            MainThreadDispatcher::Main().Drain();
        }
        EXPECT_EQ(answers, std::vector<ValidationStatus>{c.answered});
        if (c.logged != nullptr) {
            EXPECT_NE(Log::Captured().find(c.logged), std::string::npos) << Log::Captured();
        }
        // The billing side logs the outcome from the status; a second line would only repeat it.
        EXPECT_EQ(Log::Captured().find("Purchased successfully"), std::string::npos);
        EXPECT_EQ(Log::Captured().find("IAP receipt verifications fails"), std::string::npos);
        // A restore is settled without asking the validator at all.
        if (scripted && c.restored) {
            EXPECT_TRUE(scripted->asked.empty());
        }
        const std::vector<json> purchases = Of("publisher-analytics", "InAppPurchase");
        if (c.receiptStatus == nullptr) {
            EXPECT_TRUE(purchases.empty());
            continue;
        }
        ASSERT_EQ(purchases.size(), 1u);
        EXPECT_EQ(purchases[0]["receiptStatus"], c.receiptStatus);
        // The ids must be right for the unreadable receipt too, where no payload exists, so they
        // have to come from the delivered purchase itself.
        EXPECT_EQ(purchases[0]["transaction"]["productId"], "coins_pack_01");
        EXPECT_EQ(purchases[0]["transaction"]["transactionId"], "GPA.1");
    }
}

TEST_F(PurchaseValidatorTest, AfterShutdownNoAnswerInFlightCallsBack) {
    PurchaseValidator validator;
    // immediate stays unset, which keeps both requests below in flight until Answer is called.
    ScriptedValidator& scripted = Use(validator);
    int answers = 0;
    DeliveredPurchase purchase = Purchase(GoogleReceipt("t"));
    validator.ValidateAndTrack(purchase, CoinsInfo(), [&](ValidationStatus) { ++answers; });
    validator.ValidateAndTrack(purchase, CoinsInfo(), [&](ValidationStatus) { ++answers; });
    EXPECT_EQ(validator.outstanding(), 2u);
    // Answers the older request. The call that started it has long returned, so the callback runs
    // directly and needs no drain.
    scripted.Answer(Response(ValidationStatus::Passed));
    EXPECT_EQ(answers, 1);
    // Shutdown forgets the second request, but the script still holds its callback. The late
    // answer below must find nobody to call and must report nothing, which leaves one callback and
    // one analytics event, both from the first request.
    validator.Shutdown();
    EXPECT_EQ(validator.outstanding(), 0u);
    scripted.Answer(Response(ValidationStatus::Passed));
    dispatcher_.Drain();
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(Of("publisher-analytics", "InAppPurchase").size(), 1u);
}

// No check is made here: the purchase counts as passed and is reported with the verified token.
// The validator name None and the fixed message are what set it apart from a purchase that was
// really checked.
TEST_F(PurchaseValidatorTest, NoValidatorPassesEveryPurchaseAndSaysSo) {
    PurchaseValidator validator;
    validator.UseValidator(std::make_unique<NoValidator>(), Tokens(), dispatcher_);
    DeliveredPurchase purchase = Purchase(AppleReceipt("receipt"));
    std::vector<ValidationStatus> answers;
    validator.ValidateAndTrack(purchase, CoinsInfo(),
                               [&](ValidationStatus s) { answers.push_back(s); });
    dispatcher_.Drain();
    EXPECT_EQ(answers, std::vector<ValidationStatus>{ValidationStatus::Passed});
    const std::vector<json> purchases = Of("publisher-analytics", "InAppPurchase");
    ASSERT_EQ(purchases.size(), 1u);
    EXPECT_EQ(purchases[0]["receiptStatus"], "Success");
    EXPECT_EQ(purchases[0]["additionalData"]["validationMessage"], NoValidator::MESSAGE);
    EXPECT_EQ(purchases[0]["additionalData"]["validator"], "None");
    ASSERT_EQ(Of("attribution").size(), 1u);
    EXPECT_EQ(Of("attribution")[0]["token"], "pv4k2m");
}

TEST_F(PurchaseValidatorTest, InitialiseBuildsTheValidatorTheSettingsName) {
    // A null validatorId means that Initialize must refuse and give a reason containing failure.
    // Vantor needs an https address and an app id, while missing settings and an unknown name both
    // end in the None validator.
    struct Case {
        std::vector<std::pair<std::string, std::string>> settings;
        const char* validatorId;  // null: refused
        const char* failure;
    };
    const Case cases[] = {
        {{}, "None", nullptr},
        {{{"purchaseValidator", "Adjust"}}, "Adjust", nullptr},
        {{{"purchaseValidator", "Vantor"},
          {"receiptBackendUrl", "https://receipts.example"},
          {"receiptUnifiedId", "app"}},
         "Vantor",
         nullptr},
        {{{"purchaseValidator", "Vantor"},
          {"receiptBackendUrl", "http://receipts.example"},
          {"receiptUnifiedId", "app"}},
         nullptr,
         "not an https:// address"},
        {{{"purchaseValidator", "Vantor"}, {"receiptBackendUrl", "https://receipts.example"}},
         nullptr,
         "app id is not set"},
        {{{"purchaseValidator", "vantor!"}}, "None", nullptr},
    };
    // The game's own validator may have registered in this process already.
    VantorSettingsService& service = VantorSettingsService::Get();
    // Taken out for the length of the test and put back at the end, so that the lookup after the
    // loop sees what the test's own validators left behind.
    IVantorSettingsProvider* before = service.Find("PurchaseValidator");
    if (before) service.Unregister(*before);
    for (const Case& c : cases) {
        Settings::Clear();
        for (const auto& [key, value] : c.settings) Settings::Set(key, value);
        PurchaseValidator validator;
        // Comes after the row's settings are written and before Initialize, so that the validator
        // is chosen from this row's values and not from those of the row before.
        VantorSettingsService::Get().Reload();
        std::optional<std::string> failure = validator.Initialize(dispatcher_, {"bid", "", ""});
        if (c.validatorId == nullptr) {
            // A refusal must leave no validator behind, so that a half-configured backend can't be
            // asked later.
            ASSERT_TRUE(failure);
            EXPECT_NE(failure->find(c.failure), std::string::npos) << *failure;
            EXPECT_EQ(validator.validator(), nullptr);
            continue;
        }
        EXPECT_FALSE(failure) << *failure;
        ASSERT_NE(validator.validator(), nullptr);
        EXPECT_EQ(validator.validator()->ValidatorId(), c.validatorId);
    }
    EXPECT_NE(Log::Captured().find("Unknown validator \"vantor!\""), std::string::npos);
    EXPECT_NE(Log::Captured().find("Purchase Validator Initialized: quorvel::VantorValidator"),
              std::string::npos);
    // Each validator took its provider away with it.
    EXPECT_EQ(service.Find("PurchaseValidator"), nullptr);
    if (before) service.Register(*before);
}

// The code is judged before the text: 20043 gives Restored even with "success". For the other
// codes the text decides, in any case of letters, and a text that is not recognised, such as
// "pending" or an empty one, gives Error and not Passed.
TEST(AdjustValidatorTest, DuplicatesAreRestoresAndTheStatusTextIsReadInAnyCase) {
    struct Case {
        int64_t code;
        const char* text;
        ValidationStatus status;
    };
    const Case cases[] = {
        {0, "success", ValidationStatus::Passed},
        {0, "SuCcEsS", ValidationStatus::Passed},
        {20031, "failure", ValidationStatus::Failed},
        {0, "Not_Verified", ValidationStatus::Skipped},
        {0, "pending", ValidationStatus::Error},
        {0, "", ValidationStatus::Error},
        {20015, "failure", ValidationStatus::Restored},
        {20043, "success", ValidationStatus::Restored},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AdjustValidator::AdjustResultsToStatus(c.code, c.text), c.status)
            << c.code << " " << c.text;
    // A code with no advice of its own, such as 20001, gets the general sentence instead of null.
    EXPECT_STREQ(AdjustValidator::ErrorResolution(20003), "Request size exceeds 5MB.");
    EXPECT_STREQ(AdjustValidator::ErrorResolution(20043), "Duplicate purchase detected.");
    EXPECT_STREQ(AdjustValidator::ErrorResolution(20001),
                 "No resolution steps available/needed for this response.");
}

TEST(VantorValidatorTest, RequestFieldsGoInTheBackendsOrder) {
    PurchasePayload payload;
    payload.Store = "GooglePlay";
    payload.ProductId = "no_ads";
    payload.ProductType = VantorProductType::NonConsumable;
    payload.Receipt = "tok";
    payload.Format = "google_purchase_token";
    // Compared as text, so the order of the fields counts. The JSON library's default object sorts
    // its keys by name, which would put bid ahead of store, so the body needs an order of its own.
    EXPECT_EQ(VantorValidator::RequestBody(payload, "com.example", "user-1"),
              R"({"store":"GooglePlay","bid":"com.example","pid":"no_ads","type":"NonConsumable",)"
              R"("user":"user-1","receipt":"tok","format":"google_purchase_token"})");
}

TEST(VantorValidatorTest, AnswersAreReadByTheirHttpStatus) {
    // This test has no fixture, so the log is silenced here and switched back on at the end by
    // hand.
    Log::SetQuiet(true);
    PurchasePayload payload;
    payload.TransactionId = "T-1";
    // For a faulted answer the last three fields are not looked at, because the loop moves on
    // after checking the fault text.
    struct Case {
        long http;
        const char* body;
        bool faulted;
        ValidationStatus status;
        int64_t code;
        const char* transaction;
    };
    // 200 passes, 208 is a restore and 400 with a numeric code is a failed purchase. The rest are
    // faults: plain text, a body cut short, a 200 without data, and a code given as text. A fault
    // means that no verdict was reached. The 400 body names no transaction, so the payload's own
    // T-1 is used.
    const Case cases[] = {
        {200,
         R"({"transaction":"GPA.9","data":{"productId":"p","type":"Consumable","sandbox":true}})",
         false, ValidationStatus::Passed, 0, "GPA.9"},
        {208, R"({"transaction":"GPA.9","data":{"sandbox":false}})", false,
         ValidationStatus::Restored, 0, "GPA.9"},
        {400, R"({"code":4012,"message":"receipt forged"})", false, ValidationStatus::Failed, 4012,
         "T-1"},
        {500, "Internal Server Error", true, ValidationStatus::Error, 0, ""},
        {200, "{\"transaction\":", true, ValidationStatus::Error, 0, ""},
        {200, R"({"transaction":"x"})", true, ValidationStatus::Error, 0, ""},
        {404, R"({"code":"404","message":"no app"})", true, ValidationStatus::Error, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.http) + " " + c.body);
        const ValidationOutcome outcome = VantorValidator::ReadAnswer(c.http, c.body, payload);
        EXPECT_EQ(outcome.faulted, c.faulted) << outcome.fault;
        if (c.faulted) {
            // The fault text must contain the HTTP status, so that the log shows what the backend
            // answered.
            EXPECT_NE(outcome.fault.find(std::to_string(c.http)), std::string::npos)
                << outcome.fault;
            continue;
        }
        EXPECT_EQ(outcome.response.status, c.status);
        EXPECT_EQ(outcome.response.code, c.code);
        EXPECT_EQ(outcome.response.transactionId, c.transaction);
    }
    // The table has no column for sandbox, so the first body, which sets it to true, is read once
    // more for that field.
    EXPECT_TRUE(VantorValidator::ReadAnswer(200, cases[0].body, payload).response.sandbox);
    Log::SetQuiet(false);
}

}  // namespace
}  // namespace quorvel
