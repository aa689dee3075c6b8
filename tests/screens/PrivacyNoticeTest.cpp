/*
 * Runs the game's start-up with a chosen save, fetched record, installed version and
 * returning-player setting, and checks what the privacy notice makes of them. The tests share one
 * path: start the game, let seconds pass so that the record can arrive, then look at the dialog,
 * the decision, the save or the log. A relaunch keeps the save, which is how an acknowledgement or
 * a first-start time is shown to be remembered. The last decision is an optional: nullopt means
 * the rules were never evaluated, which is different from a decision not to show.
 */
#include <gtest/gtest.h>

#include "platform/Button.h"
#include "platform/Label.h"
#include "platform/SystemLanguage.h"
#include "screens/PrivacyPolicyRules.h"
#include "screens/PrivacyPolicyUpdateUI.h"
#include "tests/screens/StartupGame.h"

namespace quorvel {
namespace {

using Decision = PrivacyPolicyRules::Decision;

class PrivacyNoticeTest : public StartupGame {};

TEST_F(PrivacyNoticeTest, AnOldPlayerSeesTheNoticeOnceAndAcknowledgesIt) {
    // Set through a static call, so it holds beyond this game; the test's last line clears it with
    // nullopt to keep Portuguese out of the tests that follow.
    SystemLanguage::Override("pt");
    StartOldPlayer({{"privacyPolicy", Notice()}});
    EXPECT_FALSE(NoticeShown()) << "the record is still on its way";
    Seconds(0.5);
    ASSERT_TRUE(NoticeShown());
    PrivacyPolicyUpdateUI& ui = *notice().dialog();
    EXPECT_EQ(ui._headerText->text, "Policy news") << "no Portuguese text: the English one";
    EXPECT_EQ(ui._descriptionText->text, "Quorvel changed its policy.");
    EXPECT_EQ(ui._viewPolicyButtonText->text, "View Policy");

    Tap(*ui._viewPolicyButton);
    // Comparing the whole list also proves that one tap opens one page.
    EXPECT_EQ(browser.opened, std::vector<std::string>{"https://publisher.example/policy"});
    EXPECT_TRUE(NoticeShown()) << "the policy opens beside the notice";
    Seconds(0.3);
    Tap(*ui._okayButton);
    EXPECT_FALSE(NoticeShown());
    // The key ends in the record's Id, here n1, so a later record with another Id is not covered
    // by this acknowledgement.
    EXPECT_EQ(store().GetInt("qz_PrivacyPolicyViewed_n1"), 1);
    // The full sequence is compared, so a step that is missing, repeated or out of order fails
    // here.
    EXPECT_EQ(Events("privacy-notice"),
              (std::vector<std::string>{"Initialize", "Decision", "Shown", "Acknowledged"}));

    Relaunch();
    Seconds(1);
    EXPECT_FALSE(NoticeShown());
    // The flag saved by the okay button is what turns the same record from Show into Dismissed.
    EXPECT_EQ(notice().lastDecision(), Decision::Dismissed);
    SystemLanguage::Override(std::nullopt);
}

TEST_F(PrivacyNoticeTest, AFreshInstallDecidesNothingUntilALaterStart) {
    StartWith({}, {{"privacyPolicy", Notice()}});
    Seconds(2);
    EXPECT_FALSE(NoticeShown());
    EXPECT_EQ(notice().lastDecision(), std::nullopt) << "not even fetched on the first run";
    EXPECT_EQ(store().GetInt("qz_MediationInitialized"), static_cast<int>(kNow))
        << "the advertising service's first start is noted";
    EXPECT_EQ(store().GetInt("vantor_install_date"), static_cast<int>(kNow));

    // The same day again: considered now, and refused as an install of today.
    Relaunch();
    Seconds(1);
    EXPECT_FALSE(NoticeShown());
    // The first run saved today as the install date, so the rules are evaluated this time but meet
    // an install date equal to the current one.
    EXPECT_EQ(notice().lastDecision(), Decision::InstalledToday);
    EXPECT_EQ(store().GetInt("qz_MediationInitialized"), static_cast<int>(kNow))
        << "a later start does not move the first one";
}

TEST_F(PrivacyNoticeTest, EachStartUpCaseEndsAsItsFactsSay) {
    // One start-up: the integers already in the save, the records the fetch can return, the
    // version first installed and the returning setting, with the decision they must lead to.
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, int>> keys;
        nlohmann::json records;
        std::string installVersion;
        const char* returning;             // the game's setting, or null
        std::optional<Decision> decision;  // nullopt: never evaluated
    };
    // The double braces make a JSON object with one key; nlohmann reads a list of string-first
    // pairs as an object, not as an array.
    const nlohmann::json record = {{"privacyPolicy", Notice()}};
    // Rows mostly change one fact of the old player, who installed and first started on 10
    // February. Two rows on an empty save show the difference between kinds of returning player:
    // an update from 0.0.1 is evaluated but stopped as InstalledToday, while a declared returning
    // player passes that check and gets Show. A declared new player is never evaluated, even with
    // an older version on record.
    const Case cases[] = {
        {"old player",
         {{"vantor_install_date", kFeb10}, {"qz_MediationInitialized", kFeb10}},
         record,
         "",
         {},
         Decision::Show},
        {"first started on the policy date",
         {{"vantor_install_date", kFeb10}, {"qz_MediationInitialized", kMar1}},
         record,
         "",
         {},
         Decision::FirstStartOnOrAfterStart},
        {"updated from an older build on its first run here",
         {},
         record,
         "0.0.1",
         {},
         Decision::InstalledToday},
        {"updated and installed before the date",
         {{"vantor_install_date", kFeb10}},
         record,
         "0.0.1",
         {},
         Decision::Show},
        {"declared returning on a fresh install", {}, record, "", "true", Decision::Show},
        {"declared new", {{"vantor_install_date", kFeb10}}, record, "0.0.1", "false", std::nullopt},
        {"a setting that is neither", {}, record, "", "yes", std::nullopt},
        {"acknowledged before",
         {{"vantor_install_date", kFeb10},
          {"qz_MediationInitialized", kFeb10},
          {"qz_PrivacyPolicyViewed_n1", 1}},
         record,
         "",
         {},
         Decision::Dismissed},
        {"an acknowledged id does not cover a new one",
         {{"vantor_install_date", kFeb10},
          {"qz_MediationInitialized", kFeb10},
          {"qz_PrivacyPolicyViewed_n0", 1}},
         record,
         "",
         {},
         Decision::Show},
        {"switched off",
         {{"vantor_install_date", kFeb10}, {"qz_MediationInitialized", kFeb10}},
         {{"privacyPolicy", {{"Enable", false}, {"Id", "n1"}, {"Date", "2024-03-01"}}}},
         "",
         {},
         Decision::Disabled},
        {"no record: the fetch fails",
         {{"vantor_install_date", kFeb10}, {"qz_MediationInitialized", kFeb10}},
         nlohmann::json::object(),
         "",
         {},
         std::nullopt},
        {"a record of the wrong shape",
         {{"vantor_install_date", kFeb10}, {"qz_MediationInitialized", kFeb10}},
         {{"privacyPolicy", {{"Enable", "yes"}}}},
         "",
         {},
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A null setting becomes a null JSON value, so the game sees no setting at all instead of
        // an empty one.
        StartWith(
            c.keys, c.records, c.installVersion,
            c.returning ? nlohmann::json{{"privacyReturningUser", c.returning}} : nlohmann::json());
        Seconds(1.5);
        EXPECT_EQ(notice().lastDecision(), c.decision);
        // A nullopt decision compares unequal to Show, so the cases that were never evaluated also
        // require that no dialog is up.
        EXPECT_EQ(NoticeShown(), c.decision == Decision::Show);
    }
}

TEST_F(PrivacyNoticeTest, AMissingIdShowsTheNoticeButCannotRememberIt) {
    StartOldPlayer({{"privacyPolicy", Notice("")}});
    Seconds(0.5);
    ASSERT_TRUE(NoticeShown());
    // Emptied just before the tap, so the message found below must come from the acknowledgement
    // and not from start-up.
    Log::ClearCaptured();
    Tap(*notice().dialog()->_okayButton);
    EXPECT_FALSE(NoticeShown());
    EXPECT_NE(Log::Captured().find("config.Id is null or empty"), std::string::npos);
    Relaunch();
    Seconds(0.5);
    EXPECT_TRUE(NoticeShown()) << "shown again on the next start";
}

TEST_F(PrivacyNoticeTest, ShownAndDismissedEventsReachTheirHandlers) {
    std::vector<std::string> seen;
    // Registered before the game starts, so that the shown event cannot come too early to be
    // heard. The handlers write to a local vector by reference and must not outlive this function;
    // the returned number is what RemoveHandler takes, for either kind of event.
    int shown = PrivacyPolicyUpdateManager::AddShownHandler([&] { seen.push_back("shown"); });
    int gone =
        PrivacyPolicyUpdateManager::AddDismissedHandler([&] { seen.push_back("dismissed"); });
    StartOldPlayer({{"privacyPolicy", Notice()}});
    Seconds(0.5);
    PrivacyPolicyUpdateManager::RemoveHandler(shown);
    ASSERT_TRUE(NoticeShown());
    Tap(*notice().dialog()->_okayButton);
    PrivacyPolicyUpdateManager::RemoveHandler(gone);
    EXPECT_EQ(seen, (std::vector<std::string>{"shown", "dismissed"}));
}

}  // namespace
}  // namespace quorvel
