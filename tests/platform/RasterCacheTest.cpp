/*
 * Checks an on-disk cache that keeps surfaces and numbers under a string key, in a folder
 * belonging to the running build. The fixture provides a temporary root path, and tests store
 * entries through one cache object, then load them back, sometimes after damaging the file
 * directly. A file that fails its checks has to read as missing, so that the caller can simply
 * store the entry again.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/CacheFolder.h"
#include "platform/sdl/RasterCache.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

// Fills the surface with a repeatable pattern. The multiplier is odd, so with 32-bit wraparound no
// two pixels of a surface are equal, and a shifted or swapped pixel shows up in SamePixels.
SurfacePtr Pattern(int w, int h, uint32_t seed) {
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    auto* p = static_cast<uint32_t*>(s->pixels);
    for (int i = 0; i < w * h; ++i) p[i] = (seed + static_cast<uint32_t>(i) * 2654435761u);
    return s;
}

// Compares the pixels as one block, which relies on 4 bytes a pixel and rows without padding, as
// Pattern makes them. A null on either side counts as different.
bool SamePixels(const SDL_Surface* a, const SDL_Surface* b) {
    return a && b && a->w == b->w && a->h == b->h &&
           std::memcmp(a->pixels, b->pixels, static_cast<size_t>(a->w) * a->h * 4) == 0;
}

class RasterCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("quorvel-raster-cache-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier process with the same id may have left. The root is not created
        // here, which the test without a folder relies on.
        fs::remove_all(root_);
    }
    void TearDown() override { fs::remove_all(root_); }
    // The one entry file of the cache.
    fs::path OnlyFile() const {
        // With several entries the last one listed would win, so a caller must have stored exactly
        // one. An empty folder gives an empty path.
        fs::path found;
        for (const auto& e : fs::directory_iterator(CacheFolder::ForThisBuild(root_.string())))
            found = e.path();
        return found;
    }
    fs::path root_;
};

TEST_F(RasterCacheTest, KeepsSurfacesAndNumbersUnderTheirKey) {
    RasterCache cache(root_.string());
    SurfacePtr text = Pattern(37, 11, 1);
    // The null surface must keep its place in the list, so that the caller can tell by index which
    // surface is absent.
    cache.Store("label\x1fHELLO", {text.get(), nullptr}, {37, -11});
    // Another run of the same build finds it.
    RasterCache later(root_.string());
    RasterCache::Entry entry;
    ASSERT_TRUE(later.Load("label\x1fHELLO", entry));
    ASSERT_EQ(entry.surfaces.size(), 2u);
    EXPECT_TRUE(SamePixels(entry.surfaces[0].get(), text.get()));
    EXPECT_EQ(entry.surfaces[1], nullptr);
    EXPECT_EQ(entry.numbers, (std::vector<int32_t>{37, -11}));
    EXPECT_FALSE(later.Load("label\x1fHELLO!", entry));
}

TEST_F(RasterCacheTest, ADamagedOrShortFileReadsAsMissingUntilWrittenAgain) {
    RasterCache cache(root_.string());
    SurfacePtr art = Pattern(64, 64, 7);
    // The literal is split because a hex escape takes in every hex digit after it: written
    // together, \x1f64 would be read as a single escape.
    const std::string key =
        "svg\x1f"
        "64x64\x1f"
        "0123456789abcdef";
    cache.Store(key, {art.get()});
    const fs::path file = OnlyFile();
    const auto size = fs::file_size(file);
    RasterCache::Entry entry;
    struct Damage {
        const char* what;
        void (*apply)(const fs::path&, uintmax_t);
    } damages[] = {
        {"a pixel changed",
         [](const fs::path& f, uintmax_t n) {
             // Opening for both reading and writing keeps the existing content, so just one byte
             // changes and the length stays the same.
             std::fstream s(f, std::ios::in | std::ios::out | std::ios::binary);
             s.seekp(static_cast<std::streamoff>(n - 100));
             s.put('\x55');
         }},
        {"the key changed",
         [](const fs::path& f, uintmax_t) {
             std::fstream s(f, std::ios::in | std::ios::out | std::ios::binary);
             s.seekp(22);
             s.put('Z');
         }},
        {"cut short", [](const fs::path& f, uintmax_t n) { fs::resize_file(f, n - 1); }},
        {"longer than written", [](const fs::path& f, uintmax_t n) { fs::resize_file(f, n + 4); }},
        {"empty", [](const fs::path& f, uintmax_t) { fs::resize_file(f, 0); }},
    };
    for (const Damage& d : damages) {
        // Storing again repairs the damage of the previous round, and the Load after it proves the
        // entry good, so the later failure can come only from this round's damage.
        cache.Store(key, {art.get()});
        ASSERT_TRUE(cache.Load(key, entry)) << d.what;
        d.apply(file, size);
        EXPECT_FALSE(cache.Load(key, entry)) << d.what;
    }
    cache.Store(key, {art.get()});
    ASSERT_TRUE(cache.Load(key, entry));
    EXPECT_TRUE(SamePixels(entry.surfaces[0].get(), art.get()));
}

TEST_F(RasterCacheTest, OnlyTheEnginesPackedFormatIsKept) {
    RasterCache cache(root_.string());
    // This format also has 32 bits a pixel, so size alone cannot tell it from the accepted one.
    SurfacePtr rgba(SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA8888));
    cache.Store("other format", {rgba.get()});
    RasterCache::Entry entry;
    EXPECT_FALSE(cache.Load("other format", entry));
}

TEST_F(RasterCacheTest, WithoutAFolderItKeepsNothing) {
    RasterCache none("");
    EXPECT_FALSE(none.enabled());
    SurfacePtr art = Pattern(4, 4, 1);
    none.Store("k", {art.get()});
    RasterCache::Entry entry;
    EXPECT_FALSE(none.Load("k", entry));
    EXPECT_FALSE(fs::exists(root_));
}

TEST_F(RasterCacheTest, OtherBuildsFoldersGoOnceStale) {
    fs::create_directories(root_ / "build-old");
    fs::create_directories(root_ / "build-recent");
    // Setting the time back 48 hours makes the folder stale, while build-recent keeps the time of
    // its creation a moment ago.
    fs::last_write_time(root_ / "build-old",
                        fs::file_time_type::clock::now() - std::chrono::hours(48));
    fs::create_directories(root_ / "not-a-build");
    // Just as old as build-old, so only its name, without the build- prefix, can spare it.
    fs::last_write_time(root_ / "not-a-build",
                        fs::file_time_type::clock::now() - std::chrono::hours(48));
    RasterCache cache(root_.string());
    SurfacePtr art = Pattern(4, 4, 1);
    cache.Store("k", {art.get()});
    EXPECT_FALSE(fs::exists(root_ / "build-old"));
    EXPECT_TRUE(fs::exists(root_ / "build-recent")) << "another build may still be running";
    EXPECT_TRUE(fs::exists(root_ / "not-a-build")) << "only build folders are the cache's";
}

}  // namespace
}  // namespace quorvel
