// The vector art library: librsvg and cairo behind three plain calls (see VectorLibrary.h).
#include "platform/vector/VectorLibrary.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <list>
#include <numbers>
#include <string>
#include <utility>

namespace {

// Text too long for the buffer is cut to size - 1 characters and still terminated; a null or
// zero-sized buffer is skipped.
void Say(char* error, int size, const std::string& text) {
    if (error && size > 0) std::snprintf(error, static_cast<size_t>(size), "%s", text.c_str());
}

// Parsed documents, a few at a time: a picture is measured and then drawn, often at more
// than one size.
class Documents {
  public:
    ~Documents() {
        for (auto& [file, handle] : open_) g_object_unref(handle);
    }
    // The list runs from most to least recently used. The handle stays owned by it: callers must
    // not unref it, nor keep it across another Get, which may evict it. A file is parsed again
    // only after its entry has been dropped.
    RsvgHandle* Get(const std::string& file, std::string& error) {
        for (auto it = open_.begin(); it != open_.end(); ++it)
            if (it->first == file) {
                // Splicing relinks the node without copying it, so the iterator is still valid on
                // the next line.
                open_.splice(open_.begin(), open_, it);
                return it->second;
            }
        GError* failure = nullptr;
        RsvgHandle* handle = rsvg_handle_new_from_file(file.c_str(), &failure);
        if (!handle) {
            error = failure ? failure->message : "unknown error";
            if (failure) g_error_free(failure);
            return nullptr;
        }
        open_.emplace_front(file, handle);
        // The 33rd document pushes out the one at the back, unused for longest; the new one is at
        // the front and stays.
        if (open_.size() > 32) {
            g_object_unref(open_.back().second);
            open_.pop_back();
        }
        return handle;
    }

  private:
    std::list<std::pair<std::string, RsvgHandle*>> open_;
};

// Shared by the size and render calls with no lock, so those calls must not overlap on different
// threads.
Documents& Open() {
    static Documents documents;
    return documents;
}

void Size(RsvgHandle* handle, double& w, double& h) {
    w = h = 0;
    // Fails when the document's width and height cannot be turned into pixels by themselves, such
    // as percentages; the viewBox then gives the size.
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h)) {
        gboolean hasViewBox = FALSE;
        RsvgRectangle viewBox{};
        rsvg_handle_get_intrinsic_dimensions(handle, nullptr, nullptr, nullptr, nullptr,
                                             &hasViewBox, &viewBox);
        w = hasViewBox ? viewBox.width : 0;
        h = hasViewBox ? viewBox.height : 0;
    }
}

// Cairo works in premultiplied alpha; SDL blends straight alpha.
void Unpremultiply(void* pixels, int width, int height, int pitch) {
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch);
        for (int x = 0; x < width; ++x) {
            uint32_t p = row[x];
            uint32_t a = p >> 24;
            // Alpha 0 would divide by zero, and at 255 both forms are the same.
            if (a == 0 || a == 255) continue;
            // Adding a / 2 rounds to nearest: with a = 128, c = 64 gives (16320 + 64) / 128 = 128.
            // The cap keeps a channel larger than its alpha from spilling into the next one.
            auto un = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
            row[x] =
                (a << 24) | (un((p >> 16) & 255) << 16) | (un((p >> 8) & 255) << 8) | un(p & 255);
        }
    }
}

void Clear(void* pixels, int height, int pitch) {
    std::fill_n(static_cast<uint8_t*>(pixels), static_cast<size_t>(height) * pitch, uint8_t{0});
}

}  // namespace

