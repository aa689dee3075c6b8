#pragma once

#include <string>
#include <unordered_map>

#include "platform/Math.h"
#include "platform/sdl/RasterCache.h"
#include "platform/sdl/SdlHandles.h"

namespace quorvel {

// Turns vector art into pixels at exactly the size it is drawn, so it stays sharp at any window
// size: SVG files, and the engine's plain rounded rectangles. What the raster cache holds is
// read from it; only what it lacks is made, by the vector art library loaded then.
class VectorRasterizer {
  public:
    // Without a cache every picture is made afresh.
    explicit VectorRasterizer(RasterCache* cache = nullptr) : cache_(cache) {}

    // The document's own size in pixels; false when the file cannot be read as SVG.
    bool IntrinsicSize(const std::string& file, Vec2& size);
    // The whole document stretched to width x height pixels (straight alpha, ARGB8888).
    SurfacePtr Rasterize(const std::string& file, int width, int height);
    // A white rounded rectangle with antialiased edges; the colour is applied when drawing.
    SurfacePtr RoundedRect(int width, int height, float radius);
    // The file's content hash (what the cache files its pictures by); empty when unreadable.
    const std::string& ContentHash(const std::string& file);
    // Whether new pictures go into the cache (sizes always do): off, what is made is kept for
    // this run only.
    void SetKeepNew(bool keep) { keepNew_ = keep; }

  private:
    struct Document {
        bool hashed = false;
        std::string hash;
        bool sized = false;
        bool failed = false;  // reported once
        Vec2 size;
    };
    Document& Info(const std::string& file);

    RasterCache* cache_;
    bool keepNew_ = true;
    std::unordered_map<std::string, Document> documents_;
};

}  // namespace quorvel
