#pragma once

#include <vector>

#include "core/LevelContent.h"
#include "core/LevelSet.h"
#include "platform/SceneObject.h"

namespace quorvel {

// Turns the loaded catalogue into level objects (one scene object per puzzle, its picture parts
// as inactive children and a LevelData) under a container, and the level sets that index them.
class CatalogueBuilder {
  public:
    static SceneObject& BuildLevelObject(const LevelContent& level, const std::string& name,
                                         SceneObject& container);
    // Fills `sets` (in catalogue order) and `dailyLevels` (the daily set's levels in order).
    static void Build(const Catalogue& catalogue, SceneObject& container,
                      std::vector<LevelSet>& sets, std::vector<SceneObject*>& dailyLevels);
};

}  // namespace quorvel
