/*
 * Turns the UTF-8 of one grapheme into its picture's file name: each code point is decoded in turn
 * and its hex value joined on with a dash.
 */
#include "platform/sdl/EmojiFiles.h"

#include <utf8proc.h>

#include <cstdio>

namespace quorvel {

std::string EmojiFiles::Name(const std::string& cluster) {
    std::string name;
    const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(cluster.data());
    utf8proc_ssize_t at = 0, size = static_cast<utf8proc_ssize_t>(cluster.size());
    while (at < size) {
        utf8proc_int32_t c = 0;
        utf8proc_ssize_t n = utf8proc_iterate(bytes + at, size - at, &c);
        // Malformed UTF-8 ends the name here, keeping the code points decoded before it.
        if (n <= 0) break;
        at += n;
        char hex[16];
        std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(c));
        if (!name.empty()) name += '-';
        name += hex;
    }
    return name + ".png";
}

}  // namespace quorvel
