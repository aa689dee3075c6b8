#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

enum class LevelSetName {
    WordPuzzles = 0,
    ChristmasWordPuzzles = 1,
    HardWordPuzzles = 2,
    EmojiPuzzles = 3,
    LogoPuzzles = 4,
    DailyPuzzles = 5,
};

inline constexpr int kNumLevelSetNames = 6;

// Prefix of every persistent key of the set; the daily set keeps its progress elsewhere, so its
// key is empty.
std::string GetLevelProgressKey(LevelSetName name);
// Title shown above the set's packs.
std::string GetLevelSetTitle(LevelSetName name);
// The member name ("WordPuzzles"), as content files and advert placements spell it.
std::string LevelSetNameString(LevelSetName name);
std::optional<LevelSetName> LevelSetNameFromString(std::string_view text);

}  // namespace quorvel
