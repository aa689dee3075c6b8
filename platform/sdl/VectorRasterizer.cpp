/*
 * Supplies SVG pictures and rounded boxes as ARGB surfaces, from the raster cache when possible
 * and from the vector library otherwise. Both kinds follow one path: build a key, try the cache,
 * load the library only on a miss, draw, and store the result if keepNew_ is set. For SVGs,
 * IntrinsicSize comes first and records per file the content hash, the size and whether reading
 * failed, so that work is done once per file.
 */
#include "platform/sdl/VectorRasterizer.h"

#include <cstring>

#include "platform/Log.h"
#include "platform/sdl/VectorLibraryHandle.h"

namespace quorvel {

namespace {

SurfacePtr NewSurface(int width, int height) {
    return SurfacePtr(
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
}

// The cache stores whole numbers, so a float travels as its bit pattern and comes back exactly:
// 1.0f is kept as 1065353216.
int32_t Bits(float v) {
    int32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

float FromBits(int32_t bits) {
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

bool CachedSurface(RasterCache* cache, const std::string& key, int width, int height,
                   SurfacePtr& out) {
    RasterCache::Entry entry;
    // An entry with the wrong number of surfaces or the wrong size counts as a miss and leaves out
    // untouched, so the caller draws afresh.
    if (!cache || !cache->Load(key, entry) || entry.surfaces.size() != 1 || !entry.surfaces[0] ||
        entry.surfaces[0]->w != width || entry.surfaces[0]->h != height)
        return false;
    out = std::move(entry.surfaces[0]);
    return true;
}

void Keep(RasterCache* cache, const std::string& key, const SurfacePtr& surface) {
    if (cache && surface) cache->Store(key, {surface.get()});
}

}  // namespace

VectorRasterizer::Document& VectorRasterizer::Info(const std::string& file) {
    return documents_[file];
}

const std::string& VectorRasterizer::ContentHash(const std::string& file) {
    Document& doc = Info(file);
    // Hashed once per file, even if the result is empty, so a file changed on disk during the run
    // keeps its old hash and its old cached pictures.
    if (!doc.hashed) {
        doc.hashed = true;
        doc.hash = RasterCache::FileHash(file);
    }
    return doc.hash;
}

bool VectorRasterizer::IntrinsicSize(const std::string& file, Vec2& size) {
    Document& doc = Info(file);
    // A failure is remembered, so a broken file is neither read nor logged again by this object.
    if (doc.failed) return false;
    if (doc.sized) {
        size = doc.size;
        return true;
    }
    const std::string& hash = ContentHash(file);
    if (hash.empty()) {
        doc.failed = true;
        Log::Error("Cannot read SVG " + file + ": no such file or not readable");
        return false;
    }
    // The key is built from the content and not the path, so copies of a file share one entry and
    // an edited file gets a new one in the next run.
    const std::string key = "svgsize\x1f" + hash;
    RasterCache::Entry entry;
    if (cache_ && cache_->Load(key, entry) && entry.numbers.size() == 2) {
        doc.size = {FromBits(entry.numbers[0]), FromBits(entry.numbers[1])};
    } else {
        const VectorLibraryHandle* library = VectorLibraryHandle::Get(file);
        double w = 0, h = 0;
        char error[512] = "";
        if (!library || !library->size(file.c_str(), &w, &h, error, sizeof error)) {
            doc.failed = true;
            // A missing library has already been logged by Get, so only the library's own error is
            // reported here.
            if (library) Log::Error("Cannot read SVG " + file + ": " + error);
            return false;
        }
        // One bad dimension replaces both. The 100 x 100 is cached like a real size, so later runs
        // that find it there do not repeat the message.
        if (w <= 0 || h <= 0) {
            Log::Error("SVG " + file + " has no size or viewBox; drawing it as 100 x 100");
            w = h = 100;
        }
        doc.size = {static_cast<float>(w), static_cast<float>(h)};
        if (cache_) cache_->Store(key, {}, {Bits(doc.size.x), Bits(doc.size.y)});
    }
    doc.sized = true;
    size = doc.size;
    return true;
}

SurfacePtr VectorRasterizer::Rasterize(const std::string& file, int width, int height) {
    Vec2 natural;
    // The natural size itself is not used below; the call turns away unreadable files before any
    // surface is made. The picture is drawn at the size asked for.
    if (width <= 0 || height <= 0 || !IntrinsicSize(file, natural)) return nullptr;
    const std::string key = "svg\x1f" + ContentHash(file) + "\x1f" + std::to_string(width) + "x" +
                            std::to_string(height);
    SurfacePtr surface;
    if (CachedSurface(cache_, key, width, height, surface)) return surface;
    const VectorLibraryHandle* library = VectorLibraryHandle::Get(file);
    if (!library) return nullptr;
    surface = NewSurface(width, height);
    if (!surface) return nullptr;
    char error[512] = "";
    // The pitch is passed along because a surface's rows may be longer than width * 4 bytes.
    if (!library->render(file.c_str(), width, height, surface->pixels, surface->pitch, error,
                         sizeof error)) {
        Log::Error("Cannot draw SVG " + file + ": " + error);
        return nullptr;
    }
    if (keepNew_) Keep(cache_, key, surface);
    return surface;
}

SurfacePtr VectorRasterizer::RoundedRect(int width, int height, float radius) {
    if (width <= 0 || height <= 0) return nullptr;
    // The radius enters the key as its bits, so radii that differ only slightly do not share an
    // entry. A 40 by 20 box with radius 1 ends in "40x20r1065353216".
    const std::string key = "rect\x1f" + std::to_string(width) + "x" + std::to_string(height) +
                            "r" + std::to_string(Bits(radius));
    SurfacePtr surface;
    if (CachedSurface(cache_, key, width, height, surface)) return surface;
    const VectorLibraryHandle* library = VectorLibraryHandle::Get("a rounded box");
    if (!library) return nullptr;
    surface = NewSurface(width, height);
    if (!surface || !library->roundedRect(width, height, radius, surface->pixels, surface->pitch))
        return nullptr;
    if (keepNew_) Keep(cache_, key, surface);
    return surface;
}

}  // namespace quorvel
