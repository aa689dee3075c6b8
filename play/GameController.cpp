/*
 * Runs the game's flow as a state machine: Start restores the wallet and chooses the first state,
 * Update drives the timers, and ChangeGameState does the work of entering each state. A level
 * moves from LoadLevel through Game to LevelComplete, where its result and unpaid reward are
 * stored together before anything is shown. Delayed callbacks compare levelGeneration_, which each
 * level load raises, so they cannot touch a level loaded after they were set up. Coins enter the
 * wallet at once, while the header subtracts those still flying. curLevelType and the replay or
 * bonus index must be set before changing to LoadLevel, because the load branches on them.
 */
#include "play/GameController.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string_view>
#include <variant>

#include "core/AdvertAllowance.h"
#include "core/Constants.h"
#include "core/DailyCalendar.h"
#include "core/LevelData.h"
#include "core/LevelLoadChecks.h"
#include "core/OfferClocks.h"
#include "core/RewardRules.h"
#include "core/Saturate.h"
#include "core/SaveManager.h"
#include "core/StoreKeys.h"
#include "platform/Button.h"
#include "platform/Clock.h"
#include "platform/Image.h"
#include "platform/KeyValueStore.h"
#include "platform/Label.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "play/FooterPanel.h"
#include "play/HeaderPanel.h"
#include "play/HintPanel.h"
#include "play/InputPanel.h"
#include "play/PuzzlePanel.h"
#include "presentation/Animations.h"
#include "presentation/AppHaptics.h"
#include "presentation/SoundManager.h"
#include "presentation/TransformExtension.h"
#include "presentation/TutorialDismissOnClick.h"

