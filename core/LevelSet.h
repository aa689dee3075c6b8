#pragma once

#include <string>
#include <vector>

#include "core/LevelPack.h"
#include "core/LevelSetName.h"
#include "core/RewardRules.h"

namespace quorvel {

struct LevelData;

// One level set with the player's progress through it. Levels are numbered from 1 across the
// set, nine to a pack; the last pack's single level is never played, so levelNum equal to the
// number of level objects means the set is finished.
class LevelSet {
  public:
    static constexpr int LEVELS_PER_PACK = 9;
    static constexpr int BONUS_LEVEL_TROPHIES = RewardRules::DAILY_OR_BONUS_TROPHIES;

    std::vector<LevelPack> levelPacks;
    std::vector<const LevelData*> bonusLevels;  // element p is the bonus level of pack p
    LevelSetName levelSetName = LevelSetName::WordPuzzles;
    std::string levelProgressKey;
    // Every pack's levels in order (records: a level's object exists only while it shows).
    std::vector<const LevelData*> levelObjects;
    int levelNum = 1;  // the next level to play

    // Builds the key and the flat level list and restores levelNum from the store.
    void ImportLevels();
    std::string GetLevelProgressKey() const;
    std::string GetLevelSetTitle() const;
    int GetNumStarsForLevel(int l) const;
    void CompleteCurrentLevel(int numStars);
    // The pack holding levelNum, pack 0 once past the last pack; null only for a set without packs.
    LevelPack* GetCurLevelPack();
    bool GetLevelIsDifficult(int l) const;
    int GetNumBonusLevelsCompleted() const;
    // Read from the store on every call.
    int GetTrophyTotal() const;

    static int GetTrophiesForStars(int numStars);
    std::string StarsKey(int l) const;
    std::string BonusCompleteKey(int p) const;
    // The LevelData of level l (1-based), or null when there is no such level.
    const LevelData* GetLevelData(int l) const;
};

}  // namespace quorvel
