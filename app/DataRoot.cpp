/*
 * Settles which folder the game reads its data from. ForThisProcess gathers the candidate places
 * from the running process, the environment and three build-time macros. Find then tries them in
 * order with Holds, keeps a list of those it tried, and returns the first match or builds the
 * error from that list.
 */
#include "app/DataRoot.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace quorvel {

namespace fs = std::filesystem;

// Both subfolders must exist. The error_code overloads turn a missing or unreadable path into
// false instead of an exception.
bool DataRoot::Holds(const std::string& dir) {
    std::error_code ec;
    return fs::is_directory(fs::path(dir) / "content", ec) &&
           fs::is_directory(fs::path(dir) / "assets", ec);
}

namespace {

// Compares the folders themselves, not their spelling, so a path through a symlink still matches.
// An empty path on either side never does.
bool SameFolder(const std::string& a, const std::string& b) {
    std::error_code ec;
    return !a.empty() && !b.empty() && fs::equivalent(a, b, ec) && !ec;
}

}  // namespace

std::optional<std::string> DataRoot::Find(const Places& places, std::string& error) {
    std::vector<std::string> looked;
    auto tryPlace = [&](const std::string& dir, const char* why) -> bool {
        looked.push_back(dir + (why ? std::string(" (") + why + ")" : ""));
        return Holds(dir);
    };
    if (!places.exeDir.empty()) {
        std::string beside = (fs::path(places.exeDir) / places.fromBin).lexically_normal().string();
        // Normalising can leave a trailing slash: "/opt/game/bin" with ".." gives "/opt/game/",
        // returned as "/opt/game".
        if (!beside.empty() && beside.back() == '/') beside.pop_back();
        if (tryPlace(beside, nullptr)) return beside;
    }
    if (!places.envRoot.empty() && tryPlace(places.envRoot, "QUORVEL_DATA_ROOT"))
        return places.envRoot;
    // A binary copied out of its build tree must not quietly read the sources it was built from.
    if (SameFolder(places.exeDir, places.buildDir) && tryPlace(places.sourceDir, "the source tree"))
        return places.sourceDir;

    error = "no game data (content/ and assets/) in ";
    // Three places read as "a, b or c", two as "a or b".
    for (size_t i = 0; i < looked.size(); ++i)
        error += (i ? (i + 1 == looked.size() ? " or " : ", ") : "") + looked[i];
    if (looked.empty()) error += "any place: the game's own folder is unknown";
    if (places.envRoot.empty()) error += "; set QUORVEL_DATA_ROOT to the folder that holds them";
    return std::nullopt;
}

DataRoot::Places DataRoot::ForThisProcess() {
    Places p;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // If the link cannot be read, exeDir stays empty and Find skips both the folder beside the
    // binary and the source tree.
    if (!ec) p.exeDir = exe.parent_path().string();
    p.fromBin = QUORVEL_DATA_FROM_BIN;
    if (const char* dir = std::getenv("QUORVEL_DATA_ROOT"); dir && *dir) p.envRoot = dir;
    p.buildDir = QUORVEL_BUILD_DIR;
    p.sourceDir = QUORVEL_SOURCE_DIR;
    return p;
}

}  // namespace quorvel
