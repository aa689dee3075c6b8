#pragma once

#include <array>

#include "core/LevelSetName.h"
#include "platform/Button.h"
#include "platform/Label.h"
#include "platform/SceneObject.h"
#include "play/ScreenInterfaces.h"
#include "presentation/PanelFit.h"
#include "presentation/Screen.h"

namespace quorvel {

class GameController;
class Navigator;
class SoundManager;

// The home screen: a card per set with its progress, play and level select, two sets closed
// behind trophy gates, the daily puzzle, and the ways to the backgrounds and the tournament.
class MainMenuPanel : public Screen {
  public:
    GameController* gameController = nullptr;
    Navigator* navigator = nullptr;
    SoundManager* soundManager = nullptr;
    IBannerAdverts* adManager = nullptr;

    // One card per playable set, in the order of PLAYABLE_SETS.
    struct Card {
        Button* cardButton = nullptr;
        Button* playButton = nullptr;
        Button* levelSelectButton = nullptr;
        Label* levelText = nullptr;
        SceneObject* trophyUnlockPanel = nullptr;  // only on the gated sets
    };
    static constexpr std::array<LevelSetName, 5> PLAYABLE_SETS = {
        LevelSetName::WordPuzzles, LevelSetName::ChristmasWordPuzzles,
        LevelSetName::HardWordPuzzles, LevelSetName::EmojiPuzzles, LevelSetName::LogoPuzzles};
    std::array<Card, 5> cards;
    Button* dailyPuzzleButton = nullptr;
    Button* backgroundsButton = nullptr;
    Button* tournamentButton = nullptr;
    // The word puzzles' play button, as the first levels' scripts know it.
    Button* playButton = nullptr;

    void Start() override;
    void Update() override;
    void OnShow() override;
    // The cards fill the room between the header and the tab bar; a tablet's short canvas
    // shrinks them to fit.
    void OnCanvasChanged() override;

    void PlaySetPressed(LevelSetName set);
    void LevelSelectPressed(LevelSetName set);
    void DailyPuzzleButtonPressed();
    void BackgroundsButtonPressed();
    void TournamentButtonPressed();
    void UpdateUI();

  private:
    PanelFit fit_;
    void HideMainMenuPanel();
    void ApplyTrophyGates();
};

}  // namespace quorvel
