#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>

namespace quorvel {

// Where content names a picture: a relative path that must stay inside the assets folder, links
// included, and name a picture the renderer draws.
class AssetPath {
  public:
    // The fault with a picture path as written in content ("must be a path inside assets/",
    // "does not exist under ...", ...), or nullopt when it names a picture inside assetsDir.
    static std::optional<std::string> PictureFault(const std::string& assetsDir,
                                                   const std::string& relative);

    // The same check for the many pictures of one load: each folder on their way is listed and
    // resolved once, not once a picture (each question to the file system is slow where the file
    // system is a script's). A picture added to a folder after its first check is not seen.
    class Checker {
      public:
        explicit Checker(std::string assetsDir) : assetsDir_(std::move(assetsDir)) {}
        std::optional<std::string> Fault(const std::string& relative);

      private:
        std::string assetsDir_;
        std::optional<std::filesystem::path> folder_;  // assetsDir resolved
        struct Entry {
            bool regular = false;  // links followed
            bool link = false;
        };
        struct Folder {
            bool inside = false;  // resolved, it is assetsDir or inside it
            std::unordered_map<std::string, Entry> entries;
        };
        const Folder& Listed(const std::string& folder);
        const std::optional<std::filesystem::path>& AssetsFolder();

        std::unordered_map<std::string, Folder> folders_;
    };
};

}  // namespace quorvel
