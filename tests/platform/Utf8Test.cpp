#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Utf8.h"

namespace quorvel {
namespace {

// The one walk every caller shares: code points, their bytes, and bad bytes read as U+FFFD
// one byte at a time, so nothing after a bad byte is lost.
TEST(Utf8Test, WalksCodePointsAndReadsABadByteAsOneReplacement) {
    struct Case {
        const char* name;
        std::string text;
        std::u32string codePoints;
        std::vector<std::string> characters;
    } cases[] = {
        {"empty", "", U"", {}},
        {"ascii", "A B", U"A B", {"A", " ", "B"}},
        {"two, three and four bytes",
         "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
         U"\u00E9\u20AC\U0001F600",
         {"\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"}},
        {"stray continuation byte",
         "A\x80"
         "B",
         U"A\uFFFDB",
         {"A", "\xEF\xBF\xBD", "B"}},
        {"cut short at the end",
         "A\xE2\x82",
         U"A\uFFFD\uFFFD",
         {"A", "\xEF\xBF\xBD", "\xEF\xBF\xBD"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utf8::CodePoints(c.text), c.codePoints);
        EXPECT_EQ(Utf8::Characters(c.text), c.characters);
        std::string joined;
        Utf8::ForEach(c.text, [&](char32_t, std::string_view bytes) { joined += bytes; });
        EXPECT_EQ(joined, c.text) << "the bytes of every step together are the text";
    }
    EXPECT_EQ(Utf8::FirstCharacter("\xC3\xA9t\xC3\xA9"), "\xC3\xA9");
    EXPECT_EQ(Utf8::FirstCharacter(""), "");
}

TEST(Utf8Test, LettersUpperCaseAndComposedForm) {
    EXPECT_TRUE(Utf8::IsLetter("A"));
    EXPECT_TRUE(Utf8::IsLetter("\xC3\xA9"));  // é
    EXPECT_FALSE(Utf8::IsLetter("'"));
    EXPECT_FALSE(Utf8::IsLetter("7"));
    EXPECT_FALSE(Utf8::IsLetter(""));
    EXPECT_EQ(Utf8::ToUpper("compound word \xC3\xA9t\xC3\xA9"), "COMPOUND WORD \xC3\x89T\xC3\x89");
    // e + combining acute composes to one é, one slot.
    EXPECT_EQ(Utf8::Nfc("e\xCC\x81"), "\xC3\xA9");
    EXPECT_EQ(Utf8::Characters(Utf8::Nfc("CAFE\xCC\x81")).size(), 4u);
}

}  // namespace
}  // namespace quorvel
