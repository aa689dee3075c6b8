// The browser's vector art calls: no SVG library is shipped to the page. Every SVG was drawn on
// the build machine into a PNG beside it, larger than the game draws it on a phone, the large
// ones again at a quarter, an eighth, ... of that; the smallest still as large as asked is
// filtered down to the size asked for here. Rounded boxes and painting are done in plain code.
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <list>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Platform.h"
#include "platform/sdl/Pixels.h"
#include "platform/vector/VectorLibrary.h"

namespace {

void Say(char* error, int size, const std::string& text) {
    if (error && size > 0) std::snprintf(error, static_cast<size_t>(size), "%s", text.c_str());
}

std::string UnderAssets(const std::string& file) {
    const std::string& assets = quorvel::Platform::Get().assetsDir;
    if (file.rfind(assets + "/", 0) == 0) return file.substr(assets.size() + 1);
    return file;
}

// What the build drew, a line a picture: "<path under assets> <own width> <own height> <drawn
// width> <drawn height> <copies>", the last three for the PNG beside the picture and how many
// smaller copies of it there are (name.svg.4.png, name.svg.8.png, ...).
struct Drawn {
    double w = 0, h = 0;
    int pngW = 0, pngH = 0, copies = 0;
};

const std::unordered_map<std::string, Drawn>& Sizes() {
    static const auto sizes = [] {
        std::unordered_map<std::string, Drawn> out;
        std::ifstream in(quorvel::Platform::Get().assetsDir + "/raster-sizes.txt");
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string path;
            Drawn d;
            if (!(fields >> path >> d.w >> d.h)) continue;
            if (!(fields >> d.pngW >> d.pngH >> d.copies)) d.copies = 0;
            out[path] = d;
        }
        return out;
    }();
    return sizes;
}

// The smallest copy the build drew that is still at least width x height (unknown pictures:
// the full one).
std::string PngFor(const std::string& file, int width, int height) {
    auto it = Sizes().find(UnderAssets(file));
    int divisor = 1;
    if (it != Sizes().end())
        for (int i = 0, next = 4; i < it->second.copies; ++i, next *= 2) {
            if (it->second.pngW / next < width || it->second.pngH / next < height) break;
            divisor = next;
        }
    return file + (divisor == 1 ? "" : "." + std::to_string(divisor)) + ".png";
}

struct Image {
    int w = 0, h = 0;
    // Premultiplied 0xAARRGGBB. Left unset when made: every pixel is written next, and zeroing
    // a full-screen picture first was a tenth of decoding it.
    std::unique_ptr<uint32_t[]> px;
    size_t count() const { return static_cast<size_t>(w) * h; }
    void Allocate(int width, int height) {
        w = width;
        h = height;
        px.reset(new uint32_t[count()]);
    }
};

uint32_t Premultiply(uint32_t p) {
    uint32_t a = p >> 24;
    if (a == 255) return p;
    auto m = [a](uint32_t c) { return (c * a + 127) / 255; };
    return (a << 24) | (m((p >> 16) & 255) << 16) | (m((p >> 8) & 255) << 8) | m(p & 255);
}

// A box filter to half size, so that what bilinear filtering then reads is never more than
// twice as dense as the target. Two channels at a time: four bytes summed fit in each 16 bits.
Image Halve(const Image& in) {
    Image out;
    out.Allocate(std::max(1, in.w / 2), std::max(1, in.h / 2));
    for (int y = 0; y < out.h; ++y) {
        const uint32_t* r0 = &in.px[static_cast<size_t>(std::min(in.h - 1, y * 2)) * in.w];
        const uint32_t* r1 = &in.px[static_cast<size_t>(std::min(in.h - 1, y * 2 + 1)) * in.w];
        uint32_t* row = &out.px[static_cast<size_t>(y) * out.w];
        for (int x = 0; x < out.w; ++x) {
            const int x0 = std::min(in.w - 1, x * 2), x1 = std::min(in.w - 1, x * 2 + 1);
            const uint32_t a = r0[x0], b = r0[x1], c = r1[x0], d = r1[x1];
            const uint32_t lo = (a & 0x00FF00FFu) + (b & 0x00FF00FFu) + (c & 0x00FF00FFu) +
                                (d & 0x00FF00FFu) + 0x00020002u;
            const uint32_t hi = ((a >> 8) & 0x00FF00FFu) + ((b >> 8) & 0x00FF00FFu) +
                                ((c >> 8) & 0x00FF00FFu) + ((d >> 8) & 0x00FF00FFu) + 0x00020002u;
            row[x] = ((lo >> 2) & 0x00FF00FFu) | (((hi >> 2) & 0x00FF00FFu) << 8);
        }
    }
    return out;
}

