#pragma once

#include <string>

#include "platform/Behaviour.h"
#include "platform/Label.h"
#include "play/Navigator.h"

namespace quorvel {

// What a screen not built yet shows: its name on a card the player closes, so every button
// visibly does something.
class StandInPanel : public Behaviour, public IStandInScreen {
  public:
    Label* titleText = nullptr;

    void ShowStandIn(const std::string& screenName) override;
};

}  // namespace quorvel
