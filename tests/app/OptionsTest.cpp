/*
 * Checks how Options::Parse treats command lines at and beyond the limits of what it accepts. Both
 * tests go through ParseArgs, which builds an argv from plain strings; one looks for a fragment of
 * the error message, the other reads the parsed fields back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/Options.h"

namespace quorvel {
namespace {

// Takes args by value because the program name is inserted at the front and Parse is given
// writable pointers into the strings, which stay valid until this function returns.
bool ParseArgs(std::vector<std::string> args, Options& out, std::string& error) {
    args.insert(args.begin(), "quorvel");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    return Options::Parse(static_cast<int>(argv.size()), argv.data(), out, error);
}

TEST(OptionsTest, RefusesWhatItWouldOtherwiseMisread) {
    // The temporary directory is a folder that exists, which is what the "is a folder" case needs.
    const std::string folder = std::filesystem::temp_directory_path().string();
    // The first seed, 18446744073709551616, is 2^64, one more than 64 unsigned bits can hold.
    struct Case {
        std::vector<std::string> args;
        const char* message;  // in the error
    } cases[] = {
        {{"--seed", "18446744073709551616"}, "--seed: too large"},
        {{"--seed=99999999999999999999999"}, "--seed: too large"},
        {{"--seed", "-1"}, "--seed: not a whole number"},
        {{"--seed", " 7"}, "--seed: not a whole number"},
        {{"--seed", "+7"}, "--seed: not a whole number"},
        {{"--seed", "7x"}, "--seed: not a whole number"},
        {{"--seed="}, "--seed: not a whole number"},
        {{"--script", folder}, "is a folder"},
        {{"--script="}, "--script needs a file"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--headless=no"}, "--headless takes no value"},
        {{"--help=1"}, "--help takes no value"},
        {{"--seed"}, "--seed needs a value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front() + (c.args.size() > 1 ? " " + c.args[1] : ""));
        Options o;
        std::string error;
        EXPECT_FALSE(ParseArgs(c.args, o, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(OptionsTest, TakesTheEdgesOfWhatIsValid) {
    Options o;
    std::string error;
    ASSERT_TRUE(ParseArgs(
        {"--headless", "--seed", "18446744073709551615", "--script", "-", "--data-dir=/tmp/q"}, o,
        error))
        << error;
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.seedGiven);
    // This is 2^64 - 1, the largest 64-bit seed; one more is refused in the test above.
    EXPECT_EQ(o.seed, 18446744073709551615ull);
    EXPECT_EQ(o.script, "-");
    EXPECT_EQ(o.dataDir, "/tmp/q");

    // A fresh Options, so that headless being false below cannot be confused with the value set by
    // the first parse.
    Options zero;
    ASSERT_TRUE(ParseArgs({"--seed=0", "--script", "missing-file.txt"}, zero, error)) << error;
    EXPECT_EQ(zero.seed, 0u);
    EXPECT_FALSE(zero.headless);
    // A file that is not there yet is the run's to report, as for any unreadable script.
    EXPECT_EQ(zero.script, "missing-file.txt");
}

}  // namespace
}  // namespace quorvel
