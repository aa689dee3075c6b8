#pragma once

#include "platform/Math.h"

namespace quorvel {

// One pointer's drag, in canvas units.
struct PointerDrag {
    int pointerId = 0;
    Vec2 position;       // where the pointer is now
    Vec2 delta;          // moved since the last call
    Vec2 pressPosition;  // where it went down
};

// Implemented by components that take pointer drags and wheel scrolls (scroll views). The event
// system offers a gesture to the nearest handler at or above the graphic under the pointer.
// A press that moves no more than the drag threshold stays a tap for the buttons below; once it
// moves further, a handler that wants it turns it into a drag and the pressed button is let go
// without a click.
class DragHandler {
  public:
    virtual ~DragHandler() = default;
    // A pointer went down on or below the handler's object. True keeps the press from the
    // button under it (a tap that only stops a moving list).
    virtual bool OnPointerPress(int /*pointerId*/, Vec2 /*position*/) { return false; }
    // That press ended without becoming this handler's drag (a tap, or someone else's drag).
    virtual void OnPointerRelease(int /*pointerId*/) {}
    // Whether to take a press that has moved by `moved` as a drag; a handler that scrolls one
    // way leaves a drag the other way to a handler above it.
    virtual bool WantsDrag(Vec2 /*moved*/) const { return true; }
    virtual void OnBeginDrag(const PointerDrag& /*drag*/) {}
    virtual void OnDrag(const PointerDrag& /*drag*/) {}
    virtual void OnEndDrag(const PointerDrag& /*drag*/) {}
    // Wheel or trackpad notches over the handler. True when taken; false passes them on.
    virtual bool OnScroll(Vec2 /*notches*/, Vec2 /*position*/) { return false; }
};

}  // namespace quorvel
