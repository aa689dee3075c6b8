#include "app/LayoutLoader.h"

#include <fstream>

#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Label.h"

namespace quorvel {

using nlohmann::json;

namespace {

bool ReadVec2(const json& node, const char* key, Vec2& out, std::string& error,
              const std::string& where) {
    if (!node.contains(key)) return true;
    const json& v = node[key];
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
        error = where + ": \"" + key + "\" must be [x, y]";
        return false;
    }
    out = {v[0].get<float>(), v[1].get<float>()};
    return true;
}

bool ReadAlign(const std::string& text, TextAlign& out) {
    static const char* names[] = {"TopLeft",    "TopCenter",    "TopRight",
                                  "MiddleLeft", "MiddleCenter", "MiddleRight",
                                  "BottomLeft", "BottomCenter", "BottomRight"};
    for (int i = 0; i < 9; ++i)
        if (text == names[i]) {
            out = static_cast<TextAlign>(i);
            return true;
        }
    return false;
}

}  // namespace

bool LayoutLoader::ParseColor(const std::string& text, Color& out) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    int v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        std::string byte = text.substr(1 + i * 2, 2);
        if (byte.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return false;
        v[i] = std::stoi(byte, nullptr, 16);
    }
    out = Color::Rgb255(v[0], v[1], v[2], v[3] / 255.0f);
    return true;
}

bool LayoutLoader::Build(const json& node, SceneObject& parent, const std::string& where,
                         std::string& error) {
    // {"include": "levelcomplete.json"} puts another layout file's root here, so each screen
    // keeps its own file.
    if (node.is_object() && node.contains("include")) {
        if (!node["include"].is_string()) {
            error = where + ": \"include\" needs a file name";
            return false;
        }
        std::string name = node["include"].get<std::string>();
        if (name.find('/') != std::string::npos || name.find("..") != std::string::npos) {
            error = where + ": include " + name + " must name a file beside the layout";
            return false;
        }
        return LoadFile(IncludeDir() + "/" + name, parent, error);
    }
    if (!node.is_object() || !node.contains("name") || !node["name"].is_string()) {
        error = where + ": every object needs a \"name\"";
        return false;
    }
    std::string name = node["name"].get<std::string>();
    std::string path = where + "/" + name;
    SceneObject& o = SceneObject::Create(name, parent);
    Transform& t = o.transform;
    if (!ReadVec2(node, "anchor", t.anchor, error, path) ||
        !ReadVec2(node, "pivot", t.pivot, error, path) ||
        !ReadVec2(node, "size", t.size, error, path))
        return false;
    Vec2 pos{0, 0}, scale{1, 1};
    if (!ReadVec2(node, "pos", pos, error, path) || !ReadVec2(node, "scale", scale, error, path))
        return false;
    t.SetAnchoredPosition(pos);
    t.localScale = {scale.x, scale.y, 1};
    t.localEulerAngles.z = node.value("rotation", 0.0f);
    t.stretch = node.value("stretch", false);
    o.tag = node.value("tag", std::string{});

    try {
        if (node.contains("image")) {
            const json& j = node["image"];
            Image& img = o.AddComponent<Image>();
            img.sprite = j.value("sprite", std::string{});
            if (j.contains("color") && !ParseColor(j["color"].get<std::string>(), img.color)) {
                error = path + ": bad image colour";
                return false;
            }
            img.cornerRadius = j.value("radius", 0.0f);
            img.raycastTarget = j.value("raycast", true);
            img.preserveAspect = j.value("preserveAspect", true);
            img.fillsWindow = j.value("fillWindow", false);
            if (j.contains("shadow")) {
                img.shadowEnabled = true;
                if (!ReadVec2(j, "shadow", img.shadowOffset, error, path)) return false;
                if (j.contains("shadowColor") &&
                    !ParseColor(j["shadowColor"].get<std::string>(), img.shadowColor)) {
                    error = path + ": bad shadow colour";
                    return false;
                }
            }
        }
        if (node.contains("label")) {
            const json& j = node["label"];
            Label& lbl = o.AddComponent<Label>();
            lbl.text = j.value("text", std::string{});
            lbl.face = j.value("face", std::string{"regular"});
            lbl.fontSize = j.value("size", 60.0f);
            lbl.wrap = j.value("wrap", false);
            lbl.rich = j.value("rich", false);
            lbl.raycastTarget = j.value("raycast", false);
            if (j.contains("color") && !ParseColor(j["color"].get<std::string>(), lbl.color)) {
                error = path + ": bad label colour";
                return false;
            }
            if (j.contains("align") && !ReadAlign(j["align"].get<std::string>(), lbl.alignment)) {
                error = path + ": unknown alignment " + j["align"].dump();
                return false;
            }
        }
        if (node.contains("button")) {
            Button& b = o.AddComponent<Button>();
            if (node["button"].is_object())
                b.interactable = node["button"].value("interactable", true);
        }
        if (node.contains("children")) {
            for (const json& child : node["children"])
                if (!Build(child, o, path, error)) return false;
        }
    } catch (const json::exception& e) {
        error = path + ": " + e.what();
        return false;
    }
    // Deactivate last, so children are built under an active parent like every other object.
    if (!node.value("active", true)) o.SetActive(false);
    return true;
}

std::string& LayoutLoader::IncludeDir() {
    static std::string dir;
    return dir;
}

bool LayoutLoader::LoadFile(const std::string& path, SceneObject& parent, std::string& error) {
    // Includes are read beside the file that names them.
    std::string outer = IncludeDir();
    size_t slash = path.find_last_of('/');
    IncludeDir() = slash == std::string::npos ? "." : path.substr(0, slash);
    struct Restore {
        std::string value;
        ~Restore() { LayoutLoader::IncludeDir() = value; }
    } restore{outer};
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    json doc;
    try {
        doc = json::parse(in);
    } catch (const json::parse_error& e) {
        error = path + ": " + e.what();
        return false;
    }
    std::string inner;
    if (!Build(doc, parent, "", inner)) {
        error = path + ": " + inner;
        return false;
    }
    return true;
}

}  // namespace quorvel
