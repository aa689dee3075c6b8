/*
 * Runs the flow of the game. Start restores the wallet and settings and opens a level or the menu;
 * after that ChangeGameState is the hub that moves panels, loads and scores. A solved level goes
 * through ScoreSolvedLevel and ShowLevelComplete, and LoadNextLevel later picks a loader by
 * curLevelType, each of which relies on LoadLevel(SceneObject&). These steps share curLevelSet,
 * curLevelType, replayLevelNum and bonusLevelPackIndex, which must be set before the state
 * changes. Progress is kept in SaveManager under composed keys, and trophy totals are read back
 * from there.
 */
#include "core/GameController.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string_view>
#include <variant>

#include "core/Constants.h"
#include "core/FooterPanel.h"
#include "core/HeaderPanel.h"
#include "core/HintPanel.h"
#include "core/InputPanel.h"
#include "core/LevelData.h"
#include "core/PuzzlePanel.h"
#include "core/SaveManager.h"
#include "platform/Button.h"
#include "platform/Clock.h"
#include "platform/Image.h"
#include "platform/KeyValueStore.h"
#include "platform/Label.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "presentation/Animations.h"
#include "presentation/AppHaptics.h"
#include "presentation/SoundManager.h"
#include "presentation/TransformExtension.h"

namespace quorvel {

namespace {

// Local x at which a panel is parked out of view; the sign picks the side.
constexpr float kPanelOffX = 1081;
constexpr float kSlideTime = 0.64f;

// Depends on the numeric order of GameState: Game and whatever is declared with a higher value
// count as play, so inserting or reordering states changes the result.
bool IsPlayState(GameState s) {
    return static_cast<int>(s) >= static_cast<int>(GameState::Game);
}

// 20 February 2021, the first day of the daily calendar, as a day number.
const int64_t kDailyCalendarStartDay = Clock::DayNumber({2021, 2, 20});

// Stored numbers are 32-bit; sums of nonsense values saturate instead of overflowing.
int32_t Saturate(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// Without a clock the time is 0, so the limited offers and advert windows count from zero instead
// of failing.
int32_t NowSeconds() {
    Clock* clock = Platform::Get().clock;
    return clock ? clock->NowUnixSeconds() : 0;
}

// A remainder that is never negative, whatever the sign of a.
int SafeMod(int64_t a, int n) {
    // C++ remainders take the sign of a, hence the second step: for a = -1 and n = 365, -1 + 365 =
    // 364. n must be positive.
    return static_cast<int>(((a % n) + n) % n);
}

// Calls f(index, value) for every integer key spelled prefix + index + suffix, the index in
// decimal as the game writes it (no sign, no leading zero). One pass over the keys that share
// the prefix: the totals read every frame stay cheap on a long catalogue.
template <class F>
void ForEachIndexedInt(std::string_view prefix, std::string_view suffix, F&& f) {
    const auto& all = SaveManager::store().all();
    // The keys are sorted, so those sharing the prefix stand together: the scan starts at the
    // first and stops at the first key without it.
    for (auto it = all.lower_bound(std::string(prefix)); it != all.end(); ++it) {
        std::string_view key = it->first;
        if (!key.starts_with(prefix)) break;
        std::string_view rest = key.substr(prefix.size());
        // Requiring more than the suffix guarantees at least one character in digits, which the
        // test of digits[0] below relies on.
        if (rest.size() <= suffix.size() || !rest.ends_with(suffix)) continue;
        std::string_view digits = rest.substr(0, rest.size() - suffix.size());
        // Turns away "-1" and "01", and also keys that merely share the prefix:
        // "daily_level_unlocked5" leaves "unlocked5" for the prefix "daily_level_" and fails at
        // its first letter.
        if (digits[0] < '0' || digits[0] > '9' || (digits[0] == '0' && digits.size() > 1)) continue;
        int index = 0;
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
        // from_chars stops at the first non-digit and reports numbers too large for an int; both
        // cases are skipped, so "12x" is not taken for 12.
        if (ec != std::errc() || end != digits.data() + digits.size()) continue;
        if (const int32_t* value = std::get_if<int32_t>(&it->second)) f(index, *value);
    }
}

}  // namespace

GameController::GameController() {
    executionOrder = -100;
}

// The order matters: the sets import their levels before anything is loaded, and the stars are
// filled in last because that needs each set's levelNum.
void GameController::Start() {
    Animations::Instance();
    if (levelSets.empty()) {
        Log::Error("GameController: no level sets");
        return;
    }
    // Points into levelSets itself, so the list must not be resized or reordered while the game
    // runs.
    curLevelSet = &levelSets[0];
    if (Constants::DEBUG_START_ON_LEVEL_100) SaveManager::SaveInt("level", 100);

    // A missing key leaves the member at the value it already has, so a new player keeps the
    // starting amounts.
    if (SaveManager::HasKey("coins")) {
        numCoins = SaveManager::LoadInt("coins");
        if (headerPanel) headerPanel->SetCoinText(numCoins);
    }
    if (SaveManager::HasKey("hints")) numHints = SaveManager::LoadInt("hints");
    if (SaveManager::HasKey("arrows_hints")) numArrowsHints = SaveManager::LoadInt("arrows_hints");
    if (SaveManager::HasKey("rocket_hints")) numRocketHints = SaveManager::LoadInt("rocket_hints");

    // Written just when absent, so a stored 0 survives a restart. The haptic default must be in
    // place before it is read two lines on.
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

    // Early players skip the menu: a stored level of 9 goes straight into play, 10 opens the menu.
    // The level is loaded directly and not through GameState::LoadLevel, so the pack celebration
    // and interstitial in LoadNextLevel play no part.
    if (SaveManager::LoadInt("level") < 10) {
        if (mainMenuPanelObject) {
            // The menu was just asked to slide in; stop that, or it slides over the first level.
            RemoveAllAnimations(mainMenuPanelObject->transform);
            mainMenuPanelObject->transform.localPosition.x = -kPanelOffX;
        }
        if (tabBarPanel) tabBarPanel->SetActive(false);
        ChangeGameState(GameState::Game);
        LoadLevel();
        if (headerPanel) headerPanel->AnimateLevelTextIn();
    } else {
        ChangeGameState(GameState::MainMenu);
        if (headerPanel) headerPanel->AnimateLevelTextOut(false);
    }

    AwardRetroactiveStars();
}

// Handles the hint reminders of normal word puzzles and the clock behind the stars. Does nothing
// until Start has chosen a level set.
void GameController::Update() {
    if (!curLevelSet) return;
    float dt = Time::deltaTime;
    if (curLevelSet->levelSetName == LevelSetName::WordPuzzles &&
        curLevelType == LevelType::Normal && gameState == GameState::Game) {
        if (curLevelSet->levelNum == 1) {
            // Level 1 is moved to hint mode as soon as it reaches Game. The state has changed by
            // the test below, so this frame adds nothing to the level's time.
            ChangeGameState(GameState::Hint);
        } else if (curLevelSet->levelNum > 1) {
            userInactivityTimer -= dt;
            if (userInactivityTimer < 0) {
                if (hintButtonPulser) hintButtonPulser->PulseHintButton();
                // Rearmed after each pulse, so the reminder repeats for as long as the player
                // stays idle.
                userInactivityTimer = Constants::USER_INACTIVITY_TIME_LIMIT;
            }
        }
    }
    // Time counts in the Game state alone; hint mode and the screens after a level cost no stars.
    if (gameState == GameState::Game) {
        levelTimeElapsed += dt;
        if (Constants::TIMER_SPEED_TIMES_5) levelTimeElapsed += dt * 5;
    }
}

// Moves the panel along x and keeps its y and z. With clearWhenDone the level's texts are
// destroyed at the end of the slide, so they stay visible while the panel leaves.
void GameController::SlidePanel(SceneObject* panel, float x, bool clearWhenDone) {
    if (!panel) return;
    Vec3 to = panel->transform.localPosition;
    to.x = x;
    AnimDelegate done;
    // The callback holds this, so the controller must outlive the slide.
    if (clearWhenDone) done = [this] { ClearLevel(); };
    MoveLocalPosTo(panel->transform, to, kSlideTime, 0, Animation::AnimationTiming::EaseOut, done);
}

// Asking for the current state does nothing, so a handler runs once per real change. Snow is
// switched off on each change, and entering Game alone can bring it back, for backgrounds 9 to 11.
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
    // Set before the switch because handlers change the state again: LoadNextLevel ends in Game or
    // LevelSelect, and an assignment after the switch would overwrite that. The old state travels
    // on as prev.
    gameState = newGameState;
    switch (newGameState) {
        case GameState::LevelSelect:
            if (tabBarPanel) tabBarPanel->SetActive(true);
            if (levelSelectPanelObject) levelSelectPanelObject->SetActive(true);
            if (levelSelectPanel) levelSelectPanel->ShowLevelSelectPanel();
            if (headerPanel) headerPanel->AnimateLevelTextOut(false);
            // The puzzle leaves to the right and the menu to the left; either slide clears the
            // level texts when it ends.
            SlidePanel(puzzlePanelObject(), kPanelOffX, true);
            SlidePanel(mainMenuPanelObject, -kPanelOffX, true);
            if (inputPanel) inputPanel->ClearLetters(true);
            if (headerPanel) headerPanel->HideDailyGiftButton();
            break;
        case GameState::MainMenu:
            if (tabBarPanel) tabBarPanel->SetActive(true);
            if (mainMenuPanelObject) mainMenuPanelObject->SetActive(true);
            if (mainMenuPanel) mainMenuPanel->ShowMainMenuPanel();
            if (headerPanel) headerPanel->AnimateLevelTextOut(false);
            if (inputPanel) inputPanel->ClearLetters(true);
            if (headerPanel) headerPanel->HideDailyGiftButton();
            // From the level select, that panel is the one in view and slides away. From elsewhere
            // the puzzle slides out, and the level select is put at the right edge at once, ready
            // for its next entrance.
            if (prev == GameState::LevelSelect) {
                SlidePanel(levelSelectPanelObject, kPanelOffX, false);
            } else {
                SlidePanel(puzzlePanelObject(), kPanelOffX, true);
                if (levelSelectPanelObject)
                    levelSelectPanelObject->transform.localPosition.x = kPanelOffX;
            }
            break;
        case GameState::Hint:
            if (inputPanel) inputPanel->EnterHintMode();
            // Opening a hint counts as activity, so the next reminder waits a full interval.
            userInactivityTimer = Constants::USER_INACTIVITY_TIME_LIMIT;
            break;
        case GameState::LevelComplete:
            ScoreSolvedLevel();
            break;
        case GameState::LoadLevel:
            LoadNextLevel(prev);
            break;
        default:
            break;
    }
}

SceneObject* GameController::puzzlePanelObject() const {
    return puzzlePanel ? &puzzlePanel->object() : nullptr;
}

// Pays trophies and records the result according to curLevelType, then feeds the quests and
// leaderboard. Saving comes first because GetTrophyTotal reads the stars and flags back from the
// store.
void GameController::ScoreSolvedLevel() {
    AppHaptics::PlayPreset(AppHaptics::PresetType::Success);
    if (soundManager) soundManager->PlaySuccessSound();
    if (headerPanel) headerPanel->HideDailyGiftButton();

    const std::string& key = curLevelSet->levelProgressKey;
    switch (curLevelType) {
        case LevelType::DailyReplay:
            // Daily and bonus puzzles pay a flat 200, whatever time they took.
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
            // The share of the star time still left. With 80 in total, 20 elapsed gives 0.75 and
            // three stars; 30 gives exactly 0.625, which is two; 55 gives 0.3125, which is one.
            float r = (levelStarTotalTime - levelTimeElapsed) / levelStarTotalTime;
            if (!(r > 0)) r = 0;  // also catches a star time of 0
            int stars = r > 0.625f ? 3 : r > 0.3125f ? 2 : 1;
            int trophies = LevelSet::GetTrophiesForStars(stars);
            if (curLevelType == LevelType::Replay) {
                int old = curLevelSet->GetNumStarsForLevel(replayLevelNum);
                // What the earlier stars were worth. A replay pays the difference, so a result
                // worth no more than the old one gives 0 and cannot be repeated for trophies.
                int oldTrophies = old == 3 ? 150 : old == 2 ? 120 : 100;
                levelTrophiesAmount = std::max(trophies - oldTrophies, 0);
                // Keeps the better of the two results; a slower replay cannot lower the stored
                // stars.
                SaveManager::SaveInt(key + "_" + std::to_string(replayLevelNum) + "_stars",
                                     std::max(stars, old));
                ReportLevelComplete(replayLevelNum, key + "_replay");
            } else {
                levelTrophiesAmount = trophies;
                // The report below uses levelNum - 1 after this call, so it relies on completion
                // having moved levelNum on to the next level.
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
    // May add 0, after a replay that did not improve on the old stars.
    AddQuest("trophies", levelTrophiesAmount);

    // Must follow the saves above, or the submitted total would lack this level.
    if (leaderboardManager) leaderboardManager->SubmitScore(GetTrophyTotal());
    if (environmentController) environmentController->LevelComplete();
    StartCoroutine(ShowLevelComplete());
    if (headerPanel) headerPanel->AnimateLevelTextOut(true);
}

// Leaves a pause for the celebration before the complete panel appears, or moves on by itself when
// there is no panel.
Coroutine GameController::ShowLevelComplete() {
    co_await Wait(1.2);
    if (levelCompletePanel) {
        if (levelCompletePanelObject) levelCompletePanelObject->SetActive(true);
        levelCompletePanel->ShowLevelCompletePanel();
        co_return;
    }
    // Until the level complete screen pays out, go straight on as its leaving path would.
    if (gameState != GameState::LevelComplete) co_return;
    // Goes by way of LevelTransition, so this, not LevelComplete, is the previous state that
    // LoadNextLevel receives and tests with IsPlayState.
    ChangeGameState(GameState::LevelTransition);
    // A normal level leads on to the next one; daily, bonus and replayed levels return to the
    // level select.
    ChangeGameState(curLevelType == LevelType::Normal ? GameState::LoadLevel
                                                      : GameState::LevelSelect);
}

// Runs inside ChangeGameState(LoadLevel) and leaves that state itself, to Game or to LevelSelect.
// prev tells whether the player came from play or opened the level from outside it.
void GameController::LoadNextLevel(GameState prev) {
    if (tabBarPanel) tabBarPanel->SetActive(false);
    switch (curLevelType) {
        case LevelType::Daily:
        case LevelType::DailyReplay:
            if (headerPanel) headerPanel->AnimateLevelTextIn();
            LoadDailyPuzzle();
            ChangeGameState(GameState::Game);
            return;
        case LevelType::Bonus:
            if (headerPanel) headerPanel->AnimateLevelTextIn();
            LoadBonusLevel();
            ChangeGameState(GameState::Game);
            return;
        case LevelType::Replay:
            if (headerPanel) headerPanel->AnimateLevelTextIn();
            LoadReplayLevel();
            ChangeGameState(GameState::Game);
            RequestInterstitial();
            return;
        default:
            break;
    }
    int n = curLevelSet->levelNum;
    // Packs have nine levels, so a levelNum of 10, 19 or 28 means that a pack was just finished:
    // 19 % 9 = 1. The celebration replaces loading if the player comes from play; otherwise the
    // same number simply loads its level.
    if (n >= 10 && n % 9 == 1 && IsPlayState(prev)) {
        ChangeGameState(GameState::LevelSelect);
        if (levelSelectPanel) levelSelectPanel->StartPackCompleteCelebration();
        return;
    }
    if (n >= static_cast<int>(curLevelSet->levelObjects.size())) {
        ChangeGameState(GameState::LevelSelect);
        return;
    }
    if (headerPanel) headerPanel->AnimateLevelTextIn();
    LoadLevel();
    ChangeGameState(GameState::Game);
    // Coming from play, 10, 19 and so on have already returned above, so the remainder test here
    // excludes just level 1.
    if (n % 9 != 1 && IsPlayState(prev)) RequestInterstitial();
}

void GameController::RequestInterstitial() {
    if (!adManager) return;
    // levelNum already points at the next level, so the advert is tied to the one before it.
    adManager->ShowInterstitialAd(curLevelSet->levelNum - 1,
                                  (LevelSetNameString(curLevelSet->levelSetName)) + "_end");
}

// Loads the current set's level by levelNum, then makes the checks for prompts and offers, which
// the daily, bonus and replay loaders leave out.
void GameController::LoadLevel() {
    auto& objects = curLevelSet->levelObjects;
    if (objects.empty()) return;
    int count = static_cast<int>(objects.size());
    // Turns the 1-based number into an index that wraps round the list. With 10 objects, level 12
    // gives 11 % 10 = 1, and a levelNum of 0 gives -1, then 9, so the index stays in range.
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

// The part shared by all loaders. curLevelType must be set beforehand, since it decides the coins
// and the star time.
void GameController::LoadLevel(SceneObject& levelObject) {
    // Has to come before the loop below: it hides the images of the sets' levels, and the loop
    // shows this level's children again.
    ResetLevel();
    userInactivityTimer = Constants::USER_INACTIVITY_START_TIME;
    for (auto& child : levelObject.children()) {
        // The reset may just have destroyed old texts that are still listed as children; they must
        // not be switched on again.
        if (child->destroyed()) continue;
        child->SetActive(true);
        if (auto* image = child->GetComponent<Image>();
            image && image->isVector() && !image->shadowEnabled) {
            // Vector images without a shadow of their own get a standard one; a shadow that is
            // already enabled keeps its settings.
            image->shadowEnabled = true;
            image->shadowOffset = {0, -4};
            image->shadowColor = Color::Black();
        }
    }
    LevelData* data = levelObject.GetComponentInChildren<LevelData>(true);
    if (data && inputPanel) inputPanel->SetSolution(*data);

    // A level without LevelData counts as difficulty 0 and gets an empty category below.
    int difficulty = data ? data->difficulty : 0;
    // Tested first, so a replay pays 5 coins whatever its difficulty. For three stars the elapsed
    // time must stay below 30 of 80, 37.5 of 100 or 45 of 120.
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
    // Chosen once at loading and kept, because the choice can be random and a second call might
    // give another gift.
    levelCompleteGift = GetLevelCompleteGift();

    if (puzzlePanel) puzzlePanel->LoadPuzzle(levelObject);
    if (environmentController) environmentController->LevelBegin();
    if (puzzlePanel) puzzlePanel->SetLevelCategoryName(data ? data->category : "");
    if (headerPanel) headerPanel->SetDifficulty(difficulty);
}

void GameController::LoadDailyPuzzle() {
    if (dailyLevels.empty()) return;
    int count = static_cast<int>(dailyLevels.size());
    // Today's index starts at 0, while replayLevelNum starts at 1. The clamp turns an out-of-range
    // number into the first or last puzzle.
    int index =
        curLevelType == LevelType::Daily ? GetDailyPuzzleIndexForToday() : replayLevelNum - 1;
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
    // There is one index per pack, starting at 0. A pack without a bonus level is logged and the
    // level in place is left alone.
    if (bonusLevelPackIndex < 0 || bonusLevelPackIndex >= static_cast<int>(bonus.size())) {
        Log::Error("GameController: no bonus level for pack " +
                   std::to_string(bonusLevelPackIndex));
        return;
    }
    LoadLevel(*bonus[bonusLevelPackIndex]);
    SetHeaderLevelText("BONUS LEVEL");
    ReportLevelStart(bonusLevelPackIndex, "bonus_level");
}

void GameController::LoadReplayLevel() {
    auto& objects = curLevelSet->levelObjects;
    // replayLevelNum starts at 1, so the last valid number equals the size of the list.
    if (replayLevelNum < 1 || replayLevelNum > static_cast<int>(objects.size())) {
        Log::Error("GameController: no level " + std::to_string(replayLevelNum) + " to replay");
        return;
    }
    LoadLevel(*objects[replayLevelNum - 1]);
    SetHeaderLevelText("Level " + std::to_string(replayLevelNum));
    ReportLevelStart(curLevelSet->levelNum, curLevelSet->levelProgressKey + "_replay");
}

// LoadLevel resets once more, and the two passes matter: the first moves texts on screen aside and
// the second destroys them.
void GameController::RefreshLevel() {
    ResetLevel();
    LoadLevel();
}

namespace {

// Retires rich texts in two steps. An active one tagged OnScreen is shifted left by 1600 and
// retagged OffScreen; the next reset destroys it. Images are just hidden, for LoadLevel to show
// again.
void ResetLevelObject(SceneObject& levelObject) {
    for (Label* label : levelObject.GetComponentsInChildren<Label>(true)) {
        if (!label->rich) continue;
        SceneObject& o = label->object();
        // Inactive texts are passed over, except those already retired, which still have to be
        // destroyed.
        if (!o.activeInHierarchy() && o.tag != "OffScreen") continue;
        if (o.tag == "OnScreen" && o.activeInHierarchy()) {
            o.transform.localPosition.x -= 1600;
            o.tag = "OffScreen";
        } else if (o.tag == "OffScreen") {
            o.Destroy();
        }
    }
    for (Image* image : levelObject.GetComponentsInChildren<Image>(true))
        image->object().SetActive(false);
}

// Removes the active rich texts at once, without the two steps of ResetLevelObject.
void DestroyRichLabels(SceneObject& levelObject) {
    for (Label* label : levelObject.GetComponentsInChildren<Label>(true))
        if (label->rich && label->object().activeInHierarchy()) label->object().Destroy();
}

}  // namespace

// Goes through every set and not just the current one, so that nothing of the old level stays
// visible after a change of set. Also restarts the level's clock.
void GameController::ResetLevel() {
    for (LevelSet& set : levelSets) {
        for (SceneObject* o : set.levelObjects) ResetLevelObject(*o);
        for (SceneObject* o : set.bonusLevels) ResetLevelObject(*o);
    }
    levelTimeElapsed = Constants::TIME_ELAPSED_START_AMOUNT;
}

// Called when a panel has finished sliding away, which may be before a set is chosen, hence the
// null test.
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

// Empties the wallet and puts each set back to level 1. Stored stars are not erased, but
// GetTrophyTotal counts those below levelNum, so at level 1 they add nothing.
void GameController::ResetAllData() {
    numCoins = numHints = numArrowsHints = numRocketHints = 0;
    for (const char* key : {"coins", "hints", "arrows_hints", "rocket_hints"})
        SaveManager::SaveInt(key, 0);
    if (headerPanel) headerPanel->SetCoinText(0);
    for (LevelSet& set : levelSets) {
        set.levelNum = 1;
        // A set with an empty progress key has its number reset in memory without a write to the
        // store.
        if (!set.levelProgressKey.empty()) SaveManager::SaveInt(set.levelProgressKey, 1);
    }
    ResetLevel();
    LoadLevel();
}

void GameController::MarkBonusLevelComplete() {
    // The spelling must match the prefix that GetTrophyTotal scans, or the trophies for this level
    // would not be counted.
    SaveManager::SaveInt("bonus_" + curLevelSet->levelProgressKey + "_complete_" +
                             std::to_string(bonusLevelPackIndex),
                         1);
}

LevelSet* GameController::GetLevelSetForName(LevelSetName name) {
    for (LevelSet& set : levelSets)
        if (set.levelSetName == name) return &set;
    return nullptr;
}

// A name that no set carries leaves the current set unchanged.
void GameController::SetCurLevelSet(LevelSetName name) {
    for (LevelSet& set : levelSets)
        if (set.levelSetName == name) curLevelSet = &set;
}

int GameController::GetTrophyTotal() const {
    // The same sum as the sets' own GetTrophyTotal, read in one pass per key family.
    int64_t total = int64_t{LevelSet::BONUS_LEVEL_TROPHIES} * GetNumDailyLevelsCompleted();
    for (const LevelSet& set : levelSets) {
        const int levelNum = set.levelNum;
        // levelNum is the level still to be played: at 5, the stars of levels 1 to 4 count, and
        // stored stars from 5 upwards are ignored.
        ForEachIndexedInt(set.levelProgressKey + "_", "_stars", [&](int l, int32_t stars) {
            if (l >= 1 && l < levelNum) total += LevelSet::GetTrophiesForStars(stars);
        });
        const int packs = static_cast<int>(set.levelPacks.size());
        ForEachIndexedInt("bonus_" + set.levelProgressKey + "_complete_", "",
                          [&](int p, int32_t v) {
                              // Flags for packs beyond the present list add nothing.
                              if (p < packs && v == 1) total += LevelSet::BONUS_LEVEL_TROPHIES;
                          });
    }
    return Saturate(total);
}

bool GameController::GetLevelPackIsTrophyLocked(const LevelPack& levelPack) const {
    if (Constants::NO_TROPHY_REQUIREMENTS) return false;
    // A total equal to the required amount already opens the pack.
    return GetTrophyTotal() < levelPack.levelPackTrophyUnlockAmount;
}

// Gives three stars to each passed level that has no star entry. Existing entries are left alone,
// so running it at every start changes nothing the second time.
void GameController::AwardRetroactiveStars() {
    for (LevelSet& set : levelSets) {
        if (set.levelProgressKey.empty()) continue;  // the daily set keeps no stars
        for (int l = 1; l < set.levelNum; ++l) {
            std::string key = set.levelProgressKey + "_" + std::to_string(l) + "_stars";
            if (!SaveManager::HasKey(key)) SaveManager::SaveInt(key, 3);
        }
    }
}

// Whole days since the calendar began: 0 on 20 February 2021, 1 the day after, negative before it.
// Without a clock it is 0, the first day.
int GameController::GetDailyDayNumber() const {
    Clock* clock = Platform::Get().clock;
    if (!clock) return 0;
    return static_cast<int>(Clock::DayNumber(clock->Today()) - kDailyCalendarStartDay);
}

int GameController::GetDailyPuzzleIndexForToday() const {
    int n = static_cast<int>(dailyLevels.size());
    if (n == 0) return 0;
    // A clock set long before the calendar starts must still land inside the array.
    return SafeMod(GetDailyDayNumber(), n);
}

int GameController::GetTrueDailyPuzzleIndexForToday() const {
    // The place in a fixed 365-day round, independent of how many puzzles are loaded: day 365 is 0
    // again.
    return SafeMod(GetDailyDayNumber(), 365);
}

bool GameController::DailyPuzzleIsCompleted() const {
    return SaveManager::IsFlagSet("daily_level_" + std::to_string(GetDailyPuzzleIndexForToday()));
}

void GameController::MarkDailyPuzzleComplete() {
    // In the daily set the puzzle was picked by its number, which starts at 1; elsewhere it is
    // today's puzzle. The key must match the one DailyPuzzleIsCompleted reads.
    int i = curLevelSet && curLevelSet->levelSetName == LevelSetName::DailyPuzzles
                ? replayLevelNum - 1
                : GetDailyPuzzleIndexForToday();
    SaveManager::SaveInt("daily_level_" + std::to_string(i), 1);
}

bool GameController::GetDailyPuzzleIsAdLocked(int levelNum) const {
    // levelNum starts at 1 and the index at 0. Today's puzzle is free; others need to have been
    // solved or unlocked by an advert.
    if (levelNum == GetDailyPuzzleIndexForToday() + 1) return false;
    const std::string i = std::to_string(levelNum - 1);
    // The unlock key has no underscore before the number, just as ReceivedAdReward writes it.
    // Presence is what counts here, not the stored value.
    return !SaveManager::HasKey("daily_level_" + i) &&
           !SaveManager::HasKey("daily_level_unlocked" + i);
}

int GameController::GetNumDailyLevelsCompleted() const {
    const int n = static_cast<int>(dailyLevels.size());
    int done = 0;
    ForEachIndexedInt("daily_level_", "", [&](int i, int32_t v) {
        // Flags of puzzles past the end of the present list are left out of the count.
        if (i < n && v == 1) ++done;
    });
    return done;
}

std::string GameController::GetDailyGiftKey() const {
    return "daily_gift_key_" + std::to_string(GetDailyGiftIndex());
}

DailyGiftType GameController::GetDailyGiftType(int offset) const {
    static constexpr DailyGiftType kSchedule[] = {
        DailyGiftType::NormalHint, DailyGiftType::ArrowsHint, DailyGiftType::NormalHint,
        DailyGiftType::NormalHint, DailyGiftType::ArrowsHint, DailyGiftType::NormalHint,
        DailyGiftType::RocketHint, DailyGiftType::NormalHint, DailyGiftType::ArrowsHint,
        DailyGiftType::NormalHint, DailyGiftType::NormalHint, DailyGiftType::NormalHint,
        DailyGiftType::RocketHint,
    };
    // The remainder keeps the sign of the day: a clock before the calendar gets a normal hint.
    const int64_t k = int64_t{GetDailyDayNumber()} % 15 + offset;
    // The offset is added after the remainder and does not wrap. Day 21 gives 21 % 15 = 6, a
    // rocket hint; day 29 with offset 1 gives 15, past the 13 entries, so a normal hint.
    // Remainders 13 and 14 end there too.
    if (k < 0 || k >= static_cast<int64_t>(std::size(kSchedule))) return DailyGiftType::NormalHint;
    return kSchedule[k];
}

void GameController::RewardDailyGift(int offset) {
    switch (GetDailyGiftType(offset)) {
        case DailyGiftType::RocketHint:
            AddRocketHints(1);
            break;
        case DailyGiftType::ArrowsHint:
            AddArrowsHints(1);
            break;
        case DailyGiftType::NormalHint:
            AddHints(1);
            break;
        case DailyGiftType::Coins20:
        case DailyGiftType::Coins30:
            break;  // the daily gift screen pays coins itself
    }
    // Recorded for coin gifts as well, so the day is marked even when nothing was paid here.
    SaveManager::SaveInt(GetDailyGiftKey(), 1);
    if (headerPanel) headerPanel->HideDailyGiftButton();
}

void GameController::SetLimitedOfferStartTime() {
    SaveManager::SaveInt("limited_purchase_start_date", NowSeconds());
}

// Time left of the offer; 0 if it has not begun or the pack is bought. Once the time has run out
// the result goes below 0, so callers must compare with <= 0.
int GameController::GetLimitedOfferTimeRemaining() const {
    if (!SaveManager::HasKey("limited_purchase_start_date") ||
        SaveManager::HasKey("hints_pack_01_purchased"))
        return 0;
    // Added up in 64 bits, so that an odd stored date cannot overflow before it is clamped.
    return Saturate(int64_t{SaveManager::LoadInt("limited_purchase_start_date")} +
                    Constants::LIMITED_PURCHASE_PROMPT_TIME - NowSeconds());
}

void GameController::SetRemoveAdsLimitedOfferStartTime() {
    SaveManager::SaveInt("remove_ads_limited_purchase_start_date", NowSeconds());
}

// Works like the hint pack's offer, with its own start key, and ends when no_ads is stored.
int GameController::GetRemoveAdsLimitedOfferTimeRemaining() const {
    if (!SaveManager::HasKey("remove_ads_limited_purchase_start_date") ||
        SaveManager::HasKey("no_ads"))
        return 0;
    return Saturate(int64_t{SaveManager::LoadInt("remove_ads_limited_purchase_start_date")} +
                    Constants::LIMITED_PURCHASE_PROMPT_TIME - NowSeconds());
}

// Wallet.

void GameController::SaveWallet(const char* key, int& field, int64_t value) {
    // The clamped value goes to both the member and the store, so the two agree. Callers widen to
    // 64 bits before adding for this reason.
    field = Saturate(value);
    SaveManager::SaveInt(key, field);
}

void GameController::AddCoins(int num) {
    SaveWallet("coins", numCoins, int64_t{numCoins} + num);
    if (headerPanel) headerPanel->SetCoinText(numCoins);
    // The quest gets the full amount passed in, even if the wallet was clamped.
    AddQuest("coins", num);
}

// Holds no floor at 0, unlike the hint counters, so the caller checks that the player can pay.
void GameController::RemoveCoins(int num) {
    SaveWallet("coins", numCoins, int64_t{numCoins} - num);
    if (headerPanel) headerPanel->SetCoinText(numCoins);
}

void GameController::AddHints(int num) {
    SaveWallet("hints", numHints, int64_t{numHints} + num);
}

void GameController::AddArrowsHints(int num) {
    SaveWallet("arrows_hints", numArrowsHints, int64_t{numArrowsHints} + num);
}

void GameController::AddRocketHints(int num) {
    SaveWallet("rocket_hints", numRocketHints, int64_t{numRocketHints} + num);
}

void GameController::RemoveHint() {
    // Stops at 0: one hint becomes none, and none stays none.
    SaveWallet("hints", numHints, std::max<int64_t>(int64_t{numHints} - 1, 0));
}

void GameController::RemoveArrowsHint() {
    SaveWallet("arrows_hints", numArrowsHints, std::max<int64_t>(int64_t{numArrowsHints} - 1, 0));
}

void GameController::RemoveRocketHint() {
    SaveWallet("rocket_hints", numRocketHints, std::max<int64_t>(int64_t{numRocketHints} - 1, 0));
}

// Rewards.

void GameController::CountRewardedAdvert(const char* resetKey, const char* totalKey, int limit) {
    // The first advert of a window stores when the window ends and limit - 1; later ones count
    // down. With a limit of 5 the store holds 4, then 3. Nothing here removes the reset key, so
    // the countdown goes on while it exists.
    if (SaveManager::HasKey(resetKey)) {
        SaveManager::SaveInt(totalKey, Saturate(int64_t{SaveManager::LoadInt(totalKey)} - 1));
    } else {
        SaveManager::SaveInt(resetKey, Saturate(int64_t{NowSeconds()} + kAdvertWindowSeconds));
        SaveManager::SaveInt(totalKey, limit - 1);
    }
}

void GameController::HideLevelSelectForAdvertLevel() {
    if (levelSelectExit) {
        levelSelectExit->HideLevelSelectPanel();
    } else if (levelSelectPanelObject) {
        // Until the level select slides itself away, do what its hide would.
        Vec3 to = levelSelectPanelObject->transform.localPosition;
        to.x = -kPanelOffX;
        MoveLocalPosTo(levelSelectPanelObject->transform, to, kSlideTime, 0,
                       Animation::AnimationTiming::EaseIn);
    }
}

// Hands out what a finished advert promised. Each reward counts for the advert quest first,
// whatever its type.
void GameController::ReceivedAdReward(RewardType rewardType) {
    AddQuest("watchRewardVideo", 1);
    switch (rewardType) {
        case RewardType::coinReward:
            if (levelCompleteRewards) levelCompleteRewards->CoinRewardReceived();
            CountRewardedAdvert("rv_lc_reset_time", "rv_lc_daily_total",
                                Constants::RV_LC_DAILY_LIMIT);
            break;
        case RewardType::hintReward: {
            Button* from = hintPanel ? hintPanel->hintWithAdButton : nullptr;
            // Without a hint button there is no place for the letter to fly from, so this case
            // also falls back to a stored hint.
            if (inputPanel && from && inputPanel->CanRevealLetter()) {
                inputPanel->GiveHint(from->transform().position(), "rv");
            } else {
                // The advert has paid: a letter that cannot be shown now (the level ended while
                // it played) is kept as a hint rather than lost.
                AddHints(1);
            }
            CountRewardedAdvert("rv_reset_time", "rv_daily_total", Constants::RV_DAILY_LIMIT);
            break;
        }
        case RewardType::bonusLevelReward:
            if (!curLevelSet) break;
            SaveManager::SaveInt("bonus_" + curLevelSet->levelProgressKey + "_ad_unlocked_" +
                                     std::to_string(bonusLevelPackIndex),
                                 1);
            HideLevelSelectForAdvertLevel();
            // The type must be set before the state changes, because LoadNextLevel runs within
            // that call and chooses the loader by it.
            curLevelType = LevelType::Bonus;
            ChangeGameState(GameState::LoadLevel);
            break;
        case RewardType::giftReward:
            if (levelCompleteRewards) levelCompleteRewards->ReceivedGiftAdReward();
            break;
        case RewardType::dailyPuzzleUnlockReward:
            HideLevelSelectForAdvertLevel();
            curLevelType = LevelType::DailyReplay;
            ChangeGameState(GameState::LoadLevel);
            // Stored under the index starting at 0, where GetDailyPuzzleIsAdLocked looks, so the
            // puzzle stays open afterwards.
            SaveManager::SaveInt("daily_level_unlocked" + std::to_string(replayLevelNum - 1), 1);
            break;
        case RewardType::questRefreshReward:
            if (questRefresher) questRefresher->GenerateNewQuests();
            SaveManager::SaveInt("quests_refreshed", 1);
            if (questPanel) questPanel->UpdateQuests();
            break;
        case RewardType::dailyGiftReward:
            if (dailyGiftPanel) dailyGiftPanel->DailyGiftRewardReceived();
            break;
    }
}

LevelCompleteGift GameController::GetLevelCompleteGift() const {
    if (!curLevelSet) return LevelCompleteGift::Coins25;
    const int n = curLevelSet->levelNum;
    // Word puzzles have fixed gifts at certain early levels; below 20 the remaining levels and the
    // other sets give 25 coins, and from 20 on the gift is drawn.
    if (curLevelSet->levelSetName == LevelSetName::WordPuzzles) {
        switch (n) {
            case 1:
                return LevelCompleteGift::NormalHint;
            case 3:
                return LevelCompleteGift::Coins25;
            case 6:
                return LevelCompleteGift::ArrowsHint;
            case 9:
                return LevelCompleteGift::Coins40;
            case 12:
                return LevelCompleteGift::RocketHint;
            case 20:
                // If this background is already owned, level 20 goes on to the random draw.
                if (!SaveManager::IsFlagSet("background_0_purchased"))
                    return LevelCompleteGift::Background;
                break;
            default:
                break;
        }
    }
    if (n < 20) return LevelCompleteGift::Coins25;
    Random* random = Platform::Get().random;
    // Without a random source, 1.0 passes all the thresholds and gives 25 coins.
    const float r = random ? random->Value() : 1.0f;
    // The limits are cumulative, so the order of the tests matters: 0.2 is above 0.1 but within
    // 0.25 and gives a normal hint. The spans are 0.04, 0.06, 0.15 and 0.25, and the remaining
    // half is 25 coins.
    if (r <= 0.04f) return LevelCompleteGift::RocketHint;
    if (r <= 0.1f) return LevelCompleteGift::ArrowsHint;
    if (r <= 0.25f) return LevelCompleteGift::NormalHint;
    if (r <= 0.5f) return LevelCompleteGift::Coins40;
    return LevelCompleteGift::Coins25;
}

int GameController::GetTotalNumLevelsCompleted() const {
    // levelNum is the next level to play, so each set contributes levelNum - 1, plus its bonus
    // levels.
    int64_t total = GetNumDailyLevelsCompleted();
    for (const LevelSet& set : levelSets)
        total += set.levelNum - 1 + set.GetNumBonusLevelsCompleted();
    return Saturate(total);
}

void GameController::GetProgressData(int& progressNum, int& progressTotal) const {
    // Turns the number of completed levels into a step on a bar that grows longer: one step, then
    // two, then threes up to 15, then fives.
    int t = GetTotalNumLevelsCompleted();
    if (curLevelType != LevelType::Normal) --t;
    if (t == 1) {
        progressNum = 1;
        progressTotal = 1;
    } else if (t < 4) {
        // Below one level nothing is under way yet: an empty bar, never a negative count.
        progressNum = std::max(t - 1, 0);
        progressTotal = 2;
    } else if (t <= 15) {
        // 4 gives 1 of 3 and 15 gives 3 of 3, so each group of three starts at 1 and ends full.
        progressNum = (t - 1) % 3 + 1;
        progressTotal = 3;
    } else {
        // Multiples of five show a full bar and not an empty one: 16 gives 1 of 5, 20 gives 5 of
        // 5.
        progressNum = t % 5 == 0 ? 5 : t % 5;
        progressTotal = 5;
    }
    // Moves the bar on by one step and wraps a full one: 2 of 3 becomes 0. The total is at least 1
    // in each branch, so the division is defined.
    if (curLevelType == LevelType::Replay) progressNum = (progressNum + 1) % progressTotal;
}

void GameController::SetHeaderLevelText(const std::string& text) {
    // Kept even when there is no header panel to show it.
    headerLevelText_ = text;
    if (headerPanel) headerPanel->SetLevelNumText(text);
}

void GameController::ReportLevelStart(int level, const std::string& levelSet) {
    if (analytics) analytics->LevelStart(level, 1, levelSet);
}

void GameController::ReportLevelComplete(int level, const std::string& levelSet) {
    if (analytics) analytics->LevelComplete(level, 1, levelSet, 0);
}

void GameController::AddQuest(const char* type, int amount) {
    // The manager is optional, so scoring and rewards work without quests.
    if (questManager) questManager->AddQuestProgress(type, amount);
}

}  // namespace quorvel
