#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

// A stretch of a label's text drawn from one font: plain text from the label's face, or one
// emoji (a whole grapheme: ZWJ sequence, flag, keycap, skin tone) from the colour emoji font.
struct TextRun {
    std::string text;
    bool emoji = false;
    bool operator==(const TextRun&) const = default;
};

class TextRuns {
  public:
    // Whether the label's face can draw a code point; symbols such as the copyright sign or an
    // arrow stay in the face when it has them, unless the text asks for emoji presentation.
    using GlyphTest = std::function<bool(char32_t)>;

    // Splits UTF-8 text; invalid bytes become U+FFFD in a text run.
    static std::vector<TextRun> Split(std::string_view utf8, const GlyphTest& faceHasGlyph);
};

}  // namespace quorvel
