/*
 * Calls the publisher analytics, product analytics and attribution services and checks the JSON
 * events they leave in an in-memory sink. The services find the sink and the clock through the
 * global Platform, so the fixture puts in its own before each test and restores the old values
 * after it. Where a test checks one event at a time, it compares through Only() and clears the
 * sink before the next call. The last test installs its own Attribution and checks that calls go
 * there until it is cleared.
 */
#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "platform/Platform.h"
#include "platform/services/Attribution.h"
#include "platform/services/EventSink.h"
#include "platform/services/ProductAnalytics.h"
#include "platform/services/VantorAnalytics.h"

namespace quorvel {
namespace {

using nlohmann::json;

constexpr double NOW = 1700000000.0;

class ServiceStandInsTest : public ::testing::Test {
  protected:
    // Only events and clock are replaced. The whole struct is saved first, so a test may change
    // either pointer again, even to null, without undoing it.
    void SetUp() override {
        saved_ = Platform::Get();
        Platform::Get().events = &sink_;
        Platform::Get().clock = &clock_;
    }
    void TearDown() override { Platform::Get() = saved_; }

    // The one event recorded, without its time stamp (checked separately).
    json Only() {
        // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a
        // value. With no event the null json returned differs from the object the caller expects,
        // so its comparison fails too, and back() is not read from an empty list.
        EXPECT_EQ(sink_.events.size(), 1u);
        if (sink_.events.empty()) return json();
        json event = sink_.events.back();
        // The default of -1.0 makes a missing stamp fail the comparison rather than throw.
        EXPECT_EQ(event.value("t", -1.0), NOW);
        event.erase("t");
        return event;
    }

