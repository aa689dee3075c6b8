#pragma once

#include <string>

#include "core/LevelContent.h"

namespace quorvel::fixture {

// One level whose picture is its answer written once.
inline LevelContent Level(const std::string& answer, int difficulty = 0) {
    LevelContent l;
    l.puzzleLines = {answer};
    l.difficulty = difficulty;
    l.category = "phrase";
    PicturePart p;
    p.value = answer;
    l.picture.push_back(p);
    return l;
}

// `packs` full packs of nine ("<prefix> 1", "<prefix> 2", ...), each with a bonus level when
// asked, closed by the one-level coming-soon pack as every shipped set is.
inline SetContent Set(LevelSetName name, int packs, const std::string& prefix, int difficulty = 0,
                      bool bonus = true) {
    SetContent set;
    set.name = name;
    for (int p = 0; p < packs; ++p) {
        PackContent pack;
        pack.id = prefix + "_" + std::to_string(p);
        for (int i = 0; i < 9; ++i)
            pack.levels.push_back(Level(prefix + " " + std::to_string(p * 9 + i + 1), difficulty));
        set.packs.push_back(pack);
        if (bonus) set.bonusLevels.push_back(Level("BONUS", 3));
    }
    PackContent soon;
    soon.id = prefix + "_soon";
    soon.levels.push_back(Level("COMING SOON"));
    set.packs.push_back(soon);
    return set;
}

// A daily calendar of `puzzles` in packs of `perPack`.
inline SetContent DailySet(int puzzles, int perPack) {
    SetContent set;
    set.name = LevelSetName::DailyPuzzles;
    for (int first = 0; first < puzzles; first += perPack) {
        PackContent pack;
        pack.id = "daily_" + std::to_string(first / perPack);
        for (int i = first; i < puzzles && i < first + perPack; ++i)
            pack.levels.push_back(Level("DAILY " + std::to_string(i + 1), 4));
        set.packs.push_back(pack);
    }
    return set;
}

}  // namespace quorvel::fixture
