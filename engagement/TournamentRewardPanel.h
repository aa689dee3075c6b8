#pragma once

#include "platform/Behaviour.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Label.h"

namespace quorvel {

class GameController;
class HeaderPanel;
class SoundManager;
class TournamentManager;

// The prize of a finished tournament: the place and the coins, credited when the player presses
// collect (once, however fast the presses come) and flown into the header's counter.
class TournamentRewardPanel : public Behaviour {
  public:
    static constexpr int MAX_FLYING_COINS = 20;

    GameController* gameController = nullptr;
    TournamentManager* tournamentManager = nullptr;
    HeaderPanel* headerPanel = nullptr;
    SoundManager* soundManager = nullptr;
    Label* placementText = nullptr;
    Label* coinText = nullptr;
    Image* coinImage = nullptr;
    Button* collectButton = nullptr;
    SceneObject* card = nullptr;
    int coinNum = 0;

    void SetPlacement(const std::string& placement, int coins);
    // Shows the prize that waits in the store, if any.
    bool ShowPending();
    void CollectButtonPressed();
};

}  // namespace quorvel
