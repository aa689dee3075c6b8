#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "core/ContentLoader.h"
#include "platform/Utf8.h"
#include "platform/sdl/VectorRasterizer.h"

namespace quorvel {
namespace {

constexpr const char* kEmojiFont = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";

class ShippedContent : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        result_ = new CatalogueLoadResult(ContentLoader::LoadCatalogue(
            QUORVEL_SOURCE_DIR "/content", QUORVEL_SOURCE_DIR "/assets"));
    }
    static void TearDownTestSuite() {
        delete result_;
        result_ = nullptr;
    }
    static const Catalogue& catalogue() { return *result_->catalogue; }

    template <class F>
    static void ForEachLevel(F f) {
        for (const SetContent& set : catalogue().sets) {
            for (const PackContent& pack : set.packs)
                for (const LevelContent& level : pack.levels) f(set, level);
            for (const LevelContent& level : set.bonusLevels) f(set, level);
        }
    }

    static CatalogueLoadResult* result_;
};
CatalogueLoadResult* ShippedContent::result_ = nullptr;

TEST_F(ShippedContent, LoadsWithoutAFault) {
    ASSERT_TRUE(result_->ok()) << result_->error;
    ASSERT_EQ(catalogue().sets.size(), 6u);
}

TEST_F(ShippedContent, HasTheCataloguePlayersStartWith) {
    ASSERT_TRUE(result_->ok()) << result_->error;
    const SetContent& word = catalogue().set(LevelSetName::WordPuzzles);
    // Twelve packs of nine or more before the coming soon pack, each with its bonus level.
    ASSERT_GE(word.packs.size(), 13u);
    const size_t packs = word.packs.size() - 1;
    EXPECT_EQ(word.bonusLevels.size(), packs);
    EXPECT_EQ(word.packs[0].coinPrice, 0);
    EXPECT_EQ(word.packs[0].trophyPrice, 0);
    // The first level is typed with a guided key: one short line. The two after it teach the
    // game too, so they stay one short, ordinary line as well.
    for (int l = 0; l < 3; ++l) {
        const LevelContent& level = word.packs[0].levels[l];
        ASSERT_EQ(level.puzzleLines.size(), 1u) << l;
        EXPECT_LE(level.puzzleLines[0].size(), l == 0 ? 10u : 12u) << level.puzzleLines[0];
        EXPECT_EQ(level.difficulty, 0) << level.puzzleLines[0];
    }
    // A player who never pays opens every pack by playing: a pack asks no more trophies than
    // the packs before it pay at one star (100 a level), and no more coins, added to the packs
    // bought before it, than their levels pay (10 a level, 20 a hard one). A coin pack asks
    // only the trophies of the pack before it, which are already earned, so the level select
    // shows one lock at a time.
    int trophiesEarned = 0, coinsEarned = 0, coinsSpent = 0, hard = 0, levels = 0;
    for (size_t p = 0; p < packs; ++p) {
        const PackContent& pack = word.packs[p];
        SCOPED_TRACE(pack.id);
        EXPECT_LE(pack.trophyPrice, trophiesEarned);
        if (p > 0) {
            EXPECT_GE(pack.trophyPrice, word.packs[p - 1].trophyPrice);
            if (pack.coinPrice > 0) {
                EXPECT_EQ(pack.trophyPrice, word.packs[p - 1].trophyPrice);
            }
        }
        coinsSpent += pack.coinPrice;
        EXPECT_LE(coinsSpent, coinsEarned);
        for (const LevelContent& level : pack.levels) {
            trophiesEarned += 100;
            coinsEarned += level.difficulty == 0 ? 10 : 20;
            hard += level.difficulty != 0;
            ++levels;
            if (p == 0) {
                EXPECT_EQ(level.difficulty, 0) << level.puzzleLines[0];
            }
        }
    }
    // Mostly ordinary levels; the hard ones come in later packs.
    EXPECT_LE(hard * 3, levels);

    // One daily puzzle for each day of the year.
    EXPECT_EQ(catalogue().dailyLevels.size(), 365u);
}

