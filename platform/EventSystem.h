#pragma once

#include <functional>
#include <map>
#include <string>

#include "platform/Display.h"
#include "platform/SceneObject.h"

namespace quorvel {

class Button;

// Turns pointer events into button events. Hit-testing runs from the topmost drawn graphic
// down; the event goes to the nearest button at or above the graphic that was hit. Each pointer
// keeps the button it is over (enter/exit) and the button it pressed (release, click).
class EventSystem {
  public:
    explicit EventSystem(SceneObject& root) : root_(root) {}

    void Dispatch(const InputEvent& event, const CanvasView& view);
    // The button under a canvas point, or null.
    Button* HitTest(Vec2 canvasPoint) const;
    // Physical keys go to whoever listens (the keyboard types letters with them).
    std::function<void(const std::string&)> onKey;

  private:
    struct PointerState {
        ObjectRef hovered;
        ObjectRef pressed;
    };
    SceneObject& root_;
    std::map<int, PointerState> pointers_;
};

}  // namespace quorvel
