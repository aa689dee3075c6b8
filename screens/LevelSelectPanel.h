#pragma once

#include "platform/Button.h"
#include "platform/Label.h"
#include "play/ScreenInterfaces.h"
#include "presentation/PanelFit.h"
#include "presentation/Screen.h"

namespace quorvel {

class GameController;
class Navigator;
class SoundManager;

// The level select. For now it names the set and the pack and plays the next level; the pack
// cards, locks and replays come later.
class LevelSelectPanel : public Screen, public ILevelSelectScreen {
  public:
    GameController* gameController = nullptr;
    Navigator* navigator = nullptr;
    SoundManager* soundManager = nullptr;
    Label* levelSetTitle = nullptr;
    Label* packText = nullptr;
    Button* playButton = nullptr;
    Label* playButtonText = nullptr;

    void Start() override;
    void OnShow() override;
    // Fits the page between the header and the tab bar; a tablet shrinks the play button.
    void OnCanvasChanged() override;
    static constexpr float kTabletButtonScale = 0.6f;
    void StartPackCompleteCelebration() override;
    void RefreshPlayButton() override;
    void PlayButtonPressed();

  private:
    void Refresh();
    PanelFit fit_;
};

}  // namespace quorvel
