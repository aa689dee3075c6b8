/*
 * Checks that the file event sink appends each event as one line of JSON, copes with text that is
 * not valid UTF-8, and reports a file it cannot open through the log instead of throwing. Each
 * test works in its own temporary folder, with the log quiet and its captured text cleared
 * beforehand.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/services/EventSink.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

class FileEventSinkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place with a unique ending, so the string must be writable
        // and holds the real folder name afterwards.
        std::string pattern = (fs::temp_directory_path() / "quorvel-events-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        Log::SetQuiet(true);
        Log::ClearCaptured();
    }
    void TearDown() override {
        fs::remove_all(dir_);
        Log::SetQuiet(false);
    }

    static std::vector<std::string> Lines(const fs::path& file) {
        std::ifstream in(file);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    fs::path dir_;
};

TEST_F(FileEventSinkTest, AppendsOneParseableLinePerEvent) {
    const fs::path file = dir_ / "events.jsonl";
    {
        // The inner scope closes this stream, so its line is on disk before the sink appends. One
        // earlier line and two events make the three expected below.
        std::ofstream earlier(file);
        earlier << R"({"event":"earlier"})" << '\n';
    }
    const nlohmann::json first = {{"service", "attribution"}, {"token", "ab12cd"}, {"t", 12.5}};
    // A line break inside a value must not split the record.
    const nlohmann::json second = {{"event", "CustomEvent"},
                                   {"fields", {{"username", "two\nlines"}, {"place", 3}}}};
    FileEventSink sink(file.string());
    sink.Record(first);
    sink.Record(second);

    const auto lines = Lines(file);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(nlohmann::json::parse(lines[0])["event"], "earlier");
    EXPECT_EQ(nlohmann::json::parse(lines[1]), first);
    EXPECT_EQ(nlohmann::json::parse(lines[2]), second);
    // No name or value in the first event contains a space, so a space here could come only from
    // formatting.
    EXPECT_EQ(lines[1].find(' '), std::string::npos) << "lines are compact: " << lines[1];
}

TEST_F(FileEventSinkTest, InvalidUtf8IsReplacedNotThrown) {
    const fs::path file = dir_ / "events.jsonl";
    FileEventSink sink(file.string());
    // The byte 0xFF never occurs in valid UTF-8. It must come out as U+FFFD, the bytes EF BF BD,
    // with the text around it kept.
    EXPECT_NO_THROW(sink.Record({{"username", std::string("bad\xff") + "name"}}));
    const auto lines = Lines(file);
    ASSERT_EQ(lines.size(), 1u);
    const auto parsed = nlohmann::json::parse(lines[0]);
    EXPECT_EQ(parsed["username"], "bad\xEF\xBF\xBDname");
}

TEST_F(FileEventSinkTest, UnopenablePathLogsOneErrorPerEvent) {
    // The parent folder is never created, so opening the file must fail.
    const fs::path file = dir_ / "no-such-folder" / "events.jsonl";
    FileEventSink sink(file.string());
    EXPECT_NO_THROW(sink.Record({{"event", "lost"}}));
    const std::string log = Log::Captured();
    EXPECT_NE(log.find(file.string()), std::string::npos) << log;
    size_t mentions = 0;
    for (size_t at = log.find(file.string()); at != std::string::npos;
         at = log.find(file.string(), at + 1)) {
        ++mentions;
    }
    EXPECT_EQ(mentions, 1u) << log;
    EXPECT_FALSE(fs::exists(file));
}

}  // namespace
}  // namespace quorvel
