#pragma once

#include "platform/Behaviour.h"
#include "platform/Math.h"

namespace quorvel {

class GameController;
class KeyboardObject;

// The bar at the bottom holding the keyboard: up while a level is played, down otherwise.
class FooterPanel : public Behaviour {
public:
    GameController* gameController = nullptr;
    KeyboardObject* keyboardObject = nullptr;
    // Local position of the raised footer, known once the canvas has been fitted.
    Vec3 footerPanelUpPosition{};
    float hiddenDrop = 900;  // how far below its raised position the footer waits

    // Called by the canvas fitting when the footer's place is final.
    void SetUpPosition(Vec3 localPosition);
    void Update() override;

private:
    bool up_ = true;
    bool placed_ = false;
};

}  // namespace quorvel
