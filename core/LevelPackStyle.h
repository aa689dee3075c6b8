#pragma once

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

// By member name ("LightBlue"), as content files spell it.
inline std::optional<LevelPackStyle> LevelPackStyleFromString(std::string_view text) {
    constexpr std::string_view names[] = {"Red",       "Orange", "Yellow", "Green",
                                          "LightBlue", "Blue",   "Purple", "Pink"};
    for (int i = 0; i < 8; ++i)
        if (text == names[i]) return static_cast<LevelPackStyle>(i);
    return std::nullopt;
}

}  // namespace quorvel
