/*
 * Turns the colour and alignment words of content files into values, giving nullopt for text that
 * does not match exactly.
 */
#include "platform/StyleValues.h"

#include <array>

namespace quorvel {

namespace {

// The position in this list is cast straight to TextAlign, so the order must match the
// enumerators.
constexpr std::array<const char*, 9> kAlignNames{"TopLeft",    "TopCenter",    "TopRight",
                                                 "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                 "BottomLeft", "BottomCenter", "BottomRight"};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<Color> StyleValues::ParseColor(std::string_view text) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
    // Alpha starts opaque because the seven-character form never reaches bytes[3].
    int bytes[4] = {0, 0, 0, 255};
    // Seven characters give three passes, nine give four; "#FF8000" becomes 255, 8 * 16 + 0 = 128,
    // 0.
    for (size_t i = 0; 1 + i * 2 < text.size(); ++i) {
        int high = HexDigit(text[1 + i * 2]), low = HexDigit(text[2 + i * 2]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes[i] = high * 16 + low;
    }
    return Color::Rgb255(bytes[0], bytes[1], bytes[2], bytes[3] / 255.0f);
}

std::optional<TextAlign> StyleValues::ParseAlignment(std::string_view text) {
    for (size_t i = 0; i < kAlignNames.size(); ++i)
        if (text == kAlignNames[i]) return static_cast<TextAlign>(i);
    return std::nullopt;
}

}  // namespace quorvel
