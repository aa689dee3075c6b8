#include "platform/AssetPath.h"

#include <algorithm>
#include <filesystem>

namespace quorvel {

namespace fs = std::filesystem;

namespace {

// Both paths canonical.
bool IsInside(const fs::path& file, const fs::path& folder) {
    auto [f, d] = std::mismatch(file.begin(), file.end(), folder.begin(), folder.end());
    return d == folder.end() && f != file.end();
}

}  // namespace

std::optional<std::string> AssetPath::PictureFault(const std::string& assetsDir,
                                                   const std::string& path) {
    fs::path relative(path);
    bool escapes = path.empty() || relative.is_absolute() || path.find('\\') != path.npos ||
                   std::any_of(relative.begin(), relative.end(),
                               [](const fs::path& part) { return part == ".."; });
    if (escapes) return "must be a path inside assets/";
    if (!path.ends_with(".svg") && !path.ends_with(".png")) return "must be an .svg or .png file";
    std::error_code ec;
    if (!fs::is_regular_file(fs::path(assetsDir) / relative, ec))
        return "does not exist under " + assetsDir;
    // A link inside the folder may still lead out of it.
    fs::path real = fs::canonical(fs::path(assetsDir) / relative, ec);
    fs::path folder = ec ? fs::path() : fs::canonical(assetsDir, ec);
    if (ec || !IsInside(real, folder)) return "leads outside " + assetsDir;
    return std::nullopt;
}

}  // namespace quorvel
