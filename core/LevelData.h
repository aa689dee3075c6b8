#pragma once

#include <string>
#include <vector>

#include "core/LevelContent.h"
#include "core/LevelSetName.h"

namespace quorvel {

// One puzzle of the catalogue, as data: its answer, difficulty and category, and the picture the
// puzzle display builds a level object from while the level shows. The catalogue holds these and
// nothing of the scene, so its size costs no frame any time.
struct LevelData {
    // One entry per row of answer slots, as displayed: letters, spaces and fixed characters.
    std::vector<std::string> puzzleLines;
    // 0 ordinary, 1 and 2 hard, 3 bonus, 4 daily.
    int difficulty = 0;
    std::string category;
    std::vector<PicturePart> picture;

    // Where it sits in the catalogue: its set, its place among all levels (level objects stand
    // beneath the puzzle display in this order, whichever of them are built) and the name its
    // level object takes.
    LevelSetName set = LevelSetName::WordPuzzles;
    int ordinal = 0;
    std::string name;
};

}  // namespace quorvel
