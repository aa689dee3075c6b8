/*
 * Turns a JSON layout into a tree of scene objects and gives up at the first fault it meets.
 * LoadFile and LoadText both end in Load, which parses the text and hands the root to Build. Build
 * makes one object, fills its rectangle and components, then recurses into the children, or passes
 * through Include back to LoadFile. The chain of files being read supplies the error prefix, the
 * folder for includes and the loop check, and the object count runs across every file of one load.
 * Callers pass in an empty error string, since text already in it counts as a fault.
 */
#include "app/LayoutLoader.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <initializer_list>

#include "platform/AssetPath.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/StrictJson.h"
#include "platform/StyleValues.h"
#include "platform/sdl/TextRasterizer.h"
#include "presentation/ButtonBehaviour.h"

namespace quorvel {

using nlohmann::json;

namespace {

std::string Quote(const std::string& s) {
    return "\"" + s + "\"";
}

// A bare file name gives ".", so a file included from "scene.json" is looked up as "./name".
std::string Folder(const std::string& file) {
    size_t slash = file.find_last_of('/');
    return slash == std::string::npos ? "." : file.substr(0, slash);
}

std::string BaseName(const std::string& file) {
    size_t slash = file.find_last_of('/');
    return slash == std::string::npos ? file : file.substr(slash + 1);
}

// Reads one object's fields; the first fault wins and names the object.
class Fields {
  public:
    // `where` ends in ": ": "<file>: <object path>: ".
    Fields(const json& node, std::string where, std::string& error)
        : node_(node), where_(std::move(where)), error_(error) {}

    // The error string doubles as the state. It is shared by the readers of an object and of its
    // image, label and button, so a fault in one of them stops the rest as well.
    bool ok() const { return error_.empty(); }

    // Keeps an earlier message if there is one. Returns false so that a caller can fail and return
    // in one statement.
    bool Fail(const std::string& what) {
        if (error_.empty()) error_ = where_ + what;
        return false;
    }

    // Reports the first unknown key only. `what` is added to the end of the message, which lets
    // Include explain why nothing may stand beside "include".
    void OnlyKeys(std::initializer_list<std::string_view> allowed, const char* what) {
        for (const auto& item : node_.items())
            if (std::find(allowed.begin(), allowed.end(), item.key()) == allowed.end()) {
                Fail(std::string("unknown key ") + Quote(item.key()) + what);
                return;
            }
    }

    // An absent key leaves `out` as it was, so the component's own default stands. The other
    // readers below follow the same rule.
    void String(const char* key, std::string& out) {
        auto it = node_.find(key);
        if (it == node_.end()) return;
        if (!it->is_string()) {
            Fail(Quote(key) + " must be a string");
            return;
        }
        out = it->get<std::string>();
    }

    void Bool(const char* key, bool& out) {
        auto it = node_.find(key);
        if (it == node_.end()) return;
        if (!it->is_boolean()) {
            Fail(Quote(key) + " must be true or false");
            return;
        }
        out = it->get<bool>();
    }

    void Number(const char* key, float& out, float min, float max) {
        auto it = node_.find(key);
        if (it == node_.end()) return;
        if (!it->is_number()) {
            Fail(Quote(key) + " must be a number");
            return;
        }
        // A value out of range stores 0 here, but the fault is recorded too and Build returns
        // false at its next check.
        out = Checked(*it, key, min, max);
    }

    void Pair(const char* key, Vec2& out, float min, float max) {
        auto it = node_.find(key);
        if (it == node_.end()) return;
        const json& v = *it;
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
            Fail(Quote(key) + " must be [x, y]");
            return;
        }
        // Both halves are checked before either is stored, so a pair with one bad number leaves
        // `out` untouched.
        float x = Checked(v[0], key, min, max), y = Checked(v[1], key, min, max);
        if (ok()) out = {x, y};
    }

