/*
 * Runs the level select page: it fills the list with pack cards and turns presses into a level to
 * play, a rewarded advert or the store. Start connects the buttons and the list, BindCard gives
 * each new card its callbacks, and UpdateUI redraws the page for the current set. The press
 * handlers share two guards: isDoingAnimations, raised during the pack celebration, and the game
 * state, which must still be LevelSelect. The celebration ends in the bonus popup or in a scroll
 * to the next pack.
 */
#include "screens/LevelSelectPanel.h"

#include <algorithm>
#include <string>

#include "core/Constants.h"
#include "core/LevelLoadChecks.h"
#include "core/SaveManager.h"
#include "core/StoreKeys.h"
#include "platform/KeyValueStore.h"
#include "platform/Platform.h"
#include "play/GameController.h"
#include "play/Navigator.h"
#include "presentation/AppHaptics.h"
#include "presentation/Helpers.h"
#include "presentation/SoundManager.h"
#include "presentation/UpdateExtension.h"
#include "screens/BannerAfterASlide.h"
#include "screens/BonusLevelPopupPanel.h"
#include "screens/LevelPackPanel.h"
#include "screens/LevelPackUnlockedPanel.h"

namespace quorvel {

void LevelSelectPanel::Start() {
    if (playButton) playButton->onClick.Add([this] { PlayButtonPressed(); });
    if (dailyPuzzleButton) dailyPuzzleButton->onClick.Add([this] { DailyPuzzleButtonPressed(); });
    // The adapter gets its controller and card callback before the list gets the adapter; a card
    // made earlier would have presses that do nothing.
    levelSelectListAdapter.gameController = gameController;
    levelSelectListAdapter.onCardMade = [this](LevelPackPanel& card) { BindCard(card); };
    if (list) {
        list->itemSize = LevelPackPanel::HEIGHT;
        list->spacing = 40;
        list->paddingStart = 30;
        list->paddingEnd = 30;
        list->SetAdapter(&levelSelectListAdapter);
    }
    // UpdateUI returns at once until this is set, so an OnShow that comes before Start draws
    // nothing and the call below makes up for it.
    started_ = true;
    UpdateUI();
}

void LevelSelectPanel::BindCard(LevelPackPanel& card) {
    card.onLevel = [this](int levelNum) { LoadLevel(levelNum); };
    card.onBonus = [this](int pack) { BonusLevelButtonPressed(pack); };
    card.onStore = [this] {
        if (navigator) navigator->Open(ScreenId::Store);
    };
    // The card is reused for other packs, so its pack is read at the time of the purchase, not
    // when the callback is bound. Buying can make the Play button available, hence its refresh.
    card.onBought = [this, &card](int coins, const std::string& id) {
        if (analytics) analytics->SpendCoins(coins, "level_pack_unlock", "level_pack_" + id);
        RefreshPlayButton();
        if (levelPackUnlockedPanel && card.levelPack)
            levelPackUnlockedPanel->Show(card.levelPack->levelPackName);
    };
}

void LevelSelectPanel::OnShow() {
    UpdateUI();
    StartCoroutine(BannerAfterASlide(bannerAdManager, false));
}

// The index of the pack the list opens on. Level numbers count from 1, so 9 gives pack 0 and 10
// gives pack 1; the daily index already counts from 0 and is divided as it is. The caller must
// have checked that a current set exists.
int LevelSelectPanel::RestingPack() const {
    const LevelSet& set = *gameController->curLevelSet;
    if (set.levelSetName == LevelSetName::DailyPuzzles)
        return gameController->GetDailyPuzzleIndexForToday() / 9;
    return std::max(set.levelNum - 1, 0) / 9;
}

void LevelSelectPanel::UpdateUI() {
    if (!started_ || !gameController || !gameController->curLevelSet) return;
    const LevelSet& set = *gameController->curLevelSet;
    // The items are rebuilt for the current set before the jump at the end, which needs the new
    // set's item count.
    if (list) list->ResetItems();
    const bool daily = set.levelSetName == LevelSetName::DailyPuzzles;
    if (dailyPuzzleButton) UpdateActive(dailyPuzzleButton->object(), daily);
    if (playButton) UpdateActive(playButton->object(), !daily);
    if (dailyPuzzleCheckmarkImage)
        UpdateActive(dailyPuzzleCheckmarkImage->object(), gameController->DailyPuzzleIsCompleted());
    if (levelPackTitleText) levelPackTitleText->text = set.GetLevelSetTitle();
    if (levelPackCompletedText) {
        // A set's last level is its coming-soon card; the daily set has none and is played by
        // date, so its count is of the days solved.
        const int total =
            daily ? static_cast<int>(set.levelObjects.size())
                  : static_cast<int>(set.levelObjects.size() + set.bonusLevels.size()) - 1;
        const int done = daily ? gameController->GetNumDailyLevelsCompleted() : set.levelNum - 1;
        // An empty set would make the total -1, so it is held at 0.
        levelPackCompletedText->text =
            std::to_string(done) + " / " + std::to_string(std::max(total, 0));
    }
    gameController->CheckForEnabledFeatures();
    if (list) list->JumpToItem(RestingPack(), PACK_OFFSET);
}

// Hides Play when there is no current pack or the set is finished. The last level is the
// coming-soon card, so with 91 level objects, reaching level 91 already counts as finished.
void LevelSelectPanel::RefreshPlayButton() {
    if (!gameController || !gameController->curLevelSet || !playButton) return;
    LevelSet& set = *gameController->curLevelSet;
    const LevelPack* pack = set.GetCurLevelPack();
    const bool finished = set.levelNum >= static_cast<int>(set.levelObjects.size());
    const bool shown =
        pack && !finished &&
        LevelLoadChecks::LevelSelectPlayShown(
            set.levelSetName, static_cast<int>(pack->levels.size()), pack->isCoinLocked(),
            gameController->GetTrophyTotal(), pack->levelPackTrophyUnlockAmount);
    UpdateActive(playButton->object(), shown);
}

// The common way into a level for circles and the Play button. Numbers outside the playable range
// are ignored: 91 level objects in an ordinary set allow 1 to 90.
void LevelSelectPanel::LoadLevel(int levelNum) {
    if (!gameController || !gameController->curLevelSet || !navigator) return;
    const LevelSet& set = *gameController->curLevelSet;
    // A set's last level is its coming-soon card, never played; the daily set ends on a puzzle.
    const bool dailySet = set.levelSetName == LevelSetName::DailyPuzzles;
    const int playable = static_cast<int>(set.levelObjects.size()) - (dailySet ? 0 : 1);
    if (levelNum < 1 || levelNum > playable || isDoingAnimations) return;
    if (gameController->gameState != GameState::LevelSelect) return;  // already leaving
    if (soundManager) soundManager->PlayButtonSoundWithHaptic();
    LevelChoice choice;
    choice.bonusPackIndex = gameController->bonusLevelPackIndex;
    if (set.levelSetName == LevelSetName::DailyPuzzles) {
        choice.replayLevelNum = levelNum;
        if (gameController->GetDailyPuzzleIsAdLocked(levelNum)) {
            // The chosen day is noted on the controller before the advert starts. Nothing is
            // played from here, and the page stays where it is.
            gameController->replayLevelNum = levelNum;
            if (adManager)
                adManager->ShowRewardedVideo(levelNum, "daily_puzzle_unlock",
                                             RewardType::dailyPuzzleUnlockReward);
            return;
        }
        // A day with an unlock key is played as a replay, one without it as the daily puzzle. The
        // key counts days from 0, hence the minus 1.
        choice.type = SaveManager::HasKey(StoreKeys::DailyLevelUnlocked(levelNum - 1))
                          ? LevelType::DailyReplay
                          : LevelType::Daily;
    } else if (levelNum == set.levelNum) {
        choice.type = LevelType::Normal;
    } else {
        // The card switches off circles above the current level, so a press that gets here is for
        // a solved one.
        choice.type = LevelType::Replay;
        choice.replayLevelNum = levelNum;
    }
    HideLevelSelectPanel();
    navigator->PlayLevel(choice);
}

void LevelSelectPanel::PlayButtonPressed() {
    if (gameController && gameController->curLevelSet)
        LoadLevel(gameController->curLevelSet->levelNum);
}

// ALWAYS_ALLOW_DAILY_PUZZLE lifts both the completed test and the animation test, but not the game
// state test below.
void LevelSelectPanel::DailyPuzzleButtonPressed() {
    if (!gameController || !navigator) return;
    if ((gameController->DailyPuzzleIsCompleted() || isDoingAnimations) &&
        !Constants::ALWAYS_ALLOW_DAILY_PUZZLE)
        return;
    if (gameController->gameState != GameState::LevelSelect) return;
    if (soundManager) soundManager->PlayButtonSoundWithHaptic();
    HideLevelSelectPanel();
    navigator->PlayLevel({.type = LevelType::Daily,
                          .replayLevelNum = gameController->GetDailyPuzzleIndexForToday() + 1});
}

// Plays the bonus level if its advert has been watched; otherwise it notes the pack on the
// controller and offers the advert, leaving the page in place.
void LevelSelectPanel::BonusLevelButtonPressed(int levelPackIndex) {
    if (!gameController || !gameController->curLevelSet || !navigator || isDoingAnimations) return;
    if (gameController->gameState != GameState::LevelSelect) return;
    if (soundManager) soundManager->PlayButtonSoundWithHaptic();
    const std::string& key = gameController->curLevelSet->levelProgressKey;
    if (SaveManager::IsFlagSet(StoreKeys::BonusAdUnlocked(key, levelPackIndex))) {
        HideLevelSelectPanel();
        navigator->PlayLevel({.type = LevelType::Bonus, .bonusPackIndex = levelPackIndex});
        return;
    }
    gameController->bonusLevelPackIndex = levelPackIndex;
    if (adManager)
        adManager->ShowRewardedVideo(levelPackIndex, "bonus_circle", RewardType::bonusLevelReward);
}

void LevelSelectPanel::HideLevelSelectPanel() {
    SlideOut(Side::Left);
    StartCoroutine(BannerAfterASlide(bannerAdManager, true));
}

void LevelSelectPanel::StartPackCompleteCelebration() {
    StartCoroutine(DoPackCompleteAnimation());
}

// Plays the confetti over the finished pack, then offers its bonus level or moves on. An exit
// after a wait has to lower isDoingAnimations, or level presses would stay blocked; left() both
// tests for leaving and lowers it.
Coroutine LevelSelectPanel::DoPackCompleteAnimation() {
    isDoingAnimations = true;
    // The player may leave during it (home, a tab): nothing of it then shows over the next screen.
    auto left = [this] {
        if (gameController && gameController->gameState == GameState::LevelSelect) return false;
        isDoingAnimations = false;
        return true;
    };
    co_await Wait(0.03);
    const LevelSet* set = gameController ? gameController->curLevelSet : nullptr;
    if (!set) {
        isDoingAnimations = false;
        co_return;
    }
    // The current level has already moved into the next pack, so 2 is subtracted: level 10 gives 8
    // / 9 = 0, the pack just finished, where RestingPack would give 1.
    if (list) list->JumpToItem(std::max(set->levelNum - 2, 0) / 9, PACK_OFFSET);
    for (SceneObject* confetti : levelPackConfettiObjects)
        if (confetti) confetti->SetActive(false);
    co_await Wait(0.5);
    for (int i = 2; i >= 0; --i) {
        if (left()) co_return;
        if (levelPackConfettiObjects[i]) levelPackConfettiObjects[i]->SetActive(true);
        AppHaptics::PlayPreset(AppHaptics::PresetType::RigidImpact);
        co_await Wait(i == 0 ? 0.4 : 0.15);
    }
    if (left()) co_return;
    if (list) list->ResetItems();
    const KeyValueStore* store = Platform::Get().store;
    const int saved = store ? store->GetInt(set->levelProgressKey) : set->levelNum;
    // A saved level of 10 gives pack 0 and 19 gives pack 1. Below 9 the result is -1, which the
    // test further down keeps away from the popup.
    const int finished = saved / 9 - 1;
    co_await Wait(1.4);
    if (left()) co_return;
    if (bonusLevelPopupPanel && finished >= 0 &&
        finished <= static_cast<int>(set->bonusLevels.size()) - 1) {
        bonusLevelPopupPanel->levelPackIndex = finished;
        bonusLevelPopupPanel->Show();
    } else {
        DoPackTransition();
    }
    isDoingAnimations = false;
}

void LevelSelectPanel::DoPackTransition() {
    StartCoroutine(DoPackTransitionAnimation());
}

Coroutine LevelSelectPanel::DoPackTransitionAnimation() {
    isDoingAnimations = true;
    // With level 10 current this is 1, the pack that has just begun.
    const int next = gameController && gameController->curLevelSet
                         ? gameController->curLevelSet->levelNum / 9
                         : 0;
    co_await Wait(0.3);
    if (list) list->SmoothScrollToItem(next, 1.5f, PACK_OFFSET);
    // As long as the scroll itself, so the flag drops when the list comes to rest.
    co_await Wait(1.5);
    isDoingAnimations = false;
}

void LevelSelectPanel::OnCanvasChanged() {
    // Clear of the header, however far it moved for the notch, and of the tab bar; a tablet's
    // short canvas shrinks the page, the play and daily buttons with it and no further, so that
    // they keep the phone's proportion to the pack cards.
    fit_.Remember(object());
    fit_.Apply(PanelFit::kBelowHeader + Helpers::GetTopSafeArea(),
               PanelFit::kAboveTabBar + Helpers::GetBottomSafeArea());
}

}  // namespace quorvel