// The other four sets: how many packs each ships besides the coming-soon one, a bonus level for
// every pack, and locks a player can open without paying: one currency per pack (the level
// select shows one lock at a time), each pack asking more than the one before.
TEST_F(ShippedContent, SideSetsGrowInPacksAPlayerCanOpen) {
    ASSERT_TRUE(result_->ok()) << result_->error;
    struct Shape {
        LevelSetName name;
        size_t minPacks, maxPacks;
        bool coins;  // locked with coins, else with trophies
    };
    const Shape shapes[] = {
        {LevelSetName::ChristmasWordPuzzles, 3, 3, true},
        {LevelSetName::HardWordPuzzles, 5, 99, false},
        {LevelSetName::EmojiPuzzles, 5, 99, false},
        {LevelSetName::LogoPuzzles, 5, 99, true},
    };
    for (const Shape& shape : shapes) {
        const SetContent& set = catalogue().set(shape.name);
        SCOPED_TRACE(LevelSetNameString(shape.name));
        ASSERT_GE(set.packs.size(), shape.minPacks + 1);
        const size_t packs = set.packs.size() - 1;
        EXPECT_LE(packs, shape.maxPacks);
        EXPECT_EQ(set.bonusLevels.size(), packs);
        int previous = 0;
        for (size_t p = 0; p < packs; ++p) {
            const PackContent& pack = set.packs[p];
            SCOPED_TRACE(pack.id);
            EXPECT_EQ(shape.coins ? pack.trophyPrice : pack.coinPrice, 0);
            int price = shape.coins ? pack.coinPrice : pack.trophyPrice;
            EXPECT_GT(price, previous);
            previous = price;
        }
    }
    const SetContent& christmas = catalogue().set(LevelSetName::ChristmasWordPuzzles);
    for (size_t p = 0; p < 3 && p < christmas.packs.size(); ++p)
        EXPECT_EQ(christmas.packs[p].id, "christmas_word_puzzles_" + std::to_string(p + 1));
    // The hard set holds only hard levels.
    for (const PackContent& pack : catalogue().set(LevelSetName::HardWordPuzzles).packs) {
        if (&pack == &catalogue().set(LevelSetName::HardWordPuzzles).packs.back()) break;
        for (const LevelContent& level : pack.levels)
            EXPECT_TRUE(level.difficulty == 1 || level.difficulty == 2) << level.puzzleLines[0];
    }
}

TEST_F(ShippedContent, EveryEmojiIsInTheColourEmojiFont) {
    ASSERT_TRUE(result_->ok()) << result_->error;
    if (!std::filesystem::exists(kEmojiFont)) GTEST_SKIP() << "no colour emoji font installed";
    ASSERT_EQ(TTF_Init(), 0);
    TTF_Font* font = TTF_OpenFont(kEmojiFont, 109);
    ASSERT_NE(font, nullptr) << TTF_GetError();
    int checked = 0;
    ForEachLevel([&](const SetContent& set, const LevelContent& level) {
        for (const PicturePart& part : level.picture) {
            if (part.kind != PicturePartKind::Emoji) continue;
            for (char32_t cp : Utf8::CodePoints(part.value)) {
                if (cp < 0x80 || cp == 0x200D || cp == 0xFE0F) continue;  // joiners, keycap digits
                EXPECT_TRUE(TTF_GlyphIsProvided32(font, cp))
                    << set.file << ": " << level.puzzleLines[0] << ": U+" << std::hex
                    << static_cast<unsigned>(cp);
                ++checked;
            }
        }
    });
    EXPECT_GT(checked, 0);
    TTF_CloseFont(font);
    TTF_Quit();
}

TEST_F(ShippedContent, EveryVectorImageIsReadableSvg) {
    ASSERT_TRUE(result_->ok()) << result_->error;
    VectorRasterizer rasterizer;
    std::set<std::string> seen;
    ForEachLevel([&](const SetContent& set, const LevelContent& level) {
        for (const PicturePart& part : level.picture) {
            if (part.kind != PicturePartKind::Image || !part.value.ends_with(".svg")) continue;
            if (!seen.insert(part.value).second) continue;
            Vec2 size;
            EXPECT_TRUE(rasterizer.IntrinsicSize(QUORVEL_SOURCE_DIR "/assets/" + part.value, size))
                << set.file << ": " << part.value;
            EXPECT_GT(size.x, 0) << part.value;
        }
    });
    EXPECT_GE(seen.size(), 10u);
}

}  // namespace
}  // namespace quorvel
