#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/Display.h"
#include "platform/SceneObject.h"

namespace quorvel {

class Button;
class DragHandler;

// Turns pointer events into button events. Hit-testing runs from the topmost drawn graphic
// down; the event goes to the nearest button at or above the graphic that was hit. Each pointer
// keeps the button it is over (enter/exit) and the button it pressed (release, click).
// A press that moves further than dragThreshold may become a drag of the nearest drag handler
// at or above the graphic pressed (see DragHandler); wheel scrolls go to the same handlers.
class EventSystem {
  public:
    explicit EventSystem(SceneObject& root) : root_(root) {}

    void Dispatch(const InputEvent& event, const CanvasView& view);
    // The button under a canvas point, or null.
    Button* HitTest(Vec2 canvasPoint) const;
    // Whether a finger could press the button now: it is active, part of it lies on the canvas
    // and no graphic drawn over it catches its tap point. Physical keys ask this of their on-screen
    // key, so whatever covers the keyboard (an advert, a dialog, a screen) takes the keys too.
    bool Reachable(const Button& button) const;
    // Where a finger taps an object: the middle of the part of its rectangle on the canvas (a
    // screen still sliding in is tapped where it shows), else its centre.
    static Vec2 TapPoint(const Transform& t, const CanvasView& view = {});
    // A quick tap there by one finger, down and up in the same frame, for benchmarks and tools.
    static std::vector<InputEvent> TapEvents(const Transform& t);
    // Physical keys go to whoever listens (the keyboard types letters with them).
    std::function<void(const std::string&)> onKey;
    // Canvas units a press may wander and still be a tap (about 8 dp on a phone).
    float dragThreshold = 24;

  private:
    struct PointerState {
        ObjectRef hovered;
        ObjectRef pressed;
        bool down = false;
        Vec2 pressAt, last;
        ObjectRef pressHit;  // the graphic the press landed on
        bool dragDecided = false;
        ObjectRef dragObject;  // owner of the handler that took the drag
        DragHandler* drag = nullptr;
    };
    DragHandler* LiveDrag(const PointerState& state) const;
    void TrackDrag(int pointerId, PointerState& state, Vec2 p);
    void EndDrag(int pointerId, PointerState& state, Vec2 p);
    SceneObject& root_;
    CanvasView view_;  // of the latest event
    std::map<int, PointerState> pointers_;
};

}  // namespace quorvel
