#pragma once

#include <string>
#include <vector>

#include "core/GameState.h"
#include "core/LevelSet.h"
#include "core/LevelType.h"
#include "core/ScreenInterfaces.h"
#include "platform/Behaviour.h"
#include "platform/SceneObject.h"

namespace quorvel {

class InputPanel;
class HeaderPanel;
class FooterPanel;
class PuzzlePanel;
class SoundManager;

// The hub of the game: restores the player's state, owns the catalogue and the current level,
// runs the state machine, loads and scores levels, and keeps the level and idle timers.
class GameController : public Behaviour {
public:
    GameController();

    // Play state.
    GameState gameState = GameState::MainMenu;
    LevelType curLevelType = LevelType::Normal;
    LevelSet* curLevelSet = nullptr;
    std::vector<LevelSet> levelSets;
    std::vector<SceneObject*> dailyLevels;
    int bonusLevelPackIndex = 0;
    int replayLevelNum = 0;
    int levelCoinAmount = 0;
    int levelDifficulty = 0;
    int levelTrophiesAmount = 0;
    int levelCompleteGift = 0;
    float levelTimeElapsed = 0;
    float levelStarTotalTime = 0;
    float userInactivityTimer = 10;

    // Wallet and hint stocks (their rules grow with the economy).
    int numCoins = 0;
    int numHints = 0;
    int numArrowsHints = 0;
    int numRocketHints = 0;

    // Scene references, set by the composition root.
    InputPanel* inputPanel = nullptr;
    HeaderPanel* headerPanel = nullptr;
    FooterPanel* footerPanel = nullptr;
    PuzzlePanel* puzzlePanel = nullptr;
    SoundManager* soundManager = nullptr;
    SceneObject* levelSelectPanelObject = nullptr;
    SceneObject* mainMenuPanelObject = nullptr;
    SceneObject* tabBarPanel = nullptr;
    SceneObject* levelCompletePanelObject = nullptr;
    SceneObject* hintPanel = nullptr;
    ILevelSelectScreen* levelSelectPanel = nullptr;
    IMainMenuScreen* mainMenuPanel = nullptr;
    ILevelCompleteScreen* levelCompletePanel = nullptr;
    IAdvertRequests* adManager = nullptr;
    IQuestProgress* questManager = nullptr;
    IEnvironmentEffects* environmentController = nullptr;
    ILeaderboard* leaderboardManager = nullptr;
    ILevelAnalytics* analytics = nullptr;
    std::vector<SceneObject*> tutorialOverlays;

    void Start() override;
    void Update() override;

    void ChangeGameState(GameState newGameState);
    void LoadLevel();
    void LoadLevel(SceneObject& levelObject);
    void LoadDailyPuzzle();
    void LoadBonusLevel();
    void LoadReplayLevel();
    void RefreshLevel();
    void ResetLevel();
    void ClearLevel();
    Coroutine ShowLevelComplete();
    void HideAllTutorials();
    void ResetAllData();
    void MarkBonusLevelComplete();

    // Level-load feature checks; they grow with the screens that they open.
    void CheckForRatingPrompt() {}
    void CheckForTutorials() {}
    void CheckForEnabledFeatures() {}
    void CheckForLimitedOffer() {}
    void CheckForDailyGift() {}
    void CheckForSharePanel() {}

    // Catalogue-wide.
    LevelSet* GetLevelSetForName(LevelSetName name);
    void SetCurLevelSet(LevelSetName name);
    int GetTrophyTotal() const;
    bool GetLevelPackIsTrophyLocked(const LevelPack& levelPack) const;
    void AwardRetroactiveStars();

    // Daily calendar pieces this controller needs now; the full calendar grows with the economy.
    int GetDailyPuzzleIndexForToday() const;
    void MarkDailyPuzzleComplete();
    int GetNumDailyLevelsCompleted() const;

    // The level title last given to the header (also what scripted runs report).
    const std::string& headerLevelText() const { return headerLevelText_; }
    IHintButtonPulse* hintButtonPulser = nullptr;

private:
    SceneObject* puzzlePanelObject() const;
    int GetDailyDayNumber() const;
    void SetHeaderLevelText(const std::string& text);
    std::string headerLevelText_;
    void ScoreSolvedLevel();
    void LoadNextLevel(GameState prev);
    void RequestInterstitial();
    void SlidePanel(SceneObject* panel, float x, bool clearWhenDone);
    void ReportLevelStart(int level, const std::string& levelSet);
    void ReportLevelComplete(int level, const std::string& levelSet);
    void AddQuest(const char* type, int amount);
};

}  // namespace quorvel
