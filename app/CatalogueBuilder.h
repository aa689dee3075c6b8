#pragma once

#include <deque>
#include <vector>

#include "core/LevelContent.h"
#include "core/LevelData.h"
#include "core/LevelSet.h"
#include "platform/SceneObject.h"

namespace quorvel {

class GameController;

// Turns the loaded catalogue into level records and the level sets that index them. No scene
// object is made here: the puzzle display builds the level it shows from its record.
class CatalogueBuilder {
  public:
    // A level object of the picture, as the puzzle display builds it (for tools that draw a
    // level on their own).
    static SceneObject& BuildLevelObject(const LevelContent& level, const std::string& name,
                                         SceneObject& container);
    // Fills `records` (which the rest point into, so they must stay put), `sets` (in catalogue
    // order) and `dailyLevels` (the daily set's levels in order).
    static void Build(const Catalogue& catalogue, std::deque<LevelData>& records,
                      std::vector<LevelSet>& sets, std::vector<const LevelData*>& dailyLevels);
    // The same into the controller's catalogue.
    static void Build(const Catalogue& catalogue, GameController& controller);
};

}  // namespace quorvel
