#pragma once

#include "platform/Behaviour.h"
#include "platform/SceneObject.h"

namespace quorvel {

// A tap on the object that carries it hides the whole overlay it belongs to (or the object itself
// when no target is set), whatever element of the overlay was tapped.
class TutorialDismissOnClick : public Behaviour {
  public:
    SceneObject* dismissTarget = nullptr;

    void Start() override;
    void Dismiss();

    // Puts one on every picture and text under overlay, inactive ones included, reusing one that
    // is already there, each targeting overlay.
    static void AddTo(SceneObject& overlay);
};

}  // namespace quorvel
