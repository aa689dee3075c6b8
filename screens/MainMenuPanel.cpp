#include "screens/MainMenuPanel.h"

#include "play/Navigator.h"
#include "presentation/SoundManager.h"

namespace quorvel {

void MainMenuPanel::Start() {
    if (playButton) playButton->onClick.Add([this] { PlayButtonPressed(); });
}

void MainMenuPanel::PlayButtonPressed() {
    if (!navigator) return;
    if (soundManager) soundManager->PlayButtonSoundWithHaptic();
    navigator->PlayLevel({.type = LevelType::Normal, .set = LevelSetName::WordPuzzles});
}

}  // namespace quorvel
