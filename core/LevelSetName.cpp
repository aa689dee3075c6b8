/*
 * Keeps one table row per level set and answers each lookup from it: progress key, title and
 * member name by enum value, and the enum value by member name.
 */
#include "core/LevelSetName.h"

#include <array>

namespace quorvel {

namespace {

struct SetInfo {
    const char* member;
    const char* progressKey;
    const char* title;
};

// Rows are found by enum value, so their order must follow LevelSetName; a swapped row would give
// a set another set's progress key.
constexpr std::array<SetInfo, kNumLevelSetNames> kSets{{
    {"WordPuzzles", "level", "WORD QUIZ"},
    {"ChristmasWordPuzzles", "christmas_level", "XMAS QUIZ!"},
    {"HardWordPuzzles", "hard_level", "INSANE WORD QUIZ"},
    {"EmojiPuzzles", "emoji_level", "EMOJI QUIZ"},
    {"LogoPuzzles", "logo_level", "LOGO QUIZ"},
    {"DailyPuzzles", "", "DAILY PUZZLES"},
}};

// Null for a value outside the table, which the callers turn into an empty string.
const SetInfo* Info(LevelSetName name) {
    auto index = static_cast<int>(name);
    return index >= 0 && index < kNumLevelSetNames ? &kSets[index] : nullptr;
}

}  // namespace

std::string GetLevelProgressKey(LevelSetName name) {
    const SetInfo* info = Info(name);
    return info ? info->progressKey : "";
}

std::string GetLevelSetTitle(LevelSetName name) {
    const SetInfo* info = Info(name);
    return info ? info->title : "";
}

std::string LevelSetNameString(LevelSetName name) {
    const SetInfo* info = Info(name);
    return info ? info->member : "";
}

std::optional<LevelSetName> LevelSetNameFromString(std::string_view text) {
    for (int i = 0; i < kNumLevelSetNames; ++i)
        if (text == kSets[i].member) return static_cast<LevelSetName>(i);
    return std::nullopt;
}

}  // namespace quorvel
