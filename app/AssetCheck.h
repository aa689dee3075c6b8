#pragma once

#include <string>

namespace quorvel {

// What start-up needs on disk beyond the content files. Without the fonts the game would run
// with no text at all, so their absence stops it with a line that says how to get them.
class AssetCheck {
  public:
    static constexpr const char* INSTALL_HINT = "bash scripts/install-deps.sh";

    // Every font a label or a picture part can be drawn with. False with a one-line `error`
    // naming the first missing file.
    static bool Fonts(const std::string& assetsDir, std::string& error);
};

}  // namespace quorvel
