/*
 * Checks the privacy notice's logic piece by piece without starting the game. Plain facts go into
 * the decision function, and texts into the date parser, the version comparison, the language
 * fallback and the JSON reader, mostly as tables whose rows run through one loop. The last tests
 * join these pieces in the dialog, built by hand from three labels, to see which texts and which
 * policy address a record gives it. Today's date is passed in as a fact, so no result depends on
 * the day the tests run.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/Label.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "screens/PrivacyPolicyRules.h"
#include "screens/PrivacyPolicyUpdateUI.h"
#include "screens/PrivacyPolicyUpdateUtils.h"

namespace quorvel {
namespace {

using Decision = PrivacyPolicyRules::Decision;

LocalDate D(int y, int m, int d) {
    return {y, m, d};
}

// A valid record that is switched on, returned by value so that each test can spoil its own copy.
PrivacyPolicyUpdateConfig Notice(const std::string& date = "2024-03-01") {
    PrivacyPolicyUpdateConfig c;
    c.Enable = true;
    c.Id = "n1";
    c.Date = date;
    return c;
}

TEST(PrivacyPolicyRules, DecidesWhoSeesTheNotice) {
    const PrivacyPolicyUpdateConfig on = Notice();
    PrivacyPolicyUpdateConfig off = Notice();
    off.Enable = false;
    const PrivacyPolicyUpdateConfig noDate = Notice("");
    const PrivacyPolicyUpdateConfig slashes = Notice("03/01/2024");
    const PrivacyPolicyUpdateConfig noDay = Notice("2024-02-30");
    // The config is a pointer so that null can stand for a record that never came. An empty
    // returning value means the game declared nothing.
    struct Case {
        const char* what;
        const PrivacyPolicyUpdateConfig* config;
        bool dismissed;
        LocalDate today, install, firstStart;
        std::optional<bool> returning;
        Decision expected;
        const char* logged;  // a line the decision must log, or null
    };
    const LocalDate feb10 = D(2024, 2, 10), mar1 = D(2024, 3, 1), mar5 = D(2024, 3, 5);
    // The rows fix the order of the checks as well as their results. An install on 5 March with
    // today the same day is also after the 1 March start, yet the answer is InstalledToday, so
    // that check comes before InstalledOnOrAfterStart. Declaring a returning player lifts the
    // install and first-start checks, but not the calendar: on 20 February the answer is still
    // BeforeStart, and an acknowledged notice stays Dismissed. The start date itself counts as
    // started for today, and as too late for an install or a first start.
    const Case cases[] = {
        {"installed before, first start before",
         &on,
         false,
         mar5,
         feb10,
         feb10,
         {},
         Decision::Show,
         "current: 2024-03-05 | start: 2024-03-01 | install: 2024-02-10"},
        {"first start on the start date",
         &on,
         false,
         mar5,
         feb10,
         mar1,
         {},
         Decision::FirstStartOnOrAfterStart,
         nullptr},
        {"installed today",
         &on,
         false,
         mar5,
         mar5,
         feb10,
         {},
         Decision::InstalledToday,
         "Install date and current date are the same."},
        {"declared returning, installed today", &on, false, mar5, mar5, mar5, true, Decision::Show,
         nullptr},
        {"declared returning, before the start", &on, false, D(2024, 2, 20), D(2024, 2, 20), feb10,
         true, Decision::BeforeStart, "Current time before popup start date."},
        {"declared new is like undeclared", &on, false, mar5, mar5, feb10, false,
         Decision::InstalledToday, nullptr},
        {"today before the start",
         &on,
         false,
         D(2024, 2, 28),
         feb10,
         feb10,
         {},
         Decision::BeforeStart,
         "Current time before popup start date."},
        {"today is the start date", &on, false, mar1, feb10, feb10, {}, Decision::Show, nullptr},
        {"installed on the start date, started earlier",
         &on,
         false,
         mar5,
         mar1,
         feb10,
         {},
         Decision::InstalledOnOrAfterStart,
         nullptr},
        {"no record",
         nullptr,
         false,
         mar5,
         feb10,
         feb10,
         {},
         Decision::NoConfig,
         "Config is null, notice disabled."},
        {"switched off",
         &off,
         false,
         mar5,
         feb10,
         feb10,
         {},
         Decision::Disabled,
         "Notice Disabled."},
        {"acknowledged", &on, true, mar5, feb10, feb10, true, Decision::Dismissed,
         "Notice already dismissed."},
        {"no date", &noDate, false, mar5, feb10, feb10, {}, Decision::NoDate, nullptr},
        {"month first with slashes",
         &slashes,
         false,
         mar5,
         feb10,
         feb10,
         {},
         Decision::BadDate,
         "Could not parse config date: '03/01/2024'"},
        {"a day that does not exist",
         &noDay,
         false,
         mar5,
         feb10,
         feb10,
         {},
         Decision::BadDate,
         "Could not parse config date"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, a line logged by an earlier row could satisfy the search below.
        Log::ClearCaptured();
        PrivacyPolicyRules::Facts f;
        f.config = c.config;
        f.dismissed = c.dismissed;
        f.today = c.today;
        f.install = c.install;
        f.firstStart = c.firstStart;
        f.declaredReturning = c.returning;
        // Names are compared instead of enum values so that a failure prints readable words; the
        // std::string makes it a comparison of contents, not of pointers.
        EXPECT_EQ(PrivacyPolicyRules::DecisionName(PrivacyPolicyRules::ShouldShowNotice(f)),
                  std::string(PrivacyPolicyRules::DecisionName(c.expected)));
        // A null here means the log is not checked, not that the decision must be silent.
        if (c.logged) {
            EXPECT_NE(Log::Captured().find(std::string("[PrivacyPolicy] ")), std::string::npos);
            EXPECT_NE(Log::Captured().find(c.logged), std::string::npos) << Log::Captured();
        }
    }
}

TEST(PrivacyPolicyRules, ReadsOnlyExactCalendarDates) {
    struct Case {
        const char* text;
        bool ok;
    };
    // Only four digits, two and two, joined by hyphens, are accepted, and the day must exist: 29
    // February passes for 2024, a leap year, and fails for 2023. The signed year has the right
    // length of ten characters, so a check of length alone would let it through.
    const Case cases[] = {{"2024-02-29", true},   {"2023-02-29", false}, {"2024-3-01", false},
                          {"2024-03-01 ", false}, {"2024-13-01", false}, {"2024-00-10", false},
                          {"+024-03-01", false},  {"2024/03/01", false}};
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(PrivacyPolicyRules::ParseDate(c.text, error).has_value(), c.ok) << c.text;
        // The error text is filled exactly when no date is returned, so callers may rely on either
        // one.
        EXPECT_EQ(error.empty(), c.ok) << c.text;
    }
}

TEST(PrivacyPolicyRules, AnUpdatedBuildMakesAReturningPlayer) {
    struct Case {
        std::optional<bool> declared;
        const char* current;
        const char* installed;
        bool returning;
    };
    // Versions compare number by number: 1.10 is newer than 1.9, though as text it would sort
    // before it. A missing part counts as zero, so 1.2 over 1.2.0 is no update. An installed
    // version that cannot be read, such as beta, makes nobody returning. A declared value wins
    // over the versions in both directions: false holds even for 2.0 over 1.0.
    const Case cases[] = {
        {{}, "1.2.0", "1.1.9", true},  {{}, "1.10", "1.9", true}, {{}, "1.2", "1.2.0", false},
        {{}, "1.2.0", "1.2.0", false}, {{}, "1.1", "1.2", false}, {{}, "1.2.0", "", false},
        {{}, "1.2.0", "beta", false},  {true, "1.0", "", true},   {false, "2.0", "1.0", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrivacyPolicyRules::IsReturningUser(c.declared, c.current, c.installed),
                  c.returning)
            << c.current << " over " << c.installed;
}

TEST(PrivacyPolicyUtils, LocalisedTextFallsBackToEnglishThenTheDefault) {
    using Map = PrivacyPolicyUpdateConfig::Localized;
    struct Case {
        Map texts;
        const char* code;
        const char* expected;
    };
    // A language that is present with no value falls back just like one that is absent. A record
    // with only French does not lend its text to a Portuguese player; the caller's default is used
    // instead.
    const Case cases[] = {
        {{{"EN", "Hello"}, {"PT", "Olá"}}, "PT", "Olá"},
        {{{"EN", "Hello"}}, "PT", "Hello"},
        {{{"EN", "Hello"}, {"PT", std::nullopt}}, "PT", "Hello"},
        {{{"FR", "Salut"}}, "PT", "fallback"},
        {{}, "PT", "fallback"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrivacyPolicyUpdateUtils::GetLocalizedValue(c.texts, c.code, "fallback"),
                  c.expected);
    EXPECT_EQ(PrivacyPolicyUpdateUtils::LanguageCodeFor("pt"), "PT");
    EXPECT_EQ(PrivacyPolicyUpdateUtils::LanguageCodeFor("zh"), "ZH");
    // A language outside the supported set becomes English here, before any text is looked up.
    EXPECT_EQ(PrivacyPolicyUpdateUtils::LanguageCodeFor("it"), "EN");
    EXPECT_EQ(PrivacyPolicyUpdateUtils::LanguageCodeFor(""), "EN");
}

TEST(PrivacyPolicyUpdateConfig, ReadsTheRecordAndRefusesWrongTypes) {
    std::string error;
    // Fields left out, such as the details text, are no error. The null Portuguese header is kept
    // as an entry without a value, which the language fallback then treats as missing.
    auto config = PrivacyPolicyUpdateConfig::FromJson(
        nlohmann::json::parse(R"({"Enable": true, "Id": "a", "Header": {"EN": "H", "PT": null},
                                  "Url": "https://x.example/p", "Date": "2024-03-01"})"),
        error);
    ASSERT_TRUE(config) << error;
    EXPECT_TRUE(config->Enable);
    EXPECT_EQ(config->Header.at("EN"), "H");
    EXPECT_FALSE(config->Header.at("PT").has_value());
    // One wrong type at each level: a text for a flag, a list for the language map, a number for
    // the date, and a list for the whole record. Each is refused outright, not read in part.
    for (const char* bad :
         {R"({"Enable": "yes"})", R"({"Header": ["EN"]})", R"({"Date": 20240301})", R"([1])"}) {
        // The string is shared by the rows, so an old message would hide a refusal that gives no
        // reason.
        error.clear();
        EXPECT_FALSE(PrivacyPolicyUpdateConfig::FromJson(nlohmann::json::parse(bad), error)) << bad;
        EXPECT_FALSE(error.empty());
    }
}

// A dialog with just the labels that Initialize writes to, a general privacy page and an app name
// to put into the texts.
class PrivacyDialogTexts : public ::testing::Test {
  protected:
    void SetUp() override {
        root = SceneObject::CreateRoot("root");
        ui = &root->AddComponent<PrivacyPolicyUpdateUI>();
        ui->_headerText = &SceneObject::Create("h", *root).AddComponent<Label>();
        ui->_descriptionText = &SceneObject::Create("d", *root).AddComponent<Label>();
        ui->_viewPolicyButtonText = &SceneObject::Create("b", *root).AddComponent<Label>();
        ui->_privacyUrl = "https://general.example/privacy";
        ui->appDisplayName = "Quorvel";
    }
    // Holds the scene tree; ui and its labels are plain pointers into it and are valid only while
    // it lives.
    std::shared_ptr<SceneObject> root;
    PrivacyPolicyUpdateUI* ui = nullptr;
};

TEST_F(PrivacyDialogTexts, BuiltInTextsWithoutARecord) {
    ui->Initialize(nullptr, "EN");
    EXPECT_EQ(ui->_headerText->text, "Privacy Policy Update");
    EXPECT_EQ(ui->_viewPolicyButtonText->text, "View Policy");
    EXPECT_NE(ui->_descriptionText->text.find("By continuing to use Quorvel, you acknowledge"),
              std::string::npos);
}

// Each text falls back on its own: the header has only English and uses it, the details are found
// in Portuguese, and the button, with no texts at all, keeps the built-in words. Every {APP_NAME}
// is replaced, not just the first.
TEST_F(PrivacyDialogTexts, RecordTextsAreLocalisedAndNameTheApp) {
    PrivacyPolicyUpdateConfig c = Notice();
    c.Header = {{"EN", "Update"}};
    c.Details = {{"PT", "{APP_NAME} e {APP_NAME}"}};
    c.ViewPolicyButton = {};
    c.Url = "https://publisher.example/new-policy";
    ui->Initialize(&c, "PT");
    EXPECT_EQ(ui->_headerText->text, "Update");
    EXPECT_EQ(ui->_descriptionText->text, "Quorvel e Quorvel");
    EXPECT_EQ(ui->_viewPolicyButtonText->text, "View Policy");
    EXPECT_EQ(ui->_privacyUrl, "https://publisher.example/new-policy");
}

TEST_F(PrivacyDialogTexts, OnlyAWebAddressReplacesTheGeneralPage) {
    // The same dialog is initialised again for each address, so the general page must survive
    // every refusal before it.
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "steam://run/1", ""}) {
        PrivacyPolicyUpdateConfig c = Notice();
        c.Url = url;
        ui->Initialize(&c, "EN");
        EXPECT_EQ(ui->_privacyUrl, "https://general.example/privacy") << url;
    }
}

}  // namespace
}  // namespace quorvel
