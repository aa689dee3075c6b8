#pragma once

#include <string>

#include "platform/Math.h"
#include "platform/sdl/LruCache.h"
#include "platform/sdl/SdlHandles.h"

typedef struct _RsvgHandle RsvgHandle;

namespace quorvel {

// Turns vector art into pixels at exactly the size it is drawn, so it stays sharp at any window
// size: SVG files through librsvg, and the engine's plain rounded rectangles through cairo.
class VectorRasterizer {
  public:
    VectorRasterizer();
    ~VectorRasterizer();
    VectorRasterizer(const VectorRasterizer&) = delete;
    VectorRasterizer& operator=(const VectorRasterizer&) = delete;

    // The document's own size in pixels; false when the file cannot be read as SVG.
    bool IntrinsicSize(const std::string& file, Vec2& size);
    // The whole document stretched to width x height pixels (straight alpha, ARGB8888).
    SurfacePtr Rasterize(const std::string& file, int width, int height);
    // A white rounded rectangle with antialiased edges; the colour is applied when drawing.
    static SurfacePtr RoundedRect(int width, int height, float radius);

  private:
    struct Document {
        RsvgHandle* handle = nullptr;
        Vec2 size;
        Document() = default;
        Document(Document&& o) noexcept : handle(o.handle), size(o.size) { o.handle = nullptr; }
        Document& operator=(Document&&) = delete;
        ~Document();
    };
    Document* Load(const std::string& file);

    LruCache<Document> documents_{64, 64};
};

}  // namespace quorvel
