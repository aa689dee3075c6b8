#pragma once

#include <filesystem>
#include <map>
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

    // The same check for the many pictures of one load: each folder on their way is resolved
    // once, not once a picture (resolving links is slow where the file system is a script's).
    class Checker {
      public:
        explicit Checker(std::string assetsDir) : assetsDir_(std::move(assetsDir)) {}
        std::optional<std::string> Fault(const std::string& relative);

      private:
        std::string assetsDir_;
        std::optional<std::filesystem::path> folder_;  // assetsDir resolved
        std::map<std::filesystem::path, std::filesystem::path> resolved_;
    };
};

}  // namespace quorvel