    void Colour(const char* key, Color& out) {
        std::string text;
        // Noted separately because an absent key and an empty text look the same once String has
        // returned. Only a text that was given is parsed.
        bool given = node_.contains(key);
        String(key, text);
        if (!given || !ok()) return;
        if (auto colour = StyleValues::ParseColor(text))
            out = *colour;
        else
            Fail(Quote(key) + " " + Quote(text) + " must be #RRGGBB or #RRGGBBAA");
    }

  private:
    // Compares as a double before narrowing, so a huge number is refused rather than becoming an
    // infinite float. Both bounds are allowed: with a maximum of 100000, 100000 passes and
    // 100000.5 does not.
    float Checked(const json& v, const char* key, float min, float max) {
        double d = v.get<double>();
        if (!std::isfinite(d) || d < min || d > max) {
            char range[80];
            std::snprintf(range, sizeof range, " must be between %g and %g", min, max);
            Fail(Quote(key) + range);
            return 0;
        }
        return static_cast<float>(d);
    }

    // The node and the error string are held by reference, so a reader must not outlive either.
    const json& node_;
    std::string where_;
    std::string& error_;
};

}  // namespace

LayoutLoader::LayoutLoader(std::string assetsDir)
    : assetsDir_(std::move(assetsDir)), pictures_(assetsDir_) {}

bool LayoutLoader::LoadFile(const std::string& path, SceneObject& parent, std::string& error) {
    // Only the outermost file restarts the count. During an include the chain is not empty, so the
    // included objects count towards the same MAX_OBJECTS.
    if (chain_.empty()) objects_ = 0;
    // With an error code the check answers false for a path that cannot be examined instead of
    // throwing. A folder is refused here too.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = path + ": is not a readable file";
        return false;
    }
    std::string text, fault;
    if (!StrictJson::ReadFile(path, MAX_FILE_BYTES, text, fault)) {
        error = path + ": " + fault;
        return false;
    }
    return Load(text, path, parent, error);
}

bool LayoutLoader::LoadText(std::string_view text, const std::string& file, SceneObject& parent,
                            std::string& error) {
    // A text is always the outermost layout, so both pieces of state start afresh. `file` itself
    // is not opened.
    chain_.clear();
    objects_ = 0;
    return Load(text, file, parent, error);
}

bool LayoutLoader::Load(std::string_view text, const std::string& file, SceneObject& parent,
                        std::string& error) {
    std::string fault;
    std::optional<json> doc = StrictJson::Parse(text, fault);
    if (!doc) {
        error = file + ": " + fault;
        return false;
    }
    // Pushed only after the text has parsed, and popped whether Build succeeds or fails, so a
    // refused layout leaves nothing behind for the next load.
    chain_.push_back(file);
    bool built = Build(*doc, parent, "", error);
    chain_.pop_back();
    return built;
}

bool LayoutLoader::Include(const json& node, SceneObject& parent, const std::string& where,
                           std::string& error) {
    Fields fields(node, Where(where), error);
    fields.OnlyKeys({"include"}, " beside \"include\" (an include stands for the whole object)");
    std::string name;
    fields.String("include", name);
    if (!fields.ok()) return false;
    // Only a bare name is accepted, which keeps every include in the folder of the file that names
    // it.
    if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != name.npos ||
        name == "." || name == "..")
        return fields.Fail("include " + Quote(name) + " must name a file beside the layout");
    // Relative to the file being read: "layouts/scene.json" naming "hints.json" gives
    // "layouts/hints.json".
    const std::string path = Folder(chain_.back()) + "/" + name;
    auto chain = [&] {
        std::string text;
        for (const std::string& f : chain_) text += BaseName(f) + " -> ";
        return text + name;
    };
    // Only files still open are compared, so one file may be included twice side by side. It is
    // refused when it would contain itself, with the route in the message, such as "a.json ->
    // b.json -> a.json".
    if (std::find(chain_.begin(), chain_.end(), path) != chain_.end())
        return fields.Fail("include " + Quote(name) + " loops: " + chain());
    // The chain counts the outermost file too, so with a limit of 8 an include inside the eighth
    // open file is refused.
    if (static_cast<int>(chain_.size()) >= MAX_INCLUDE_DEPTH)
        return fields.Fail("includes nest deeper than " + std::to_string(MAX_INCLUDE_DEPTH) + ": " +
                           chain());
    return LoadFile(path, parent, error);
}

