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
    const Folder& folder = Listed(file.parent_path());
    auto entry = folder.entries.find(file.filename().string());
    if (entry == folder.entries.end() || !entry->second.regular)
        return "does not exist under " + assetsDir_;
    // A link inside the folder may still lead out of it: the file's folder resolved (once for
    // all its pictures), then the file itself when it is a link.
    if (folder.real.empty()) return "leads outside " + assetsDir_;
    const fs::path real =
        entry->second.link ? fs::canonical(file, ec) : folder.real / file.filename();
    if (!folder_ && !ec) folder_ = fs::canonical(assetsDir_, ec);
    if (ec || !folder_ || !IsInside(real, *folder_)) return "leads outside " + assetsDir_;
    return std::nullopt;
}

const AssetPath::Checker::Folder& AssetPath::Checker::Listed(const fs::path& path) {
    auto known = folders_.find(path);
    if (known != folders_.end()) return known->second;
    Folder folder;
    std::error_code ec;
    // The listing says which entries are links and what the others are, without asking again
    // for each (only a link's target is looked up).
    for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
        Entry entry;
        std::error_code typeEc;
        entry.link = it->is_symlink(typeEc);
        entry.regular = !typeEc && it->is_regular_file(typeEc) && !typeEc;
        folder.entries.emplace(it->path().filename().string(), entry);
    }
    ec.clear();
    folder.real = fs::canonical(path, ec);
    if (ec) folder.real.clear();
    return folders_.emplace(path, std::move(folder)).first->second;
}

}  // namespace quorvel
