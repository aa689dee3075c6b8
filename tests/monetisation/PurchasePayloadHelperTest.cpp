/*
 * Checks how a store's receipt text becomes the payload handed to a validator, and that an
 * unreadable receipt gives no payload but a log line with the reason. Receipts come from the
 * shared fixtures, are wrapped in a delivered purchase and go to Parse, either through the
 * overload that takes the purchase or through the one that takes receipt text, product and signed
 * transaction separately. The fixture silences and clears the log before each test, so captured
 * text belongs to that test.
 */
#include <gtest/gtest.h>

#include <string>

#include "monetisation/PurchasePayloadHelper.h"
#include "platform/Log.h"
#include "tests/monetisation/ReceiptFixtures.h"

namespace quorvel {
namespace {

using namespace receipts;

class PurchasePayloadHelperTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetQuiet(true);
        Log::ClearCaptured();
    }
    void TearDown() override { Log::SetQuiet(false); }
};

TEST_F(PurchasePayloadHelperTest, ReadsEachStoresReceipt) {
    // The 2 is read as a subscription. For Google the payload's Receipt is the bare purchase
    // token, not the JSON around it.
    DeliveredPurchase google = Purchase(GoogleReceipt("tok-123", "GPA.7", "sig"), 2);
    std::optional<PurchasePayload> g = PurchasePayloadHelper::Parse(&google);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->Store, "GooglePlay");
    EXPECT_EQ(g->TransactionId, "GPA.7");
    EXPECT_EQ(g->Receipt, "tok-123");
    EXPECT_EQ(g->Signature, "sig");
    EXPECT_EQ(g->Format, "google_purchase_token");
    EXPECT_EQ(g->ProductType, VantorProductType::Subscription);
    EXPECT_EQ(g->ProductId, "coins_pack_01");
    EXPECT_EQ(g->Info.isoCurrencyCode, "EUR");
    EXPECT_DOUBLE_EQ(g->Info.localizedPrice, 1.99);
    EXPECT_EQ(g->Info.localizedTitle, "1000 Coins");

    // Apple: the wrapper's payload is the receipt unless a signed transaction is handed in.
    DeliveredPurchase apple = Purchase(AppleReceipt("TUlJ...base64"), 7);
    std::optional<PurchasePayload> a = PurchasePayloadHelper::Parse(&apple);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->Receipt, "TUlJ...base64");
    EXPECT_EQ(a->Format, "apple_app_receipt");
    EXPECT_EQ(a->ProductType, VantorProductType::Unknown);
    // The same receipt with a signed transaction as third argument: that text takes the place of
    // the wrapper's payload, and the format changes with it so that the two can be told apart.
    std::optional<PurchasePayload> jws =
        PurchasePayloadHelper::Parse(apple.receipt, &apple, "eyJhbGciOi.jws");
    ASSERT_TRUE(jws);
    EXPECT_EQ(jws->Receipt, "eyJhbGciOi.jws");
    EXPECT_EQ(jws->Format, "apple_jws");

    // Another store: as built, with no receipt and no format.
    DeliveredPurchase other =
        Purchase(R"({"Store":"AmazonAppStore","TransactionID":"A1","Payload":"x"})");
    std::optional<PurchasePayload> o = PurchasePayloadHelper::Parse(&other);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->Store, "AmazonAppStore");
    EXPECT_EQ(o->Receipt, "");
    EXPECT_EQ(o->Format, "");
    // None of the three stores may log anything, the unfamiliar one included, since a store
    // without special handling is not an error.
    EXPECT_EQ(Log::Captured(), "");
}