// Uses the top of the chain, so it may be called only while a file is being built.
std::string LayoutLoader::Where(const std::string& path) const {
    return chain_.back() + ": " + (path.empty() ? "" : path + ": ");
}

// An object without a sprite passes. The message carries no file or object path; Build adds them
// through Fail.
bool LayoutLoader::CheckSprite(const std::string& sprite, std::string& error) const {
    if (assetsDir_.empty() || sprite.empty()) return true;
    if (auto fault = pictures_.Fault(sprite)) {
        error = "sprite " + Quote(sprite) + " " + *fault;
        return false;
    }
    return true;
}

// `where` is the parent's path inside the current file, and starts empty again in an included one.
// On failure the objects made so far stay under `parent`, so the caller has to discard that tree.
bool LayoutLoader::Build(const json& node, SceneObject& parent, const std::string& where,
                         std::string& error) {
    if (!node.is_object()) {
        error = Where(where) + "every object must be a JSON object";
        return false;
    }
    // {"include": "levelcomplete.json"} puts another layout file's root here, so each screen
    // keeps its own file.
    if (node.contains("include")) return Include(node, parent, where, error);

    auto name = node.find("name");
    if (name == node.end() || !name->is_string() || name->get<std::string>().empty()) {
        error = Where(where) + "every object needs a \"name\"";
        return false;
    }
    // The wiring finds objects by '/'-separated paths.
    if (name->get<std::string>().find('/') != std::string::npos) {
        error =
            Where(where) + "object name " + Quote(name->get<std::string>()) + " may not hold a '/'";
        return false;
    }
    // Counted before the object is made: the 10000th is accepted and the 10001st refused. An
    // include node is not counted itself, only the objects it brings in.
    if (++objects_ > MAX_OBJECTS) {
        error = Where(where) + "more than " + std::to_string(MAX_OBJECTS) + " objects";
        return false;
    }
    const std::string path = (where.empty() ? "" : where + "/") + name->get<std::string>();
    Fields f(node, Where(path), error);
    f.OnlyKeys({"name", "anchor", "pivot", "size", "pos", "scale", "rotation", "stretch", "tag",
                "active", "image", "label", "button", "children"},
               "");
    SceneObject& o = SceneObject::Create(name->get<std::string>(), parent);
    Transform& t = o.transform;
    Vec2 pos{0, 0}, scale{1, 1};
    float rotation = 0;
    bool active = true;
    f.Pair("anchor", t.anchor, -MAX_LENGTH, MAX_LENGTH);
    f.Pair("pivot", t.pivot, -MAX_LENGTH, MAX_LENGTH);
    f.Pair("size", t.size, 0, MAX_LENGTH);
    f.Pair("pos", pos, -MAX_LENGTH, MAX_LENGTH);
    // 0 is allowed: a dialog that pops in starts at no size.
    f.Pair("scale", scale, -MAX_SCALE, MAX_SCALE);
    f.Number("rotation", rotation, -MAX_ROTATION, MAX_ROTATION);
    f.String("tag", o.tag);
    f.Bool("active", active);
    // Follows its parent's size: a full-screen panel on a canvas as tall as the window.
    f.Bool("stretch", t.stretch);
    if (!f.ok()) return false;
    // Every key has been read by now, so the order in which the layout lists "pos", "anchor" and
    // "size" makes no difference.
    t.SetAnchoredPosition(pos);
    t.localScale = {scale.x, scale.y, 1};
    t.localEulerAngles.z = rotation;

    if (auto it = node.find("image"); it != node.end()) {
        if (!it->is_object()) return f.Fail("\"image\" must be an object");
        // A second reader over the same error string, whose longer prefix makes a message point
        // inside the image.
        Fields j(*it, Where(path) + "image: ", error);
        j.OnlyKeys({"sprite", "color", "radius", "raycast", "preserveAspect", "shadow",
                    "shadowColor", "fillWindow"},
                   "");
        Image& img = o.AddComponent<Image>();
        j.String("sprite", img.sprite);
        j.Colour("color", img.color);
        j.Number("radius", img.cornerRadius, 0, MAX_LENGTH);
        j.Bool("raycast", img.raycastTarget);
        j.Bool("preserveAspect", img.preserveAspect);
        // Drawn into the window's margins too: the scene's background.
        j.Bool("fillWindow", img.fillsWindow);
        // Giving an offset is what switches the shadow on; "shadowColor" without "shadow" only
        // sets the colour.
        if (it->contains("shadow")) {
            img.shadowEnabled = true;
            j.Pair("shadow", img.shadowOffset, -MAX_LENGTH, MAX_LENGTH);
        }
        j.Colour("shadowColor", img.shadowColor);
        if (!j.ok()) return false;
        std::string fault;
        if (!CheckSprite(img.sprite, fault)) return j.Fail(fault);
    }
    if (auto it = node.find("label"); it != node.end()) {
        if (!it->is_object()) return f.Fail("\"label\" must be an object");
        Fields j(*it, Where(path) + "label: ", error);
        j.OnlyKeys({"text", "face", "size", "wrap", "rich", "raycast", "color", "align"}, "");
        Label& lbl = o.AddComponent<Label>();
        j.String("text", lbl.text);
        j.String("face", lbl.face);
        j.Number("size", lbl.fontSize, 1, MAX_FONT_SIZE);
        j.Bool("wrap", lbl.wrap);
        j.Bool("rich", lbl.rich);
        j.Bool("raycast", lbl.raycastTarget);
        j.Colour("color", lbl.color);
        std::string align;
        j.String("align", align);
        if (!j.ok()) return false;
        // Checked even when "face" is left out, so the label's default face must have a file as
        // well.
        if (!TextRasterizer::FaceFile(lbl.face)) return j.Fail("unknown face " + Quote(lbl.face));
        if (!align.empty()) {
            auto alignment = StyleValues::ParseAlignment(align);
            if (!alignment) return j.Fail("unknown alignment " + Quote(align));
            lbl.alignment = *alignment;
        }
    }
    if (auto it = node.find("button"); it != node.end()) {
        // true, or an object with its settings.
        if (!(it->is_boolean() && it->get<bool>()) && !it->is_object())
            return f.Fail("\"button\" must be true or an object");
        // A plain false has been refused by now; an object without a button leaves the key out.
        Button& b = o.AddComponent<Button>();
        // Every scene button sinks while held; "pressOffset": 0 keeps one still.
        float pressOffset = ButtonBehaviour::kDefaultOffset;
        if (it->is_object()) {
            Fields j(*it, Where(path) + "button: ", error);
            j.OnlyKeys({"interactable", "pressOffset"}, "");
            j.Bool("interactable", b.interactable);
            j.Number("pressOffset", pressOffset, 0, MAX_LENGTH);
            if (!j.ok()) return false;
        }
        if (pressOffset > 0) ButtonBehaviour::AddTo(b, pressOffset);
    }
    if (auto it = node.find("children"); it != node.end()) {
        if (!it->is_array()) return f.Fail("\"children\" must be an array");
        // Built depth first in array order. The first child that fails ends the whole load.
        for (const json& child : *it)
            if (!Build(child, o, path, error)) return false;
    }
    // Deactivate last, so children are built under an active parent like every other object.
    if (!active) o.SetActive(false);
    return true;
}

}  // namespace quorvel
