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
    return Checker(assetsDir).Fault(path);
}

std::optional<std::string> AssetPath::Checker::Fault(const std::string& path) {
    fs::path relative(path);
    bool escapes = path.empty() || relative.is_absolute() || path.find('\\') != path.npos ||
                   std::any_of(relative.begin(), relative.end(),
                               [](const fs::path& part) { return part == ".."; });
    if (escapes) return "must be a path inside assets/";
    if (!path.ends_with(".svg") && !path.ends_with(".png")) return "must be an .svg or .png file";
    std::error_code ec;
    const fs::path file = fs::path(assetsDir_) / relative;
    if (!fs::is_regular_file(file, ec)) return "does not exist under " + assetsDir_;
    // A link inside the folder may still lead out of it: the file's folder resolved (once for
    // all its pictures), then the file itself when it is a link.
    const fs::path parent = file.parent_path();
    auto known = resolved_.find(parent);
    if (known == resolved_.end()) {
        fs::path real = fs::canonical(parent, ec);
        if (ec) return "leads outside " + assetsDir_;
        known = resolved_.emplace(parent, std::move(real)).first;
    }
    const bool link = fs::is_symlink(fs::symlink_status(file, ec));
    const fs::path real = link ? fs::canonical(file, ec) : known->second / file.filename();
    if (!folder_ && !ec) folder_ = fs::canonical(assetsDir_, ec);
    if (ec || !folder_ || !IsInside(real, *folder_)) return "leads outside " + assetsDir_;
    return std::nullopt;
}

}  // namespace quorvel
