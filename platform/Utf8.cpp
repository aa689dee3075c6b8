/*
 * Decodes, encodes, splits and normalises UTF-8 through utf8proc. Next reads one code point,
 * ForEach repeats it to the end of the text, and most of the other functions are visitors on that
 * walk. An undecodable byte and a U+FFFD really present in the text both arrive as kReplacement,
 * so visitors that keep the original bytes encode this one value anew, which is right for both.
 * Nfc instead maps the whole text in one library call.
 */
#include "platform/Utf8.h"

#include <utf8proc.h>

#include <cstdlib>

namespace quorvel {

Utf8::Step Utf8::Next(std::string_view text) {
    utf8proc_int32_t cp = 0;
    const utf8proc_ssize_t n =
        utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data()),
                         static_cast<utf8proc_ssize_t>(text.size()), &cp);
    // Taking exactly one byte on failure keeps the walk moving: the cut-off sequence E2 82 yields
    // two replacements.
    if (n <= 0) return {kReplacement, 1};
    return {static_cast<char32_t>(cp), static_cast<size_t>(n)};
}

std::u32string Utf8::CodePoints(std::string_view text) {
    std::u32string out;
    ForEach(text, [&](char32_t cp, std::string_view) { out += cp; });
    return out;
}

std::string Utf8::Encode(char32_t codePoint) {
    // Four bytes is the longest UTF-8 sequence. A value above U+10FFFF encodes to nothing, giving
    // an empty string.
    utf8proc_uint8_t buf[4];
    const utf8proc_ssize_t n = utf8proc_encode_char(static_cast<utf8proc_int32_t>(codePoint), buf);
    return std::string(reinterpret_cast<const char*>(buf), static_cast<size_t>(n));
}

std::vector<std::string> Utf8::Characters(std::string_view text) {
    std::vector<std::string> out;
    ForEach(text, [&](char32_t cp, std::string_view bytes) {
        out.push_back(cp == kReplacement ? Encode(cp) : std::string(bytes));
    });
    return out;
}

std::string Utf8::FirstCharacter(std::string_view text) {
    if (text.empty()) return "";
    const Step step = Next(text);
    return step.codePoint == kReplacement ? Encode(kReplacement)
                                          : std::string(text.substr(0, step.length));
}

bool Utf8::IsLetter(std::string_view character) {
    if (character.empty()) return false;
    switch (utf8proc_category(static_cast<utf8proc_int32_t>(Next(character).codePoint))) {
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
    // The library allocates the result, which is why it is released with free below. The returned
    // length is used, so zero bytes inside the text survive. For example, e followed by U+0301
    // (three bytes) becomes U+00E9 (two bytes).
    utf8proc_ssize_t n =
        utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(text.data()),
                     static_cast<utf8proc_ssize_t>(text.size()), &mapped,
                     static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
    if (n < 0) return std::string(text);
    std::string out(reinterpret_cast<const char*>(mapped), static_cast<size_t>(n));
    std::free(mapped);
    return out;
}

std::string Utf8::ToUpper(std::string_view text) {
    std::string out;
    ForEach(text, [&](char32_t cp, std::string_view) {
        // One code point in, one out, so a letter can't expand into two here.
        out += Encode(static_cast<char32_t>(utf8proc_toupper(static_cast<utf8proc_int32_t>(cp))));
    });
    return out;
}

std::string Utf8::Valid(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    ForEach(text, [&](char32_t cp, std::string_view bytes) {
        if (cp == kReplacement)
            out += Encode(kReplacement);
        else
            out += bytes;
    });
    return out;
}

std::vector<std::string> Utf8::Graphemes(std::string_view text) {
    std::vector<std::string> out;
    // Carries what a pair of code points can't tell by itself: four regional indicators in a row
    // must split into two flags, so it has to persist across the whole walk.
    utf8proc_int32_t state = 0;
    char32_t previous = 0;
    bool first = true;
    ForEach(text, [&](char32_t cp, std::string_view bytes) {
        const bool breaks =
            first || utf8proc_grapheme_break_stateful(static_cast<utf8proc_int32_t>(previous),
                                                      static_cast<utf8proc_int32_t>(cp), &state);
        const std::string piece = cp == kReplacement ? Encode(kReplacement) : std::string(bytes);
        if (breaks)
            out.push_back(piece);
        else
            out.back() += piece;
        previous = cp;
        first = false;
    });
    return out;
}

std::string Utf8::DropLastGrapheme(std::string_view text) {
    std::vector<std::string> graphemes = Graphemes(text);
    if (!graphemes.empty()) graphemes.pop_back();
    std::string out;
    // Joined from the pieces, so invalid bytes in the part that is kept come back as U+FFFD.
    for (const std::string& g : graphemes) out += g;
    return out;
}

}  // namespace quorvel
