#pragma once

#include "platform/Behaviour.h"
#include "platform/Math.h"

namespace quorvel {

class GameController;
class KeyboardObject;

// The bar at the bottom holding the keyboard: it rises while a level is played and drops out of
// sight on the menus and the level complete screen.
class FooterPanel : public Behaviour {
  public:
    static constexpr float kHiddenY = -1000;  // anchored y of the dropped footer
    static constexpr float kSpeed = 3000;     // canvas units per second, either way

    GameController* gameController = nullptr;
    KeyboardObject* keyboard = nullptr;
    // The raised footer's anchored position, recorded once the canvas is fitted.
    Vec2 footerPanelUpPosition{};

    void Update() override;
};

}  // namespace quorvel
