/*
 * Tracks the player's way through one level set: the flat level list, the next level to play, and
 * the stars and bonus flags kept through SaveManager. ImportLevels must run first, because it
 * fills levelProgressKey, from which the star and bonus keys are built, and levelObjects, which
 * the level lookups use. CompleteCurrentLevel then moves levelNum on, and GetTrophyTotal adds up
 * the saved results.
 */
#include "core/LevelSet.h"

#include <algorithm>

#include "core/LevelData.h"
#include "core/RewardRules.h"
#include "core/SaveManager.h"

namespace quorvel {

void LevelSet::ImportLevels() {
    levelProgressKey = GetLevelProgressKey();
    levelObjects.clear();
    for (const LevelPack& pack : levelPacks)
        levelObjects.insert(levelObjects.end(), pack.levels.begin(), pack.levels.end());
    int saved = SaveManager::LoadInt(levelProgressKey);
    // Saved values below 2 all mean level 1. The clamp that follows handles a set that has shrunk:
    // a saved 30 with 28 levels becomes 28.
    if (saved < 2) saved = 1;
    // Never below 1, even for a set without levels: level 0 would write a "_0_stars" key.
    levelNum = std::max(1, std::min(saved, static_cast<int>(levelObjects.size())));
}

std::string LevelSet::GetLevelProgressKey() const {
    return quorvel::GetLevelProgressKey(levelSetName);
}

std::string LevelSet::GetLevelSetTitle() const {
    return quorvel::GetLevelSetTitle(levelSetName);
}

std::string LevelSet::StarsKey(int l) const {
    return levelProgressKey + "_" + std::to_string(l) + "_stars";
}

std::string LevelSet::BonusCompleteKey(int p) const {
    return "bonus_" + levelProgressKey + "_complete_" + std::to_string(p);
}

int LevelSet::GetNumStarsForLevel(int l) const {
    return SaveManager::LoadInt(StarsKey(l));
}

void LevelSet::CompleteCurrentLevel(int numStars) {
    // The stars are saved before the increment, since StarsKey needs the number of the level just
    // finished.
    SaveManager::SaveInt(StarsKey(levelNum), numStars);
    ++levelNum;
    SaveManager::SaveInt(levelProgressKey, levelNum);
}

LevelPack* LevelSet::GetCurLevelPack() {
    if (levelPacks.empty()) return nullptr;
    if (levelNum < 1) return &levelPacks[0];
    // Level 9 gives 8 / 9 = 0 and level 10 gives 9 / 9 = 1, which is right only while each pack
    // before the last holds exactly nine levels.
    size_t index = static_cast<size_t>(levelNum - 1) / LEVELS_PER_PACK;
    return index < levelPacks.size() ? &levelPacks[index] : &levelPacks[0];
}

const LevelData* LevelSet::GetLevelData(int l) const {
    if (l < 1 || l > static_cast<int>(levelObjects.size())) return nullptr;
    return levelObjects[l - 1];
}

bool LevelSet::GetLevelIsDifficult(int l) const {
    // The last level object is the "coming soon" placeholder, never a real level.
    if (l < 1 || l >= static_cast<int>(levelObjects.size())) return false;
    const LevelData* data = GetLevelData(l);
    return data && (data->difficulty == 1 || data->difficulty == 2);
}

int LevelSet::GetNumBonusLevelsCompleted() const {
    int count = 0;
    for (size_t p = 0; p < levelPacks.size(); ++p)
        if (SaveManager::IsFlagSet(BonusCompleteKey(static_cast<int>(p)))) ++count;
    return count;
}

int LevelSet::GetTrophiesForStars(int numStars) {
    return RewardRules::TrophiesForStars(numStars);
}

int LevelSet::GetTrophyTotal() const {
    int total = BONUS_LEVEL_TROPHIES * GetNumBonusLevelsCompleted();
    // Stops before levelNum, the level still to play. With levelNum 3 and saved stars of 3 and 1,
    // this adds 150 + 100 = 250.
    for (int l = 1; l < levelNum; ++l) total += GetTrophiesForStars(GetNumStarsForLevel(l));
    return total;
}

}  // namespace quorvel
