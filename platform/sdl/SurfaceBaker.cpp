/*
 * Flattens a stack of tinted image layers into one new ARGB surface and reports through `left` and
 * `top` where its corner lies relative to the recipe's origin. Bake first finds the bounds of all
 * layers, then takes one of two paths: unturned, unmirrored layers at their own size are blended
 * here pixel by pixel, and other recipes go to the vector library. Both paths take the layers in
 * recipe order, feed them in premultiplied, and convert the result back to straight alpha at the
 * end.
 */
#include "platform/sdl/SurfaceBaker.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/sdl/Pixels.h"
#include "platform/sdl/VectorLibraryHandle.h"

namespace quorvel {

namespace {

// Limit for either side of the baked surface; what reaches further is cut off at the right and
// bottom.
constexpr int kMaxSide = 8192;

// Product of two 0..255 values on the same scale, rounded: Mul(128, 128) is (16384 + 127) / 255 =
// 64, and a factor of 255 changes nothing.
inline uint32_t Mul(uint32_t a, uint32_t b) {
    return (a * b + 127) / 255;
}

// Straight-alpha pixel times the tint, premultiplied.
inline uint32_t TintPremultiplied(uint32_t p, SDL_Color t) {
    uint32_t a = Mul(p >> 24, t.a);
    if (a == 0) return 0;
    uint32_t r = Mul(Mul((p >> 16) & 255, t.r), a);
    uint32_t g = Mul(Mul((p >> 8) & 255, t.g), a);
    uint32_t b = Mul(Mul(p & 255, t.b), a);
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// Premultiplied source over premultiplied destination.
inline uint32_t Over(uint32_t s, uint32_t d) {
    uint32_t inv = 255 - (s >> 24);
    if (inv == 255) return d;
    if (inv == 0) return s;
    // The sum cannot spill into the next channel: a premultiplied channel is at most its alpha,
    // and the destination adds at most 255 minus that alpha.
    auto ch = [&](int shift) { return ((s >> shift) & 255) + Mul((d >> shift) & 255, inv); };
    return (ch(24) << 24) | (ch(16) << 16) | (ch(8) << 8) | ch(0);
}

// Texel for pixel: each layer lands unscaled at a whole-pixel offset.
bool Aligned(const SurfaceBaker::Recipe& recipe) {
    if (recipe.angle != 0 || recipe.flip != SDL_FLIP_NONE) return false;
    // Recipe sizes are rounded before comparing, so 63.6 matches a 64-texel layer. One layer of
    // another size sends the whole recipe down the resampling path.
    for (const auto& l : recipe.layers)
        if (l.source->w != std::lround(recipe.width) || l.source->h != std::lround(recipe.height))
            return false;
    return true;
}

}  // namespace

SurfacePtr SurfaceBaker::Bake(const Recipe& recipe, int& left, int& top) {
    if (recipe.layers.empty() || recipe.width <= 0 || recipe.height <= 0) return nullptr;
    const bool aligned = Aligned(recipe);
    const double rad = recipe.angle * std::numbers::pi / 180.0;
    const double cs = std::cos(rad), sn = std::sin(rad);
    const double cx = recipe.width / 2.0, cy = recipe.height / 2.0;

    // Bounds of every layer's (turned) box.
    double minX = 1e30, minY = 1e30, maxX = -1e30, maxY = -1e30;
    for (const auto& l : recipe.layers) {
        double w = aligned ? l.source->w : recipe.width, h = aligned ? l.source->h : recipe.height;
        for (int corner = 0; corner < 4; ++corner) {
            // Bit 0 of `corner` picks right, bit 1 bottom. Each corner turns about the box's own
            // centre and then moves by the layer's offset: a 100 by 50 box turned 90 degrees spans
            // about x 25 to 75 and y -25 to 75.
            double x = (corner & 1 ? 0.5 : -0.5) * w, y = (corner & 2 ? 0.5 : -0.5) * h;
            double rx = w / 2 + x * cs - y * sn + l.dx, ry = h / 2 + x * sn + y * cs + l.dy;
            minX = std::min(minX, rx);
            maxX = std::max(maxX, rx);
            minY = std::min(minY, ry);
            maxY = std::max(maxY, ry);
        }
    }
    // Rounded outwards so that partly covered edge pixels fit: minX -2.3 and maxX 10.2 give left
    // -3 and width 14.
    left = static_cast<int>(std::floor(minX));
    top = static_cast<int>(std::floor(minY));
    int width = std::min(static_cast<int>(std::ceil(maxX)) - left, kMaxSide);
    int height = std::min(static_cast<int>(std::ceil(maxY)) - top, kMaxSide);
    if (width <= 0 || height <= 0) return nullptr;
    SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!out) return nullptr;
    SDL_FillRect(out.get(), nullptr, 0);

    if (aligned) {
        for (const auto& l : recipe.layers) {
            int x0 = l.dx - left, y0 = l.dy - top;
            for (int y = 0; y < l.source->h; ++y) {
                int ty = y0 + y;
                // Matters when kMaxSide has cut the surface shorter than the layers' bounds;
                // writing on would run past its pixels.
                if (ty < 0 || ty >= height) continue;
                const uint32_t* src = Row(l.source, y);
                uint32_t* dst = Row(out.get(), ty);
                for (int x = 0; x < l.source->w; ++x) {
                    int tx = x0 + x;
                    if (tx < 0 || tx >= width) continue;
                    dst[tx] = Over(TintPremultiplied(src[x], l.tint), dst[tx]);
                }
            }
        }
        Unpremultiply(out.get());
        return out;
    }

    // Resampled, turned or mirrored layers are painted by the vector art library.
    const VectorLibraryHandle* library = VectorLibraryHandle::Get("a turned or resized bake");
    // Null here comes after `left` and `top` were set, so the surface alone tells whether the bake
    // worked.
    if (!library) return nullptr;
    std::vector<uint32_t> tinted;
    for (const auto& l : recipe.layers) {
        const SDL_Surface* src = l.source;
        // One buffer serves all layers, each overwriting what it uses. Its rows are packed without
        // padding, hence the pitch of src->w * 4 given to paint.
        tinted.resize(static_cast<size_t>(src->w) * src->h);
        for (int y = 0; y < src->h; ++y) {
            const uint32_t* s = Row(src, y);
            uint32_t* d = tinted.data() + static_cast<size_t>(y) * src->w;
            for (int x = 0; x < src->w; ++x) d[x] = TintPremultiplied(s[x], l.tint);
        }
        // The position is the box's centre moved into surface pixels, matching the bounds above.
        // The last two values scale texels to the recipe's size: 64 texels at width 128 give 2.
        library->paint(
            out->pixels, width, height, out->pitch, tinted.data(), src->w, src->h, src->w * 4,
            cx - left + l.dx, cy - top + l.dy, rad, (recipe.flip & SDL_FLIP_HORIZONTAL) != 0,
            (recipe.flip & SDL_FLIP_VERTICAL) != 0, recipe.width / src->w, recipe.height / src->h);
    }
    Unpremultiply(out.get());
    return out;
}

}  // namespace quorvel