// Premultiplied bilinear sample at (x, y) in pixel units (pixel centres at .5); transparent
// outside the image.
uint32_t Sample(const Image& img, double x, double y) {
    x -= 0.5;
    y -= 0.5;
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const double fx = x - x0, fy = y - y0;
    double acc[4] = {0, 0, 0, 0};
    for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
            const int sx = x0 + dx, sy = y0 + dy;
            if (sx < 0 || sy < 0 || sx >= img.w || sy >= img.h) continue;
            const double weight = (dx ? fx : 1 - fx) * (dy ? fy : 1 - fy);
            const uint32_t p = img.px[static_cast<size_t>(sy) * img.w + sx];
            for (int c = 0; c < 4; ++c) acc[c] += weight * ((p >> (c * 8)) & 255);
        }
    uint32_t p = 0;
    for (int c = 0; c < 4; ++c)
        p |= static_cast<uint32_t>(std::clamp(acc[c] + 0.5, 0.0, 255.0)) << (c * 8);
    return p;
}

// Halves until one more halving would go below the scale asked for.
const Image& Level(std::vector<Image>& levels, double scale) {
    size_t i = 0;
    while (scale < 0.5 && levels[i].w > 1 && levels[i].h > 1) {
        if (i + 1 == levels.size()) levels.push_back(Halve(levels[i]));
        ++i;
        scale *= 2;
    }
    return levels[i];
}

// Straight into premultiplied 0xAARRGGBB: libpng's inflate is much quicker than the image
// library's own in the browser, and decoding is most of a busy frame.
bool Load(const std::string& file, Image& out, std::string& why) {
    // Read whole: the page's file system answers each small read of libpng's through script.
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) {
        why = "it cannot be opened";
        return false;
    }
    std::string bytes(static_cast<size_t>(in.tellg()), '\0');
    in.seekg(0);
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
        why = "it cannot be read";
        return false;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        why = image.message;
        return false;
    }
    image.format = PNG_FORMAT_BGRA;  // bytes B, G, R, A: 0xAARRGGBB in this machine's order
    out.Allocate(static_cast<int>(image.width), static_cast<int>(image.height));
    if (!png_image_finish_read(&image, nullptr, out.px.get(), 0, nullptr)) {
        why = image.message;
        png_image_free(&image);
        return false;
    }
    for (size_t i = 0, n = out.count(); i < n; ++i) out.px[i] = Premultiply(out.px[i]);
    return true;
}

// The pictures decoded last, with their halvings: one is often drawn at several sizes in a row
// (a card growing in, the same icon on every row), and decoding is most of the cost of drawing it.
class Decoded {
  public:
    std::vector<Image>* Get(const std::string& file) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (it->first == file) {
                entries_.splice(entries_.begin(), entries_, it);
                return &entries_.front().second;
            }
        return nullptr;
    }
    std::vector<Image>& Put(std::string file, std::vector<Image> levels) {
        bytes_ += Bytes(levels);
        entries_.emplace_front(std::move(file), std::move(levels));
        while (bytes_ > kBudget && entries_.size() > 1) {
            bytes_ -= Bytes(entries_.back().second);
            entries_.pop_back();
        }
        return entries_.front().second;
    }

  private:
    // A picture's halvings add at most a third to it.
    static size_t Bytes(const std::vector<Image>& levels) {
        return levels.empty() ? 0 : levels[0].count() * 4 * 4 / 3;
    }
    static constexpr size_t kBudget = size_t{48} << 20;
    std::list<std::pair<std::string, std::vector<Image>>> entries_;
    size_t bytes_ = 0;
};

