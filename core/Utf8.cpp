/*
 * Splits, classifies and composes UTF-8 text through utf8proc. Characters(), FirstCharacter() and
 * IsLetter() all decode through Next(), which turns an undecodable byte into U+FFFD, while Nfc()
 * hands the whole text to the library at once.
 */
#include "core/Utf8.h"

#include <utf8proc.h>

#include <cstdlib>

namespace quorvel {

namespace {

constexpr utf8proc_int32_t kReplacement = 0xFFFD;

std::string Encode(utf8proc_int32_t cp) {
    // Four bytes is the longest UTF-8 form of a code point.
    utf8proc_uint8_t buf[4];
    utf8proc_ssize_t n = utf8proc_encode_char(cp, buf);
    return std::string(reinterpret_cast<const char*>(buf), static_cast<size_t>(n));
}

// Decodes one code point at the front; returns the bytes it took (at least 1).
size_t Next(std::string_view text, utf8proc_int32_t& cp) {
    // Needs non-empty text: the size returned is at least 1, and callers skip that many bytes.
    utf8proc_ssize_t n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data()),
                                          static_cast<utf8proc_ssize_t>(text.size()), &cp);
    if (n <= 0) {
        cp = kReplacement;
        // Taking a single byte lets decoding resume right after it, so "A", a stray 0xFF and "B"
        // give three entries.
        return 1;
    }
    return static_cast<size_t>(n);
}

}  // namespace

std::vector<std::string> Utf8::Characters(std::string_view text) {
    std::vector<std::string> out;
    while (!text.empty()) {
        utf8proc_int32_t cp = 0;
        size_t n = Next(text, cp);
        // A genuine U+FFFD in the text also takes the Encode() branch and comes out as the same
        // bytes.
        out.push_back(cp == kReplacement ? Encode(cp) : std::string(text.substr(0, n)));
        text.remove_prefix(n);
    }
    return out;
}

std::string Utf8::FirstCharacter(std::string_view text) {
    if (text.empty()) return "";
    utf8proc_int32_t cp = 0;
    size_t n = Next(text, cp);
    return cp == kReplacement ? Encode(cp) : std::string(text.substr(0, n));
}

bool Utf8::IsLetter(std::string_view character) {
    if (character.empty()) return false;
    utf8proc_int32_t cp = 0;
    Next(character, cp);
    // An invalid first byte has become U+FFFD, a symbol, and so is no letter.
    switch (utf8proc_category(cp)) {
        case UTF8PROC_CATEGORY_LU:
        case UTF8PROC_CATEGORY_LL:
        case UTF8PROC_CATEGORY_LT:
        case UTF8PROC_CATEGORY_LM:
        case UTF8PROC_CATEGORY_LO:
            return true;
        default:
            return false;
    }
}

std::string Utf8::Nfc(std::string_view text) {
    utf8proc_uint8_t* mapped = nullptr;
    utf8proc_ssize_t n =
        utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(text.data()),
                     static_cast<utf8proc_ssize_t>(text.size()), &mapped,
                     static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
    // A negative result is an error code, not a length, and must not reach the string constructor.
    if (n < 0) return std::string(text);
    std::string out(reinterpret_cast<const char*>(mapped), static_cast<size_t>(n));
    // utf8proc_map allocates the result with malloc and leaves it to the caller, so it is freed
    // once copied.
    std::free(mapped);
    return out;
}

}  // namespace quorvel
