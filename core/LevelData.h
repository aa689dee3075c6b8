#pragma once

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/SceneObject.h"

namespace quorvel {

// What the game needs to know about one puzzle besides its picture.
class LevelData : public Component, public Cloneable {
  public:
    // One entry per row of answer slots, as displayed: letters, spaces and fixed characters.
    std::vector<std::string> puzzleLines;
    // 0 ordinary, 1 and 2 hard, 3 bonus, 4 daily.
    int difficulty = 0;
    std::string category;

    void CloneInto(SceneObject& target) const override {
        auto& copy = target.AddComponent<LevelData>();
        copy.puzzleLines = puzzleLines;
        copy.difficulty = difficulty;
        copy.category = category;
        copy.enabled = enabled;
    }
};

}  // namespace quorvel
