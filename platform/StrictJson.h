#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

// Reads the game's own JSON files more strictly than the JSON library does: a field given twice
// in one object is refused instead of the last one silently winning, nesting is bounded so that a
// hostile file cannot exhaust the stack of whoever walks the tree, a file is read only up to a
// size, and every fault says where it is. Parsing is linear in the size of the text.
class StrictJson {
  public:
    // Far above any file the game ships (the largest is a few hundred kilobytes).
    static constexpr size_t MAX_FILE_BYTES = 8u << 20;
    // The game's files nest at most about ten deep.
    static constexpr int MAX_DEPTH = 64;

    // The whole file, or false with `error` (without the path): unreadable, or larger than
    // maxBytes, which also stops a device or pipe that never ends.
    static bool ReadFile(const std::string& path, size_t maxBytes, std::string& text,
                         std::string& error);

    // The document, or nullopt with `error` (without the file name), one of
    //   not valid JSON: line L, column C: <what>
    //   <entry>: field "<key>" appears twice
    //   <entry>: nested deeper than <maxDepth> levels
    // where <entry> is the path to the object, e.g. packs[1].levels[3].
    static std::optional<nlohmann::json> Parse(std::string_view text, std::string& error,
                                               int maxDepth = MAX_DEPTH);
};

}  // namespace quorvel
