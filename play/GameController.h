#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "core/DailyGiftType.h"
#include "core/GameState.h"
#include "core/LevelCompleteGift.h"
#include "core/LevelData.h"
#include "core/LevelSet.h"
#include "core/LevelType.h"
#include "core/RewardType.h"
#include "core/Wallet.h"
#include "platform/Behaviour.h"
#include "platform/SceneObject.h"
#include "play/Navigator.h"
#include "play/ScreenInterfaces.h"

namespace quorvel {

class InputPanel;
class HeaderPanel;
class FooterPanel;
class PuzzlePanel;
class SoundManager;
class HintPanel;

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
    std::vector<const LevelData*> dailyLevels;
    std::deque<LevelData> levelRecords;  // every level of the catalogue; the above point here
    int bonusLevelPackIndex = 0;
    int replayLevelNum = 0;
    int levelCoinAmount = 0;
    int levelDifficulty = 0;
    int levelTrophiesAmount = 0;
    LevelCompleteGift levelCompleteGift = LevelCompleteGift::NormalHint;
    float levelTimeElapsed = 0;
    float levelStarTotalTime = 0;
    float userInactivityTimer = 10;

    // Wallet and hint stocks; each changes together with its key. The names the screens use
    // are the wallet's own balances.
    Wallet wallet;
    int& numCoins = wallet.coins;
    int& numHints = wallet.hints;
    int& numArrowsHints = wallet.arrowsHints;
    int& numRocketHints = wallet.rocketHints;
    // Today's puzzle as it was when the daily level loaded; midnight may pass before it is solved.
    std::optional<int> loadedDailyPuzzleIndex;  // remembered at load: a solve after midnight

    // Which screen is up; the screens attach themselves to it at wiring.
    Navigator navigator{*this};

    // Scene references, set by the composition root.
    InputPanel* inputPanel = nullptr;
    HeaderPanel* headerPanel = nullptr;
    FooterPanel* footerPanel = nullptr;
    PuzzlePanel* puzzlePanel = nullptr;
    SoundManager* soundManager = nullptr;
    SceneObject* tabBarPanel = nullptr;
    SceneObject* levelCompletePanelObject = nullptr;
    HintPanel* hintPanel = nullptr;
    ILevelSelectScreen* levelSelectPanel = nullptr;
    ILevelCompleteScreen* levelCompletePanel = nullptr;
    IAdvertRequests* adManager = nullptr;
    IQuestProgress* questManager = nullptr;
    IEnvironmentEffects* environmentController = nullptr;
    ILeaderboard* leaderboardManager = nullptr;
    ILevelAnalytics* analytics = nullptr;
    IEconomyAnalytics* economyAnalytics = nullptr;
    ILevelCompleteRewards* levelCompleteRewards = nullptr;
    ILevelSelectExit* levelSelectExit = nullptr;
    IDailyGiftScreen* dailyGiftPanel = nullptr;
    IQuestRefresh* questRefresher = nullptr;
    IQuestScreen* questPanel = nullptr;
    // The six overlays in the order first level, normal hint, advert hint, arrows, rocket, store.
    std::vector<SceneObject*> tutorialOverlays;

    void Start() override;
    void Update() override;

    void ChangeGameState(GameState newGameState);
    void LoadLevel();
    void LoadLevel(const LevelData& level);
    void LoadDailyPuzzle();
    void LoadBonusLevel();
    void LoadReplayLevel();
    void RefreshLevel();
    void ResetLevel();
    void ClearLevel();
    Coroutine ShowLevelComplete();
    void HideAllTutorials();
    // Every picture and text of each overlay hides the overlay when tapped.
    void AddTutorialDismissHandlers();
    void ResetAllData();
    void MarkBonusLevelComplete();

    // Level-load feature checks, decided by LevelLoadChecks; the popups they open are stand-ins
    // until their screens exist.
    void CheckForRatingPrompt();
    void CheckForTutorials();
    void CheckForEnabledFeatures();
    void CheckForLimitedOffer();
    void CheckForDailyGift();
    void CheckForSharePanel();

