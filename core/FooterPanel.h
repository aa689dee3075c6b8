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
    Vec3 footerPanelUpPosition{};
    float hiddenDrop = 900;  // how far below its raised position the footer waits

    void Start() override;
    void Update() override;

private:
    bool up_ = true;
};

}  // namespace quorvel
