#include "platform/sdl/RasterCache.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/CacheFolder.h"
#include "platform/FastHash.h"
#include "platform/Log.h"

namespace quorvel {

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kMagic = 0x43525651;  // "QVRC"
constexpr uint32_t kVersion = 2;
// A folder past this is emptied when the next entry is written (a long run draws many texts).
constexpr uintmax_t kMaxFolderBytes = 256u << 20;
// Other builds' folders are removed once nothing has used them for this long.
constexpr auto kStaleBuild = std::chrono::hours(24);

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    const auto* b = reinterpret_cast<const uint8_t*>(&v);
    out.insert(out.end(), b, b + 4);
}

// Reads the bytes of a file entry in order; any read past the end fails the whole entry.
struct Reader {
    const uint8_t* p;
    const uint8_t* end;
    bool ok = true;
    uint32_t U32() {
        uint32_t v = 0;
        if (end - p < 4) {
            ok = false;
            return 0;
        }
        std::memcpy(&v, p, 4);
        p += 4;
        return v;
    }
    const uint8_t* Take(size_t n) {
        if (static_cast<size_t>(end - p) < n) {
            ok = false;
            return nullptr;
        }
        const uint8_t* at = p;
        p += n;
        return at;
    }
};

}  // namespace

std::string RasterCache::FileHash(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return {};
    std::vector<uint8_t> bytes;
    struct stat st {};
    bool ok = fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode);
    if (ok) {
        bytes.resize(static_cast<size_t>(st.st_size));
        ok = bytes.empty() || std::fread(bytes.data(), bytes.size(), 1, f) == 1;
    }
    std::fclose(f);
    return ok ? HashHex(FastHash(bytes.data(), bytes.size())) : std::string();
}

RasterCache::RasterCache(std::string dir)
    : root_(std::move(dir)), dir_(CacheFolder::ForThisBuild(root_)) {}

std::string RasterCache::PathOf(const std::string& key) const {
    return dir_ + "/" + HashHex(FastHash(key.data(), key.size())) + ".qr";
}

// A file: magic, version, key size, surface count, number count, the key, the numbers, per
// surface (present, width, height, pixel checksum), a checksum of all that; then each present
// surface's pixels, rows packed. Pixels are read straight into their surfaces.
bool RasterCache::Load(const std::string& key, Entry& out) {
    if (!enabled()) return false;
    std::string path = PathOf(key);
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    bool ok = LoadFrom(f, key, out);
    std::fclose(f);
    return ok;
}

bool RasterCache::LoadFrom(FILE* f, const std::string& key, Entry& out) {
    // Damaged, cut short or another key's: as good as missing; the next Store replaces it.
    uint32_t prefix[5];
    if (std::fread(prefix, sizeof prefix, 1, f) != 1 || prefix[0] != kMagic ||
        prefix[1] != kVersion || prefix[2] != key.size() || prefix[3] > 16 || prefix[4] > 64)
        return false;
    const uint32_t surfaces = prefix[3], numbers = prefix[4];
    std::vector<uint8_t> head(sizeof prefix + key.size() + 4 * numbers + 20 * surfaces + 8);
    std::memcpy(head.data(), prefix, sizeof prefix);
    if (std::fread(head.data() + sizeof prefix, head.size() - sizeof prefix, 1, f) != 1)
        return false;
    uint64_t sum;
    std::memcpy(&sum, head.data() + head.size() - 8, 8);
    if (sum != FastHash(head.data(), head.size() - 8)) return false;
    Reader r{head.data() + sizeof prefix, head.data() + head.size() - 8};
    const uint8_t* keyBytes = r.Take(key.size());
    if (!keyBytes || std::memcmp(keyBytes, key.data(), key.size()) != 0) return false;
    Entry entry;
    for (uint32_t i = 0; i < numbers; ++i) entry.numbers.push_back(static_cast<int32_t>(r.U32()));
    struct Shape {
        uint32_t present, w, h;
        uint64_t sum;
    };
    std::vector<Shape> shapes;
    for (uint32_t i = 0; i < surfaces; ++i) {
        Shape shape{r.U32(), r.U32(), r.U32(), 0};
        const uint8_t* bytes = r.Take(8);
        if (!bytes) return false;
        std::memcpy(&shape.sum, bytes, 8);
        shapes.push_back(shape);
    }
    if (!r.ok) return false;
    for (const Shape& shape : shapes) {
        if (!shape.present) {
            entry.surfaces.emplace_back();
            continue;
        }
        if (shape.w == 0 || shape.h == 0 || shape.w > 16384 || shape.h > 16384) return false;
        SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(
            0, static_cast<int>(shape.w), static_cast<int>(shape.h), 32, SDL_PIXELFORMAT_ARGB8888));
        if (!s || s->pitch != static_cast<int>(shape.w * 4)) return false;
        size_t bytes = static_cast<size_t>(shape.w) * shape.h * 4;
        if (std::fread(s->pixels, bytes, 1, f) != 1 || FastHash(s->pixels, bytes) != shape.sum)
            return false;
        entry.surfaces.push_back(std::move(s));
    }
    if (std::fgetc(f) != EOF) return false;  // longer than it says: not ours
    out = std::move(entry);
    return true;
}

