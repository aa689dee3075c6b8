#pragma once

#include <vector>

#include "platform/Behaviour.h"
#include "platform/SceneObject.h"

namespace quorvel {

class Button;

// Gives a button a pressed look: while held, everything below it moves down.
class ButtonBehaviour : public Behaviour {
  public:
    // What a scene button sinks by unless its layout says otherwise.
    static constexpr float kDefaultOffset = 6;

    float downStateYOffest = 0;  // canvas units (the scene's field name, spelled so)
    bool isPressedDown = false;

    // Puts the pressed look on the button's object and binds it to the button's pointer-down
    // and pointer-up events.
    static ButtonBehaviour& AddTo(Button& button, float offset = kDefaultOffset);

    // Bound to the button's pointer-down and pointer-up events.
    void OnPressDown();
    void OnPressUp();

  private:
    bool Interactable() const;
    // What was moved down, so that exactly those come back up.
    std::vector<ObjectRef> movedDown_;
    float appliedOffset_ = 0;
};

}  // namespace quorvel
