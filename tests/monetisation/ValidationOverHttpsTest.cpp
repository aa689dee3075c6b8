/*
 * Runs purchase validation over real HTTPS requests to a test backend and checks the resulting
 * status, the log and the recorded events. A purchase goes into the validator, a client thread
 * sends the request, and the answer comes back through a dispatcher that runs callbacks only when
 * the test pumps or drains it. The backend's mode selects the reply, so one receipt can pass,
 * fail, count as restored or end in a fault. The tests also cover shutdown and cancelling, after
 * which no callback may run, and the fixture checks that no thread is left over.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "monetisation/AdjustValidator.h"
#include "monetisation/PurchasePayloadHelper.h"
#include "monetisation/PurchaseValidator.h"
#include "monetisation/VantorValidator.h"
#include "platform/Clock.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/Random.h"
#include "platform/Settings.h"
#include "platform/net/HttpsClient.h"
#include "platform/services/Attribution.h"
#include "platform/services/EventSink.h"
#include "platform/services/VantorLog.h"
#include "platform/services/WhoAmIService.h"
#include "tests/monetisation/BackendFixture.h"
#include "tests/monetisation/ReceiptFixtures.h"

namespace quorvel {
namespace {

using nlohmann::json;
using namespace receipts;
using Mode = ReceiptBackend::Mode;

class ValidationOverHttpsTest : public BackendFixture {
  protected:
    void SetUp() override {
        // Counted before the backend starts, so that TearDown can expect exactly this number once
        // the backend and the clients have stopped.
        threadsBefore_ = ThreadCount();
        BackendFixture::SetUp();
        saved_ = Platform::Get();
        store_ = KeyValueStore::InMemory();
        Platform::Get().store = store_.get();
        Platform::Get().events = &sink_;
        Platform::Get().clock = &clock_;
        Platform::Get().random = &random_;
        Settings::Clear();
        Log::SetQuiet(true);
        Log::ClearCaptured();
    }
    void TearDown() override {
        // The attribution service outlives the test, so its client has to be stopped here, before
        // the threads are counted. Validators local to a test are already destroyed by now.
        Attribution::Get().Shutdown();
        BackendFixture::TearDown();
        // Every client's thread and the backend's have ended.
        EXPECT_EQ(ThreadCount(), threadsBefore_);
        // Restored last, so the shutdown above still runs with the platform the test used.
        Platform::Get() = saved_;
        Settings::Clear();
        Log::SetQuiet(false);
    }

    // Reads the address and certificate file from the running backend, so it can be called only
    // after SetUp.
    PurchaseValidatorSettings BackendSettings() {
        PurchaseValidatorSettings s;
        s.validator = Validator::Vantor;
        s.UnifiedId = "quorvel";
        s.backendUrl = backend_->baseUrl();
        s.caFile = backend_->caFile();
        s.connectTimeoutMs = 2000;
        s.timeoutMs = 4000;
        s.verifiedPurchaseToken = "pv4k2m";
        s.failedPurchaseToken = "pf7x3n";
        s.notVerifiedPurchaseToken = "pn2q8w";
        return s;
    }

    // Validates one purchase through the seam and waits for its answer.
    std::optional<ValidationStatus> Judge(PurchaseValidator& validator,
                                          const DeliveredPurchase& purchase) {
        // Stays empty if the wait ends without an answer, and an empty result compares unequal to
        // every status, so the caller's check fails too.
        std::optional<ValidationStatus> answer;
        validator.ValidateAndTrack(purchase, {}, [&](ValidationStatus s) { answer = s; });
        EXPECT_TRUE(PumpUntil(dispatcher_, [&] { return answer.has_value(); }));
        return answer;
    }

    // Returns copies, so the results stay valid when the sink is cleared for the next case.
    std::vector<json> Of(const std::string& service, const std::string& event) const {
        std::vector<json> found;
        for (const json& e : sink_.events)
            if (e["service"] == service && e["event"] == event) found.push_back(e);
        return found;
    }

    int threadsBefore_ = 0;
    Platform saved_;
    std::unique_ptr<KeyValueStore> store_;
    MemoryEventSink sink_;
    FixedClock clock_{1700000000.0};
    Random random_{9};
    MainThreadDispatcher dispatcher_;
};

TEST_F(ValidationOverHttpsTest, TheBackendsAnswersBecomeStatusesAndTheRequestCarriesThePurchase) {
    struct Case {
        Mode mode;
        ValidationStatus status;
        const char* receiptStatus;  // null: no purchase event (a restore)
        const char* logged;
    };
    const Case cases[] = {
        {Mode::Success, ValidationStatus::Passed, "Success", "[Purchase Validator] Success: "},
        {Mode::Error, ValidationStatus::Failed, "Failure",
         "[Purchase Validator] Error: 4012 - The receipt is not genuine."},
        {Mode::AlreadyValidated, ValidationStatus::Restored, nullptr,
         "[Purchase Validator] Success: "},
    };
    PurchaseValidator validator;
    validator.UseValidator(
        std::make_unique<VantorValidator>(BackendSettings(), "com.example.bid", dispatcher_),
        BackendSettings(), dispatcher_);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        sink_.events.clear();
        Log::ClearCaptured();
        backend_->SetMode(c.mode);
        // The same receipt is sent in each case; only the backend's mode changes, so the status
        // must come from the answer and not from the receipt.
        EXPECT_EQ(Judge(validator, Purchase(GoogleReceipt("tok-77"))), c.status);
        EXPECT_NE(Log::Captured().find(c.logged), std::string::npos) << Log::Captured();
        const std::vector<json> purchases = Of("publisher-analytics", "InAppPurchase");
        if (c.receiptStatus == nullptr) {
            // A restored purchase was paid for earlier, so reporting it again would count it
            // twice.
            EXPECT_TRUE(purchases.empty());
        } else {
            ASSERT_EQ(purchases.size(), 1u);
            EXPECT_EQ(purchases[0]["receiptStatus"], c.receiptStatus);
            EXPECT_EQ(purchases[0]["additionalData"]["validator"], "Vantor");
        }
        const std::vector<json> judged = Of("purchase-validator", "Validated");
        ASSERT_EQ(judged.size(), 1u);
        EXPECT_EQ(judged[0]["status"], ValidationStatusName(c.status));
    }
    // The backend's list is not cleared between cases, so it holds one request for each of the
    // three.
    const std::vector<json> received = backend_->Received();
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[0]["path"], "/v1/receipt/quorvel");
    // Shows how the purchase is translated: product type 0 becomes "Consumable", and of the whole
    // nested Google receipt only the purchase token is sent. The path above ends with the
    // UnifiedId setting.
    EXPECT_EQ(received[0]["body"], (json{{"store", "GooglePlay"},
                                         {"bid", "com.example.bid"},
                                         {"pid", "coins_pack_01"},
                                         {"type", "Consumable"},
                                         {"user", WhoAmIService::PersistentId()},
                                         {"receipt", "tok-77"},
                                         {"format", "google_purchase_token"}}));
    // One user id for the install, whichever purchase asks.
    EXPECT_EQ(received[2]["body"]["user"], received[0]["body"]["user"]);
}

TEST_F(ValidationOverHttpsTest, EveryBackendFaultLeavesAnErrorANamedCauseAndNoThreadBehind) {
    struct Case {
        const char* name;
        Mode mode;
        int port;          // 0: the backend's
        bool foreignRoot;  // the client trusts a root that did not sign the backend
        const char* cause;
    };
    // A port that nothing listens on, for the refused connection.
    const int closed = ClosedPort();
    const Case cases[] = {
        {"500", Mode::ServerError, 0, false, "answered HTTP 500 without an error record"},
        {"malformed body", Mode::Malformed, 0, false, "is not a validation record"},
        {"10 MB body", Mode::Huge, 0, false, "is larger than 65536 bytes"},
        {"answer after the time limit", Mode::Slow, 0, false, "within its time limit"},
        {"untrusted certificate", Mode::Success, 0, true, "is not trusted"},
        {"refused connection", Mode::Success, closed, false, "cannot connect to"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sink_.events.clear();
        Log::ClearCaptured();
        backend_->SetMode(c.mode);
        PurchaseValidatorSettings settings = BackendSettings();
        // Shortened from four seconds so that the slow case reaches its limit quickly.
        settings.timeoutMs = 500;
        if (c.port != 0) settings.backendUrl = "https://127.0.0.1:" + std::to_string(c.port);
        if (c.foreignRoot) settings.caFile = ForeignCaFile();
        {
            // The inner scope destroys the validator, and its client with it, before the next case
            // builds another with different settings.
            PurchaseValidator validator;
            validator.UseValidator(std::make_unique<VantorValidator>(settings, "bid", dispatcher_),
                                   settings, dispatcher_);
            // A fault gives Error and not Failed, which keeps a broken backend apart from a
            // verdict that the receipt is bad.
            EXPECT_EQ(Judge(validator, Purchase(GoogleReceipt("tok"))), ValidationStatus::Error);
        }
        const std::string log = Log::Captured();
        EXPECT_NE(log.find("IAP validate Error: "), std::string::npos) << log;
        EXPECT_NE(log.find(c.cause), std::string::npos) << log;
        // Still reported: the purchase happened, whatever the backend did.
        const std::vector<json> purchases = Of("publisher-analytics", "InAppPurchase");
        ASSERT_EQ(purchases.size(), 1u);
        EXPECT_EQ(purchases[0]["receiptStatus"], "Error");
        ASSERT_EQ(Of("purchase-validator", "ValidationFaulted").size(), 1u);
    }
}

TEST_F(ValidationOverHttpsTest, TheAttributionServicesVerificationIsTheSameKindOfEndpoint) {
    // This validator takes its address, certificate file and time limit from the global settings,
    // not from the settings object passed to UseValidator below.
    Settings::Set("attributionVerifyUrl", backend_->baseUrl() + "/v1/verify");
    Settings::Set("attributionCaFile", backend_->caFile());
    Settings::Set("attributionTimeoutMs", "500");
    struct Case {
        Mode mode;
        std::optional<ValidationStatus> status;  // nullopt: a fault
        const char* logged;
    };
    const Case cases[] = {
        {Mode::Success, ValidationStatus::Passed, "Adjust Validation Code: 0"},
        {Mode::Error, ValidationStatus::Failed, "Resolution: Purchase token is invalid."},
        {Mode::AlreadyValidated, ValidationStatus::Restored, "Duplicate purchase detected."},
        {Mode::DuplicateB, ValidationStatus::Restored, "Adjust Validation Code: 20043"},
        {Mode::NotVerified, ValidationStatus::Skipped, "Status: not_verified"},
        {Mode::ServerError, std::nullopt, "is not a result"},
        {Mode::Slow, std::nullopt, "within its time limit"},
    };
    VantorLog::SetLevel(VantorLog::Level::Verbose);
    PurchaseValidator validator;
    validator.UseValidator(std::make_unique<AdjustValidator>(), BackendSettings(), dispatcher_);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Log::ClearCaptured();
        backend_->SetMode(c.mode);
        std::optional<ValidationOutcome> outcome;
        // Apple's receipts go to the same verification, as the service is asked whatever the store.
        DeliveredPurchase purchase = Purchase(AppleReceipt("apple-receipt"));
        // Validate is called directly because its outcome carries the fault text, which the plain
        // status from ValidateAndTrack does not.
        validator.Validate(PurchasePayloadHelper::Parse(&purchase), {}, nullptr, nullptr, nullptr,
                           std::nullopt, [&](const ValidationOutcome& o) { outcome = o; });
        // The answers of this validator arrive on the main dispatcher, so pumping the fixture's
        // own would wait in vain.
        ASSERT_TRUE(PumpUntil(MainThreadDispatcher::Main(), [&] { return outcome.has_value(); }));
        EXPECT_EQ(outcome->faulted, !c.status) << outcome->fault;
        if (c.status) {
            EXPECT_EQ(outcome->response.status, *c.status);
        }
        // The expected text may be in the log or in the fault, so both are searched as one string.
        const std::string said = Log::Captured() + outcome->fault;
        EXPECT_NE(said.find(c.logged), std::string::npos) << said;
    }
    VantorLog::SetLevel(VantorLog::Level::Minimal);
    const std::vector<json> received = backend_->Received();
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received[0]["path"], "/v1/verify");
    // Apple's payload travels in the same purchaseToken field that a Google token would use.
    EXPECT_EQ(received[0]["body"],
              (json{{"productId", "coins_pack_01"}, {"purchaseToken", "apple-receipt"}}));
}

TEST_F(ValidationOverHttpsTest, QuittingDropsOutstandingValidationsAtOnceAndNothingCallsBack) {
    backend_->SetMode(Mode::Slow);
    // Much longer than the four-second time limit, so no genuine answer can arrive during the
    // test.
    backend_->slowDelay = std::chrono::seconds(20);
    int answers = 0;
    {
        PurchaseValidator validator;
        validator.UseValidator(
            std::make_unique<VantorValidator>(BackendSettings(), "bid", dispatcher_),
            BackendSettings(), dispatcher_);
        for (int i = 0; i < 20; ++i)
            validator.ValidateAndTrack(Purchase(GoogleReceipt("t" + std::to_string(i))), {},
                                       [&](ValidationStatus) { ++answers; });
        // Counted before anything is pumped: a validation is outstanding from the moment it is
        // asked for.
        EXPECT_EQ(validator.outstanding(), 20u);
        // Waits until the backend has all twenty, so that Shutdown has to drop requests already
        // under way and not just queued ones.
        ASSERT_TRUE(PumpUntil(dispatcher_, [&] { return backend_->ReceivedCount() == 20; }));
        validator.Shutdown();
        EXPECT_EQ(validator.outstanding(), 0u);
    }
    // Runs whatever is still queued, so a callback left behind by Shutdown would show up in the
    // count.
    dispatcher_.Drain();
    EXPECT_EQ(answers, 0);
    // Unlike a fault, which is still reported as a purchase, a validation dropped on quitting
    // reports nothing.
    EXPECT_TRUE(Of("publisher-analytics", "InAppPurchase").empty());
}

TEST_F(ValidationOverHttpsTest, AClientCancelledTakesNewRequestsAndOnlyTheirAnswersRun) {
    HttpsClient client(dispatcher_);
    HttpsRequest request;
    request.url = backend_->baseUrl() + "/v1/receipt/app";
    request.caFile = backend_->caFile();
    std::vector<long> answers;
    backend_->SetMode(Mode::Slow);
    backend_->slowDelay = std::chrono::seconds(20);
    client.Post(request, [&](const HttpsResponse& r) { answers.push_back(r.status); });
    // The request must have reached the backend before it is cancelled, or the test would only
    // cover one that had not been sent.
    ASSERT_TRUE(PumpUntil(dispatcher_, [&] { return backend_->ReceivedCount() == 1; }));
    EXPECT_EQ(client.InFlight(), 1u);
    client.CancelAll();
    EXPECT_FALSE(client.ThreadRunning());
    EXPECT_EQ(client.InFlight(), 0u);

    backend_->SetMode(Mode::Error);
    client.Post(request, [&](const HttpsResponse& r) { answers.push_back(r.status); });
    // Cancelling ended the thread, so a new request has to start another.
    EXPECT_TRUE(client.ThreadRunning());
    ASSERT_TRUE(PumpUntil(dispatcher_, [&] { return !answers.empty(); }));
    // Exactly one entry, the 400 of the second request: the cancelled one did not call back, not
    // even with an error.
    EXPECT_EQ(answers, std::vector<long>{400});
}

TEST(HttpsClientTest, OnlyHttpsAddressesAreAskedAndTheAnswerComesLater) {
    MainThreadDispatcher dispatcher;
    HttpsClient client(dispatcher);
    std::vector<std::string> errors;
    // The last address is refused as well, so the scheme is compared in lower case only.
    for (const char* url : {"http://127.0.0.1:1/v1", "file:///etc/passwd", "", "HTTPS://x"}) {
        HttpsRequest request;
        request.url = url;
        client.Post(request, [&](const HttpsResponse& r) {
            EXPECT_FALSE(r.answered);
            errors.push_back(r.error);
        });
    }
    // The refusals are queued on the dispatcher and not delivered inside Post, so a caller gets
    // its answer later in this case too. No thread is started for them.
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(client.ThreadRunning());
    dispatcher.Drain();
    ASSERT_EQ(errors.size(), 4u);
    for (const std::string& e : errors) EXPECT_NE(e.find("only https://"), std::string::npos) << e;
}

}  // namespace
}  // namespace quorvel
