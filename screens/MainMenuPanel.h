#pragma once

#include "core/ScreenInterfaces.h"
#include "platform/Behaviour.h"
#include "platform/Button.h"

namespace quorvel {

class GameController;
class SoundManager;

// The home screen. For now it offers the next word puzzle; the tabs and set cards come later.
class MainMenuPanel : public Behaviour, public IMainMenuScreen {
  public:
    GameController* gameController = nullptr;
    SoundManager* soundManager = nullptr;
    Button* playButton = nullptr;

    void Start() override;
    void ShowMainMenuPanel() override;
    void PlayButtonPressed();
};

}  // namespace quorvel
