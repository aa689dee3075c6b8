/*
 * Runs the whole game against a local receipt backend and checks what a purchase leads to: the
 * status handed back, the coins granted and the lines in events.jsonl. SetUp writes settings.json
 * before the game starts, because the settings decide which validator is built. Answers arrive
 * while app_->Frame() is being called, so each wait pumps frames. The tests that read the event
 * log destroy the game first and read the file afterwards.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "monetisation/PurchaseKit.h"
#include "monetisation/PurchaseValidation.h"
#include "monetisation/PurchaseValidator.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/services/VantorCore.h"
#include "tests/monetisation/BackendFixture.h"
#include "tests/monetisation/ReceiptFixtures.h"

namespace quorvel {
namespace {

using nlohmann::json;
using namespace receipts;
using Mode = ReceiptBackend::Mode;

// The game as it starts, pointed at the local receipt backend by the data folder's settings
// override; purchases go in through the scene's validation seam and their judgements come back
// through the game's frames.
class ReceiptsEndToEndTest : public BackendFixture {
  protected:
    void SetUp() override {
        // Counted before the fixture and the game start, so the count at the end can show that
        // both have stopped their threads.
        threadsBefore_ = ThreadCount();
        BackendFixture::SetUp();
        Log::SetQuiet(true);
        const json override = {{"purchaseValidator", "Vantor"},
                               {"receiptBackendUrl", backend_->baseUrl()},
                               {"receiptBackendCaFile", backend_->caFile()},
                               {"receiptTimeoutMs", "2000"}};
        // The temporary stream is closed at the end of this statement, so the file is complete
        // when Setup runs.
        std::ofstream(dir_ + "/settings.json") << override.dump();
        Options o;
        o.headless = true;
        o.dataDir = dir_;
        o.now = 1709632800.0;
        o.seed = 1;
        o.seedGiven = true;
        app_ = std::make_unique<GameApp>();
        std::string error;
        ASSERT_TRUE(app_->Setup(o, error)) << error;
        app_->Frame();
        ASSERT_NE(app_->scene().purchaseValidation, nullptr);
    }
    void TearDown() override {
        // The game goes before the backend it talks to, and the global Platform is put back to its
        // defaults for the next test. The reset does nothing when a test has already destroyed the
        // game.
        app_.reset();
        Platform::Get() = Platform{};
        BackendFixture::TearDown();
        Log::SetQuiet(false);
    }

    // Sends one made-up Google receipt for validation and runs frames until its status arrives.
    // The transaction id is "GPA." plus the token, which is how the tests find the purchase in the
    // event log. If no answer comes, the expectation fails and Error is returned.
    ValidationStatus Buy(Mode mode, const std::string& token) {
        backend_->SetMode(mode);
        std::optional<ValidationStatus> answer;
        app_->scene().purchaseValidation->ValidateAndTrack(
            Purchase(GoogleReceipt(token, "GPA." + token)), {},
            [&](ValidationStatus s) { answer = s; });
        // PumpUntil needs a dispatcher, but this one gets no work; the frames run inside the
        // condition bring the answer.
        MainThreadDispatcher idle;
        EXPECT_TRUE(PumpUntil(idle, [&] {
            app_->Frame();
            return answer.has_value();
        }));
        return answer.value_or(ValidationStatus::Error);
    }

    // Reads the log from its start on each call, one JSON object per line; a broken line throws
    // and fails the test.
    std::vector<json> Events() const {
        std::vector<json> events;
        std::ifstream in(dir_ + "/events.jsonl");
        std::string line;
        while (std::getline(in, line)) events.push_back(json::parse(line));
        return events;
    }

    int threadsBefore_ = 0;
    std::unique_ptr<GameApp> app_;
};

TEST_F(ReceiptsEndToEndTest, TheBackendsAnswersAreWrittenToTheEventLogAndQuitLeavesNothingRunning) {
    EXPECT_EQ(Buy(Mode::Success, "a"), ValidationStatus::Passed);
    EXPECT_EQ(Buy(Mode::Error, "b"), ValidationStatus::Failed);
    EXPECT_EQ(Buy(Mode::AlreadyValidated, "c"), ValidationStatus::Restored);
    EXPECT_EQ(Buy(Mode::ServerError, "d"), ValidationStatus::Error);
    // One still on its way at quit: dropped, never written.
    backend_->SetMode(Mode::Slow);
    // The callback fails the test if it is ever called, which proves that the pending answer is
    // dropped.
    app_->scene().purchaseValidation->ValidateAndTrack(Purchase(GoogleReceipt("e", "GPA.e")), {},
                                                       [](ValidationStatus) { ADD_FAILURE(); });
    MainThreadDispatcher idle;
    // Four purchases came before, so a count of 5 means this request has reached the backend.
    // Quitting earlier might test a request that was never sent.
    ASSERT_TRUE(PumpUntil(idle, [&] { return backend_->ReceivedCount() == 5; }));
    app_.reset();
    backend_->Stop();
    // Holds only after both the game and the backend are gone, since each may own threads.
    EXPECT_EQ(ThreadCount(), threadsBefore_);

    std::vector<std::string> judged, reported;
    int verified = 0;
    bool moduleStarted = false;
    for (const json& e : Events()) {
        if (e["service"] == "publisher-core" && e["event"] == "InitializeModule" &&
            e["module"] == "PurchaseValidator")
            moduleStarted = e["ok"].get<bool>();
        // An event other than "Validated" is noted as "fault" without reading a status. "GPA.d"
        // ends up so, and "GPA.e" must not appear at all.
        if (e["service"] == "purchase-validator")
            judged.push_back(e["transactionId"].get<std::string>() + " " +
                             (e["event"] == "Validated" ? e["status"].get<std::string>()
                                                        : std::string("fault")));
        if (e["service"] == "publisher-analytics" && e["event"] == "InAppPurchase")
            reported.push_back(e["transaction"]["transactionId"].get<std::string>() + " " +
                               e["receiptStatus"].get<std::string>());
        if (e["service"] == "publisher-userdata" && e["event"] == "OnIapVerified") ++verified;
    }
    EXPECT_TRUE(moduleStarted);
    EXPECT_EQ(judged, (std::vector<std::string>{"GPA.a Passed", "GPA.b Failed", "GPA.c Restored",
                                                "GPA.d fault"}));
    // The restored purchase "GPA.c" is missing here on purpose: it is judged but not reported as a
    // purchase to analytics.
    EXPECT_EQ(reported,
              (std::vector<std::string>{"GPA.a Success", "GPA.b Failure", "GPA.d Error"}));
    // Four purchases were judged but a single one counts as verified.
    EXPECT_EQ(verified, 1);
}

TEST_F(ReceiptsEndToEndTest, APurchaseFromTheStoreIsGrantedWhateverTheBackendSays) {
    PurchaseKit& kit = *app_->scene().purchaseKit;
    // The kit becomes ready over several frames; the limit of 120 makes a kit that never does fail
    // at the assertion instead of hanging.
    for (int i = 0; i < 120 && !kit.IsInitialized(); ++i) app_->Frame();
    ASSERT_TRUE(kit.IsInitialized());
    MainThreadDispatcher idle;
    // Notes the request count and the coins before buying, waits until both have risen, and
    // returns the coins gained. Comparing with the earlier values lets it be used twice in one
    // game.
    const auto buyAndWait = [&](Mode mode) {
        backend_->SetMode(mode);
        const size_t asked = backend_->ReceivedCount();
        const int coins = app_->store().GetInt("coins");
        kit.BuyCoinsPack01();
        // The store's answer, then the backend's.
        EXPECT_TRUE(PumpUntil(idle, [&] {
            app_->Frame();
            return backend_->ReceivedCount() > asked && app_->store().GetInt("coins") > coins;
        }));
        // The kit hands the purchase over before it grants, so by now the judgement is on its way.
        auto* validator = static_cast<PurchaseValidator*>(app_->scene().purchaseValidation);
        EXPECT_TRUE(PumpUntil(idle, [&] {
            app_->Frame();
            // Waiting for zero keeps the next call's SetMode from changing the answer to this
            // purchase, and gets the judgement logged before the game is destroyed.
            return validator->outstanding() == 0;
        }));
        return app_->store().GetInt("coins") - coins;
    };
    EXPECT_EQ(buyAndWait(Mode::Success), 1000);
    // A backend failure must not cost the player anything: the grant is the same 1000 coins.
    EXPECT_EQ(buyAndWait(Mode::ServerError), 1000);
    app_.reset();

    // The backend heard the test store's purchase token, as the store's receipt carries it.
    const std::vector<json> received = backend_->Received();
    // One request per purchase, so the server error did not lead to a second attempt.
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0]["body"]["pid"], "coins_pack_01");
    EXPECT_EQ(received[0]["body"]["format"], "google_purchase_token");
    EXPECT_FALSE(received[0]["body"]["receipt"].get<std::string>().empty());
    std::vector<std::string> judged;
    for (const json& e : Events())
        if (e["service"] == "purchase-validator")
            judged.push_back(e["event"] == "Validated" ? e["status"].get<std::string>() : "fault");
    EXPECT_EQ(judged, (std::vector<std::string>{"Passed", "fault"}));
}

TEST_F(ReceiptsEndToEndTest, ARestartReadsTheSettingsAgain) {
    EXPECT_EQ(Buy(Mode::Error, "a"), ValidationStatus::Failed);
    app_.reset();
    // Opening the stream truncates the file, so the backend's address and the other overrides are
    // gone as well.
    std::ofstream(dir_ + "/settings.json") << R"({"purchaseValidator": "None"})";
    Options o;
    o.headless = true;
    o.dataDir = dir_;
    o.now = 1709632800.0;
    app_ = std::make_unique<GameApp>();
    std::string error;
    ASSERT_TRUE(app_->Setup(o, error)) << error;
    app_->Frame();
    // The backend is set to refuse, so Passed can only come from the game itself. The count of 1
    // below confirms that just the first purchase was sent.
    EXPECT_EQ(Buy(Mode::Error, "b"), ValidationStatus::Passed);
    EXPECT_EQ(backend_->ReceivedCount(), 1u);
}

}  // namespace
}  // namespace quorvel
