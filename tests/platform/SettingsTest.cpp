/*
 * Writes small JSON files into a temporary folder, loads them through Settings and checks what its
 * static table then holds. Load is expected to replace the table and LoadOverride to lay entries
 * over it; either one, when it fails, must leave the table as it was and name the file in the
 * error. Since the table is shared by the whole process, the fixture clears it before and after
 * each test. The last test loads the shipped settings file and checks the form of its values.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Settings.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

class SettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so the pattern must be a writable string
        // and holds the real folder name afterwards.
        std::string pattern = (fs::temp_directory_path() / "quorvel-settings-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        Settings::Clear();
    }
    void TearDown() override {
        fs::remove_all(dir_);
        Settings::Clear();
    }

    std::string Write(const std::string& name, const std::string& text) {
        const fs::path file = dir_ / name;
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before its path is handed to a loader.
        std::ofstream(file) << text;
        return file.string();
    }

    fs::path dir_;
};

TEST_F(SettingsTest, LoadsStringValuesAndFallsBackToTheDefault) {
    const std::string path = Write("settings.json", R"({"adUnitId": "unit-1", "empty": ""})");
    // Starts non-empty so that the check below proves a successful load empties it.
    std::string error = "stale";
    ASSERT_TRUE(Settings::Load(path, error)) << error;
    EXPECT_EQ(error, "");
    EXPECT_EQ(Settings::Get("adUnitId"), "unit-1");
    // A stored empty string counts as present, so the fallback is not used.
    EXPECT_EQ(Settings::Get("empty", "fallback"), "");
    EXPECT_TRUE(Settings::Has("empty"));
    EXPECT_EQ(Settings::Get("missing", "fallback"), "fallback");
    EXPECT_EQ(Settings::Get("missing"), "");
}

TEST_F(SettingsTest, LoadReplacesTheWholeTable) {
    Settings::Set("old", "1");
    std::string error;
    ASSERT_TRUE(Settings::Load(Write("s.json", R"({"new": "2"})"), error)) << error;
    EXPECT_FALSE(Settings::Has("old"));
    EXPECT_EQ(Settings::Get("new"), "2");
}

TEST_F(SettingsTest, FailedLoadNamesFileAndFaultAndKeepsTheTable) {
    struct Case {
        const char* name;
        const char* text;  // null: no file at all
        std::vector<std::string> errorMentions;
    };
    const Case cases[] = {
        {"missing.json", nullptr, {"missing.json", "cannot open"}},
        {"truncated.json", R"({"adUnitId": "unit)", {"truncated.json", "not valid JSON"}},
        {"empty.json", "", {"empty.json", "not valid JSON"}},
        {"number.json",
         R"({"adUnitId": "u", "debugAccessCode": 1234})",
         {"number.json", "\"debugAccessCode\"", "number", "not a string"}},
        {"nested.json", R"({"urls": {"store": "x"}})", {"nested.json", "\"urls\"", "object"}},
        {"null.json", R"({"token": null})", {"null.json", "\"token\"", "null"}},
        {"array.json", R"(["adUnitId", "unit"])", {"array.json", "one JSON object", "array"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings::Clear();
        Settings::Set("kept", "yes");
        const std::string path = c.text ? Write(c.name, c.text) : (dir_ / c.name).string();
        std::string error;
        EXPECT_FALSE(Settings::Load(path, error));
        for (const std::string& mention : c.errorMentions) {
            EXPECT_NE(error.find(mention), std::string::npos) << error;
        }
        EXPECT_EQ(Settings::Get("kept"), "yes");
        // In number.json adUnitId is valid and comes before the faulty entry, so a loader that
        // stored entries while still checking them would leave it behind and fail here.
        EXPECT_FALSE(Settings::Has("adUnitId"));
    }
}

TEST_F(SettingsTest, OverridePutsItsEntriesOverTheShippedOnesAndAFaultyOneChangesNothing) {
    std::string error;
    ASSERT_TRUE(Settings::Load(Write("shipped.json", R"({"a": "1", "b": "2"})"), error));
    // No override file: nothing changes and nothing is wrong.
    EXPECT_TRUE(Settings::LoadOverride((dir_ / "absent.json").string(), error)) << error;
    EXPECT_EQ(Settings::Get("a"), "1");

    ASSERT_TRUE(Settings::LoadOverride(Write("over.json", R"({"b": "two", "c": "3"})"), error))
        << error;
    EXPECT_EQ(Settings::Get("a"), "1");
    EXPECT_EQ(Settings::Get("b"), "two");
    EXPECT_EQ(Settings::Get("c"), "3");

    // A key given twice is refused rather than the last one silently winning.
    for (const char* text : {R"({"a": "x", "a": "y"})", R"({"a": 5})", "{"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Settings::LoadOverride(Write("bad.json", text), error));
        EXPECT_NE(error.find("bad.json"), std::string::npos) << error;
        EXPECT_EQ(Settings::Get("a"), "1");
    }
}

// True for exactly six characters, each a lower-case letter or a digit: ab12cd passes, AB12cd and
// ab12c do not. The loop takes unsigned char because the cctype functions are undefined for
// negative values other than EOF.
bool IsToken(const std::string& value) {
    if (value.size() != 6) return false;
    for (unsigned char ch : value) {
        if (!std::islower(ch) && !std::isdigit(ch)) return false;
    }
    return true;
}

TEST_F(SettingsTest, ShippedSettingsLoadWithWellFormedValues) {
    std::string error;
    ASSERT_TRUE(Settings::Load(QUORVEL_SOURCE_DIR "/content/settings.json", error)) << error;

    const std::string code = Settings::Get("debugAccessCode");
    EXPECT_EQ(code.size(), 4u);
    for (unsigned char ch : code) EXPECT_TRUE(std::isupper(ch)) << code;

    for (const char* key :
         {"attributionTokenHintsUsedTwice", "attributionTokenQuestsClaimedTwice"}) {
        EXPECT_TRUE(IsToken(Settings::Get(key))) << key << " = " << Settings::Get(key);
    }
    EXPECT_NE(Settings::Get("attributionTokenHintsUsedTwice"),
              Settings::Get("attributionTokenQuestsClaimedTwice"));
    EXPECT_FALSE(Settings::Get("adUnitId").empty());
    for (const char* key : {"storePageUrl", "privacyPolicyUrl"}) {
        // rfind with start 0 can match only at the beginning, so this is a prefix test.
        EXPECT_EQ(Settings::Get(key).rfind("https://", 0), 0u) << key;
    }
}

}  // namespace
}  // namespace quorvel