    Platform saved_;
    MemoryEventSink sink_;
    FixedClock clock_{NOW};
};

TEST_F(ServiceStandInsTest, MissionEventsCarryTheirArgumentsAndLeaveOutAbsentOnes) {
    VantorAnalytics::MissionStarted("level", "level", 12, 1, std::nullopt, true);
    EXPECT_EQ(Only(), json({{"service", "publisher-analytics"},
                            {"event", "MissionStarted"},
                            {"missionType", "level"},
                            {"missionName", "level"},
                            {"missionID", 12},
                            {"missionAttempt", 1},
                            {"isGamePlay", true}}));

    // Only() insists on exactly one event, so the previous one must go first.
    sink_.events.clear();
    VantorAnalytics::MissionCompleted("bonus_level", "bonus", 3, std::nullopt,
                                      AnalyticsFields{{"stars", 2}, {"mode", "fast"}},
                                      AnalyticsFields{{"coins", 50}}, false);
    // missionAttempt was passed as nullopt, and the whole object is compared, so a null or 0
    // written in its place would fail here.
    EXPECT_EQ(Only(), json({{"service", "publisher-analytics"},
                            {"event", "MissionCompleted"},
                            {"missionType", "bonus_level"},
                            {"missionName", "bonus"},
                            {"missionID", 3},
                            {"additionalData", {{"stars", 2}, {"mode", "fast"}}},
                            {"reward", {{"coins", 50}}},
                            {"isGamePlay", false}}));
}

TEST_F(ServiceStandInsTest, BannerAndPurchaseEvents) {
    VantorAnalytics::BannerShow("BottomCenter", "unknown");
    VantorAnalytics::BannerHide("BottomCenter", "unknown");
    // Stops the test if an event is missing, because the lines below index the list.
    ASSERT_EQ(sink_.events.size(), 2u);
    EXPECT_EQ(sink_.events[0]["event"], "BannerShow");
    EXPECT_EQ(sink_.events[1]["event"], "BannerHide");
    for (const json& event : sink_.events) {
        EXPECT_EQ(event["service"], "publisher-analytics");
        EXPECT_EQ(event["placement"], "BottomCenter");
        EXPECT_EQ(event["network"], "unknown");
        EXPECT_FALSE(event.contains("additionalData"));
    }

    sink_.events.clear();
    VantorAnalytics::Transaction transaction{"Coin pack", "coins_01", "T-1", {{"usd", 199}}, {}};
    VantorAnalytics::InAppPurchase(transaction, "store", "Success", true,
                                   VantorAnalytics::AddAutoFired({{"validationMessage", "ok"}}));
    const json event = Only();
    EXPECT_EQ(event["event"], "InAppPurchase");
    EXPECT_EQ(event["transaction"]["productId"], "coins_01");
    EXPECT_EQ(event["transaction"]["transactionId"], "T-1");
    EXPECT_EQ(event["transaction"]["spent"], json({{"usd", 199}}));
    EXPECT_EQ(event["placement"], "store");
    EXPECT_EQ(event["receiptStatus"], "Success");
    EXPECT_EQ(event["isTestPurchase"], true);
    EXPECT_EQ(event["additionalData"]["validationMessage"], "ok");
    // Added beside validationMessage by AddAutoFired; only its presence is checked, not its value.
    EXPECT_TRUE(event["additionalData"].contains("autoFired"));
}

TEST_F(ServiceStandInsTest, ProductAnalyticsAndAttributionRecordTheirService) {
    ProductAnalytics::Get().CustomEvent("tournament_collect", {{"place", "1st"}, {"trophies", 40}});
    EXPECT_EQ(Only(), json({{"service", "product-analytics"},
                            {"event", "CustomEvent"},
                            {"name", "tournament_collect"},
                            {"fields", {{"place", "1st"}, {"trophies", 40}}}}));

    sink_.events.clear();
    ProductAnalytics::Get().ResourceEvent(ProductAnalytics::FlowType::Sink, "coin", 300, "hint",
                                          "rocket");
    EXPECT_EQ(Only(), json({{"service", "product-analytics"},
                            {"event", "ResourceEvent"},
                            {"flow", "sink"},
                            {"currency", "coin"},
                            {"amount", 300},
                            {"itemType", "hint"},
                            {"itemId", "rocket"}}));

    sink_.events.clear();
    Attribution::Get().TrackEvent("ab12cd");
    EXPECT_EQ(Only(),
              json({{"service", "attribution"}, {"event", "TrackEvent"}, {"token", "ab12cd"}}));
}

TEST_F(ServiceStandInsTest, WithoutSinkNothingIsRecordedAndWithoutClockNoTime) {
    // Without a sink the three calls below must return quietly, and sink_ stays empty.
    Platform::Get().events = nullptr;
    VantorAnalytics::MissionStarted("level", "level", 1);
    ProductAnalytics::Get().CustomEvent("hint_used", {{"level", 1}});
    Attribution::Get().TrackEvent("ab12cd");
    EXPECT_TRUE(sink_.events.empty());

    Platform::Get().events = &sink_;
    // Without a clock the event is still recorded, but the key t is left out rather than filled
    // with 0.
    Platform::Get().clock = nullptr;
    Attribution::Get().TrackEvent("ab12cd");
    ASSERT_EQ(sink_.events.size(), 1u);
    EXPECT_FALSE(sink_.events[0].contains("t"));
}

class RecordingAttribution : public Attribution {
  public:
    void TrackEvent(const std::string& token) override { tokens.push_back(token); }
    std::vector<std::string> tokens;
};

TEST_F(ServiceStandInsTest, AnInstalledServiceReplacesTheLocalOneUntilCleared) {
    RecordingAttribution replacement;
    // Set receives the address of a local object, so it must be cleared before this test returns;
    // a later call could otherwise reach a destroyed object.
    Attribution::Set(&replacement);
    Attribution::Get().TrackEvent("ab12cd");
    Attribution::Set(nullptr);
    Attribution::Get().TrackEvent("zz99zz");

    EXPECT_EQ(replacement.tokens, std::vector<std::string>{"ab12cd"});
    ASSERT_EQ(sink_.events.size(), 1u);
    EXPECT_EQ(sink_.events[0]["token"], "zz99zz");
}

}  // namespace
}  // namespace quorvel
