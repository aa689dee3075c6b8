#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

// UTF-8 text, on utf8proc: the one walk over code points that the game, its tools and its text
// drawing share. An invalid byte reads as U+FFFD and takes that one byte, so a walk never stops
// early and never drops text.
class Utf8 {
  public:
    static constexpr char32_t kReplacement = 0xFFFD;

    struct Step {
        char32_t codePoint;
        size_t length;  // bytes taken, at least 1
    };
    // The code point at the front of non-empty text.
    static Step Next(std::string_view text);
    // visit(codePoint, bytes) for each code point in order; bytes is its text as written.
    template <class Visit>
    static void ForEach(std::string_view text, Visit&& visit) {
        while (!text.empty()) {
            const Step step = Next(text);
            visit(step.codePoint, text.substr(0, step.length));
            text.remove_prefix(step.length);
        }
    }
    static std::u32string CodePoints(std::string_view text);
    static std::string Encode(char32_t codePoint);

    // One string per code point; an invalid byte becomes U+FFFD rather than being dropped.
    static std::vector<std::string> Characters(std::string_view text);
    // The first code point, or "" for empty text.
    static std::string FirstCharacter(std::string_view text);
    // Unicode letter class (Lu, Ll, Lt, Lm, Lo) of the first code point.
    static bool IsLetter(std::string_view character);
    // Composed form, so that a letter typed with a combining accent is still one slot. Invalid
    // text comes back unchanged.
    static std::string Nfc(std::string_view text);
    // Upper case code point by code point, beyond ASCII too.
    static std::string ToUpper(std::string_view text);
    // Valid UTF-8: every invalid byte replaced by U+FFFD.
    static std::string Valid(std::string_view text);
    // User-perceived characters (extended grapheme clusters) of valid text: an emoji with its
    // skin tone or a letter with its combining accent is one.
    static std::vector<std::string> Graphemes(std::string_view text);
    // The text without its last grapheme cluster (what one Backspace removes).
    static std::string DropLastGrapheme(std::string_view text);
};

}  // namespace quorvel
