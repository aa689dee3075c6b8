/*
 * Finds the vector art library at run time and hands out its four calls. Get tries the candidate
 * paths in order on its first call and keeps the outcome in one process-wide State, which later
 * calls and loaded() read. In the web build the calls are linked in and no search takes place.
 */
#include "platform/sdl/VectorLibraryHandle.h"

#include <dlfcn.h>

#include <filesystem>
#include <vector>

#include "platform/Log.h"

namespace quorvel {

namespace {

constexpr const char* kFile = "libquorvel_vector.so";

struct State {
    bool tried = false;
    bool ok = false;
    VectorLibraryHandle calls;
};

State& Library() {
    static State state;
    return state;
}

// Beside the program first (where a build puts it), then where an install puts it relative to
// the program (so a moved install still finds it), then the system's library path.
std::vector<std::string> Candidates() {
    std::vector<std::string> paths;
    std::error_code ec;
    // The link names the running program itself, whatever the working directory. If it cannot be
    // read, only the bare library name is tried.
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        paths.push_back((exe.parent_path() / kFile).string());
#ifdef QUORVEL_LIBRARY_FROM_BIN
        paths.push_back((exe.parent_path() / QUORVEL_LIBRARY_FROM_BIN / kFile).string());
#endif
    }
    // Without a slash in the name, dlopen searches the system's library path.
    paths.emplace_back(kFile);
    return paths;
}

}  // namespace

const VectorLibraryHandle* VectorLibraryHandle::Get(const std::string& why) {
    State& s = Library();
#ifdef __EMSCRIPTEN__
    // The page's own calls, linked in (see platform/web/WebVectorLibrary.cpp).
    (void)why;
    s.tried = s.ok = true;
    s.calls = {quorvel_vector_size, quorvel_vector_render, quorvel_rounded_rect, quorvel_paint};
    return &s.calls;
#endif
    // The first outcome stands for the life of the process, failure included. The pointer returned
    // refers to static storage, so callers may keep it and never free it.
    if (s.tried) return s.ok ? &s.calls : nullptr;
    s.tried = true;
    std::string failure;
    for (const std::string& path : Candidates()) {
        // RTLD_NOW resolves symbols at once, so an unresolved function fails here instead of in
        // the middle of drawing. RTLD_LOCAL keeps the library's symbols from serving libraries
        // loaded later.
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            // Keeps the error of the first path tried rather than that of the last fallback.
            if (failure.empty()) failure = dlerror();
            continue;
        }
        s.calls.size = reinterpret_cast<QuorvelVectorSizeFn>(dlsym(handle, "quorvel_vector_size"));
        s.calls.render =
            reinterpret_cast<QuorvelVectorRenderFn>(dlsym(handle, "quorvel_vector_render"));
        s.calls.roundedRect =
            reinterpret_cast<QuorvelRoundedRectFn>(dlsym(handle, "quorvel_rounded_rect"));
        s.calls.paint = reinterpret_cast<QuorvelPaintFn>(dlsym(handle, "quorvel_paint"));
        if (!s.calls.size || !s.calls.render || !s.calls.roundedRect || !s.calls.paint) {
            failure = path + " lacks the vector calls";
            // The pointers just looked up die with the handle, but ok is still false, so Get does
            // not hand them out.
            dlclose(handle);
            continue;
        }
        // The handle is deliberately left open from here on, since the calls are valid only while
        // the library is mapped.
        s.ok = true;
        Log::Info("Vector art library loaded for " + why);
        return &s.calls;
    }
    Log::Error(std::string("Cannot load the vector art library ") + kFile + ": " + failure +
               "; pictures not in the raster cache are not drawn");
    return nullptr;
}

bool VectorLibraryHandle::loaded() {
    return Library().ok;
}

}  // namespace quorvel
