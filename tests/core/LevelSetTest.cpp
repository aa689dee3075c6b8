/*
 * Builds level sets from packs of chosen sizes, imports them and checks the progress, stars,
 * trophies and current pack they report. The fixture puts an in-memory store into the global
 * Platform, so values saved through SaveManager under literal keys are what the sets read back.
 * ImportLevels has to run before levelNum and levelObjects mean anything: it flattens the packs
 * and restores the saved level. Later calls build star and bonus keys from the set's own key,
 * which is why the tests spell those keys out.
 */
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "core/Constants.h"
#include "core/LevelData.h"
#include "core/LevelPack.h"
#include "core/LevelSet.h"
#include "core/LevelSetName.h"
#include "core/SaveManager.h"
#include "platform/KeyValueStore.h"
#include "platform/Platform.h"

namespace quorvel {
namespace {

// Owns everything a set under test points to. Packs hold plain pointers to levels, so a set must
// not outlive the fixture.
class LevelSetTest : public ::testing::Test {
  protected:
    // The copy of Platform is taken before the store is replaced, so TearDown can put the earlier
    // state back.
    void SetUp() override {
        saved_ = Platform::Get();
        store_ = KeyValueStore::InMemory();
        Platform::Get().store = store_.get();
    }
    // Runs before the fixture's members are destroyed, so the global never keeps a pointer to a
    // dead store.
    void TearDown() override { Platform::Get() = saved_; }

    // A level record as the catalogue builds it.
    const LevelData* MakeLevel(int difficulty) {
        // Growing a deque at its end leaves existing elements where they are, so pointers handed
        // out earlier stay valid. A vector could move them.
        LevelData& level = levels_.emplace_back();
        level.difficulty = difficulty;
        // Counts on across every set made in the same test, so a second set's ordinals do not
        // start at 0 again.
        level.ordinal = made_++;
        return &level;
    }

    // packSizes {9, 9, 1}: two real packs and the coming-soon pack; difficulties by level number.
    LevelSet MakeSet(LevelSetName name, std::vector<int> packSizes,
                     std::vector<int> difficulties = {}) {
        // Only the name and packs are filled in. The progress key, level list and level number are
        // left for ImportLevels.
        LevelSet set;
        set.levelSetName = name;
        int number = 0;
        for (size_t p = 0; p < packSizes.size(); ++p) {
            LevelPack pack;
            pack.levelPackId = "pack_" + std::to_string(p);
            // The number runs on across packs, so difficulties[0] belongs to level 1, and with
            // sizes {9, 1} difficulties[9] lands on the second pack's only level. Levels past the
            // end of the list get 0.
            for (int i = 0; i < packSizes[p]; ++i, ++number) {
                int d = number < static_cast<int>(difficulties.size()) ? difficulties[number] : 0;
                pack.levels.push_back(MakeLevel(d));
            }
            set.levelPacks.push_back(pack);
        }
        return set;
    }

