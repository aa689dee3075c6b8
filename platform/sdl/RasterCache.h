#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/sdl/SdlHandles.h"

namespace quorvel {

// Rasterised art kept on disk between runs, so a start finds its pictures, text and bakes
// ready instead of making them again (and need not load the libraries that make them).
//
// An entry is a few surfaces and numbers filed under a key that names everything its pixels
// depend on (a picture by its file's content hash and the size drawn, a text by its font
// files, face, size and words). Each file carries its key and a checksum: one that is damaged,
// cut short or of another key reads as missing and is written again. The folder is per build
// of the program (a new build may draw differently), and older builds' folders are removed.
class RasterCache {
  public:
    struct Entry {
        std::vector<SurfacePtr> surfaces;  // ARGB8888; an entry may hold null surfaces
        std::vector<int32_t> numbers;
    };

    // The cache root (see CacheFolder); empty: no disk cache (every Load misses, Store does
    // nothing).
    explicit RasterCache(std::string dir);

    bool enabled() const { return !root_.empty(); }
    bool Load(const std::string& key, Entry& out);
    // Surfaces may be null; only ARGB8888 ones are kept.
    void Store(const std::string& key, const std::vector<const SDL_Surface*>& surfaces,
               const std::vector<int32_t>& numbers = {});

    // The content hash of a file as 16 hex digits; empty when it cannot be read.
    static std::string FileHash(const std::string& path);

  private:
    std::string PathOf(const std::string& key) const;
    static bool LoadFrom(FILE* f, const std::string& key, Entry& out);
    bool Prepare();
    std::string root_;  // the cache folder
    std::string dir_;   // this build's folder inside it
    bool prepared_ = false;
    bool broken_ = false;  // the folder cannot be written: stop trying
};

}  // namespace quorvel
