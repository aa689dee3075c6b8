#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "platform/Math.h"
#include "platform/SceneObject.h"

namespace quorvel {

// Builds scene objects from a screen layout: a JSON tree of objects with their rectangle,
// image, label and button. Errors name the file and the object's path.
class LayoutLoader {
  public:
    // Loads a layout file and adds its root object under the parent. Returns false with `error`.
    static bool LoadFile(const std::string& path, SceneObject& parent, std::string& error);
    static bool Build(const nlohmann::json& node, SceneObject& parent, const std::string& where,
                      std::string& error);
    // Folder that "include" entries are read from while a file loads.
    static std::string& IncludeDir();
    // "#RRGGBB" or "#RRGGBBAA".
    static bool ParseColor(const std::string& text, Color& out);
};

}  // namespace quorvel