uint32_t* PixelRow(void* pixels, int pitch, int y) {
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) +
                                       static_cast<size_t>(y) * pitch);
}

// One tap of a filter: the source index and the weight of the next one, out of 256.
struct Tap {
    int index;
    uint32_t next;
};

std::vector<Tap> Taps(int from, int to) {
    std::vector<Tap> taps(static_cast<size_t>(to));
    const double step = static_cast<double>(from) / to;
    for (int i = 0; i < to; ++i) {
        const double at = std::clamp((i + 0.5) * step - 0.5, 0.0, from - 1.0);
        const int index = std::min(static_cast<int>(at), std::max(0, from - 2));
        taps[static_cast<size_t>(i)] = {index,
                                        static_cast<uint32_t>(std::lround((at - index) * 256))};
    }
    return taps;
}

// Two channels at once: the blend of a and b, b weighted w of 256.
inline uint32_t Mix(uint32_t a, uint32_t b, uint32_t w) {
    const uint32_t lo = ((a & 0x00FF00FFu) * (256 - w) + (b & 0x00FF00FFu) * w) >> 8;
    const uint32_t hi = (((a >> 8) & 0x00FF00FFu) * (256 - w) + ((b >> 8) & 0x00FF00FFu) * w) >> 8;
    return (lo & 0x00FF00FFu) | ((hi & 0x00FF00FFu) << 8);
}

// The whole picture stretched to width x height, bilinear in whole numbers (a full-screen
// background is millions of pixels), the edges clamped; out in straight alpha.
void Resize(const Image& src, int width, int height, void* pixels, int pitch) {
    const std::vector<Tap> xs = Taps(src.w, width), ys = Taps(src.h, height);
    const int lastX = src.w - 1, lastY = src.h - 1;
    for (int y = 0; y < height; ++y) {
        const Tap ty = ys[static_cast<size_t>(y)];
        const uint32_t* r0 = &src.px[static_cast<size_t>(ty.index) * src.w];
        const uint32_t* r1 = &src.px[static_cast<size_t>(std::min(ty.index + 1, lastY)) * src.w];
        uint32_t* row = PixelRow(pixels, pitch, y);
        for (int x = 0; x < width; ++x) {
            const Tap tx = xs[static_cast<size_t>(x)];
            const int x1 = std::min(tx.index + 1, lastX);
            const uint32_t top = Mix(r0[tx.index], r0[x1], tx.next);
            const uint32_t bottom = Mix(r1[tx.index], r1[x1], tx.next);
            row[x] = quorvel::UnpremultiplyPixel(Mix(top, bottom, ty.next));
        }
    }
}

}  // namespace

