/*
 * Holds the man page, the option parser, the script command list and the usage text to the same
 * content. ReadManPage turns packaging/quorvel.6 into lists of items keyed by section heading, and
 * both tests start from that map. One test parses a command line for each documented option and
 * then looks for the usage text's long options among the documented words. The other compares the
 * documented commands with ScriptLine::Commands() in order.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/ScriptLine.h"

namespace quorvel {
namespace {

// The first words of the `.TP` items in each section of the man page, unescaped, with whether the
// item takes an argument (`.BI`).
struct Item {
    std::vector<std::string> words;
    bool takesValue = false;
};

std::map<std::string, std::vector<Item>> ReadManPage() {
    std::ifstream in(QUORVEL_SOURCE_DIR "/packaging/quorvel.6");
    std::map<std::string, std::vector<Item>> sections;
    std::string section, line;
    bool afterTp = false;
    while (std::getline(in, line)) {
        if (line.starts_with(".SH ")) {
            section = line.substr(4);
            continue;
        }
        // An item's heading counts only on the line directly after a bare .TP, so bold text inside
        // a description is passed over.
        if (afterTp &&
            (line.starts_with(".B ") || line.starts_with(".BI ") || line.starts_with(".BR "))) {
            Item item;
            item.takesValue = line.starts_with(".BI ");
            // Roff writes a literal hyphen as \-, so ".BI \-\-seed" must become "--seed" before it
            // can match what the parser expects.
            std::string text =
                std::regex_replace(line.substr(line.find(' ') + 1), std::regex(R"(\\-)"), "-");
            std::smatch m;
            for (auto it = text.cbegin();
                 std::regex_search(it, text.cend(), m, std::regex(R"([^\s",]+)")); it = m[0].second)
                item.words.push_back(m[0]);
            // After .BI only the first word is the name; the rest is the argument.
            if (item.takesValue) item.words.resize(1);
            sections[section].push_back(item);
        }
        afterTp = line == ".TP";
    }
    return sections;
}

TEST(ManPage, ListsEveryOptionTheBinaryAcceptsAndOnlyThose) {
    auto sections = ReadManPage();
    // Indexing creates an empty list when the section is missing, and the assertion below turns
    // that into a clear failure.
    const auto& items = sections["OPTIONS"];
    ASSERT_FALSE(items.empty()) << "no OPTIONS in the man page";
    std::set<std::string> documented;
    for (const Item& item : items) {
        for (const std::string& word : item.words) {
            documented.insert(word);
            std::vector<std::string> args = {"quorvel", word};
            // The value has to be one the parser accepts for that option. An option outside this
            // chain gets "7", so a new one taking words or a date needs its own branch.
            if (item.takesValue)
                args.push_back(word == "--now"       ? "2024-03-05T10:00:00Z"
                               : word == "--ads"     ? "off"
                               : word == "--billing" ? "cancel"
                               : word == "--window"  ? "1080x1920"
                               : word == "--splash"  ? "on"
                               : word == "--share"   ? "cancel"
                               : word == "--review"  ? "fail"
                               : word == "--consent" ? "error"
                                                     : "7");
            std::vector<char*> argv;
            // The pointers lead into the strings of args, so args must be complete before this
            // loop: a later push_back could move them.
            for (std::string& a : args) argv.push_back(a.data());
            Options options;
            std::string error;
            EXPECT_TRUE(Options::Parse(static_cast<int>(argv.size()), argv.data(), options, error))
                << word << ": " << error;
        }
    }
    std::string usage = Options::Usage();
    std::smatch m;
    for (auto it = usage.cbegin();
         std::regex_search(it, usage.cend(), m, std::regex(R"(--[a-z][a-z-]*)")); it = m[0].second)
        EXPECT_TRUE(documented.count(m[0])) << m[0] << " is in --help but not in the man page";
}

TEST(ManPage, ListsEveryScriptCommand) {
    auto sections = ReadManPage();
    std::vector<std::string> documented;
    for (const Item& item : sections["SCRIPT COMMANDS"]) documented.push_back(item.words.at(0));
    std::vector<std::string> commands;
    for (std::string_view c : ScriptLine::Commands()) commands.emplace_back(c);
    // Comparing vectors makes order and duplicates count, so the man page must list the commands
    // in the order of Commands().
    EXPECT_EQ(documented, commands);
    std::string usage = Options::Usage();
    for (const std::string& c : commands)
        EXPECT_NE(usage.find(c), std::string::npos) << c << " is missing from --help";
}

}  // namespace
}  // namespace quorvel
