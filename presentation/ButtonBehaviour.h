#pragma once

#include <vector>

#include "platform/Behaviour.h"
#include "platform/SceneObject.h"

namespace quorvel {

// Gives a button a pressed look: while held, everything below it moves down.
class ButtonBehaviour : public Behaviour {
  public:
    float downStateYOffest = 0;  // canvas units (the scene's field name, spelled so)
    bool isPressedDown = false;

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
