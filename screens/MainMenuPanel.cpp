#include "screens/MainMenuPanel.h"

#include "core/GameController.h"
#include "presentation/SoundManager.h"
#include "presentation/TransformExtension.h"

namespace quorvel {

void MainMenuPanel::Start() {
    if (playButton) playButton->onClick.Add([this] { PlayButtonPressed(); });
}

void MainMenuPanel::ShowMainMenuPanel() {
    Vec3 to = transform().localPosition;
    to.x = 0;
    MoveLocalPosTo(transform(), to, 0.64f, 0, AnimationTiming::EaseOut);
}

void MainMenuPanel::PlayButtonPressed() {
    if (!gameController) return;
    if (soundManager) soundManager->PlayButtonSoundWithHaptic();
    gameController->SetCurLevelSet(LevelSetName::WordPuzzles);
    gameController->curLevelType = LevelType::Normal;
    Vec3 to = transform().localPosition;
    to.x = -1081;
    MoveLocalPosTo(transform(), to, 0.64f, 0, AnimationTiming::EaseOut);
    gameController->ChangeGameState(GameState::LoadLevel);
}

}  // namespace quorvel
