#pragma once

#include <cstddef>
#include <iterator>
#include <optional>
#include <string_view>

namespace quorvel {

enum class LevelPackStyle {
    Red = 0,
    Orange = 1,
    Yellow = 2,
    Green = 3,
    LightBlue = 4,
    Blue = 5,
    Purple = 6,
    Pink = 7,
};

inline constexpr std::string_view kLevelPackStyleNames[] = {
    "Red", "Orange", "Yellow", "Green", "LightBlue", "Blue", "Purple", "Pink"};

// By member name ("LightBlue"), as content files spell it.
inline std::optional<LevelPackStyle> LevelPackStyleFromString(std::string_view text) {
    for (size_t i = 0; i < std::size(kLevelPackStyleNames); ++i)
        if (text == kLevelPackStyleNames[i]) return static_cast<LevelPackStyle>(i);
    return std::nullopt;
}

// The member name, or "" for a value outside the enumeration.
inline std::string_view LevelPackStyleName(LevelPackStyle style) {
    const auto i = static_cast<size_t>(style);
    return i < std::size(kLevelPackStyleNames) ? kLevelPackStyleNames[i] : std::string_view{};
}

}  // namespace quorvel