extern "C" {

int quorvel_vector_size(const char* file, double* width, double* height, char* error,
                        int errorSize) {
    auto it = Sizes().find(UnderAssets(file));
    if (it == Sizes().end()) {
        Say(error, errorSize, "not drawn by the build (no entry in raster-sizes.txt)");
        return 0;
    }
    *width = it->second.w;
    *height = it->second.h;
    return 1;
}

int quorvel_vector_render(const char* file, int width, int height, void* pixels, int pitch,
                          char* error, int errorSize) {
    static Decoded decoded;
    const std::string png = PngFor(file, width, height);
    std::vector<Image>* levels = decoded.Get(png);
    if (!levels) {
        std::vector<Image> fresh(1);
        std::string why;
        if (!Load(png, fresh[0], why)) {
            Say(error, errorSize, "its drawing " + png + " cannot be read: " + why);
            return 0;
        }
        levels = &decoded.Put(png, std::move(fresh));
    }
    const double scale = std::min(static_cast<double>(width) / (*levels)[0].w,
                                  static_cast<double>(height) / (*levels)[0].h);
    Resize(Level(*levels, scale), width, height, pixels, pitch);
    return 1;
}

int quorvel_rounded_rect(int width, int height, double radius, void* pixels, int pitch) {
    if (width <= 0 || height <= 0) return 0;
    const double r = std::clamp<double>(radius, 0, std::min(width, height) / 2.0);
    // Coverage of a pixel by the box, from 4 x 4 samples where a corner's curve crosses it.
    auto inside = [&](double x, double y) {
        const double cx = std::clamp(x, r, width - r), cy = std::clamp(y, r, height - r);
        const double dx = x - cx, dy = y - cy;
        return dx * dx + dy * dy <= r * r;
    };
    for (int y = 0; y < height; ++y) {
        uint32_t* row = PixelRow(pixels, pitch, y);
        for (int x = 0; x < width; ++x) {
            const bool corner = (x < r || x + 1 > width - r) && (y < r || y + 1 > height - r);
            int covered = 16;
            if (corner) {
                covered = 0;
                for (int j = 0; j < 4; ++j)
                    for (int i = 0; i < 4; ++i)
                        covered += inside(x + (i + 0.5) / 4, y + (j + 0.5) / 4);
            }
            const uint32_t a = static_cast<uint32_t>((covered * 255 + 8) / 16);
            row[x] = (a << 24) | 0x00FFFFFFu;
        }
    }
    return 1;
}

int quorvel_paint(void* target, int width, int height, int pitch, const void* source,
                  int sourceWidth, int sourceHeight, int sourcePitch, double x, double y,
                  double radians, int flipX, int flipY, double scaleX, double scaleY) {
    if (scaleX == 0 || scaleY == 0 || sourceWidth <= 0 || sourceHeight <= 0) return 1;
    std::vector<Image> levels(1);
    Image& base = levels[0];
    base.Allocate(sourceWidth, sourceHeight);
    for (int row = 0; row < base.h; ++row) {
        const auto* in = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(source) +
                                                           static_cast<size_t>(row) * sourcePitch);
        std::copy(in, in + base.w, base.px.get() + static_cast<ptrdiff_t>(row) * base.w);
    }
    const double fx = (flipX ? -1 : 1) * scaleX, fy = (flipY ? -1 : 1) * scaleY;
    const Image& src = Level(levels, std::min(std::abs(fx), std::abs(fy)));
    const double kx = static_cast<double>(src.w) / sourceWidth,
                 ky = static_cast<double>(src.h) / sourceHeight;
    const double c = std::cos(radians), s = std::sin(radians);
    // The source's corners on the target bound the pixels to visit.
    double minX = width, minY = height, maxX = 0, maxY = 0;
    for (int corner = 0; corner < 4; ++corner) {
        const double u = ((corner & 1) ? 0.5 : -0.5) * sourceWidth * fx;
        const double v = ((corner & 2) ? 0.5 : -0.5) * sourceHeight * fy;
        const double tx = x + c * u - s * v, ty = y + s * u + c * v;
        minX = std::min(minX, tx);
        maxX = std::max(maxX, tx);
        minY = std::min(minY, ty);
        maxY = std::max(maxY, ty);
    }
    const int x0 = std::max(0, static_cast<int>(std::floor(minX)) - 1);
    const int x1 = std::min(width, static_cast<int>(std::ceil(maxX)) + 1);
    const int y0 = std::max(0, static_cast<int>(std::floor(minY)) - 1);
    const int y1 = std::min(height, static_cast<int>(std::ceil(maxY)) + 1);
    for (int ty = y0; ty < y1; ++ty) {
        uint32_t* row = PixelRow(target, pitch, ty);
        for (int tx = x0; tx < x1; ++tx) {
            // Back through the turn and the scale to the source.
            const double dx = tx + 0.5 - x, dy = ty + 0.5 - y;
            const double u = (c * dx + s * dy) / fx + sourceWidth / 2.0;
            const double v = (-s * dx + c * dy) / fy + sourceHeight / 2.0;
            if (u < -1 || v < -1 || u > sourceWidth + 1 || v > sourceHeight + 1) continue;
            const uint32_t p = Sample(src, u * kx, v * ky);
            const uint32_t a = p >> 24;
            if (a == 0) continue;
            const uint32_t t = row[tx];
            uint32_t out = 0;
            for (int ch = 0; ch < 4; ++ch) {
                const uint32_t sc = (p >> (ch * 8)) & 255, tc = (t >> (ch * 8)) & 255;
                out |= std::min<uint32_t>(255, sc + (tc * (255 - a) + 127) / 255) << (ch * 8);
            }
            row[tx] = out;
        }
    }
    return 1;
}
}
