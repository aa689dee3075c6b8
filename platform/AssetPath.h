#pragma once

#include <optional>
#include <string>

namespace quorvel {

// Where content names a picture: a relative path that must stay inside the assets folder, links
// included, and name a picture the renderer draws.
class AssetPath {
  public:
    // The fault with a picture path as written in content ("must be a path inside assets/",
    // "does not exist under ...", ...), or nullopt when it names a picture inside assetsDir.
    static std::optional<std::string> PictureFault(const std::string& assetsDir,
                                                   const std::string& relative);
};

}  // namespace quorvel
