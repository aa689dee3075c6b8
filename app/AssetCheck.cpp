/*
 * Tries each font file that text drawing may need by reading a byte from it, and stops at the
 * first that fails, putting its path and the install command into the error text.
 */
#include "app/AssetCheck.h"

#include <fstream>
#include <vector>

#include "platform/sdl/TextRasterizer.h"

namespace quorvel {

namespace {

bool Readable(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char first = 0;
    // Opening is not enough: an empty file opens but yields no byte.
    return in && in.read(&first, 1);
}

}  // namespace

bool AssetCheck::Fonts(const std::string& assetsDir, std::string& error) {
    std::vector<std::string> files;
    for (const std::string& file : TextRasterizer::FaceFiles())
        files.push_back(assetsDir + "/fonts/" + file);
#ifndef __EMSCRIPTEN__
    // The page has its emoji as pictures instead.
    files.push_back(TextRasterizer::EMOJI_FONT_PATH);
#endif
    for (const std::string& path : files) {
        if (Readable(path)) continue;
        error = "the font " + path + " is missing or unreadable; install the fonts with `" +
                INSTALL_HINT + "`";
        return false;
    }
    return true;
}

}  // namespace quorvel
