#include "platform/CacheFolder.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>

#include "platform/FastHash.h"

namespace quorvel {

std::string CacheFolder::DefaultRoot() {
#ifdef __EMSCRIPTEN__
    // A page's files live in memory: a cache there would only hold its pictures twice.
    return {};
#endif
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg)
        return std::string(xdg) + "/quorvel";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.cache/quorvel";
    return {};
}

std::string CacheFolder::ForThisBuild(const std::string& root) {
    if (root.empty()) return {};
    // The program file's size and time tell one build from another without reading it.
    struct stat st {};
    if (stat("/proc/self/exe", &st) != 0) return root + "/build-unknown";
    uint64_t parts[3] = {static_cast<uint64_t>(st.st_size),
                         static_cast<uint64_t>(st.st_mtim.tv_sec),
                         static_cast<uint64_t>(st.st_mtim.tv_nsec)};
    return root + "/build-" + HashHex(FastHash(parts, sizeof parts));
}

}  // namespace quorvel
