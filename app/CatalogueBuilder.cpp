/*
 * Flattens the catalogue of sets, packs and levels into one run of level records, and builds the
 * packs, bonus lists and daily list as pointers into it. The records must therefore outlive the
 * rest and keep their addresses, and all three containers are cleared and rebuilt together. The
 * controller overload fills the controller's own containers the same way.
 */
#include "app/CatalogueBuilder.h"

#include "play/GameController.h"
#include "play/PuzzlePanel.h"

namespace quorvel {

SceneObject& CatalogueBuilder::BuildLevelObject(const LevelContent& level, const std::string& name,
                                                SceneObject& container) {
    return PuzzlePanel::BuildLevelObject(level.picture, name, container);
}

void CatalogueBuilder::Build(const Catalogue& catalogue, std::deque<LevelData>& records,
                             std::vector<LevelSet>& sets,
                             std::vector<const LevelData*>& dailyLevels) {
    records.clear();
    sets.clear();
    dailyLevels.clear();
    auto record = [&](const LevelContent& level, LevelSetName set, std::string name) {
        // Growing a deque at its end leaves the existing elements in place, so the pointers
        // already handed out stay valid.
        LevelData& data = records.emplace_back();
        data.puzzleLines = level.puzzleLines;
        data.difficulty = level.difficulty;
        data.category = level.category;
        data.picture = level.picture;
        data.set = set;
        // Position in the whole run, counted from 0 across sets: the tenth record made gets 9.
        data.ordinal = static_cast<int>(records.size()) - 1;
        data.name = std::move(name);
        return &data;
    };
    for (const SetContent& content : catalogue.sets) {
        LevelSet set;
        set.levelSetName = content.name;
        std::string prefix = LevelSetNameString(content.name);
        int levelIndex = 0;
        for (const PackContent& packContent : content.packs) {
            LevelPack pack;
            pack.levelPackName = packContent.name;
            pack.levelPackStyle = packContent.style;
            pack.levelPackId = packContent.id;
            pack.levelPackCoinUnlockAmount = packContent.coinPrice;
            pack.levelPackTrophyUnlockAmount = packContent.trophyPrice;
            for (const LevelContent& level : packContent.levels) {
                // The number runs on through the set's packs from 1: after a first pack of nine,
                // the second starts at _10. Bonus names count from 0 on their own.
                const LevelData* data =
                    record(level, content.name, prefix + "_" + std::to_string(++levelIndex));
                pack.levels.push_back(data);
                if (content.name == LevelSetName::DailyPuzzles) dailyLevels.push_back(data);
            }
            set.levelPacks.push_back(std::move(pack));
        }
        int bonusIndex = 0;
        for (const LevelContent& level : content.bonusLevels)
            set.bonusLevels.push_back(
                record(level, content.name, prefix + "_bonus_" + std::to_string(bonusIndex++)));
        sets.push_back(std::move(set));
    }
}

void CatalogueBuilder::Build(const Catalogue& catalogue, GameController& controller) {
    Build(catalogue, controller.levelRecords, controller.levelSets, controller.dailyLevels);
}

}  // namespace quorvel
