#include "platform/sdl/VectorRasterizer.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/Log.h"
#include "platform/sdl/Pixels.h"

namespace quorvel {

namespace {

SurfacePtr NewSurface(int width, int height) {
    return SurfacePtr(
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
}

// Paints into the SDL surface's own pixels; both sides use 0xAARRGGBB words in native order.
cairo_surface_t* CairoOver(SDL_Surface* s) {
    return cairo_image_surface_create_for_data(static_cast<unsigned char*>(s->pixels),
                                               CAIRO_FORMAT_ARGB32, s->w, s->h, s->pitch);
}

}  // namespace

VectorRasterizer::VectorRasterizer() = default;
VectorRasterizer::~VectorRasterizer() = default;

VectorRasterizer::Document::~Document() {
    if (handle) g_object_unref(handle);
}

VectorRasterizer::Document* VectorRasterizer::Load(const std::string& file) {
    if (auto* doc = documents_.Get(file)) return doc->handle ? doc : nullptr;
    Document doc;
    GError* error = nullptr;
    doc.handle = rsvg_handle_new_from_file(file.c_str(), &error);
    if (!doc.handle) {
        Log::Error("Cannot read SVG " + file + ": " + (error ? error->message : "unknown error"));
        if (error) g_error_free(error);
        documents_.Put(file, std::move(doc), 1);  // remembered, so the failure is logged once
        return nullptr;
    }
    double w = 0, h = 0;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(doc.handle, &w, &h)) {
        gboolean hasViewBox = FALSE;
        RsvgRectangle viewBox{};
        rsvg_handle_get_intrinsic_dimensions(doc.handle, nullptr, nullptr, nullptr, nullptr,
                                             &hasViewBox, &viewBox);
        w = hasViewBox ? viewBox.width : 0;
        h = hasViewBox ? viewBox.height : 0;
    }
    if (w <= 0 || h <= 0) {
        Log::Error("SVG " + file + " has no size or viewBox; drawing it as 100 x 100");
        w = h = 100;
    }
    doc.size = {static_cast<float>(w), static_cast<float>(h)};
    return &documents_.Put(file, std::move(doc), 1);
}

bool VectorRasterizer::IntrinsicSize(const std::string& file, Vec2& size) {
    Document* doc = Load(file);
    if (!doc) return false;
    size = doc->size;
    return true;
}

SurfacePtr VectorRasterizer::Rasterize(const std::string& file, int width, int height) {
    Document* doc = Load(file);
    if (!doc || width <= 0 || height <= 0) return nullptr;
    SurfacePtr surface = NewSurface(width, height);
    if (!surface) return nullptr;
    SDL_FillRect(surface.get(), nullptr, 0);
    cairo_surface_t* target = CairoOver(surface.get());
    cairo_t* cr = cairo_create(target);
    cairo_scale(cr, width / doc->size.x, height / doc->size.y);
    RsvgRectangle viewport{0, 0, doc->size.x, doc->size.y};
    GError* error = nullptr;
    bool ok = rsvg_handle_render_document(doc->handle, cr, &viewport, &error);
    cairo_destroy(cr);
    cairo_surface_flush(target);
    cairo_surface_destroy(target);
    if (!ok) {
        Log::Error("Cannot draw SVG " + file + ": " + (error ? error->message : "unknown error"));
        if (error) g_error_free(error);
        return nullptr;
    }
    Unpremultiply(surface.get());
    return surface;
}

SurfacePtr VectorRasterizer::RoundedRect(int width, int height, float radius) {
    if (width <= 0 || height <= 0) return nullptr;
    SurfacePtr surface = NewSurface(width, height);
    if (!surface) return nullptr;
    SDL_FillRect(surface.get(), nullptr, 0);
    cairo_surface_t* target = CairoOver(surface.get());
    cairo_t* cr = cairo_create(target);
    double r = std::clamp<double>(radius, 0, std::min(width, height) / 2.0);
    double w = width, h = height, pi = std::numbers::pi;
    cairo_new_sub_path(cr);
    cairo_arc(cr, w - r, r, r, -pi / 2, 0);
    cairo_arc(cr, w - r, h - r, r, 0, pi / 2);
    cairo_arc(cr, r, h - r, r, pi / 2, pi);
    cairo_arc(cr, r, r, r, pi, 3 * pi / 2);
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(target);
    cairo_surface_destroy(target);
    // White everywhere: the colour is the tint and the alpha is the coverage.
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) +
                                                y * surface->pitch);
        for (int x = 0; x < width; ++x) row[x] = (row[x] & 0xFF000000u) | 0x00FFFFFFu;
    }
    return surface;
}

}  // namespace quorvel