TEST_F(PurchasePayloadHelperTest, UnreadableReceiptsGiveNoPayloadAndALogLineNamingTheFault) {
    // Google's data is JSON held as text inside JSON, twice over, and each dump() does the
    // escaping for its level. The innermost object here has an order id but no purchase token.
    const std::string noToken =
        nlohmann::json{
            {"Store", "GooglePlay"},
            {"TransactionID", "T"},
            {"Payload", nlohmann::json{{"json", R"({"orderId":"T"})"}, {"signature", "s"}}.dump()}}
            .dump();
    const std::string emptyToken = GoogleReceipt("");
    const std::string noJson =
        nlohmann::json{{"Store", "GooglePlay"},
                       {"TransactionID", "T"},
                       {"Payload", nlohmann::json{{"signature", "s"}}.dump()}}
            .dump();
    const std::string noPayload = R"({"Store":"GooglePlay","TransactionID":"T"})";
    // The bytes ff and fe can't occur in valid UTF-8. This is an ordinary literal because a raw
    // one would keep the escapes as plain characters.
    const std::string badUtf8 = "{\"Store\":\"GooglePlay\",\"TransactionID\":\"\xff\xfe\"}";
    // The JSON library accepts a repeated key by default, so refusing it takes a check of its own
    // in the parsing.
    const std::string twice = R"({"Store":"GooglePlay","Store":"AppleAppStore"})";
    // Deep nesting must come back as a parse fault like other bad text, without using up the
    // stack.
    std::string deep(100000, '[');
    struct Case {
        const char* name;
        std::string receipt;
        const char* logged;
    };
    // The expected messages follow how far parsing gets: no text, a bad outer object, a bad Google
    // payload, and last a payload without a usable token.
    const Case cases[] = {
        {"empty", "", "The engine receipt JSON is missing."},
        {"not JSON", "receipt?", "Failed to parse the engine receipt."},
        {"a JSON list", "[1,2]", "Failed to parse the engine receipt."},
        {"a number for the store", R"({"Store":5,"TransactionID":"T","Payload":""})",
         "Failed to parse the engine receipt."},
        {"a field twice", twice, "Failed to parse the engine receipt."},
        {"invalid UTF-8", badUtf8, "Failed to parse the engine receipt."},
        {"nested past the limit", deep, "Failed to parse the engine receipt."},
        {"Google without a payload", noPayload, "Failed to parse Google receipt payload."},
        {"Google payload not JSON", R"({"Store":"GooglePlay","Payload":"{oops"})",
         "Failed to parse Google receipt payload."},
        {"Google payload without json", noJson, "Google receipt missing purchaseToken."},
        {"purchase data without a token", noToken, "Google receipt missing purchaseToken."},
        {"an empty token", emptyToken, "Google receipt missing purchaseToken."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, a message left by an earlier row could satisfy the search for the current
        // one.
        Log::ClearCaptured();
        DeliveredPurchase purchase = Purchase(c.receipt);
        EXPECT_FALSE(PurchasePayloadHelper::Parse(&purchase));
        EXPECT_NE(Log::Captured().find(std::string("[IAP] PurchasePayloadHelper.Parse failed: ")),
                  std::string::npos)
            << Log::Captured();
        EXPECT_NE(Log::Captured().find(c.logged), std::string::npos) << Log::Captured();
    }
    Log::ClearCaptured();
    // The receipt is readable here, so the refusal comes from the null product, and the log has to
    // name that argument.
    EXPECT_FALSE(PurchasePayloadHelper::Parse(GoogleReceipt("t"), nullptr, ""));
    EXPECT_NE(Log::Captured().find("ArgumentNull"), std::string::npos) << Log::Captured();
    EXPECT_NE(Log::Captured().find("'product'"), std::string::npos) << Log::Captured();
}

TEST_F(PurchasePayloadHelperTest, AMegabyteReceiptIsReadWhole) {
    // 1 << 20 is 1,048,576 characters. Comparing lengths shows whether the token was cut off on
    // the way through both JSON levels.
    const std::string token(1 << 20, 'k');
    DeliveredPurchase purchase = Purchase(GoogleReceipt(token));
    std::optional<PurchasePayload> payload = PurchasePayloadHelper::Parse(&purchase);
    ASSERT_TRUE(payload);
    EXPECT_EQ(payload->Receipt.size(), token.size());
}

}  // namespace
}  // namespace quorvel