namespace quorvel {

namespace {

// Compares positions in the enum, so Game and every state declared after it count as play.
// Inserting or reordering states changes the answer here without any error.
bool IsPlayState(GameState s) {
    return static_cast<int>(s) >= static_cast<int>(GameState::Game);
}

// Without a clock the time is 0, and the offer and advert calculations that take it run from that
// value.
int32_t NowSeconds() {
    Clock* clock = Platform::Get().clock;
    return clock ? clock->NowUnixSeconds() : 0;
}

// Calls f(index, value) for every integer key spelled prefix + index + suffix, the index in
// decimal as the game writes it (no sign, no leading zero). One pass over the keys that share
// the prefix: the totals read every frame stay cheap on a long catalogue.
template <class F>
void ForEachIndexedInt(std::string_view prefix, std::string_view suffix, F&& f) {
    const auto& all = SaveManager::store().all();
    // The keys are sorted, so those sharing the prefix sit together: start at the first and stop
    // at the first key that no longer matches.
    for (auto it = all.lower_bound(std::string(prefix)); it != all.end(); ++it) {
        std::string_view key = it->first;
        if (!key.starts_with(prefix)) break;
        std::string_view rest = key.substr(prefix.size());
        // The remainder must be strictly longer than the suffix, which guarantees at least one
        // character for digits[0] below.
        if (rest.size() <= suffix.size() || !rest.ends_with(suffix)) continue;
        std::string_view digits = rest.substr(0, rest.size() - suffix.size());
        // Refusing leading zeros means an index has one spelling only: "7" is counted and "07" is
        // not, so nothing is added twice.
        if (digits[0] < '0' || digits[0] > '9' || (digits[0] == '0' && digits.size() > 1)) continue;
        int index = 0;
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
        // The number must use up the whole middle part. With an empty suffix, "12_stars" stops at
        // the underscore and is skipped, and an index too large for an int fails through ec.
        if (ec != std::errc() || end != digits.data() + digits.size()) continue;
        if (const int32_t* value = std::get_if<int32_t>(&it->second)) f(index, *value);
    }
}

}  // namespace

GameController::GameController() {
    executionOrder = -100;
}

// The order matters: the wallet is restored before the leftover reward is paid into it, and the
// header shows the coins only after both. With no level sets it stops early, and Update then
// depends on its own check of curLevelSet.
void GameController::Start() {
    Animations::Instance();
    AddTutorialDismissHandlers();
    if (levelSets.empty()) {
        Log::Error("GameController: no level sets");
        return;
    }
    // This points at an element inside levelSets, so anything that moves or removes the elements
    // later would leave it dangling.
    curLevelSet = &levelSets[0];
    // Saved before "level" is read below, so with this flag on the game opens on the main menu
    // rather than inside a level.
    if (Constants::DEBUG_START_ON_LEVEL_100) SaveManager::SaveInt("level", 100);

    wallet.Restore();
    // A level solved just before the game was stopped has not paid yet: pay it now, once.
    SettlePendingReward("restart");
    ShowCoins();

    // Only missing keys get the default of 1, so a player who stored 0 keeps it. The default has
    // to be written before the haptics setting is read two lines down.
    if (!SaveManager::HasKey(StoreKeys::kSound)) SaveManager::SaveInt(StoreKeys::kSound, 1);
    if (!SaveManager::HasKey(StoreKeys::kHaptic)) SaveManager::SaveInt(StoreKeys::kHaptic, 1);
    AppHaptics::hapticsEnabled = SaveManager::LoadInt(StoreKeys::kHaptic) == 1;

    // Must come before LoadLevel, which returns without loading when the set's levelObjects is
    // empty.
    for (LevelSet& set : levelSets) set.ImportLevels();

    if (levelCompletePanelObject) levelCompletePanelObject->SetActive(false);
    if (headerPanel) headerPanel->SetTrophyTimerBarScale(0);

    // Below a stored 10 the player goes straight into the level with the tab bar hidden: 9 starts
    // in play, 10 starts on the main menu.
    const bool firstLevels = SaveManager::LoadInt("level") < 10;
    navigator.PlaceAtStart(!firstLevels);
    if (firstLevels) {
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

void GameController::Update() {
    if (!curLevelSet) return;
    float dt = Time::deltaTime;
    if (curLevelSet->levelSetName == LevelSetName::WordPuzzles &&
        curLevelType == LevelType::Normal && gameState == GameState::Game) {
        // Level 1 is always played in hint mode. The change takes effect within this frame, so the
        // level clock at the end of Update no longer runs.
        if (curLevelSet->levelNum == 1) {
            ChangeGameState(GameState::Hint);
        } else if (curLevelSet->levelNum > 1) {
            // A load sets this timer to USER_INACTIVITY_START_TIME; after a pulse it restarts from
            // USER_INACTIVITY_TIME_LIMIT, so the first wait and the later ones can differ.
            userInactivityTimer -= dt;
            if (userInactivityTimer < 0) {
                if (hintButtonPulser) hintButtonPulser->PulseHintButton();
                userInactivityTimer = Constants::USER_INACTIVITY_TIME_LIMIT;
            }
        }
    }
    // Time counts only in Game and stands still in Hint and on other screens. StarsForTime later
    // turns the total into stars.
    if (gameState == GameState::Game) {
        levelTimeElapsed += dt;
        if (Constants::TIMER_SPEED_TIMES_5) levelTimeElapsed += dt * 5;
    }
}

AnimDelegate GameController::ClearLevelUnlessReplaced() {
    // The generation is copied when the callback is made. If it is made at 7 and a load raises the
    // counter to 8 before the slide ends, the callback does nothing; otherwise it would destroy
    // the new level's labels.
    return [this, generation = levelGeneration_] {
        if (generation == levelGeneration_) ClearLevel();
    };
}

// A change to the current state does nothing, so entry work runs once per change. Calls may nest:
// LoadNextLevel changes state again from inside this one, so code added after the switch could not
// assume gameState still equals newGameState.
void GameController::ChangeGameState(GameState newGameState) {
    if (newGameState == gameState) return;
    if (environmentController) environmentController->SetSnowActive(false);

    if (newGameState == GameState::Game) {
        int background = SaveManager::LoadInt(StoreKeys::kBackgroundInUse);
        // Snow was switched off above for every change and returns only in Game with backgrounds
        // 9, 10 or 11.
        if (environmentController && background >= 9 && background <= 11)
            environmentController->SetSnowActive(true);
        // Game is entered without moving screens or settling rewards. When a level is loaded
        // through LoadNextLevel, the enclosing change to LoadLevel has already done both.
        gameState = GameState::Game;
        return;
    }

    GameState prev = gameState;
    gameState = newGameState;
    // The callback is made before the switch can load a level, so it carries the old level's
    // generation and lapses if the new level arrives before the navigator calls it.
    navigator.MoveScreens(prev, newGameState, ClearLevelUnlessReplaced());
    // LevelTransition is left out so that the reward stays pending there and CollectLevelCoins and
    // CollectLevelGift can still pay it. Leaving for any other state pays it now.
    if (prev == GameState::LevelComplete && newGameState != GameState::LevelTransition)
        SettlePendingReward("left before the level complete screen");
    switch (newGameState) {
        case GameState::LevelSelect:
            if (tabBarPanel) tabBarPanel->SetActive(true);
            if (headerPanel) headerPanel->AnimateLevelTextOut(false);
            if (inputPanel) inputPanel->ClearLetters(true);
            if (headerPanel) headerPanel->HideDailyGiftButton();
            break;
        case GameState::MainMenu:
            if (tabBarPanel) tabBarPanel->SetActive(true);
            if (headerPanel) headerPanel->AnimateLevelTextOut(false);
            if (inputPanel) inputPanel->ClearLetters(true);
            if (headerPanel) headerPanel->HideDailyGiftButton();
            break;
        case GameState::Hint:
            if (inputPanel) inputPanel->EnterHintMode();
            // Refilled on entering hint mode, so the hint button does not pulse right after the
            // player returns to Game.
            userInactivityTimer = Constants::USER_INACTIVITY_TIME_LIMIT;
            break;
        case GameState::LevelComplete:
            ScoreSolvedLevel();
            break;
        case GameState::LoadLevel:
            // gameState already reads LoadLevel here, so the state that was left is passed on;
            // LoadNextLevel needs it to tell a finished level from a start off the menus.
            LoadNextLevel(prev);
            break;
        default:
            break;
    }
}

SceneObject* GameController::puzzlePanelObject() const {
    return puzzlePanel ? &puzzlePanel->object() : nullptr;
}

void GameController::ScoreSolvedLevel() {
    AppHaptics::PlayPreset(AppHaptics::PresetType::Success);
    if (soundManager) soundManager->PlaySuccessSound();
    if (headerPanel) headerPanel->HideDailyGiftButton();

    // Any reward still waiting is paid before the new one is stored, so the two never wait
    // together.
    SettlePendingReward("a new level was solved");
    {
        // The level is done and its reward waits in one stored step: a kill at any moment
        // leaves both or neither.
        KeyValueStore::Batch batch(SaveManager::store());
        // Must precede the gift progress: it marks this level done, so the total read next
        // includes it. It also sets levelTrophiesAmount, which the quests below use.
        StoreSolvedLevel();
        const RewardRules::GiftProgress progress =
            RewardRules::GiftProgressFor(GetTotalNumLevelsCompleted(), curLevelType);
        // levelCoinAmount and levelCompleteGift were fixed when the level loaded. A gift that is
        // not due is stored as no gift, leaving the coins alone.
        wallet.StorePendingReward(levelCoinAmount,
                                  progress.due() ? std::optional(levelCompleteGift) : std::nullopt);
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
    if (headerPanel) headerPanel->AnimateLevelTextOut(true);
}

// Each case sets the trophies, reports the level and marks it done in the store. ScoreSolvedLevel
// calls it inside a batch, so new saves belonging to the result should stay in here.
void GameController::StoreSolvedLevel() {
    const std::string& key = curLevelSet->levelProgressKey;
    switch (curLevelType) {
        case LevelType::DailyReplay:
            levelTrophiesAmount = RewardRules::DAILY_OR_BONUS_TROPHIES;
            ReportLevelComplete(replayLevelNum, "daily_level");
            MarkDailyPuzzleComplete();
            break;
        case LevelType::Bonus:
            levelTrophiesAmount = RewardRules::DAILY_OR_BONUS_TROPHIES;
            ReportLevelComplete(bonusLevelPackIndex, "bonus_level");
            MarkBonusLevelComplete();
            AddQuest("completeBonusLevel", 1);
            break;
        case LevelType::Daily:
            levelTrophiesAmount = RewardRules::DAILY_OR_BONUS_TROPHIES;
            // The puzzle that was loaded, even when midnight passed while it was played.
            ReportLevelComplete(loadedDailyPuzzleIndex.value_or(GetDailyPuzzleIndexForToday()),
                                "daily_level");
            MarkDailyPuzzleComplete();
            break;
        case LevelType::Replay:
        case LevelType::Normal: {
            const int stars = RewardRules::StarsForTime(levelTimeElapsed, levelStarTotalTime);
            if (curLevelType == LevelType::Replay) {
                // The old count is read before the save, because the replay's trophies depend on
                // both counts. The better one is kept: 2 stars over an old 3 stays 3, while 3 over
                // an old 1 becomes 3.
                const int old = curLevelSet->GetNumStarsForLevel(replayLevelNum);
                levelTrophiesAmount = RewardRules::ReplayTrophies(stars, old);
                SaveManager::SaveInt(StoreKeys::LevelStars(key, replayLevelNum),
                                     std::max(stars, old));
                ReportLevelComplete(replayLevelNum, key + "_replay");
            } else {
                levelTrophiesAmount = RewardRules::TrophiesForStars(stars);
                curLevelSet->CompleteCurrentLevel(stars);
                // CompleteCurrentLevel has moved levelNum on, so the level just solved is one
                // less: after solving 12, levelNum is 13 and 12 is reported.
                ReportLevelComplete(curLevelSet->levelNum - 1, key);
            }
            break;
        }
    }
}

Coroutine GameController::ShowLevelComplete() {
    // Kept across the wait because the state alone is not enough: the player could have loaded and
    // solved another level by then, and the state would again be LevelComplete.
    const uint64_t generation = levelGeneration_;
    co_await Wait(1.2);
    // The player left before the screen came (home, level select; paid as they left): nothing
    // opens over where they went or over a level loaded since.
    if (gameState != GameState::LevelComplete || generation != levelGeneration_) co_return;
    if (levelCompletePanel) {
        if (levelCompletePanelObject) levelCompletePanelObject->SetActive(true);
        levelCompletePanel->ShowLevelCompletePanel();
        co_return;
    }
    // Without a level complete screen (the controller's own tests), pay and go straight on.
    SettlePendingReward("no level complete screen");
    // Passing through LevelTransition first makes it the state that the next change reports as
    // left, both to the navigator and to LoadNextLevel.
    ChangeGameState(GameState::LevelTransition);
    ChangeGameState(curLevelType == LevelType::Normal ? GameState::LoadLevel
                                                      : GameState::LevelSelect);
}

// When nothing was waiting it returns before the log, the quest and the header, so calling it
// again after a payment has no further effect. The reason text goes only into the log.
void GameController::SettlePendingReward(const char* why) {
    const Wallet::Settled paid = wallet.SettlePending();
    if (paid.coins == 0 && !paid.gift) return;
    Log::Info("GameController: paid a solved level's reward that had not landed (" +
              std::string(why) + "): " + std::to_string(paid.coins) + " coins" +
              (paid.gift ? ", gift " + std::to_string(static_cast<int>(*paid.gift)) : ""));
    if (paid.coins > 0) AddQuest("coins", paid.coins);
    ShowCoins();
}

// The wallet is paid at once but the header is not redrawn. With 100 coins and 25 paid, numCoins
// is 125 and 25 are in flight, so the header still stands for 100 and climbs by one with each
// CoinLanded.
int GameController::CollectLevelCoins(int amount) {
    const int paid = wallet.CollectPendingCoins(amount);
    if (paid > 0) {
        AddQuest("coins", paid);
        coinsInFlight_ += paid;
    }
    return paid;
}

int GameController::CollectLevelGift(int count) {
    // The gift is the one chosen at load. Only a result above 0 counts as coins, for the quest and
    // for the coins in flight.
    const int paid = wallet.CollectPendingGift(levelCompleteGift, count);
    if (paid > 0) {
        AddQuest("coins", paid);
        coinsInFlight_ += paid;
    }
    return paid;
}

void GameController::CoinLanded() {
    // A coin can land after LandAllCoins has cleared the count. Without this test the count would
    // go negative and the header would show more than the player has.
    if (coinsInFlight_ > 0) --coinsInFlight_;
    ShowCoins();
}

void GameController::LandAllCoins() {
    coinsInFlight_ = 0;
    ShowCoins();
}

void GameController::ShowCoins() {
    if (headerPanel) headerPanel->SetCoinText(numCoins - coinsInFlight_);
}

// Runs inside the change to LoadLevel, with prev as the state before it. Daily, bonus and replay
// levels load by their own index; only a normal level goes on to the pack and end-of-set tests.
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
    // Packs hold nine levels, so 10, 19 and 28 each mean that a pack was just finished. The
    // celebration needs a previous play state; starting level 10 from a menu loads it instead.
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
    // From play, 10, 19 and so on have already returned above, so the remainder test here only
    // holds back the advert at level 1.
    if (n % 9 != 1 && IsPlayState(prev)) RequestInterstitial();
}

void GameController::RequestInterstitial() {
    if (!adManager) return;
    // The level passed is the set's levelNum less one, also after a replay, where it is not the
    // level that was replayed.
    adManager->ShowInterstitialAd(curLevelSet->levelNum - 1,
                                  (LevelSetNameString(curLevelSet->levelSetName)) + "_end");
}

void GameController::LoadLevel() {
    auto& objects = curLevelSet->levelObjects;
    if (objects.empty()) return;
    int count = static_cast<int>(objects.size());
    // Wraps the 1-based number into the list. With 50 levels, 51 gives index 0; a number of 0
    // gives -1, which the added count turns into 49 instead of a negative index.
    int index = ((curLevelSet->levelNum - 1) % count + count) % count;
    LoadLevel(*objects[index]);
    SetHeaderLevelText("Level " + std::to_string(curLevelSet->levelNum));
    CheckForRatingPrompt();
    // Must follow the load, because it may blank the category name the load has just set. It also
    // runs before CheckForLimitedOffer, so the tutorial is chosen by the offer time as it stood
    // before this load could start the clock.
    CheckForTutorials();
    CheckForEnabledFeatures();
    CheckForLimitedOffer();
    CheckForDailyGift();
    CheckForSharePanel();
    ReportLevelStart(curLevelSet->levelNum, curLevelSet->levelProgressKey);
}

void GameController::LoadLevel(const LevelData& level) {
    // Raising this cancels the waiting clear callback and level complete coroutine of the earlier
    // level.
    ++levelGeneration_;
    // Resets before the new level's object is fetched: done afterwards, it would hide that level's
    // images again.
    ResetLevel();
    userInactivityTimer = Constants::USER_INACTIVITY_START_TIME;
    // The puzzle display builds the level's object from its record.
    SceneObject* levelObject = puzzlePanel ? &puzzlePanel->LevelObject(level) : nullptr;
    if (levelObject) {
        for (auto& child : levelObject->children()) {
            // Destroyed children can still be listed, so they are passed over. The others are
            // switched back on because a reset turns off the images of every built level.
            if (child->destroyed()) continue;
            child->SetActive(true);
            // Only vector images without a shadow get this one, so a shadow set elsewhere is kept
            // and loading the same level again changes nothing.
            if (auto* image = child->image(); image && image->isVector() && !image->shadowEnabled) {
                image->shadowEnabled = true;
                image->shadowOffset = {0, -4};
                image->shadowColor = Color::Black();
            }
        }
    }
    const LevelData* data = &level;
    if (inputPanel) inputPanel->SetSolution(*data);

    int difficulty = data ? data->difficulty : 0;
    const RewardRules::LevelPay pay =
        RewardRules::ForLevel(difficulty, curLevelType == LevelType::Replay);
    levelCoinAmount = pay.coins;
    levelStarTotalTime = pay.starTotalTime;
    levelDifficulty = difficulty;
    // Chosen now, while levelNum still stands at its value before the solve. Any random draw
    // happens once, here, so the gift stored at the end and the one collected are the same.
    levelCompleteGift = GetLevelCompleteGift();

    if (puzzlePanel && levelObject) puzzlePanel->LoadPuzzle(*levelObject);
    if (environmentController) environmentController->LevelBegin();
    if (puzzlePanel) puzzlePanel->SetLevelCategoryName(data ? data->category : "");
    if (headerPanel) headerPanel->SetDifficulty(difficulty);
}

void GameController::LoadDailyPuzzle() {
    if (dailyLevels.empty()) return;
    int count = static_cast<int>(dailyLevels.size());
    int index =
        curLevelType == LevelType::Daily ? GetDailyPuzzleIndexForToday() : replayLevelNum - 1;
    // Keeps a bad replay number inside the list: replayLevelNum 0 gives -1 and loads index 0.
    index = std::clamp(index, 0, count - 1);
    loadedDailyPuzzleIndex = index;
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
    // The pack index counts from 0, unlike replayLevelNum, which counts from 1. A bad index is
    // logged and leaves the level on screen as it was.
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
    if (replayLevelNum < 1 || replayLevelNum > static_cast<int>(objects.size())) {
        Log::Error("GameController: no level " + std::to_string(replayLevelNum) + " to replay");
        return;
    }
    LoadLevel(*objects[replayLevelNum - 1]);
    SetHeaderLevelText("Level " + std::to_string(replayLevelNum));
    ReportLevelStart(curLevelSet->levelNum, curLevelSet->levelProgressKey + "_replay");
}

void GameController::RefreshLevel() {
    // LoadLevel resets once more. The first pass moves the visible rich labels off screen, and the
    // second destroys those still found in built levels.
    ResetLevel();
    LoadLevel();
}

namespace {

// Rich labels go in two steps: an active OnScreen label is moved 1600 to the left and tagged
// OffScreen, and the next reset destroys it. Inactive labels are left alone unless already tagged
// OffScreen.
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
    for (Image* image : levelObject.GetComponentsInChildren<Image>(true))
        image->object().SetActive(false);
}

// Unlike a reset, this destroys active rich labels at once whatever their tag, and leaves the
// images as they are.
void DestroyRichLabels(SceneObject& levelObject) {
    for (Label* label : levelObject.GetComponentsInChildren<Label>(true))
        if (label->rich && label->object().activeInHierarchy()) label->object().Destroy();
}

}  // namespace

void GameController::ResetLevel() {
    // Only levels with a built object have anything on screen to clear.
    if (puzzlePanel) {
        for (const PuzzlePanel::BuiltLevel& built : puzzlePanel->builtLevels())
            ResetLevelObject(*built.object);
        // Dropped only after the loop, since removing levels while walking builtLevels would upset
        // the walk.
        puzzlePanel->DropSpentLevels();
    }
    levelTimeElapsed = Constants::TIME_ELAPSED_START_AMOUNT;
}

void GameController::ClearLevel() {
    if (!puzzlePanel) return;
    // Clears levels of the current set and the daily puzzles; built levels of other sets keep
    // their labels.
    for (const PuzzlePanel::BuiltLevel& built : puzzlePanel->builtLevels())
        if ((curLevelSet && built.level->set == curLevelSet->levelSetName) ||
            built.level->set == LevelSetName::DailyPuzzles)
            DestroyRichLabels(*built.object);
    puzzlePanel->DropSpentLevels();
}

namespace {

// Reads through curLevelSet without a test, so each caller must check it for null first.
LevelLoadChecks::Level LoadedLevel(const GameController& c) {
    return {c.curLevelSet->levelSetName, c.curLevelType, c.curLevelSet->levelNum};
}

}  // namespace

void GameController::CheckForRatingPrompt() {
    if (!curLevelSet) return;
    for (int i = LevelLoadChecks::RatingRequests(LoadedLevel(*this), SaveManager::store()); i > 0;
         --i)
        navigator.Open(ScreenId::RatingPrompt, Navigator::AskedBy::Game);
}

void GameController::CheckForTutorials() {
    if (!curLevelSet) return;
    using T = LevelLoadChecks::Tutorial;
    const T chosen = LevelLoadChecks::TutorialFor(
        LoadedLevel(*this), {numCoins, numHints, numArrowsHints, numRocketHints},
        GetLimitedOfferTimeRemaining(), SaveManager::store());
    if (chosen == T::FirstLevel) navigator.Open(ScreenId::TutorialPanel, Navigator::AskedBy::Game);
    if (chosen == T::Store) SaveManager::SaveInt(StoreKeys::kShopTutorialDisplayed, 1);
    // All overlays are hidden before one is shown, so at most one is visible, and a leftover from
    // the last level goes even when no tutorial is chosen.
    HideAllTutorials();
    if (chosen == T::None) return;
    // Overlays are found by position: enum value 1 shows tutorialOverlays[0]. The list must keep
    // the enum's order, and a short list or an empty slot shows nothing.
    const size_t index = static_cast<size_t>(chosen) - 1;
    if (index < tutorialOverlays.size() && tutorialOverlays[index])
        tutorialOverlays[index]->SetActive(true);
    if (chosen != T::Store && puzzlePanel) puzzlePanel->SetLevelCategoryName("");
}

void GameController::CheckForEnabledFeatures() {
    if (!curLevelSet) return;
    if (headerPanel)
        headerPanel->ShowStoreFeatures(LevelLoadChecks::StoreButtonShown(LoadedLevel(*this)));
    if (levelSelectPanel) levelSelectPanel->RefreshPlayButton();
}

void GameController::CheckForLimitedOffer() {
    if (!curLevelSet) return;
    using O = LevelLoadChecks::Offer;
    switch (LevelLoadChecks::OfferFor(LoadedLevel(*this), SaveManager::store())) {
        case O::HintsPack:
            // The clock is started before the offer opens, so the time remaining already counts
            // when the screen appears. The milestone offer starts no clock.
            SetLimitedOfferStartTime();
            navigator.Open(ScreenId::HintsPackOffer, Navigator::AskedBy::Game);
            break;
        case O::RemoveAds:
            SetRemoveAdsLimitedOfferStartTime();
            navigator.Open(ScreenId::RemoveAdsOffer, Navigator::AskedBy::Game);
            break;
        case O::Milestone:
            navigator.Open(ScreenId::MilestoneOffer, Navigator::AskedBy::Game);
            break;
        case O::None:
            break;
    }
}

void GameController::CheckForDailyGift() {
    if (!curLevelSet || !headerPanel) return;
    const bool taken = SaveManager::LoadInt(GetDailyGiftKey()) == 1;
    if (LevelLoadChecks::DailyGiftButtonShown(LoadedLevel(*this), taken))
        headerPanel->ShowDailyGiftButton();
    else
        headerPanel->HideDailyGiftButton();
}

void GameController::CheckForSharePanel() {
    if (curLevelSet && LevelLoadChecks::SharePrompt(LoadedLevel(*this)))
        navigator.Open(ScreenId::SharePrompt, Navigator::AskedBy::Game);
}

void GameController::AddTutorialDismissHandlers() {
    for (SceneObject* overlay : tutorialOverlays)
        if (overlay) TutorialDismissOnClick::AddTo(*overlay);
}

void GameController::HideAllTutorials() {
    for (SceneObject* t : tutorialOverlays)
        if (t) t->SetActive(false);
}

void GameController::ResetAllData() {
    wallet.ResetAll();
    // Cleared before the header is redrawn; otherwise coins still flying would be subtracted from
    // the reset total.
    coinsInFlight_ = 0;
    ShowCoins();
    for (LevelSet& set : levelSets) {
        set.levelNum = 1;
        if (!set.levelProgressKey.empty()) SaveManager::SaveInt(set.levelProgressKey, 1);
    }
    ResetLevel();
    LoadLevel();
}

void GameController::MarkBonusLevelComplete() {
    SaveManager::SaveInt(
        StoreKeys::BonusComplete(curLevelSet->levelProgressKey, bonusLevelPackIndex), 1);
}

LevelSet* GameController::GetLevelSetForName(LevelSetName name) {
    for (LevelSet& set : levelSets)
        if (set.levelSetName == name) return &set;
    return nullptr;
}

void GameController::SetCurLevelSet(LevelSetName name) {
    // If no set has the name, curLevelSet stays as it was, where GetLevelSetForName would return
    // null.
    for (LevelSet& set : levelSets)
        if (set.levelSetName == name) curLevelSet = &set;
}

int GameController::GetTrophyTotal() const {
    // The same sum as the sets' own GetTrophyTotal, read in one pass per key family.
    int64_t total = int64_t{RewardRules::DAILY_OR_BONUS_TROPHIES} * GetNumDailyLevelsCompleted();
    for (const LevelSet& set : levelSets) {
        const int levelNum = set.levelNum;
        ForEachIndexedInt(set.levelProgressKey + "_", "_stars", [&](int l, int32_t stars) {
            // Only levels below levelNum count, so star records left at or beyond the current
            // level add nothing: with levelNum 4, levels 1 to 3 are summed.
            if (l >= 1 && l < levelNum) total += RewardRules::TrophiesForStars(stars);
        });
        const int packs = static_cast<int>(set.levelPacks.size());
        ForEachIndexedInt("bonus_" + set.levelProgressKey + "_complete_", "",
                          [&](int p, int32_t v) {
                              if (p < packs && v == 1)
                                  total += RewardRules::DAILY_OR_BONUS_TROPHIES;
                          });
    }
    return Saturate(total);
}

bool GameController::GetLevelPackIsTrophyLocked(const LevelPack& levelPack) const {
    if (Constants::NO_TROPHY_REQUIREMENTS) return false;
    // Reaching the amount exactly is enough: a pack asking for 50 opens at 50 trophies.
    return GetTrophyTotal() < levelPack.levelPackTrophyUnlockAmount;
}

void GameController::AwardRetroactiveStars() {
    for (LevelSet& set : levelSets) {
        if (set.levelProgressKey.empty()) continue;  // the daily set keeps no stars
        for (int l = 1; l < set.levelNum; ++l) {
            std::string key = StoreKeys::LevelStars(set.levelProgressKey, l);
            // Gives 3 stars to finished levels without a record, which GetTrophyTotal would
            // otherwise miss. The test is for the key and not its value, so a stored low count is
            // never raised.
            if (!SaveManager::HasKey(key)) SaveManager::SaveInt(key, 3);
        }
    }
}

int GameController::GetDailyDayNumber() const {
    Clock* clock = Platform::Get().clock;
    return clock ? DailyCalendar::DayNumber(clock->Today()) : 0;
}

int GameController::GetDailyPuzzleIndexForToday() const {
    return DailyCalendar::PuzzleIndex(GetDailyDayNumber(), static_cast<int>(dailyLevels.size()));
}

int GameController::GetTrueDailyPuzzleIndexForToday() const {
    return DailyCalendar::TruePuzzleIndex(GetDailyDayNumber());
}

bool GameController::DailyPuzzleIsCompleted() const {
    return SaveManager::IsFlagSet(StoreKeys::DailyLevel(GetDailyPuzzleIndexForToday()));
}

void GameController::MarkDailyPuzzleComplete() {
    // Daily puzzle keys count from 0. In the daily set the number picked there decides; elsewhere
    // it is the puzzle that was loaded, or today's if none was.
    int i = curLevelSet && curLevelSet->levelSetName == LevelSetName::DailyPuzzles
                ? replayLevelNum - 1
                : loadedDailyPuzzleIndex.value_or(GetDailyPuzzleIndexForToday());
    SaveManager::SaveInt(StoreKeys::DailyLevel(i), 1);
}

bool GameController::GetDailyPuzzleIsAdLocked(int levelNum) const {
    // levelNum counts from 1 and the index from 0: with today's index at 4, level 5 is open
    // without an advert. Other days open once a completed or an unlocked key exists.
    if (levelNum == GetDailyPuzzleIndexForToday() + 1) return false;
    return !SaveManager::HasKey(StoreKeys::DailyLevel(levelNum - 1)) &&
           !SaveManager::HasKey(StoreKeys::DailyLevelUnlocked(levelNum - 1));
}

int GameController::GetNumDailyLevelsCompleted() const {
    const int n = static_cast<int>(dailyLevels.size());
    int done = 0;
    ForEachIndexedInt("daily_level_", "", [&](int i, int32_t v) {
        // Records beyond the current list of daily levels are ignored, so the count cannot exceed
        // the number of puzzles.
        if (i < n && v == 1) ++done;
    });
    return done;
}

std::string GameController::GetDailyGiftKey() const {
    return StoreKeys::DailyGift(GetDailyGiftIndex());
}

DailyGiftType GameController::GetDailyGiftType(int offset) const {
    return DailyCalendar::GiftType(GetDailyDayNumber(), offset);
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
    // The offset only chooses the kind of gift; the taken mark goes under the key that
    // CheckForDailyGift reads. It is written for coin gifts too, although nothing is paid here.
    SaveManager::SaveInt(GetDailyGiftKey(), 1);
    if (headerPanel) headerPanel->HideDailyGiftButton();
}

void GameController::SetLimitedOfferStartTime() {
    OfferClocks::StartLimitedOffer(SaveManager::store(), NowSeconds());
}

int GameController::GetLimitedOfferTimeRemaining() const {
    return OfferClocks::LimitedOfferTimeRemaining(SaveManager::store(), NowSeconds());
}

void GameController::SetRemoveAdsLimitedOfferStartTime() {
    OfferClocks::StartRemoveAdsOffer(SaveManager::store(), NowSeconds());
}

int GameController::GetRemoveAdsLimitedOfferTimeRemaining() const {
    return OfferClocks::RemoveAdsOfferTimeRemaining(SaveManager::store(), NowSeconds());
}

// Wallet.

void GameController::AddCoins(int num) {
    wallet.AddCoins(num);
    ShowCoins();
    AddQuest("coins", num);
}

void GameController::AddCoinsInFlight(int num) {
    if (num <= 0) return;
    // Must be raised before AddCoins, which redraws the header. With 100 coins and 10 added, the
    // header stays at 100; the other way round it would jump to 110 at once.
    coinsInFlight_ += num;
    AddCoins(num);
}

void GameController::RemoveCoins(int num) {
    wallet.RemoveCoins(num);
    ShowCoins();
}

void GameController::AddHints(int num) {
    wallet.AddHints(num);
}

void GameController::AddArrowsHints(int num) {
    wallet.AddArrowsHints(num);
}

void GameController::AddRocketHints(int num) {
    wallet.AddRocketHints(num);
}

void GameController::RemoveHint() {
    wallet.RemoveHint();
}

void GameController::RemoveArrowsHint() {
    wallet.RemoveArrowsHint();
}

void GameController::RemoveRocketHint() {
    wallet.RemoveRocketHint();
}

// Rewards.

void GameController::HideLevelSelectForAdvertLevel() {
    // Without a hide of its own, the level select leaves with the load's slide.
    if (levelSelectExit) levelSelectExit->HideLevelSelectPanel();
}

void GameController::ReceivedAdReward(RewardType rewardType) {
    // Counted before the switch, so each kind of reward advances this quest, even when its panel
    // is absent.
    AddQuest("watchRewardVideo", 1);
    switch (rewardType) {
        case RewardType::coinReward:
            if (levelCompleteRewards) levelCompleteRewards->CoinRewardReceived();
            AdvertAllowance::Claims().Count(SaveManager::store(), NowSeconds());
            break;
        case RewardType::hintReward: {
            Button* from = hintPanel ? hintPanel->hintWithAdButton : nullptr;
            if (inputPanel && from && inputPanel->CanRevealLetter()) {
                inputPanel->GiveHint(from->transform().position(), "rv");
            } else {
                // The advert has paid: a letter that cannot be shown now (the level ended while
                // it played) is kept as a hint rather than lost.
                AddHints(1);
            }
            // Counts against the allowance whether the letter was shown or kept as a hint.
            AdvertAllowance::Hints().Count(SaveManager::store(), NowSeconds());
            break;
        }
        case RewardType::bonusLevelReward:
            if (!curLevelSet) break;
            // The unlock is stored before the level loads, so it does not depend on the load going
            // through.
            SaveManager::SaveInt(
                StoreKeys::BonusAdUnlocked(curLevelSet->levelProgressKey, bonusLevelPackIndex), 1);
            HideLevelSelectForAdvertLevel();
            curLevelType = LevelType::Bonus;
            ChangeGameState(GameState::LoadLevel);
            break;
        case RewardType::giftReward:
            if (levelCompleteRewards) levelCompleteRewards->ReceivedGiftAdReward();
            break;
        case RewardType::dailyPuzzleUnlockReward:
            HideLevelSelectForAdvertLevel();
            // Set before the state change, because LoadNextLevel chooses what to load by this
            // type. replayLevelNum must already name the puzzle.
            curLevelType = LevelType::DailyReplay;
            ChangeGameState(GameState::LoadLevel);
            SaveManager::SaveInt(StoreKeys::DailyLevelUnlocked(replayLevelNum - 1), 1);
            break;
        case RewardType::questRefreshReward:
            // New quests are made before the panel is updated, so that it shows the new ones.
            if (questRefresher) questRefresher->GenerateNewQuests();
            SaveManager::SaveInt(StoreKeys::kQuestsRefreshed, 1);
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
    const bool owned = SaveManager::IsFlagSet(StoreKeys::BackgroundPurchased(0));
    // Stays at 1 when the gift needs no draw or there is no random source; a number is drawn only
    // when GiftIsDrawn asks for one.
    float r = 1.0f;
    if (RewardRules::GiftIsDrawn(curLevelSet->levelSetName, n, owned)) {
        Random* random = Platform::Get().random;
        if (random) r = random->Value();
    }
    return RewardRules::GiftForLevel(curLevelSet->levelSetName, n, owned, r);
}

int GameController::GetTotalNumLevelsCompleted() const {
    int64_t total = GetNumDailyLevelsCompleted();
    for (const LevelSet& set : levelSets)
        total += set.levelNum - 1 + set.GetNumBonusLevelsCompleted();
    return Saturate(total);
}

void GameController::GetProgressData(int& progressNum, int& progressTotal) const {
    // Uses the same calculation as ScoreSolvedLevel, so the progress shown agrees with whether a
    // gift was stored.
    const RewardRules::GiftProgress p =
        RewardRules::GiftProgressFor(GetTotalNumLevelsCompleted(), curLevelType);
    progressNum = p.num;
    progressTotal = p.total;
}

void GameController::SetHeaderLevelText(const std::string& text) {
    // The text is kept even when there is no header panel to show it.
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
    if (questManager) questManager->AddQuestProgress(type, amount);
}

}  // namespace quorvel
