#pragma once

#include <string>

namespace quorvel {

// Where an emoji's picture is kept when it is drawn ahead, on the build machine, for a build
// that ships no colour emoji font (the browser's): one PNG per grapheme, named by its code
// points in hex ("1f3c3-200d-2642-fe0f.png").
struct EmojiFiles {
    static std::string Name(const std::string& cluster);
};

}  // namespace quorvel
