/*
 * Wires the home screen's cards and buttons to the navigator and keeps their progress and locks
 * current. Cards and PLAYABLE_SETS are matched by index, so their order must agree. A press either
 * starts a level or is diverted to the level list when the pack is locked or today's puzzle is
 * done. Progress text is written on Start and on each show, while the trophy gates are also
 * checked every frame.
 */
#include "screens/MainMenuPanel.h"

#include <algorithm>
#include <string>

#include "core/Constants.h"
#include "core/LevelPack.h"
#include "core/RewardRules.h"
#include "play/GameController.h"
#include "play/Navigator.h"
#include "presentation/Helpers.h"
#include "presentation/SoundManager.h"
#include "presentation/UpdateExtension.h"
#include "screens/BannerAfterASlide.h"

namespace quorvel {

void MainMenuPanel::Start() {
    for (size_t i = 0; i < cards.size(); ++i) {
        const LevelSetName set = PLAYABLE_SETS[i];
        Card& card = cards[i];
        // The set is captured by value, because the loop variable is gone by the time a button is
        // pressed.
        for (Button* b : {card.cardButton, card.playButton})
            if (b) b->onClick.Add([this, set] { PlaySetPressed(set); });
        if (card.levelSelectButton)
            card.levelSelectButton->onClick.Add([this, set] { LevelSelectPressed(set); });
    }
    if (dailyPuzzleButton) dailyPuzzleButton->onClick.Add([this] { DailyPuzzleButtonPressed(); });
    if (backgroundsButton) backgroundsButton->onClick.Add([this] { BackgroundsButtonPressed(); });
    if (tournamentButton) tournamentButton->onClick.Add([this] { TournamentButtonPressed(); });
    UpdateUI();
    ApplyTrophyGates();
}

void MainMenuPanel::Update() {
    // Checked each frame so that a gate opens while the menu is up, as soon as the trophy total
    // reaches its threshold.
    ApplyTrophyGates();
}

void MainMenuPanel::OnShow() {
    UpdateUI();
    ApplyTrophyGates();
    StartCoroutine(BannerAfterASlide(adManager, false));
}

void MainMenuPanel::UpdateUI() {
    if (!gameController) return;
    for (size_t i = 0; i < cards.size(); ++i) {
        const LevelSet* set = gameController->GetLevelSetForName(PLAYABLE_SETS[i]);
        if (!set || !cards[i].levelText) continue;
        // With levelNum 28, 90 levels and 10 bonus levels the card reads "27 / 99". An empty set
        // gives -1 here, which the clamp below turns into 0.
        const int total = static_cast<int>(set->levelObjects.size() + set->bonusLevels.size()) - 1;
        UpdateText(*cards[i].levelText,
                   std::to_string(set->levelNum - 1) + " / " + std::to_string(std::max(total, 0)));
    }
}

void MainMenuPanel::ApplyTrophyGates() {
    if (!gameController) return;
    const int trophies = gameController->GetTrophyTotal();
    for (size_t i = 0; i < cards.size(); ++i) {
        const int needed = RewardRules::TrophiesToOpen(PLAYABLE_SETS[i]);
        // A set without a threshold is skipped, which leaves its buttons just as the scene has
        // them.
        if (needed == 0) continue;
        Card& card = cards[i];
        const bool open = trophies >= needed;
        // A closed card keeps these two buttons in view but inert, while its play button gives way
        // to the trophy panel.
        for (Button* b : {card.cardButton, card.levelSelectButton})
            if (b) b->interactable = open;
        if (card.playButton) UpdateActive(card.playButton->object(), open);
        if (card.trophyUnlockPanel) UpdateActive(*card.trophyUnlockPanel, !open);
    }
}

void MainMenuPanel::PlaySetPressed(LevelSetName name) {
    if (!gameController || !navigator) return;
    LevelSet* set = gameController->GetLevelSetForName(name);
    if (!set) return;
    if (name != LevelSetName::WordPuzzles && !set->levelPacks.empty()) {
        // Nine levels make a pack: levelNum 9 gives pack 0 and 10 gives pack 1. Once a set of ten
        // packs is finished, levelNum 91 gives 10, and the clamp on the next line brings it back
        // to the last pack.
        const size_t p = static_cast<size_t>(std::max((set->levelNum - 1) / 9, 0));
        const LevelPack& pack = set->levelPacks[std::min(p, set->levelPacks.size() - 1)];
        // Either lock diverts, whichever set it is on: the hard words' packs are closed by
        // trophies and the logos' by coins, and a closed pack is never started from here.
        if (pack.isCoinLocked() || gameController->GetLevelPackIsTrophyLocked(pack)) {
            LevelSelectPressed(name);
            return;
        }
    }
    // Comes after the diversion, so a locked pack leads to the level list in any game state, but a
    // level starts only from the main menu.
    if (gameController->gameState != GameState::MainMenu) return;
    HideMainMenuPanel();
    navigator->PlayLevel({.type = LevelType::Normal, .set = name});
}

void MainMenuPanel::LevelSelectPressed(LevelSetName set) {
    if (navigator) navigator->GoToLevelSelect(set);
}

void MainMenuPanel::DailyPuzzleButtonPressed() {
    if (!gameController || !navigator) return;
    if (gameController->DailyPuzzleIsCompleted() && !Constants::ALWAYS_ALLOW_DAILY_PUZZLE) {
        LevelSelectPressed(LevelSetName::DailyPuzzles);
        return;
    }
    if (gameController->gameState != GameState::MainMenu) return;
    HideMainMenuPanel();
    // The day's index counts from 0 and the level number from 1, so index 0 plays level 1.
    navigator->PlayLevel({.type = LevelType::Daily,
                          .replayLevelNum = gameController->GetDailyPuzzleIndexForToday() + 1});
}

void MainMenuPanel::BackgroundsButtonPressed() {
    if (soundManager) soundManager->PlayButtonSoundWithHaptic();
    if (navigator) navigator->Open(ScreenId::Backgrounds);
}

void MainMenuPanel::TournamentButtonPressed() {
    if (soundManager) soundManager->PlayButtonSoundWithHaptic();
    if (navigator) navigator->Open(ScreenId::Tournament);
}

void MainMenuPanel::HideMainMenuPanel() {
    // The slide itself is the navigator's, with the level's arrival.
    if (soundManager) soundManager->PlayButtonSoundWithHaptic();
    StartCoroutine(BannerAfterASlide(adManager, true));
}

void MainMenuPanel::OnCanvasChanged() {
    // The panel moves down with the header for the top strip, so the header's drop and the tab
    // bar's rise for the bottom strip both take their room from below.
    fit_.Remember(object());
    // With safe areas of 40 above and 30 below, the bottom margin grows by 70 and the top margin
    // stays as it is.
    fit_.Apply(PanelFit::kBelowHeader,
               PanelFit::kAboveTabBar + Helpers::GetTopSafeArea() + Helpers::GetBottomSafeArea());
}

}  // namespace quorvel
