#pragma once

#include <memory>
#include <string>

#include "platform/Component.h"
#include "platform/DrawMemo.h"
#include "platform/Math.h"
#include "platform/SceneObject.h"

namespace quorvel {

enum class TextAlign {
    TopLeft,
    TopCenter,
    TopRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    BottomLeft,
    BottomCenter,
    BottomRight,
};

// Text drawn inside the object's rectangle. Faces are names from the font table ("regular",
// "thin", "bold", "semibold"); emoji in the text are drawn from the colour emoji font.
// `rich` marks the game's rich-text labels (the puzzle display makes them); plain labels are the
// designer's originals.
class Label : public Component, public Cloneable {
  public:
    std::string text;  // UTF-8
    std::string face = "regular";
    float fontSize = 60;
    Color color = Color::Black();
    TextAlign alignment = TextAlign::MiddleCenter;
    bool wrap = false;
    bool rich = false;
    bool raycastTarget = false;

    // What the renderer keeps of this label between frames (its own business).
    mutable std::unique_ptr<DrawMemo> memo;

    void CloneInto(SceneObject& target) const override { target.AddComponent<Label>(*this); }
    Label() : Component(ComponentKind::Label) {}
    Label(const Label& o)
        : Component(ComponentKind::Label),
          Cloneable(),
          text(o.text),
          face(o.face),
          fontSize(o.fontSize),
          color(o.color),
          alignment(o.alignment),
          wrap(o.wrap),
          rich(o.rich),
          raycastTarget(o.raycastTarget) {
        enabled = o.enabled;
    }
};

}  // namespace quorvel
