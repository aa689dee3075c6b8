#pragma once

#include "platform/Button.h"
#include "presentation/Screen.h"

namespace quorvel {

class Navigator;
class SoundManager;

// The home screen. For now it offers the next word puzzle; the tabs and set cards come later.
class MainMenuPanel : public Screen {
  public:
    Navigator* navigator = nullptr;
    SoundManager* soundManager = nullptr;
    Button* playButton = nullptr;

    void Start() override;
    void PlayButtonPressed();
};

}  // namespace quorvel
