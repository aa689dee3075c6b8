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
    // In plain strings: a load checks hundreds of pictures, and path objects parse themselves
    // again at every step.
    bool escapes = path.empty() || path.front() == '/' || path.find('\\') != path.npos;
    for (size_t at = 0; !escapes && at <= path.size();) {
        const size_t end = std::min(path.find('/', at), path.size());
        escapes = path.compare(at, end - at, "..") == 0;
        at = end + 1;
    }
    if (escapes) return "must be a path inside assets/";
    if (!path.ends_with(".svg") && !path.ends_with(".png")) return "must be an .svg or .png file";
    const size_t slash = path.rfind('/');
    const std::string name = slash == path.npos ? path : path.substr(slash + 1);
    const Folder& folder =
        Listed(slash == path.npos ? assetsDir_ : assetsDir_ + "/" + path.substr(0, slash));
    auto entry = folder.entries.find(name);
    if (entry == folder.entries.end() || !entry->second.regular)
        return "does not exist under " + assetsDir_;
    // A link inside the folder may still lead out of it: the file's folder resolved (once for
    // all its pictures), then the file itself when it is a link.
    if (!entry->second.link) {
        if (!folder.inside) return "leads outside " + assetsDir_;
        return std::nullopt;
    }
    std::error_code ec;
    const fs::path real = fs::canonical(fs::path(assetsDir_) / path, ec);
    if (ec || !AssetsFolder() || !IsInside(real, *folder_)) return "leads outside " + assetsDir_;
    return std::nullopt;
}

const std::optional<fs::path>& AssetPath::Checker::AssetsFolder() {
    if (!folder_) {
        std::error_code ec;
        fs::path real = fs::canonical(assetsDir_, ec);
        if (!ec) folder_ = std::move(real);
    }
    return folder_;
}

const AssetPath::Checker::Folder& AssetPath::Checker::Listed(const std::string& path) {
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
    const fs::path real = fs::canonical(path, ec);
    folder.inside = !ec && AssetsFolder() && (real == *folder_ || IsInside(real, *folder_));
    return folders_.emplace(path, std::move(folder)).first->second;
}

}  // namespace quorvel
