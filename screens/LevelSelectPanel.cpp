#include "screens/LevelSelectPanel.h"

#include "core/LevelLoadChecks.h"
#include "play/GameController.h"
#include "play/Navigator.h"
#include "presentation/Helpers.h"
#include "presentation/SoundManager.h"

namespace quorvel {

void LevelSelectPanel::Start() {
    if (playButton) playButton->onClick.Add([this] { PlayButtonPressed(); });
}

void LevelSelectPanel::Refresh() {
    if (!gameController || !gameController->curLevelSet) return;
    const LevelSet& set = *gameController->curLevelSet;
    int playable = static_cast<int>(set.levelObjects.size()) - 1;
    bool finished = set.levelNum > playable;
    if (levelSetTitle) levelSetTitle->text = set.GetLevelSetTitle();
    if (packText) {
        int pack = (set.levelNum - 1) / LevelSet::LEVELS_PER_PACK;
        packText->text = finished ? "More levels are coming soon"
                                  : "Pack " + std::to_string(pack + 1) + " - level " +
                                        std::to_string((set.levelNum - 1) % 9 + 1) + " of 9";
    }
    if (playButtonText)
        playButtonText->text =
            finished ? "COMING SOON" : "PLAY LEVEL " + std::to_string(set.levelNum);
    if (playButton) playButton->interactable = !finished;
    RefreshPlayButton();
}

void LevelSelectPanel::RefreshPlayButton() {
    if (!gameController || !gameController->curLevelSet || !playButton) return;
    LevelSet& set = *gameController->curLevelSet;
    const LevelPack* pack = set.GetCurLevelPack();
    const bool shown =
        pack && LevelLoadChecks::LevelSelectPlayShown(
                    set.levelSetName, static_cast<int>(pack->levels.size()), pack->isCoinLocked(),
                    gameController->GetTrophyTotal(), pack->levelPackTrophyUnlockAmount);
    playButton->object().SetActive(shown);
}

void LevelSelectPanel::OnShow() {
    Refresh();
}

void LevelSelectPanel::StartPackCompleteCelebration() {
    if (packText) packText->text = "PACK COMPLETE!";
}

void LevelSelectPanel::PlayButtonPressed() {
    if (!navigator) return;
    if (soundManager) soundManager->PlayButtonSoundWithHaptic();
    navigator->PlayLevel({.type = LevelType::Normal});
}

void LevelSelectPanel::OnCanvasChanged() {
    // Clear of the header, however far it moved for the notch, and of the tab bar; a tablet's
    // short canvas shrinks the page, and its play button more.
    fit_.Remember(object());
    fit_.Apply(PanelFit::kBelowHeader + Helpers::GetTopSafeArea(),
               PanelFit::kAboveTabBar + Helpers::GetBottomSafeArea());
    if (playButton && Helpers::IsTablet()) {
        Vec3& scale = playButton->transform().localScale;
        scale = {scale.x * kTabletButtonScale, scale.y * kTabletButtonScale, scale.z};
    }
}

}  // namespace quorvel
