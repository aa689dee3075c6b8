/*
 * Checks that a catalogue loaded through the cache is the same as one read from the level files,
 * and that the cache never hides a change in them. Each test works on its own copy of the levels
 * and sprites, loads once to fill the cache, alters something and loads again. Results are
 * compared as text that spells out sets, packs, levels and picture parts. Where the cached file
 * itself matters, the tests look it up in the folder the cache uses for this build.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "core/CatalogueCache.h"
#include "platform/CacheFolder.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

// Every field the game reads of a catalogue, written out: two catalogues alike in this are alike.
std::string Describe(const Catalogue& c) {
    // A new field in the catalogue has to be added here too, or a cache that loses it would still
    // pass the comparisons.
    std::ostringstream out;
    // One writer for pack, bonus and daily levels, so all three are compared on the same fields.
    auto level = [&](const LevelContent& l) {
        for (const auto& line : l.puzzleLines) out << line << '|';
        out << l.difficulty << l.category << l.grade << '[';
        for (const auto& trick : l.tricks) out << trick << ',';
        out << "]{";
        for (const PicturePart& p : l.picture)
            out << static_cast<int>(p.kind) << p.value << p.face << p.fontSize << p.color.r
                << p.color.g << p.color.b << p.color.a << p.position.x << p.position.y << p.rotation
                << p.scale.x << p.scale.y << p.rect.x << p.rect.y << static_cast<int>(p.alignment)
                << ';';
        out << "}\n";
    };
    for (const SetContent& set : c.sets) {
        out << static_cast<int>(set.name) << set.file << '\n';
        for (const PackContent& pack : set.packs) {
            out << pack.id << pack.name << static_cast<int>(pack.style) << pack.coinPrice
                << pack.trophyPrice << '\n';
            for (const LevelContent& l : pack.levels) level(l);
        }
        for (const LevelContent& l : set.bonusLevels) level(l);
    }
    out << "daily\n";
    for (const LevelContent& l : c.dailyLevels) level(l);
    return out.str();
}

// The shipped levels and pictures in a scratch folder, with a cache folder beside them.
class CatalogueCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("quorvel-catalogue-cache-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "content");
        fs::create_directories(dir_ / "assets");
        // Without the recursive option only the files directly in the folder are copied; the
        // sprites lie in subfolders and need it.
        fs::copy(fs::path(QUORVEL_SOURCE_DIR) / "content" / "levels", dir_ / "content" / "levels");
        fs::copy(fs::path(QUORVEL_SOURCE_DIR) / "assets" / "sprites", dir_ / "assets" / "sprites",
                 fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(dir_); }

    CatalogueLoadResult Load() {
        return CatalogueCache::Load(content(), (dir_ / "assets").string(), cache());
    }
    std::string content() const { return (dir_ / "content").string(); }
    std::string cache() const { return (dir_ / "cache").string(); }
    // The files the cache keeps its catalogues in.
    std::vector<fs::path> Kept() const {
        std::vector<fs::path> files;
        fs::path folder = CacheFolder::ForThisBuild(cache());
        // Before the first load the cache folder may not exist, and a directory_iterator on it
        // would throw; an empty list is the answer then.
        if (!fs::is_directory(folder)) return files;
        for (const auto& e : fs::directory_iterator(folder))
            if (e.path().filename().string().starts_with("catalogue-")) files.push_back(e.path());
        return files;
    }

    fs::path dir_;
};

TEST_F(CatalogueCacheTest, ASecondStartReadsBackTheCheckedCatalogue) {
    CatalogueLoadResult first = Load();
    ASSERT_TRUE(first.ok()) << first.error;
    // One load keeps one file. Without this check a cache that stored nothing would pass the
    // comparisons below by loading afresh.
    ASSERT_EQ(Kept().size(), 1u);
    CatalogueLoadResult second = Load();
    ASSERT_TRUE(second.ok()) << second.error;
    EXPECT_EQ(Describe(*second.catalogue), Describe(*first.catalogue));
    // The same as the loader makes from the files themselves.
    CatalogueLoadResult direct =
        ContentLoader::LoadCatalogue(content(), (dir_ / "assets").string());
    ASSERT_TRUE(direct.ok());
    EXPECT_EQ(Describe(*second.catalogue), Describe(*direct.catalogue));
}

TEST_F(CatalogueCacheTest, AChangedLevelFileIsReadAndCheckedAgain) {
    ASSERT_TRUE(Load().ok());
    fs::path word = dir_ / "content" / "levels" / "word_puzzles.json";
    std::string text;
    {
        // The block closes the file before it is opened for writing further down.
        std::ifstream in(word);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    size_t at = text.find("\"BIG DEAL\"");
    ASSERT_NE(at, std::string::npos);
    // Ten characters are eight letters and space plus the two quotes. The new text is just as
    // long, so the file keeps its size and the change cannot be noticed by size alone.
    text.replace(at, 10, "\"BIG MEAL\"");
    std::ofstream(word) << text;
    CatalogueLoadResult edited = Load();
    ASSERT_TRUE(edited.ok()) << edited.error;
    EXPECT_EQ(edited.catalogue->set(LevelSetName::WordPuzzles).packs[0].levels[0].puzzleLines,
              std::vector<std::string>{"BIG MEAL"});

    // A broken edit is refused as before, not covered by the cached copy.
    text.replace(text.find("\"BIG MEAL\""), 10, "\"BIG  MEAL\"");
    // The two spaces between the words break the rule of single spaces, while the cache still
    // holds a good catalogue from the load before.
    std::ofstream(word) << text;
    CatalogueLoadResult broken = Load();
    EXPECT_FALSE(broken.ok());
    EXPECT_NE(broken.error.find("word_puzzles.json"), std::string::npos) << broken.error;
}

TEST_F(CatalogueCacheTest, ADamagedCacheFileIsLoadedAfreshAndReplaced) {
    CatalogueLoadResult first = Load();
    ASSERT_TRUE(first.ok());
    ASSERT_EQ(Kept().size(), 1u);
    const fs::path kept = Kept()[0];
    // The size of the whole file, against which each rewritten one is measured.
    const auto size = fs::file_size(kept);
    // The second round needs the first to have worked: it damages the file that the load after the
    // cut wrote back.
    for (auto damage : {0, 1}) {
        if (damage == 0) {
            fs::resize_file(kept, size / 2);  // cut short
        } else {
            std::fstream f(kept, std::ios::in | std::ios::out | std::ios::binary);
            // Writes over a byte a third of the way in, without changing the length, so only a
            // check of the content can find it.
            f.seekp(static_cast<std::streamoff>(size / 3));
            f.put('\x7f');  // one byte changed
        }
        CatalogueLoadResult again = Load();
        ASSERT_TRUE(again.ok()) << again.error;
        EXPECT_EQ(Describe(*again.catalogue), Describe(*first.catalogue));
        // Equal size shows that the damaged file was replaced, not just passed over.
        EXPECT_EQ(fs::file_size(kept), size) << "written again whole";
    }
}

TEST_F(CatalogueCacheTest, APictureGoneSinceIsNamedAsAtAFreshStart) {
    ASSERT_TRUE(Load().ok());
    // A picture the symbol puzzles draw, whichever they draw first.
    std::ifstream set(dir_ / "content" / "levels" / "logo_puzzles.json");
    const std::string text((std::istreambuf_iterator<char>(set)), {});
    std::smatch used;
    // Taking the name from the level file keeps the test working when the puzzles change, as long
    // as one of them draws a logo.
    ASSERT_TRUE(std::regex_search(text, used, std::regex("sprites/logos/[a-z_0-9]+\\.svg")));
    const fs::path logo = dir_ / "assets" / used.str();
    ASSERT_TRUE(fs::exists(logo));
    // The level files stay untouched, so the second load has to notice the missing picture by
    // looking at the assets, not by comparing levels.
    fs::remove(logo);
    CatalogueLoadResult missing = Load();
    EXPECT_FALSE(missing.ok());
    EXPECT_NE(missing.error.find(logo.filename().string()), std::string::npos) << missing.error;
}

TEST_F(CatalogueCacheTest, WithoutACacheFolderNothingIsKept) {
    CatalogueLoadResult loaded =
        CatalogueCache::Load(content(), (dir_ / "assets").string(), std::string());
    ASSERT_TRUE(loaded.ok());
    // This is the path the other tests hand over for the cache, so it would exist if a load fell
    // back to it.
    EXPECT_FALSE(fs::exists(dir_ / "cache"));
}

}  // namespace
}  // namespace quorvel
