#pragma once

#include "platform/Component.h"
#include "platform/Signal.h"

namespace quorvel {

// Receives the pointer events of the graphics on and below its object. A click is a press and a
// release over the same button.
class Button : public Component {
  public:
    Button() : Component(ComponentKind::Button) {}
    bool interactable = true;
    Signal<> onClick;
    Signal<> onPointerDown;
    Signal<> onPointerUp;
    Signal<> onPointerEnter;
    Signal<> onPointerExit;
};

}  // namespace quorvel
