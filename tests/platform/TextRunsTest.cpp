/*
 * Runs a table of strings through the splitter and compares the runs that come back, each a piece
 * of text with a flag that is true for emoji. The splitter asks a callback which code points the
 * face can draw, so the fake face below decides the doubtful symbols.
 */
#include <gtest/gtest.h>

#include "platform/sdl/TextRuns.h"

namespace quorvel {
namespace {

// A face like Montserrat: Latin, digits, punctuation, the copyright sign and arrows.
bool LatinFace(char32_t c) {
    return c < 0x2000 || c == 0x2194 || c == 0x2192;
}

struct SplitCase {
    const char* name;
    std::string text;
    std::vector<TextRun> runs;
};

TEST(TextRunsTest, SplitsEmojiGraphemesFromText) {
    // Coverage is not the whole rule: the keycap starts with a digit the face has and is still
    // emoji, while the sun with U+FE0E stays text though the face lacks it.
    const SplitCase cases[] = {
        {"plain", "HELLO WORLD", {{"HELLO WORLD", false}}},
        {"empty", "", {}},
        {"pictograph between words",
         "I \xF0\x9F\x8D\x95 NY",
         {{"I ", false}, {"\xF0\x9F\x8D\x95", true}, {" NY", false}}},
        {"heart with emoji selector",
         "\xE2\x9D\xA4\xEF\xB8\x8F",
         {{"\xE2\x9D\xA4\xEF\xB8\x8F", true}}},
        {"ZWJ family stays one emoji",
         "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7",
         {{"\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7", true}}},
        {"two flags are two emoji",
         "\xF0\x9F\x87\xAC\xF0\x9F\x87\xA7\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7",
         {{"\xF0\x9F\x87\xAC\xF0\x9F\x87\xA7", true}, {"\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7", true}}},
        {"skin tone joins its hand",
         "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD!",
         {{"\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", true}, {"!", false}}},
        {"keycap", "1\xEF\xB8\x8F\xE2\x83\xA3", {{"1\xEF\xB8\x8F\xE2\x83\xA3", true}}},
        {"star defaults to emoji", "\xE2\xAD\x90", {{"\xE2\xAD\x90", true}}},
        {"copyright the face has stays text", "\xC2\xA9 2021", {{"\xC2\xA9 2021", false}}},
        {"arrow the face has stays text",
         "A\xE2\x86\x94"
         "B",
         {{"A\xE2\x86\x94"
           "B",
           false}}},
        {"sun the face lacks is emoji", "\xE2\x98\x80", {{"\xE2\x98\x80", true}}},
        {"text selector keeps text",
         "\xE2\x98\x80\xEF\xB8\x8E",
         {{"\xE2\x98\x80\xEF\xB8\x8E", false}}},
        {"adjacent emoji stay separate",
         "\xF0\x9F\x90\xB1\xF0\x9F\x90\xB6",
         {{"\xF0\x9F\x90\xB1", true}, {"\xF0\x9F\x90\xB6", true}}},
        {"accented letters are text", "CAF\xC3\x89", {{"CAF\xC3\x89", false}}},
        {"bad byte becomes a replacement",
         "A\xFF"
         "B",
         {{"A\xEF\xBF\xBD"
           "B",
           false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Equality also fixes the grouping: neighbouring text merges into one run, each emoji
        // grapheme gets its own, and an empty string gives none.
        EXPECT_EQ(TextRuns::Split(c.text, LatinFace), c.runs);
    }
}

}  // namespace
}  // namespace quorvel
