#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/AssetPath.h"
#include "platform/SceneObject.h"

namespace quorvel {

// Builds scene objects from a screen layout: a JSON tree of objects with their rectangle,
// image, label and button. Read as strictly as the level files: an unknown key, a value of the
// wrong type or out of range, a sprite that is not there or an include that loops is refused
// with the file and the object's path, so a typo cannot silently drop a setting.
class LayoutLoader {
  public:
    // Generous: the whole shipped layout is ~70 KB, ~220 objects, includes one deep.
    static constexpr size_t MAX_FILE_BYTES = 1u << 20;
    static constexpr size_t MAX_OBJECTS = 10000;
    static constexpr int MAX_INCLUDE_DEPTH = 8;
    // Lengths (positions, sizes, offsets) in canvas units, either way.
    static constexpr float MAX_LENGTH = 100000;
    static constexpr float MAX_ROTATION = 3600;
    static constexpr float MAX_SCALE = 100;
    static constexpr float MAX_FONT_SIZE = 1000;

    // Sprites are checked under assetsDir; empty checks none (tools that draw no sprites).
    explicit LayoutLoader(std::string assetsDir = "");

    // Loads a layout file and adds its root object under the parent. False with `error`:
    // "<file>: <object path>: <fault>". Includes are read beside the file that names them.
    bool LoadFile(const std::string& path, SceneObject& parent, std::string& error);
    // The same from text already read; `file` names it and sets where includes are read.
    bool LoadText(std::string_view text, const std::string& file, SceneObject& parent,
                  std::string& error);

  private:
    bool Load(std::string_view text, const std::string& file, SceneObject& parent,
              std::string& error);
    bool Build(const nlohmann::json& node, SceneObject& parent, const std::string& where,
               std::string& error);
    bool Include(const nlohmann::json& node, SceneObject& parent, const std::string& where,
                 std::string& error);
    // "<file being read>: <object path>: ".
    std::string Where(const std::string& path) const;
    bool CheckSprite(const std::string& sprite, std::string& error) const;

    std::string assetsDir_;
    mutable AssetPath::Checker pictures_;
    std::vector<std::string> chain_;  // the files being read, outermost first
    size_t objects_ = 0;
};

}  // namespace quorvel
