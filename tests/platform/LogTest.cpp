/*
 * Exercises the log's static interface: what an open file receives, what the in-memory capture
 * holds and how its size is bounded. This state outlives a test, so the fixture clears the capture
 * before and after each one, and closes the file before deleting the temporary folder that holds
 * it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/Log.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

class LogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetQuiet(true);
        Log::ClearCaptured();
        // mkdtemp replaces the X characters in place, so the string has to be mutable and
        // afterwards holds the real folder name.
        std::string pattern = (fs::temp_directory_path() / "quorvel-log-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        Log::CloseFile();
        Log::SetQuiet(false);
        Log::ClearCaptured();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    static std::string Read(const fs::path& path) {
        std::ifstream in(path);
        std::stringstream buffer;
        buffer << in.rdbuf();
        return buffer.str();
    }

    fs::path dir_;
};

TEST_F(LogTest, LinesGoVerbatimToTheFileAndTheCapture) {
    fs::path file = dir_ / "quorvel.log";
    Log::Info("before the file");
    ASSERT_TRUE(Log::OpenFile(file.string()));
    Log::Info("Loading level 3");
    Log::Error("Purchase failed: \"no_ads\"");
    // Reopening appends rather than truncating.
    ASSERT_TRUE(Log::OpenFile(file.string()));
    Log::Info("after reopen");
    EXPECT_EQ(Read(file), "Loading level 3\nPurchase failed: \"no_ads\"\nafter reopen\n");
    EXPECT_EQ(Log::Captured(),
              "before the file\nLoading level 3\nPurchase failed: \"no_ads\"\nafter reopen\n");
    Log::CloseFile();
    Log::Info("closed");
    EXPECT_EQ(Read(file), "Loading level 3\nPurchase failed: \"no_ads\"\nafter reopen\n");
}

TEST_F(LogTest, AFileThatCannotBeOpenedIsReported) {
    EXPECT_FALSE(Log::OpenFile((dir_ / "missing" / "quorvel.log").string()));
    // The failure itself is logged, and the capture must name the path that could not be opened.
    EXPECT_NE(Log::Captured().find("missing"), std::string::npos);
}

TEST_F(LogTest, TheCaptureKeepsOnlyTheLatestWholeLines) {
    std::string filler(99, 'x');
    // Each line takes 99 + 1 + 1 = 101 bytes, so 2000 of them make 202000 and the oldest must be
    // dropped.
    for (int i = 0; i < 2000; ++i) Log::Info(filler + std::to_string(i % 10));
    Log::Info("the last line");
    const std::string& captured = Log::Captured();
    EXPECT_LE(captured.size(), 64u * 1024u);
    EXPECT_GT(captured.size(), 60u * 1024u);
    EXPECT_EQ(captured.substr(0, 99), filler);  // starts at a line boundary
    EXPECT_EQ(captured.substr(captured.size() - 14), "the last line\n");

    Log::ClearCaptured();
    std::string huge(70 * 1024, 'y');
    Log::Info(huge);
    // This one line exceeds the limit by itself, so it is cut, with its newline kept as the last
    // byte.
    EXPECT_EQ(Log::Captured().size(), 64u * 1024u);
    EXPECT_EQ(Log::Captured().back(), '\n');
}

}  // namespace
}  // namespace quorvel
