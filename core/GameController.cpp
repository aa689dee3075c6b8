#include "core/GameController.h"

#include <algorithm>

#include "core/Constants.h"
#include "core/FooterPanel.h"
#include "core/HeaderPanel.h"
#include "core/InputPanel.h"
#include "core/LevelData.h"
#include "core/PuzzlePanel.h"
#include "core/SaveManager.h"
#include "platform/Clock.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/Time.h"
#include "presentation/Animations.h"
#include "presentation/AppHaptics.h"
#include "presentation/SoundManager.h"
#include "presentation/TransformExtension.h"

namespace quorvel {

namespace {

constexpr float kPanelOffX = 1081;
constexpr float kSlideTime = 0.64f;

int TrophiesForStars(int stars) {
    switch (stars) {
        case 3: return 150;
        case 2: return 120;
        case 1: return 100;
        default: return 0;
    }
}

bool IsPlayState(GameState s) { return static_cast<int>(s) >= static_cast<int>(GameState::Game); }

// Seconds from 1970 of 20 February 2021, the first day of the daily calendar, as a day number.
const int64_t kDailyCalendarStartDay = Clock::DayNumber({2021, 2, 20});

}  // namespace

GameController::GameController() { executionOrder = -100; }

void GameController::Start() {
    Animations::Instance();
    if (levelSets.empty()) {
        Log::Error("GameController: no level sets");
        return;
    }
    curLevelSet = &levelSets[0];
    if (Constants::DEBUG_START_ON_LEVEL_100) SaveManager::SaveInt("level", 100);

    if (SaveManager::HasKey("coins")) {
        numCoins = SaveManager::LoadInt("coins");
        if (headerPanel) headerPanel->SetCoinText(numCoins);
    }
    if (SaveManager::HasKey("hints")) numHints = SaveManager::LoadInt("hints");
    if (SaveManager::HasKey("arrows_hints")) numArrowsHints = SaveManager::LoadInt("arrows_hints");
    if (SaveManager::HasKey("rocket_hints")) numRocketHints = SaveManager::LoadInt("rocket_hints");

    if (!SaveManager::HasKey("sound")) SaveManager::SaveInt("sound", 1);
    if (!SaveManager::HasKey("haptic")) SaveManager::SaveInt("haptic", 1);
    AppHaptics::hapticsEnabled = SaveManager::LoadInt("haptic") == 1;

    for (LevelSet& set : levelSets) set.ImportLevels();

    if (levelSelectPanelObject) {
        levelSelectPanelObject->SetActive(true);
        levelSelectPanelObject->transform.localPosition.x = -kPanelOffX;
    }
    if (levelCompletePanelObject) levelCompletePanelObject->SetActive(false);
    if (headerPanel) headerPanel->SetTrophyTimerBarScale(0);

    if (mainMenuPanelObject) mainMenuPanelObject->SetActive(true);
    if (mainMenuPanel) mainMenuPanel->ShowMainMenuPanel();

    if (SaveManager::LoadInt("level") < 10) {
        if (mainMenuPanelObject) {
            // The menu was just asked to slide in; stop that, or it slides over the first level.
            RemoveAllAnimations(mainMenuPanelObject->transform);
            mainMenuPanelObject->transform.localPosition.x = -kPanelOffX;
        }
        if (tabBarPanel) tabBarPanel->SetActive(false);
        ChangeGameState(GameState::Game);
        LoadLevel();
        if (headerPanel) headerPanel->AnimateLevelTextsIn();
    } else {
        ChangeGameState(GameState::MainMenu);
        if (headerPanel) headerPanel->AnimateLevelTextsOut(false);
    }

    AwardRetroactiveStars();
}

void GameController::Update() {
    if (!curLevelSet) return;
    float dt = Time::deltaTime;
    if (curLevelSet->levelSetName == LevelSetName::WordPuzzles && curLevelType == LevelType::Normal &&
        gameState == GameState::Game) {
        if (curLevelSet->levelNum == 1) {
            ChangeGameState(GameState::Hint);
        } else if (curLevelSet->levelNum > 1) {
            userInactivityTimer -= dt;
            if (userInactivityTimer < 0) {
                if (hintButtonPulser) hintButtonPulser->PulseHintButton();
                userInactivityTimer = Constants::USER_INACTIVITY_TIME_LIMIT;
            }
        }
    }
    if (gameState == GameState::Game) {
        levelTimeElapsed += dt;
        if (Constants::TIMER_SPEED_TIMES_5) levelTimeElapsed += dt * 5;
    }
}

void GameController::SlidePanel(SceneObject* panel, float x, bool clearWhenDone) {
    if (!panel) return;
    Vec3 to = panel->transform.localPosition;
    to.x = x;
    AnimDelegate done;
    if (clearWhenDone) done = [this] { ClearLevel(); };
    MoveLocalPosTo(panel->transform, to, kSlideTime, 0, Animation::AnimationTiming::EaseOut, done);
}

void GameController::ChangeGameState(GameState newGameState) {
    if (newGameState == gameState) return;
    if (environmentController) environmentController->SetSnowActive(false);

    if (newGameState == GameState::Game) {
        int background = SaveManager::LoadInt("background_index_use");
        if (environmentController && background >= 9 && background <= 11)
            environmentController->SetSnowActive(true);
        gameState = GameState::Game;
        return;
    }

    GameState prev = gameState;
    gameState = newGameState;
    switch (newGameState) {
        case GameState::LevelSelect:
            if (tabBarPanel) tabBarPanel->SetActive(true);
            if (levelSelectPanelObject) levelSelectPanelObject->SetActive(true);
            if (levelSelectPanel) levelSelectPanel->ShowLevelSelectPanel();
            if (headerPanel) headerPanel->AnimateLevelTextsOut(false);
            SlidePanel(puzzlePanelObject(), kPanelOffX, true);
            SlidePanel(mainMenuPanelObject, -kPanelOffX, true);
            if (inputPanel) inputPanel->ClearLetters(true);
            if (headerPanel) headerPanel->HideDailyGiftButton();
            break;
        case GameState::MainMenu:
            if (tabBarPanel) tabBarPanel->SetActive(true);
            if (mainMenuPanelObject) mainMenuPanelObject->SetActive(true);
            if (mainMenuPanel) mainMenuPanel->ShowMainMenuPanel();
            if (headerPanel) headerPanel->AnimateLevelTextsOut(false);
            if (inputPanel) inputPanel->ClearLetters(true);
            if (headerPanel) headerPanel->HideDailyGiftButton();
            if (prev == GameState::LevelSelect) {
                SlidePanel(levelSelectPanelObject, kPanelOffX, false);
            } else {
                SlidePanel(puzzlePanelObject(), kPanelOffX, true);
                if (levelSelectPanelObject) levelSelectPanelObject->transform.localPosition.x = kPanelOffX;
            }
            break;
        case GameState::Hint:
            if (inputPanel) inputPanel->EnterHintMode();
            userInactivityTimer = Constants::USER_INACTIVITY_TIME_LIMIT;
            break;
        case GameState::LevelComplete: ScoreSolvedLevel(); break;
        case GameState::LoadLevel: LoadNextLevel(prev); break;
        default: break;
    }
}

SceneObject* GameController::puzzlePanelObject() const {
    return puzzlePanel ? &puzzlePanel->object() : nullptr;
}

void GameController::ScoreSolvedLevel() {
    AppHaptics::PlayPreset(AppHaptics::PresetType::Success);
    if (soundManager) soundManager->PlaySuccessSound();
    if (headerPanel) headerPanel->HideDailyGiftButton();

    const std::string& key = curLevelSet->levelProgressKey;
    switch (curLevelType) {
        case LevelType::DailyReplay:
            levelTrophiesAmount = 200;
            ReportLevelComplete(replayLevelNum, "daily_level");
            MarkDailyPuzzleComplete();
            break;
        case LevelType::Bonus:
            levelTrophiesAmount = 200;
            ReportLevelComplete(bonusLevelPackIndex, "bonus_level");
            MarkBonusLevelComplete();
            AddQuest("completeBonusLevel", 1);
            break;
        case LevelType::Daily:
            levelTrophiesAmount = 200;
            ReportLevelComplete(GetDailyPuzzleIndexForToday(), "daily_level");
            MarkDailyPuzzleComplete();
            break;
        case LevelType::Replay:
        case LevelType::Normal: {
            float r = (levelStarTotalTime - levelTimeElapsed) / levelStarTotalTime;
            if (!(r > 0)) r = 0;  // also catches a star time of 0
            int stars = r > 0.625f ? 3 : r > 0.3125f ? 2 : 1;
            int trophies = TrophiesForStars(stars);
            if (curLevelType == LevelType::Replay) {
                int old = curLevelSet->GetNumStarsForLevel(replayLevelNum);
                int oldTrophies = old == 3 ? 150 : old == 2 ? 120 : 100;
                levelTrophiesAmount = std::max(trophies - oldTrophies, 0);
                SaveManager::SaveInt(key + "_" + std::to_string(replayLevelNum) + "_stars",
                                     std::max(stars, old));
                ReportLevelComplete(replayLevelNum, key + "_replay");
            } else {
                levelTrophiesAmount = trophies;
                curLevelSet->CompleteCurrentLevel(stars);
                ReportLevelComplete(curLevelSet->levelNum - 1, key);
            }
            break;
        }
    }

    if (levelDifficulty == 1 || levelDifficulty == 2) AddQuest("completeHardLevel", 1);
    if (curLevelSet->levelSetName == LevelSetName::LogoPuzzles)
        AddQuest("completeLogoLevel", 1);
    else if (curLevelSet->levelSetName == LevelSetName::EmojiPuzzles)
        AddQuest("completeEmojiLevel", 1);
    AddQuest("completeLevel", 1);
    AddQuest("trophies", levelTrophiesAmount);

    if (leaderboardManager) leaderboardManager->SubmitScore(GetTrophyTotal());
    if (environmentController) environmentController->LevelComplete();
    StartCoroutine(ShowLevelComplete());
    if (headerPanel) headerPanel->AnimateLevelTextsOut(true);
}

Coroutine GameController::ShowLevelComplete() {
    co_await Wait(1.2);
    if (levelCompletePanel) {
        if (levelCompletePanelObject) levelCompletePanelObject->SetActive(true);
        levelCompletePanel->ShowLevelCompletePanel();
        co_return;
    }
    // Until the level complete screen pays out, go straight on as its leaving path would.
    if (gameState != GameState::LevelComplete) co_return;
    ChangeGameState(GameState::LevelTransition);
    ChangeGameState(curLevelType == LevelType::Normal ? GameState::LoadLevel
                                                       : GameState::LevelSelect);
}

void GameController::LoadNextLevel(GameState prev) {
    if (tabBarPanel) tabBarPanel->SetActive(false);
    switch (curLevelType) {
        case LevelType::Daily:
        case LevelType::DailyReplay:
            if (headerPanel) headerPanel->AnimateLevelTextsIn();
            LoadDailyPuzzle();
            ChangeGameState(GameState::Game);
            return;
        case LevelType::Bonus:
            if (headerPanel) headerPanel->AnimateLevelTextsIn();
            LoadBonusLevel();
            ChangeGameState(GameState::Game);
            return;
        case LevelType::Replay:
            if (headerPanel) headerPanel->AnimateLevelTextsIn();
            LoadReplayLevel();
            ChangeGameState(GameState::Game);
            RequestInterstitial();
            return;
        default: break;
    }
    int n = curLevelSet->levelNum;
    if (n >= 10 && n % 9 == 1 && IsPlayState(prev)) {
        ChangeGameState(GameState::LevelSelect);
        if (levelSelectPanel) levelSelectPanel->StartPackCompleteCelebration();
        return;
    }
    if (n >= static_cast<int>(curLevelSet->levelObjects.size())) {
        ChangeGameState(GameState::LevelSelect);
        return;
    }
    if (headerPanel) headerPanel->AnimateLevelTextsIn();
    LoadLevel();
    ChangeGameState(GameState::Game);
    if (n % 9 != 1 && IsPlayState(prev)) RequestInterstitial();
}

void GameController::RequestInterstitial() {
    if (!adManager) return;
    adManager->ShowInterstitialAd(curLevelSet->levelNum - 1,
                                  (LevelSetNameString(curLevelSet->levelSetName)) + "_end");
}

void GameController::LoadLevel() {
    auto& objects = curLevelSet->levelObjects;
    if (objects.empty()) return;
    int count = static_cast<int>(objects.size());
    int index = ((curLevelSet->levelNum - 1) % count + count) % count;
    LoadLevel(*objects[index]);
    SetHeaderLevelText("Level " + std::to_string(curLevelSet->levelNum));
    CheckForRatingPrompt();
    CheckForTutorials();
    CheckForEnabledFeatures();
    CheckForLimitedOffer();
    CheckForDailyGift();
    CheckForSharePanel();
    ReportLevelStart(curLevelSet->levelNum, curLevelSet->levelProgressKey);
}

void GameController::LoadLevel(SceneObject& levelObject) {
    ResetLevel();
    userInactivityTimer = Constants::USER_INACTIVITY_START_TIME;
    for (auto& child : levelObject.children()) {
        if (child->destroyed()) continue;
        child->SetActive(true);
        if (auto* image = child->GetComponent<Image>(); image && image->isVector() &&
                                                         !image->shadowEnabled) {
            image->shadowEnabled = true;
            image->shadowOffset = {0, -4};
            image->shadowColor = Color::Black();
        }
    }
    LevelData* data = levelObject.GetComponentInChildren<LevelData>(true);
    if (data && inputPanel) inputPanel->SetSolution(*data);

    int difficulty = data ? data->difficulty : 0;
    if (curLevelType == LevelType::Replay) {
        levelCoinAmount = 5;
        levelStarTotalTime = 80;
    } else if (difficulty == 1 || difficulty == 2 || difficulty == 4) {
        levelCoinAmount = 20;
        levelStarTotalTime = 100;
    } else if (difficulty == 3) {
        levelCoinAmount = 30;
        levelStarTotalTime = 120;
    } else {
        levelCoinAmount = 10;
        levelStarTotalTime = 80;
    }
    levelDifficulty = difficulty;
    levelCompleteGift = 0;

    if (puzzlePanel) puzzlePanel->LoadPuzzle(levelObject);
    if (environmentController) environmentController->LevelBegin();
    if (puzzlePanel) puzzlePanel->SetLevelCategoryName(data ? data->category : "");
    if (headerPanel) headerPanel->SetDifficulty(difficulty);
}

void GameController::LoadDailyPuzzle() {
    if (dailyLevels.empty()) return;
    int count = static_cast<int>(dailyLevels.size());
    int index = curLevelType == LevelType::Daily ? GetDailyPuzzleIndexForToday() : replayLevelNum - 1;
    index = std::clamp(index, 0, count - 1);
    LoadLevel(*dailyLevels[index]);
    if (curLevelType == LevelType::Daily) {
        Clock* clock = Platform::Get().clock;
        SetHeaderLevelText(clock ? Clock::FormatMonthDayYear(clock->Today()) : "");
    } else {
        SetHeaderLevelText("Daily #" + std::to_string(replayLevelNum));
    }
    ReportLevelStart(index, "daily_level");
}

void GameController::LoadBonusLevel() {
    auto& bonus = curLevelSet->bonusLevels;
    if (bonusLevelPackIndex < 0 || bonusLevelPackIndex >= static_cast<int>(bonus.size())) {
        Log::Error("GameController: no bonus level for pack " + std::to_string(bonusLevelPackIndex));
        return;
    }
    LoadLevel(*bonus[bonusLevelPackIndex]);
    SetHeaderLevelText("BONUS LEVEL");
    ReportLevelStart(bonusLevelPackIndex, "bonus_level");
}

void GameController::LoadReplayLevel() {
    auto& objects = curLevelSet->levelObjects;
    if (replayLevelNum < 1 || replayLevelNum > static_cast<int>(objects.size())) {
        Log::Error("GameController: no level " + std::to_string(replayLevelNum) + " to replay");
        return;
    }
    LoadLevel(*objects[replayLevelNum - 1]);
    SetHeaderLevelText("Level " + std::to_string(replayLevelNum));
    ReportLevelStart(curLevelSet->levelNum, curLevelSet->levelProgressKey + "_replay");
}

void GameController::RefreshLevel() {
    ResetLevel();
    LoadLevel();
}

namespace {

void ResetLevelObject(SceneObject& levelObject) {
    for (Label* label : levelObject.GetComponentsInChildren<Label>(true)) {
        if (!label->rich) continue;
        SceneObject& o = label->object();
        if (!o.activeInHierarchy() && o.tag != "OffScreen") continue;
        if (o.tag == "OnScreen" && o.activeInHierarchy()) {
            o.transform.localPosition.x -= 1600;
            o.tag = "OffScreen";
        } else if (o.tag == "OffScreen") {
            o.Destroy();
        }
    }
    for (Image* image : levelObject.GetComponentsInChildren<Image>(true)) image->object().SetActive(false);
}

void DestroyRichLabels(SceneObject& levelObject) {
    for (Label* label : levelObject.GetComponentsInChildren<Label>(true))
        if (label->rich && label->object().activeInHierarchy()) label->object().Destroy();
}

}  // namespace

void GameController::ResetLevel() {
    for (LevelSet& set : levelSets) {
        for (SceneObject* o : set.levelObjects) ResetLevelObject(*o);
        for (SceneObject* o : set.bonusLevels) ResetLevelObject(*o);
    }
    levelTimeElapsed = Constants::TIME_ELAPSED_START_AMOUNT;
}

void GameController::ClearLevel() {
    if (curLevelSet) {
        for (SceneObject* o : curLevelSet->levelObjects) DestroyRichLabels(*o);
        for (SceneObject* o : curLevelSet->bonusLevels) DestroyRichLabels(*o);
    }
    for (SceneObject* o : dailyLevels) DestroyRichLabels(*o);
}

void GameController::HideAllTutorials() {
    for (SceneObject* t : tutorialOverlays)
        if (t) t->SetActive(false);
}

void GameController::ResetAllData() {
    numCoins = numHints = numArrowsHints = numRocketHints = 0;
    for (const char* key : {"coins", "hints", "arrows_hints", "rocket_hints"}) SaveManager::SaveInt(key, 0);
    if (headerPanel) headerPanel->SetCoinText(0);
    for (LevelSet& set : levelSets) {
        set.levelNum = 1;
        if (!set.levelProgressKey.empty()) SaveManager::SaveInt(set.levelProgressKey, 1);
    }
    ResetLevel();
    LoadLevel();
}

void GameController::MarkBonusLevelComplete() {
    SaveManager::SaveInt("bonus_" + curLevelSet->levelProgressKey + "_complete_" +
                             std::to_string(bonusLevelPackIndex),
                         1);
}

LevelSet* GameController::GetLevelSetForName(LevelSetName name) {
    for (LevelSet& set : levelSets)
        if (set.levelSetName == name) return &set;
    return nullptr;
}

void GameController::SetCurLevelSet(LevelSetName name) {
    for (LevelSet& set : levelSets)
        if (set.levelSetName == name) curLevelSet = &set;
}

int GameController::GetTrophyTotal() const {
    int total = 200 * GetNumDailyLevelsCompleted();
    for (const LevelSet& set : levelSets) total += set.GetTrophyTotal();
    return total;
}

bool GameController::GetLevelPackIsTrophyLocked(const LevelPack& levelPack) const {
    if (Constants::NO_TROPHY_REQUIREMENTS) return false;
    return GetTrophyTotal() < levelPack.levelPackTrophyUnlockAmount;
}

void GameController::AwardRetroactiveStars() {
    for (LevelSet& set : levelSets) {
        if (set.levelProgressKey.empty()) continue;  // the daily set keeps no stars
        for (int l = 1; l < set.levelNum; ++l) {
            std::string key = set.levelProgressKey + "_" + std::to_string(l) + "_stars";
            if (!SaveManager::HasKey(key)) SaveManager::SaveInt(key, 3);
        }
    }
}

int GameController::GetDailyDayNumber() const {
    Clock* clock = Platform::Get().clock;
    if (!clock) return 0;
    return static_cast<int>(Clock::DayNumber(clock->Today()) - kDailyCalendarStartDay);
}

int GameController::GetDailyPuzzleIndexForToday() const {
    int n = static_cast<int>(dailyLevels.size());
    if (n == 0) return 0;
    // A clock set long before the calendar starts must still land inside the array.
    return ((GetDailyDayNumber() % n) + n) % n;
}

void GameController::MarkDailyPuzzleComplete() {
    int i = curLevelSet && curLevelSet->levelSetName == LevelSetName::DailyPuzzles
                ? replayLevelNum - 1
                : GetDailyPuzzleIndexForToday();
    SaveManager::SaveInt("daily_level_" + std::to_string(i), 1);
}

int GameController::GetNumDailyLevelsCompleted() const {
    int done = 0;
    for (size_t i = 0; i < dailyLevels.size(); ++i)
        if (SaveManager::IsFlagSet("daily_level_" + std::to_string(i))) ++done;
    return done;
}

void GameController::SetHeaderLevelText(const std::string& text) {
    headerLevelText_ = text;
    if (headerPanel) headerPanel->SetLevelText(text);
}

void GameController::ReportLevelStart(int level, const std::string& levelSet) {
    if (analytics) analytics->LevelStart(level, 1, levelSet);
}

void GameController::ReportLevelComplete(int level, const std::string& levelSet) {
    if (analytics) analytics->LevelComplete(level, 1, levelSet, 0);
}

void GameController::AddQuest(const char* type, int amount) {
    if (questManager) questManager->AddQuestProgress(type, amount);
}

}  // namespace quorvel