    // Catalogue-wide.
    LevelSet* GetLevelSetForName(LevelSetName name);
    void SetCurLevelSet(LevelSetName name);
    int GetTrophyTotal() const;
    bool GetLevelPackIsTrophyLocked(const LevelPack& levelPack) const;
    void AwardRetroactiveStars();

    // Wallet. RemoveCoins has no lower limit: whoever spends checks the balance first.
    void AddCoins(int num);
    void AddCoin() { AddCoins(1); }
    void RemoveCoins(int num);
    void AddHints(int num);
    void AddArrowsHints(int num);
    void AddRocketHints(int num);
    void AddNormalHint() { AddHints(1); }
    void AddArrowsHint() { AddArrowsHints(1); }
    void AddRocketHint() { AddRocketHints(1); }
    // Never below 0.
    void RemoveHint();
    void RemoveArrowsHint();
    void RemoveRocketHint();

    // Rewards and gift progress.
    void ReceivedAdReward(RewardType rewardType);
    LevelCompleteGift GetLevelCompleteGift() const;
    void GetProgressData(int& progressNum, int& progressTotal) const;
    int GetTotalNumLevelsCompleted() const;

    // A solved level's reward, paid when the level complete screen lets it go: amount in place
    // of the level's own coins (a claim advert pays more). The coins then fly; each landing
    // coin shows in the header through CoinLanded. Both return the coins paid (0 when the
    // reward was paid already).
    int CollectLevelCoins(int amount);
    int CollectLevelGift(int count);
    void CoinLanded();
    // Shows the balance as it is, with nothing left in the air.
    void LandAllCoins();
    // Pays num coins now (a kill cannot lose them) that then fly to a counter, each landing
    // shown through CoinLanded.
    void AddCoinsInFlight(int num);
    // The balance as counters show it: without the coins still flying.
    int ShownCoins() const { return numCoins - coinsInFlight_; }
    // Pays at once whatever a solved level still owes (no advert multiplier).
    void SettlePendingReward(const char* why);

    // Daily calendar, from 20 February 2021 in local time.
    int GetDailyPuzzleIndexForToday() const;
    int GetTrueDailyPuzzleIndexForToday() const;
    bool DailyPuzzleIsCompleted() const;
    void MarkDailyPuzzleComplete();
    bool GetDailyPuzzleIsAdLocked(int levelNum) const;
    int GetNumDailyLevelsCompleted() const;
    // Whole local days since the calendar's first day; negative on a clock set before it.
    int GetDailyDayNumber() const;

    // Daily gift.
    int GetDailyGiftIndex() const { return GetDailyDayNumber(); }
    std::string GetDailyGiftKey() const;
    DailyGiftType GetDailyGiftType(int offset) const;
    void RewardDailyGift(int offset);

    // Timed offers: seconds left, 0 when never started or already bought, negative once over.
    void SetLimitedOfferStartTime();
    int GetLimitedOfferTimeRemaining() const;
    void SetRemoveAdsLimitedOfferStartTime();
    int GetRemoveAdsLimitedOfferTimeRemaining() const;

    // The level title last given to the header (also what scripted runs report).
    const std::string& headerLevelText() const { return headerLevelText_; }
    // Levels loaded since start-up.
    uint64_t levelLoads() const { return levelGeneration_; }
    IHintButtonPulse* hintButtonPulser = nullptr;

  private:
    SceneObject* puzzlePanelObject() const;
    void StoreSolvedLevel();
    void ShowCoins();
    int coinsInFlight_ = 0;
    void HideLevelSelectForAdvertLevel();
    void SetHeaderLevelText(const std::string& text);
    std::string headerLevelText_;
    void ScoreSolvedLevel();
    void LoadNextLevel(GameState prev);
    void RequestInterstitial();
    // Bumped by every level load: a slide or sequence started for one level checks it before
    // it acts, so it never touches the next one.
    uint64_t levelGeneration_ = 0;
    AnimDelegate ClearLevelUnlessReplaced();
    void ReportLevelStart(int level, const std::string& levelSet);
    void ReportLevelComplete(int level, const std::string& levelSet);
    void AddQuest(const char* type, int amount);
};

}  // namespace quorvel
