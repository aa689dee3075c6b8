#pragma once

#include <string>
#include <vector>

#include "core/LevelPackStyle.h"
#include "core/LevelSetName.h"
#include "platform/Label.h"
#include "platform/Math.h"

namespace quorvel {

// The puzzle area a picture is laid out on: canvas units around its centre, y up.
inline constexpr float kPuzzleAreaWidth = 1000;
inline constexpr float kPuzzleAreaHeight = 800;

enum class PicturePartKind { Text, Image, Emoji };

// One element of a level's picture, as the content file gives it (defaults filled in).
struct PicturePart {
    PicturePartKind kind = PicturePartKind::Text;
    // The text, the image path under assets/, or the emoji sequence (UTF-8).
    std::string value;
    std::string face = "regular";  // text only
    float fontSize = 120;          // text and emoji
    Color color = Color::Rgb255(40, 40, 40);
    Vec2 position{0, 0};
    float rotation = 0;  // degrees, counter-clockwise
    Vec2 scale{1, 1};
    Vec2 rect{0, 0};  // width and height of the part's rectangle
    TextAlign alignment = TextAlign::MiddleCenter;
};

struct LevelContent {
    std::vector<std::string> puzzleLines;
    int difficulty = 0;
    std::string category;
    // How hard the author meant it, 1 (instant for anyone) to 5 (genuinely hard); 0 when the
    // file gives none.
    int grade = 0;
    // The ideas the picture plays on ("word-inside-word", "colour"), so no pack repeats one.
    std::vector<std::string> tricks;
    std::vector<PicturePart> picture;
};

struct PackContent {
    std::string id;
    std::string name;
    LevelPackStyle style = LevelPackStyle::Red;
    int coinPrice = 0;
    int trophyPrice = 0;
    std::vector<LevelContent> levels;
};

struct SetContent {
    LevelSetName name = LevelSetName::WordPuzzles;
    std::string file;  // where it was read from, for messages
    std::vector<PackContent> packs;
    std::vector<LevelContent> bonusLevels;  // element p is the bonus level of pack p
};

struct Catalogue {
    std::vector<SetContent> sets;  // one per LevelSetName, in enum order
    // The daily set's levels in pack order: the calendar's puzzles.
    std::vector<LevelContent> dailyLevels;

    const SetContent& set(LevelSetName name) const { return sets.at(static_cast<size_t>(name)); }
};

}  // namespace quorvel