    Platform saved_;
    std::unique_ptr<KeyValueStore> store_;
    // Must stay a container that does not relocate its elements on growth, because packs keep
    // their addresses.
    std::deque<LevelData> levels_;
    int made_ = 0;
};

TEST_F(LevelSetTest, NamesKeysAndTitles) {
    struct Case {
        LevelSetName name;
        const char* key;
        const char* title;
        const char* member;
    };
    // The last two rows are values outside the enum's names, one above and one below. They must
    // yield empty strings rather than index past a table.
    const Case cases[] = {
        {LevelSetName::WordPuzzles, "level", "WORD QUIZ", "WordPuzzles"},
        {LevelSetName::ChristmasWordPuzzles, "christmas_level", "XMAS QUIZ!",
         "ChristmasWordPuzzles"},
        {LevelSetName::HardWordPuzzles, "hard_level", "INSANE WORD QUIZ", "HardWordPuzzles"},
        {LevelSetName::EmojiPuzzles, "emoji_level", "EMOJI QUIZ", "EmojiPuzzles"},
        {LevelSetName::LogoPuzzles, "logo_level", "LOGO QUIZ", "LogoPuzzles"},
        {LevelSetName::DailyPuzzles, "", "DAILY PUZZLES", "DailyPuzzles"},
        {static_cast<LevelSetName>(6), "", "", ""},
        {static_cast<LevelSetName>(-1), "", "", ""},
    };
    for (const Case& c : cases) {
        LevelSet set;
        set.levelSetName = c.name;
        EXPECT_EQ(set.GetLevelProgressKey(), c.key);
        EXPECT_EQ(set.GetLevelSetTitle(), c.title);
        EXPECT_EQ(LevelSetNameString(c.name), c.member);
        // Rows without a member name skip the way back, since there is no name to parse.
        if (*c.member) {
            EXPECT_EQ(LevelSetNameFromString(c.member), c.name);
        }
    }
    // Parsing is case-sensitive, so a lower-case first letter gives no value.
    EXPECT_FALSE(LevelSetNameFromString("wordPuzzles").has_value());
}

TEST_F(LevelSetTest, ImportFlattensPacksAndRestoresProgress) {
    struct Case {
        bool stored;
        int saved;
        int expected;
    };
    // 19 level objects: 18 playable and the coming-soon placeholder.
    const Case cases[] = {{false, 0, 1},  {true, 0, 1},   {true, 1, 1},
                          {true, -5, 1},  {true, 2, 2},   {true, 18, 18},
                          {true, 19, 19}, {true, 20, 19}, {true, 1000000, 19}};
    // The restored level is held within 1 to 19: a stored -5 becomes 1, and 20 or 1000000 becomes
    // 19. The placeholder's number, 19, is itself allowed, which is where a player stands after
    // finishing all 18 real levels.
    for (const Case& c : cases) {
        // Removes the previous row's value, so a row that stores nothing really runs without a
        // key.
        store_->DeleteAll();
        if (c.stored) SaveManager::SaveInt("hard_level", c.saved);
        LevelSet set = MakeSet(LevelSetName::HardWordPuzzles, {9, 9, 1});
        set.ImportLevels();
        EXPECT_EQ(set.levelProgressKey, "hard_level");
        ASSERT_EQ(set.levelObjects.size(), 19u);
        // Packs are joined in order. The first fills indexes 0 to 8, so index 9 opens the second
        // pack and index 18 the third.
        EXPECT_EQ(set.levelObjects[9], set.levelPacks[1].levels[0]);
        EXPECT_EQ(set.levelObjects[18], set.levelPacks[2].levels[0]);
        EXPECT_EQ(set.levelNum, c.expected) << "stored " << c.saved;
    }
}

TEST_F(LevelSetTest, ImportIsRepeatableAndAnEmptySetStaysAtLevelOne) {
    LevelSet set = MakeSet(LevelSetName::WordPuzzles, {9, 1});
    set.ImportLevels();
    // A second import must rebuild the list, not append to it, or there would be 20 entries.
    set.ImportLevels();
    EXPECT_EQ(set.levelObjects.size(), 10u);

    // Saved progress of 4 has no level to refer to in a set without packs, so the level number
    // stays 1 and the current pack is null.
    SaveManager::SaveInt("emoji_level", 4);
    LevelSet empty;
    empty.levelSetName = LevelSetName::EmojiPuzzles;
    empty.ImportLevels();
    EXPECT_EQ(empty.levelNum, 1);
    EXPECT_EQ(empty.GetCurLevelPack(), nullptr);
    EXPECT_EQ(empty.GetTrophyTotal(), 0);
}

TEST_F(LevelSetTest, FreshInstallHasNoProgress) {
    // Goes through the sets by number, so the enum values have to run from 0 without gaps.
    for (int i = 0; i < kNumLevelSetNames; ++i) {
        LevelSet set = MakeSet(static_cast<LevelSetName>(i), {9, 1});
        set.ImportLevels();
        EXPECT_EQ(set.levelNum, 1);
        EXPECT_EQ(set.GetNumStarsForLevel(1), 0);
        EXPECT_EQ(set.GetNumBonusLevelsCompleted(), 0);
        EXPECT_EQ(set.GetTrophyTotal(), 0);
    }
}

TEST_F(LevelSetTest, CompletingALevelStoresStarsThenProgress) {
    LevelSet set = MakeSet(LevelSetName::ChristmasWordPuzzles, {9, 1});
    set.ImportLevels();
    // The stars go under the level number held before the step up. The first call writes 2 stars
    // for level 1 and moves to 2, the second writes 3 for level 2 and moves to 3.
    set.CompleteCurrentLevel(2);
    set.CompleteCurrentLevel(3);
    EXPECT_EQ(set.levelNum, 3);
    EXPECT_EQ(SaveManager::LoadInt("christmas_level"), 3);
    EXPECT_EQ(SaveManager::LoadInt("christmas_level_1_stars"), 2);
    EXPECT_EQ(SaveManager::LoadInt("christmas_level_2_stars"), 3);
    EXPECT_EQ(set.GetNumStarsForLevel(2), 3);
    EXPECT_EQ(set.GetNumStarsForLevel(3), 0);

    // A restart picks the progress up again.
    LevelSet again = MakeSet(LevelSetName::ChristmasWordPuzzles, {9, 1});
    again.ImportLevels();
    EXPECT_EQ(again.levelNum, 3);
}

TEST_F(LevelSetTest, CurrentPackFollowsTheLevelNumber) {
    LevelSet set = MakeSet(LevelSetName::WordPuzzles, {9, 9, 1});
    set.ImportLevels();
    struct Case {
        int levelNum;
        int pack;
    };
    // The results fit a fixed nine levels per pack, not the real pack sizes: 19 to 27 all give the
    // third pack although it holds one level. Level 28 would need a fourth pack, so it falls back
    // to the first, as do numbers below 1.
    const Case cases[] = {{1, 0},  {9, 0},  {10, 1},  {18, 1}, {19, 2},
                          {27, 2}, {28, 0}, {500, 0}, {0, 0},  {-3, 0}};
    for (const Case& c : cases) {
        // Written directly, past the limits ImportLevels applies, so that numbers outside the set
        // can be tried.
        set.levelNum = c.levelNum;
        ASSERT_NE(set.GetCurLevelPack(), nullptr);
        // Compares addresses: the result points into the set's own levelPacks, so changing that
        // vector can invalidate it.
        EXPECT_EQ(set.GetCurLevelPack(), &set.levelPacks[c.pack]) << "levelNum " << c.levelNum;
    }
}

TEST_F(LevelSetTest, DifficultLevelsAreTheHardOnesInsideTheSet) {
    // Level numbers 1..10: difficulties 0, 1, 2, 3, 4, 0, 0, 0, 0 and the placeholder (2).
    LevelSet set = MakeSet(LevelSetName::HardWordPuzzles, {9, 1}, {0, 1, 2, 3, 4, 0, 0, 0, 0, 2});
    set.ImportLevels();
    // Level n reads the nth difficulty in the list. Levels 2 and 3 have difficulties 1 and 2 and
    // count as difficult, while 0, 3 and 4 do not.
    EXPECT_FALSE(set.GetLevelIsDifficult(0));
    EXPECT_FALSE(set.GetLevelIsDifficult(-1));
    EXPECT_FALSE(set.GetLevelIsDifficult(1));
    EXPECT_TRUE(set.GetLevelIsDifficult(2));
    EXPECT_TRUE(set.GetLevelIsDifficult(3));
    EXPECT_FALSE(set.GetLevelIsDifficult(4));
    EXPECT_FALSE(set.GetLevelIsDifficult(5));
    // The last level object is never a level of its own, whatever it says.
    EXPECT_FALSE(set.GetLevelIsDifficult(10));
    EXPECT_FALSE(set.GetLevelIsDifficult(11));
}

TEST_F(LevelSetTest, TrophiesCountStarsBelowTheLevelNumberAndBonusLevels) {
    LevelSet set = MakeSet(LevelSetName::WordPuzzles, {9, 9, 1});
    // Progress has to be saved before the import, which is when the level number is read.
    SaveManager::SaveInt("level", 5);
    const int stars[] = {3, 3, 2, 1};
    for (int l = 1; l <= 4; ++l)
        SaveManager::SaveInt("level_" + std::to_string(l) + "_stars", stars[l - 1]);
    // At or above the level number nothing counts, whatever the key holds.
    SaveManager::SaveInt("level_5_stars", 3);
    SaveManager::SaveInt("level_9_stars", 3);
    set.ImportLevels();
    // Levels 1 to 4 give 150 + 150 + 120 + 100 = 520. The stars stored for levels 5 and 9 add
    // nothing.
    EXPECT_EQ(set.GetTrophyTotal(), 520);

    // Only bonus flags that read exactly 1 count, and only for the set's own packs.
    SaveManager::SaveInt("bonus_level_complete_0", 1);
    SaveManager::SaveInt("bonus_level_complete_1", 2);
    SaveManager::SaveInt("bonus_level_complete_3", 1);
    SaveManager::SaveInt("bonus_hard_level_complete_2", 1);
    // Pack 0 alone qualifies: pack 1 holds a 2, index 3 lies beyond the three packs, and the hard
    // key belongs to another set. One bonus level is worth 200, hence 720 below.
    EXPECT_EQ(set.GetNumBonusLevelsCompleted(), 1);
    EXPECT_EQ(set.GetTrophyTotal(), 720);

    // Nothing is cached: a later write shows at once.
    SaveManager::SaveInt("bonus_level_complete_2", 1);
    SaveManager::SaveInt("level_4_stars", 3);
    // Level 4 going from 1 star to 3 adds 150 - 100 = 50, and the bonus levels of packs 0 and 2
    // add 400.
    EXPECT_EQ(set.GetTrophyTotal(), 520 + 50 + 400);
}

TEST_F(LevelSetTest, TrophyValueOfStars) {
    EXPECT_EQ(LevelSet::GetTrophiesForStars(3), 150);
    EXPECT_EQ(LevelSet::GetTrophiesForStars(2), 120);
    EXPECT_EQ(LevelSet::GetTrophiesForStars(1), 100);
    // Counts outside 1 to 3 are worth nothing, so a damaged star value cannot add or remove
    // trophies.
    EXPECT_EQ(LevelSet::GetTrophiesForStars(0), 0);
    EXPECT_EQ(LevelSet::GetTrophiesForStars(-1), 0);
    EXPECT_EQ(LevelSet::GetTrophiesForStars(4), 0);
}

TEST_F(LevelSetTest, ThreeStarsForEveryEarlierLevelAreWorthSixHundredAtLevelFive) {
    // What the start-up's retroactive stars leave behind.
    LevelSet set = MakeSet(LevelSetName::LogoPuzzles, {9, 1});
    SaveManager::SaveInt("logo_level", 5);
    for (int l = 1; l <= 4; ++l)
        SaveManager::SaveInt("logo_level_" + std::to_string(l) + "_stars", 3);
    set.ImportLevels();
    // Four levels at 150 each, as level 5 itself is not yet finished.
    EXPECT_EQ(set.GetTrophyTotal(), 600);
}

TEST_F(LevelSetTest, TheDailySetHasAnEmptyKeyAndStaysAtLevelOne) {
    LevelSet daily = MakeSet(LevelSetName::DailyPuzzles, {9, 9});
    SaveManager::SaveInt("level", 7);  // another set's progress must not leak in
    daily.ImportLevels();
    EXPECT_EQ(daily.levelProgressKey, "");
    EXPECT_EQ(daily.levelNum, 1);
    EXPECT_EQ(daily.GetTrophyTotal(), 0);
}

TEST_F(LevelSetTest, PackColoursAndCoinLock) {
    LevelPack pack;
    pack.levelPackId = "christmas_word_puzzles_1";
    pack.levelPackStyle = LevelPackStyle::LightBlue;
    EXPECT_EQ(pack.GetLevelPackLightColor(), Constants::LEVEL_PACK_LIGHTBLUE_LIGHT_COLOR);
    EXPECT_EQ(pack.GetLevelPackDarkColor(), Constants::LEVEL_PACK_LIGHTBLUE_DARK_COLOR);
    pack.levelPackStyle = LevelPackStyle::Pink;
    EXPECT_EQ(pack.GetLevelPackLightColor(), Constants::LEVEL_PACK_PINK_LIGHT_COLOR);
    EXPECT_EQ(pack.GetLevelPackDarkColor(), Constants::LEVEL_PACK_PINK_DARK_COLOR);
    // A style without colours of its own falls back to black for both shades.
    pack.levelPackStyle = static_cast<LevelPackStyle>(8);
    EXPECT_EQ(pack.GetLevelPackLightColor(), Color::Black());
    EXPECT_EQ(pack.GetLevelPackDarkColor(), Color::Black());

    // A free pack is never locked, whatever the unlock key holds.
    pack.levelPackCoinUnlockAmount = 0;
    EXPECT_FALSE(pack.isCoinLocked());
    SaveManager::SaveInt("level_pack_unlocked_christmas_word_puzzles_1", 0);
    EXPECT_FALSE(pack.isCoinLocked());

    pack.levelPackCoinUnlockAmount = 300;
    // The key still holds the 0 written above, so now that the pack has a price it is locked.
    EXPECT_TRUE(pack.isCoinLocked());
    // Only a stored 1 unlocks, so any other non-zero value leaves the pack locked.
    SaveManager::SaveInt("level_pack_unlocked_christmas_word_puzzles_1", 2);
    EXPECT_TRUE(pack.isCoinLocked());
    // Unlock records a 1 under the key made from the pack id. The price stays at 300, so it is the
    // stored flag that opens the pack.
    pack.Unlock();
    EXPECT_EQ(SaveManager::LoadInt("level_pack_unlocked_christmas_word_puzzles_1"), 1);
    EXPECT_FALSE(pack.isCoinLocked());
}

}  // namespace
}  // namespace quorvel