extern "C" {

int quorvel_vector_size(const char* file, double* width, double* height, char* error,
                        int errorSize) {
    std::string failure;
    RsvgHandle* handle = Open().Get(file, failure);
    if (!handle) {
        Say(error, errorSize, failure);
        return 0;
    }
    // The width and height are written only on success, and both pointers must be valid.
    Size(handle, *width, *height);
    return 1;
}

int quorvel_vector_render(const char* file, int width, int height, void* pixels, int pitch,
                          char* error, int errorSize) {
    std::string failure;
    RsvgHandle* handle = Open().Get(file, failure);
    if (!handle) {
        Say(error, errorSize, failure);
        return 0;
    }
    double w = 0, h = 0;
    Size(handle, w, h);
    // A document without a usable size is laid out in a 100 x 100 viewport, which also keeps the
    // scale below from dividing by zero.
    if (w <= 0 || h <= 0) w = h = 100;
    Clear(pixels, height, pitch);
    // Cairo draws straight into the caller's memory, so the pitch must be a stride it accepts for
    // 32-bit pixels.
    cairo_surface_t* target = cairo_image_surface_create_for_data(
        static_cast<unsigned char*>(pixels), CAIRO_FORMAT_ARGB32, width, height, pitch);
    cairo_t* cr = cairo_create(target);
    // Each axis has its own factor, so proportions may change: a 50 x 25 document drawn at 200 x
    // 200 is scaled by 4 and 8.
    cairo_scale(cr, width / w, height / h);
    RsvgRectangle viewport{0, 0, w, h};
    GError* drawFailure = nullptr;
    bool ok = rsvg_handle_render_document(handle, cr, &viewport, &drawFailure);
    cairo_destroy(cr);
    // Pending drawing has to reach the buffer before Unpremultiply reads it directly.
    cairo_surface_flush(target);
    cairo_surface_destroy(target);
    // By now the buffer has been cleared and may hold part of the picture.
    if (!ok) {
        Say(error, errorSize, drawFailure ? drawFailure->message : "unknown error");
        if (drawFailure) g_error_free(drawFailure);
        return 0;
    }
    Unpremultiply(pixels, width, height, pitch);
    return 1;
}

int quorvel_rounded_rect(int width, int height, double radius, void* pixels, int pitch) {
    if (width <= 0 || height <= 0) return 0;
    Clear(pixels, height, pitch);
    cairo_surface_t* target = cairo_image_surface_create_for_data(
        static_cast<unsigned char*>(pixels), CAIRO_FORMAT_ARGB32, width, height, pitch);
    cairo_t* cr = cairo_create(target);
    // Half the shorter side is the largest radius that fits: 40 x 20 with radius 15 uses 10,
    // giving round ends.
    double r = std::clamp<double>(radius, 0, std::min(width, height) / 2.0);
    double w = width, h = height, pi = std::numbers::pi;
    cairo_new_sub_path(cr);
    // Runs clockwise from the top right corner, y pointing down. Each arc is joined to the last by
    // a straight line, which forms the sides.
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
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch);
        // Half coverage, 0x80808080 from cairo, becomes 0x80FFFFFF. This takes the place of
        // Unpremultiply and also whitens fully transparent pixels.
        for (int x = 0; x < width; ++x) row[x] = (row[x] & 0xFF000000u) | 0x00FFFFFFu;
    }
    return 1;
}

int quorvel_paint(void* target, int width, int height, int pitch, const void* source,
                  int sourceWidth, int sourceHeight, int sourcePitch, double x, double y,
                  double radians, int flipX, int flipY, double scaleX, double scaleY) {
    cairo_surface_t* out = cairo_image_surface_create_for_data(
        static_cast<unsigned char*>(target), CAIRO_FORMAT_ARGB32, width, height, pitch);
    // Cairo takes only a mutable pointer, hence the cast; the source is just read.
    cairo_surface_t* in = cairo_image_surface_create_for_data(
        static_cast<unsigned char*>(const_cast<void*>(source)), CAIRO_FORMAT_ARGB32, sourceWidth,
        sourceHeight, sourcePitch);
    cairo_t* cr = cairo_create(out);
    // The last transform set is the first applied to the source: it is centred on the origin,
    // scaled, mirrored, turned and then moved to (x, y). For a 100 x 50 source, the point (50, 25)
    // lands exactly on (x, y). Another order would swing the picture around its corner or scale
    // its position.
    cairo_translate(cr, x, y);
    cairo_rotate(cr, radians);
    cairo_scale(cr, flipX ? -1 : 1, flipY ? -1 : 1);
    cairo_scale(cr, scaleX, scaleY);
    cairo_translate(cr, -sourceWidth / 2.0, -sourceHeight / 2.0);
    cairo_set_source_surface(cr, in, 0, 0);
    // The filter belongs to the pattern made by the line above, so it has to be set after it.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    // The target is not cleared first, so repeated calls build up layers, and the result stays
    // premultiplied.
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(out);
    cairo_surface_destroy(in);
    cairo_surface_destroy(out);
    return 1;
}
}
