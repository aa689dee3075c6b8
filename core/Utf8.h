#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

// The few UTF-8 operations the answer slots and the keyboard need, on utf8proc.
class Utf8 {
  public:
    // One string per code point; an invalid byte becomes U+FFFD rather than being dropped.
    static std::vector<std::string> Characters(std::string_view text);
    // The first code point, or "" for empty text.
    static std::string FirstCharacter(std::string_view text);
    // Unicode letter class (Lu, Ll, Lt, Lm, Lo) of the first code point.
    static bool IsLetter(std::string_view character);
    // Composed form, so that a letter typed with a combining accent is still one slot. Invalid
    // text comes back unchanged.
    static std::string Nfc(std::string_view text);
};

}  // namespace quorvel
