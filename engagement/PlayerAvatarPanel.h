#pragma once

#include <vector>

#include "platform/Behaviour.h"
#include "platform/Button.h"
#include "platform/Label.h"
#include "platform/TextInput.h"

namespace quorvel {

class SoundManager;
class TournamentManager;
class TournamentPanel;

// The profile: a name typed into a text box (a made-up one waits as its placeholder), with a
// count of its characters against the limit, and an avatar picked from a grid.
class PlayerAvatarPanel : public Behaviour {
  public:
    TournamentManager* tournamentManager = nullptr;
    TournamentPanel* tournamentPanel = nullptr;
    SoundManager* soundManager = nullptr;
    TextInput* playerNameInputField = nullptr;
    // "4 / 14": the box takes no more than the limit, and says so before it stops taking.
    Label* nameCountText = nullptr;
    std::vector<Button*> avatarButtons;  // button i stands for avatar i
    Button* okayButton = nullptr;
    SceneObject* card = nullptr;

    void Show();
    void RefreshAvatars();
    void AvatarButtonPressed(int index);
    void OkayButtonPressed();
    // The name the okay button would store now.
    std::string ChosenName() const;
    void RefreshNameCount();

  private:
    bool shownOnce_ = false;
};

}  // namespace quorvel
