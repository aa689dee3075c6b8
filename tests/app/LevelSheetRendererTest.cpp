#include <gtest/gtest.h>

#include <functional>

#include "app/LevelSheetRenderer.h"
#include "platform/Log.h"

namespace quorvel {
namespace {

struct Box {
    int count = 0, left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};

SDL_Color At(SDL_Surface* s, int x, int y) {
    auto* row =
        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
    SDL_Color c{};
    SDL_GetRGBA(row[x], s->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

Box Find(SDL_Surface* s, const std::function<bool(SDL_Color)>& is) {
    Box b;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            if (is(At(s, x, y))) {
                ++b.count;
                b.left = std::min(b.left, x);
                b.right = std::max(b.right, x);
                b.top = std::min(b.top, y);
                b.bottom = std::max(b.bottom, y);
            }
    return b;
}

bool Red(SDL_Color c) {
    return c.r > 200 && c.g < 60 && c.b < 60;
}
bool Navy(SDL_Color c) {
    return c.r < 70 && c.g < 80 && c.b > 70 && c.b < 110;
}

class LevelSheetRendererTest : public ::testing::Test {
  protected:
    void SetUp() override { Log::SetQuiet(true); }
    void TearDown() override { Log::SetQuiet(false); }

    static LevelContent RedWord(Vec2 position) {
        LevelContent level;
        level.puzzleLines = {"SEEING RED"};
        level.category = "idiom";
        PicturePart part;
        part.value = "SEEING";
        part.fontSize = 120;
        part.color = Color::Rgb255(230, 20, 20);
        part.position = position;
        part.rect = {600, 160};
        level.picture.push_back(part);
        return level;
    }

    LevelSheetRenderer renderer_{QUORVEL_SOURCE_DIR "/content", QUORVEL_SOURCE_DIR "/assets", 0.5f};
};

TEST_F(LevelSheetRendererTest, DrawsTheLevelOnItsCardWithTheCaptionBelow) {
    ASSERT_EQ(renderer_.error(), "");
    SurfacePtr left = renderer_.RenderLevel(RedWord({-250, 0}), "1  ANSWER");
    SurfacePtr right = renderer_.RenderLevel(RedWord({250, 0}), "2  ANSWER");
    ASSERT_TRUE(left && right);
    // The card (1000 x 800) with room around it for the category above and the caption below.
    EXPECT_EQ(left->w, 540);
    EXPECT_EQ(left->h, 515);

    Box l = Find(left.get(), Red), r = Find(right.get(), Red);
    ASSERT_GT(l.count, 100);
    ASSERT_GT(r.count, 100);
    // Canvas units at half scale: 500 units apart is 250 pixels, and the word stays centred
    // vertically on the card, which spans rows 50 to 450.
    EXPECT_NEAR((r.left + r.right) / 2.0 - (l.left + l.right) / 2.0, 250, 4);
    EXPECT_NEAR((l.top + l.bottom) / 2.0, 250, 6);
    // A second level replaced the first: one red word only.
    EXPECT_NEAR(r.count, l.count, l.count / 10);

    // The caption is drawn under the card; the category line above it.
    Box caption = Find(left.get(), Navy);
    EXPECT_GT(caption.count, 20);
    EXPECT_GT(caption.top, 450);
}

// Runs of pure white pixels along row y, below the card: one per answer slot.
int WhiteRuns(SDL_Surface* s, int y) {
    int runs = 0;
    bool inRun = false;
    for (int x = 0; x < s->w; ++x) {
        SDL_Color c = At(s, x, y);
        bool white = c.r == 255 && c.g == 255 && c.b == 255;
        runs += white && !inRun;
        inRun = white;
    }
    return runs;
}

TEST_F(LevelSheetRendererTest, ABlindCellShowsTheSlotsAndWordLengthsButNoAnswer) {
    LevelContent level = RedWord({0, 0});
    level.puzzleLines = {"RED-HANDED", "AT LAST"};
    SurfacePtr blind = renderer_.RenderBlindLevel(level, "W001");
    SurfacePtr seen = renderer_.RenderLevel(level, LevelSheetRenderer::Caption("1", level));
    ASSERT_TRUE(blind && seen);
    // The same card, with two rows of slots and the label under it instead of the caption.
    EXPECT_EQ(blind->w, seen->w);
    EXPECT_GT(blind->h, seen->h + 80);
    Box card = Find(blind.get(), Red);
    EXPECT_NEAR((card.top + card.bottom) / 2.0, 250, 6);
    // Slots are 82 units tall and 96 apart at half scale: rows near 450 + 15 + 20 and 48 below.
    EXPECT_EQ(WhiteRuns(blind.get(), 486), 9);  // the hyphen is drawn, not typed
    EXPECT_EQ(WhiteRuns(blind.get(), 534), 6);
}

TEST(LevelSheetRendererText, WordLengthsFollowTheSlots) {
    struct Case {
        std::vector<std::string> lines;
        const char* lengths;
    };
    const Case cases[] = {
        {{"BIG DEAL"}, "3 4"},
        {{"HEAD OVER", "HEELS"}, "4 4 / 5"},
        {{"RED-HANDED"}, "3-6"},
        {{"WHAT'S UP"}, "5 2"},
        {{"A PICTURE IS", "WORTH A", "1000 WORDS"}, "1 7 2 / 5 1 / 5"},
        {{"ROCK & ROLL"}, "4 4"},
    };
    for (const Case& c : cases) {
        LevelContent level;
        level.puzzleLines = c.lines;
        EXPECT_EQ(LevelSheetRenderer::WordLengths(level), c.lengths) << c.lines[0];
    }
}

TEST_F(LevelSheetRendererTest, LaysCellsOutInRowsUnderTheTitle) {
    std::vector<SurfacePtr> cells;
    for (int i = 0; i < 5; ++i) cells.push_back(renderer_.RenderLevel(RedWord({0, 0}), "x"));
    SurfacePtr sheet = renderer_.Sheet(cells, 3, "A TITLE");
    ASSERT_TRUE(sheet);
    // Three columns and two rows of 540 x 515 cells, 12 pixels apart, under a 75 pixel title.
    EXPECT_EQ(sheet->w, 3 * 540 + 4 * 12);
    EXPECT_EQ(sheet->h, 75 + 2 * 515 + 3 * 12);
    Box red = Find(sheet.get(), Red);
    EXPECT_GT(red.count, 5 * 100);
    EXPECT_GT(red.top, 75);
}

TEST_F(LevelSheetRendererTest, DrawsASpriteOnALightAndADarkTile) {
    SurfacePtr cell = renderer_.RenderSprite("sprites/ui/coin.svg");
    ASSERT_TRUE(cell);
    Box gold = Find(cell.get(),
                    [](SDL_Color c) { return c.r > 230 && c.g > 170 && c.g < 215 && c.b < 90; });
    ASSERT_GT(gold.count, 100);
    // The coin shows twice, left and right of the middle.
    EXPECT_LT(gold.left, cell->w / 2 - 10);
    EXPECT_GT(gold.right, cell->w / 2 + 10);
}

}  // namespace
}  // namespace quorvel