bool RasterCache::Prepare() {
    if (prepared_) return !broken_;
    prepared_ = true;
    std::error_code ec;
    fs::create_directories(dir_, ec);
    if (ec || !fs::is_directory(dir_, ec)) {
        broken_ = true;
        Log::Info("Raster cache unavailable: cannot create " + dir_);
        return false;
    }
    // Once a run that writes: other builds' old folders go, and an overgrown one of ours is
    // emptied.
    const auto now = fs::file_time_type::clock::now();
    for (const auto& entry : fs::directory_iterator(root_, ec)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with("build-") || entry.path() == fs::path(dir_)) continue;
        auto time = fs::last_write_time(entry.path(), ec);
        if (!ec && now - time > kStaleBuild) fs::remove_all(entry.path(), ec);
    }
    uintmax_t bytes = 0;
    for (const auto& entry : fs::directory_iterator(dir_, ec))
        if (entry.is_regular_file(ec)) bytes += entry.file_size(ec);
    if (bytes > kMaxFolderBytes)
        for (const auto& entry : fs::directory_iterator(dir_, ec)) fs::remove(entry.path(), ec);
    return true;
}

void RasterCache::Store(const std::string& key, const std::vector<const SDL_Surface*>& surfaces,
                        const std::vector<int32_t>& numbers) {
    if (!enabled()) return;
    for (const SDL_Surface* s : surfaces)
        if (s && (s->format->format != SDL_PIXELFORMAT_ARGB8888 || s->pitch != s->w * 4))
            return;  // only the engine's own packed format is kept
    if (!Prepare()) return;
    std::vector<uint8_t> bytes;
    Put32(bytes, kMagic);
    Put32(bytes, kVersion);
    Put32(bytes, static_cast<uint32_t>(key.size()));
    Put32(bytes, static_cast<uint32_t>(surfaces.size()));
    Put32(bytes, static_cast<uint32_t>(numbers.size()));
    bytes.insert(bytes.end(), key.begin(), key.end());
    for (int32_t n : numbers) Put32(bytes, static_cast<uint32_t>(n));
    for (const SDL_Surface* s : surfaces) {
        Put32(bytes, s ? 1 : 0);
        Put32(bytes, s ? static_cast<uint32_t>(s->w) : 0);
        Put32(bytes, s ? static_cast<uint32_t>(s->h) : 0);
        uint64_t sum = s ? FastHash(s->pixels, static_cast<size_t>(s->w) * s->h * 4) : 0;
        const auto* b = reinterpret_cast<const uint8_t*>(&sum);
        bytes.insert(bytes.end(), b, b + 8);
    }
    uint64_t sum = FastHash(bytes.data(), bytes.size());
    const auto* b = reinterpret_cast<const uint8_t*>(&sum);
    bytes.insert(bytes.end(), b, b + 8);

    // Written aside and renamed into place, so a reader never sees half a file.
    std::string path = PathOf(key);
    std::string temporary = path + "." + std::to_string(::getpid()) + ".tmp";
    FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f) return;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    for (const SDL_Surface* s : surfaces)
        if (s && ok) ok = std::fwrite(s->pixels, static_cast<size_t>(s->w) * s->h * 4, 1, f) == 1;
    ok = std::fclose(f) == 0 && ok;
    if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0) std::remove(temporary.c_str());
}

}  // namespace quorvel
