/*
 * Keeps the header bar in step with the game. Every frame it reads the controller's game state,
 * offer clock and level clock, and from them sets the buttons, the quest badge and the star timer
 * bar; the title, coin count and difficulty tag are instead pushed in through setters. The level
 * title and the trophy counter take turns in one slot: AnimateLevelTextIn brings the title,
 * AnimateLevelTextOut brings the counter and can start the coroutine that counts new trophies in.
 * The button handlers open a wired panel, or ask the controller's navigator when none is set.
 */
#include "play/HeaderPanel.h"

#include <algorithm>
#include <cstdio>

#include "core/Constants.h"
#include "core/RewardRules.h"
#include "core/SaveManager.h"
#include "core/StoreKeys.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "play/GameController.h"
#include "presentation/SoundManager.h"
#include "presentation/TransformExtension.h"
#include "presentation/UpdateExtension.h"

namespace quorvel {

namespace {

// Local positions shared by the title group and the trophy group, which swap between them.
const Vec3 kShownAt{0, 0, 0};
const Vec3 kHiddenAt{0, HeaderPanel::kOffscreenY, 0};
// The quest button moves 141 units to the right (71 to 212) while the limited offer button is
// visible, so the two don't overlap.
const Vec2 kQuestButtonAlone{71, -209};
const Vec2 kQuestButtonBesideOffer{212, -209};

void Show(Button* button, bool shown) {
    if (button) UpdateActive(button->object(), shown);
}

// The level types whose stars are stored in a level set, and so the ones for which the star timer
// bar is scaled here.
bool PlaysSetLevels(const GameController& c) {
    return c.curLevelType == LevelType::Normal || c.curLevelType == LevelType::Replay;
}

}  // namespace

// After the controller: the trophy total needs the imported progress.
HeaderPanel::HeaderPanel() {
    executionOrder = -50;
}

void HeaderPanel::Start() {
    // Both groups start off screen, so whichever slide runs first has somewhere to come in from.
    if (levelTexts) levelTexts->transform.localPosition = kHiddenAt;
    if (trophyGroup) trophyGroup->transform.localPosition = kHiddenAt;
    // Nothing in Update refreshes this total; after this, only DoTrophyRewardAnimation rewrites
    // it.
    if (trophyText && gameController)
        trophyText->text = std::to_string(gameController->GetTrophyTotal());
    if (SaveManager::LoadInt(StoreKeys::kNoAds) == 1) Show(removeAdsButton, false);
    // The first mark is lit once here, because UpdateTimerBar only ever changes the second and
    // third.
    SetMark(trophyImage1, trophyText1, true);
    if (trophyRewardImage) trophyRewardImage->object().SetActive(false);
}

void HeaderPanel::Update() {
    // The offer, button and timer helpers below use gameController without checking it, so this
    // guard has to stay in front of them.
    if (!gameController) return;
    UpdateOfferCountdown();
    UpdateButtons();
    UpdateQuestBadge();
    UpdateTimerBar();
}

// Minutes are not carried into hours: 3725 seconds gives 3725 / 60 = 62 and 3725 % 60 = 5, so
// "62:05". Expects a non-negative count; the caller hides the countdown at 0 or below.
std::string HeaderPanel::FormatCountdown(long long secondsLeft) {
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld", secondsLeft / 60, secondsLeft % 60);
    return text;
}

void HeaderPanel::UpdateOfferCountdown() {
    const long long remaining = gameController->GetLimitedOfferTimeRemaining();
    const GameState s = gameController->gameState;
    const bool offerOpen = limitedOfferPanel && limitedOfferPanel->activeInHierarchy();
    // One test covers every closed offer: the controller returns 0 when it was never started or is
    // already bought, and a negative number once it is over.
    const bool hide =
        remaining <= 0 || offerOpen || s == GameState::MainMenu || s == GameState::LevelSelect;
    Show(limitedOfferButton, !hide);
    if (questButtonRectTransform) {
        Vec2 at = hide ? kQuestButtonAlone : kQuestButtonBesideOffer;
        // Runs every frame, so the position is written only when it really changes.
        if (questButtonRectTransform->anchoredPosition() != at)
            questButtonRectTransform->SetAnchoredPosition(at);
    }
    if (!hide && limitedOfferCountdownText)
        UpdateText(*limitedOfferCountdownText, FormatCountdown(remaining));
}

void HeaderPanel::UpdateButtons() {
    const LevelSet* words = gameController->GetLevelSetForName(LevelSetName::WordPuzzles);
    // Without the word set the level counts as 1, which hides every button below that needs w > 1.
    const int w = words ? words->levelNum : 1;
    const GameState s = gameController->gameState;
    Show(questButton, w > 1 && s != GameState::MainMenu && s != GameState::LevelComplete);
    const bool home = s != GameState::MainMenu && w > 1;
    Show(homeButton, home);
    // Share shows exactly when home does not: on the main menu, and for a player still on level 1.
    Show(shareButton, !home);
    Show(leaderboardButton, false);
    Show(settingsButton, w > 1);
    // The key is read again each frame, so the button goes as soon as a purchase stores 1. The
    // level must be above the constant, not equal to it.
    Show(removeAdsButton, SaveManager::LoadInt(StoreKeys::kNoAds) != 1 &&
                              static_cast<float>(w) > Constants::RATING_PROMPT_LEVEL_NUM &&
                              s != GameState::MainMenu);
}

void HeaderPanel::UpdateQuestBadge() {
    // A missing quest manager counts as no completed quests, which hides the badge.
    const int n = questManager ? questManager->GetNumCompletedQuests() : 0;
    if (questBadgeIconImage) UpdateActive(questBadgeIconImage->object(), n > 0);
    if (n > 0 && questBadgeNumberText) UpdateText(*questBadgeNumberText, std::to_string(n));
}

void HeaderPanel::UpdateTimerBar() {
    const float total = gameController->levelStarTotalTime;
    // The share of star time still left: 60 seconds in total with 15 elapsed gives 0.75. A total
    // of 0 gives an empty bar instead of a division by zero, and the clamp holds it at 0 once time
    // runs out.
    float fill = total != 0 ? (total - gameController->levelTimeElapsed) / total : 0;
    fill = std::clamp(fill, 0.0f, 1.0f);
    if (trophyTimerBarFillImage) {
        // The fill is drawn as the left part of the bar's track.
        Transform& t = trophyTimerBarFillImage->transform();
        const Transform* track = t.parent();
        const float full = track ? track->size.x : t.size.x;
        t.size.x = full * fill;
        trophyTimerBarFillImage->enabled = fill > 0;
    }
    // The comparison is strict: at exactly the threshold share the star is already lost and its
    // mark turns grey.
    SetMark(trophyImage2, trophyText2, fill > kTwoStarShare);
    SetMark(trophyImage3, trophyText3, fill > kThreeStarShare);
}

void HeaderPanel::SetMark(Image* image, Label* text, bool lit) {
    const std::string& sprite = lit ? trophyYellowSprite : trophyGreySprite;
    if (image && image->sprite != sprite) image->sprite = sprite;
    if (text)
        text->color = lit ? Constants::TIMER_TROPHY_TEXT_COLOR : Constants::TIMER_TROPHY_TEXT_FADED;
}

void HeaderPanel::SetTrophyTimerBarScale(float scale) {
    if (trophyTimerBar) trophyTimerBar->transform.localScale = Vec3::One() * scale;
}

void HeaderPanel::HideDailyGiftButton() {
    Show(dailyGiftButton, false);
}

void HeaderPanel::ShowDailyGiftButton() {
    if (!dailyGiftButton) return;
    Show(dailyGiftButton, true);
    Transform& t = dailyGiftButton->transform();
    // Clears pulses left by an earlier call, which would otherwise stack with the new ones; the
    // scale is then reset because a pulse may have been cut off halfway.
    RemoveAllAnimations(t);
    t.localScale = Vec3::One();
    // Offsets of 0, 1.2 and 2.4 seconds make the three pulses follow one another.
    for (int i = 0; i < 3; ++i) Pulse(t, Vec3::One() * 1.16f, 1.2f, 1.2f * static_cast<float>(i));
}

// Switches the timer bar's object on or off, independently of its scale. The bar is visible only
// when it is active here and AnimateLevelTextIn has not scaled it to 0.
void HeaderPanel::ShowStoreFeatures(bool shown) {
    Show(storeButton, shown);
    if (trophyTimerBar) UpdateActive(*trophyTimerBar, shown);
}

void HeaderPanel::SetLevelNumText(const std::string& levelNumText) {
    if (levelText) UpdateText(*levelText, levelNumText);
}

void HeaderPanel::SetCoinText(int numCoins) {
    if (coinText) UpdateText(*coinText, std::to_string(numCoins));
}

// Levels 1 and 2 share the same tag. Any value outside 1 to 4 leaves tag null, which hides the tag
// and the skull and centres the title.
void HeaderPanel::SetDifficulty(int levelDifficulty) {
    const char* tag = nullptr;
    const char* coins = "";
    Color color{};
    bool skull = false;
    switch (levelDifficulty) {
        case 1:
        case 2:
            tag = "HARD";
            color = Constants::LEVEL_DIFFICULTY_HARD;
            skull = true;
            coins = "x 2";
            break;
        case 3:
            tag = "BONUS";
            color = Constants::LEVEL_DIFFICULTY_VIP;
            coins = "x 3";
            break;
        case 4:
            tag = "DAILY";
            color = Constants::LEVEL_DIFFICULTY_DAILY;
            coins = "x 2";
            break;
        default:
            break;
    }
    if (levelDifficultyTagObject) UpdateActive(*levelDifficultyTagObject, tag != nullptr);
    // The title sits in the middle of the bar alone, and makes room above a tag.
    if (levelText) levelText->transform().localPosition.y = tag ? kTitleAboveTagY : 0;
    if (levelDifficultySkullImage) UpdateActive(levelDifficultySkullImage->object(), skull);
    // With the tag hidden, its old text and colour can stay; the next tagged level overwrites
    // them.
    if (!tag) return;
    if (levelDifficultyTagText) UpdateText(*levelDifficultyTagText, tag);
    if (levelDifficultyCoinText) UpdateText(*levelDifficultyCoinText, coins);
    // The tag's pill carries the colour; its text stays white on it.
    if (levelDifficultyTagObject)
        if (auto* pill = levelDifficultyTagObject->GetComponent<Image>()) pill->color = color;
}

void HeaderPanel::AnimateLevelTextIn() {
    if (levelTexts) {
        // Stops a slide still running the other way, which would fight over the same position.
        RemoveAllAnimations(levelTexts->transform);
        MoveLocalPosTo(levelTexts->transform, kShownAt, kSlideTime, kSlideTime,
                       AnimationTiming::EaseInOut);
    }
    if (trophyGroup) {
        RemoveAllAnimations(trophyGroup->transform);
        MoveLocalPosTo(trophyGroup->transform, kHiddenAt, kSlideTime, 0,
                       AnimationTiming::EaseInOut);
    }
    // Only normal and replayed levels go on from here; for other types the bar's scale and mark
    // texts stay as they were.
    if (!gameController || !gameController->curLevelSet) return;
    const GameController& c = *gameController;
    int level = 0;
    if (c.curLevelType == LevelType::Normal)
        level = c.curLevelSet->levelNum;
    else if (c.curLevelType == LevelType::Replay)
        level = c.replayLevelNum;
    else
        return;
    const int stars = c.curLevelSet->GetNumStarsForLevel(level);
    // What each result would add: a replay pays only the trophies above the stored result.
    float scale = 1;
    // With three stars stored there is nothing left to win, so the bar is scaled away.
    if (stars >= 3) {
        scale = 0;
    } else {
        // With no stars stored, each mark shows the full trophies for that result; otherwise it
        // shows what a replay would add. With 2 stars stored, the third mark shows
        // ReplayTrophies(3, 2).
        auto mark = [&](int result) {
            return std::to_string(stars <= 0 ? RewardRules::TrophiesForStars(result)
                                             : RewardRules::ReplayTrophies(result, stars));
        };
        if (trophyText3) trophyText3->text = mark(3);
        if (trophyText2) trophyText2->text = mark(2);
        if (trophyText1) trophyText1->text = mark(1);
    }
    if (trophyTimerBar) trophyTimerBar->transform.localScale = Vec3::One() * scale;
}

void HeaderPanel::AnimateLevelTextOut(bool doTrophyReward) {
    if (levelTexts) {
        RemoveAllAnimations(levelTexts->transform);
        MoveLocalPosTo(levelTexts->transform, kHiddenAt, kSlideTime, 0, AnimationTiming::EaseInOut);
    }
    if (trophyGroup) {
        RemoveAllAnimations(trophyGroup->transform);
        MoveLocalPosTo(trophyGroup->transform, kShownAt, kSlideTime, kSlideTime,
                       AnimationTiming::EaseInOut);
    }
    // Collapses the bar until the next AnimateLevelTextIn sets its scale again.
    if (gameController && PlaysSetLevels(*gameController) && trophyTimerBar)
        trophyTimerBar->transform.localScale = Vec3{0, 0, 0};
    if (doTrophyReward) StartCoroutine(DoTrophyRewardAnimation());
}

Coroutine HeaderPanel::DoTrophyRewardAnimation() {
    if (!gameController) co_return;
    const int amount = gameController->levelTrophiesAmount;
    // The total must already include this level's trophies, so they are taken off to show the old
    // count first: a total of 45 with 3 won shows 42, then 45. Both numbers are held in locals, so
    // a level loaded during the waits cannot change them.
    const int base = gameController->GetTrophyTotal() - amount;
    if (trophyText) UpdateText(*trophyText, std::to_string(base));
    co_await Wait(1.4);

    if (trophyRewardText) UpdateText(*trophyRewardText, "+ " + std::to_string(amount));
    if (trophyRewardImage && trophyIconImage) {
        Transform& reward = trophyRewardImage->transform();
        RemoveAllAnimations(reward);
        trophyRewardImage->object().SetActive(true);
        reward.localPosition = {-91, -536, 0};
        reward.localScale = {0, 0, 0};
        PopIn(reward, 0.24f);
        ScaleTo(reward, Vec3::One() * 0.5f, 0.5f, 0.7f, AnimationTiming::Linear);
        // The target is the icon's local position, so the flight ends on the icon only if both
        // images share the same parent space. It ends at 0.5 + 0.7 = 1.2 seconds, matching the
        // icon's pulse and the wait below.
        MoveLocalPosTo(reward, trophyIconImage->transform().localPosition, 0.5f, 0.7f,
                       AnimationTiming::Linear);
        Pulse(trophyIconImage->transform(), Vec3::One() * 1.08f, 0.1f, 1.2f, false);
        if (trophyRewardText)
            Pulse(trophyRewardText->transform(), Vec3::One() * 1.08f, 0.1f, 1.2f, false);
    }
    co_await Wait(1.2);

    if (trophyRewardImage) trophyRewardImage->object().SetActive(false);
    if (trophyText) UpdateText(*trophyText, std::to_string(base + amount));
}

void HeaderPanel::PlayButtonSound() {
    if (soundManager) soundManager->PlayButtonSoundWithHaptic();
}

// A wired panel takes precedence over the navigator; with neither set, the press opens nothing.
void HeaderPanel::ShowPanel(SceneObject* panel, ScreenId screen) {
    if (panel)
        panel->SetActive(true);
    else if (gameController)
        gameController->navigator.Open(screen);
}

void HeaderPanel::SettingsButtonPressed() {
    ShowPanel(settingsPanel, ScreenId::Settings);
    PlayButtonSound();
}

void HeaderPanel::HomeButtonPressed() {
    PlayButtonSound();
    if (tabBarPanel) tabBarPanel->PlayButtonPressed(true);
    if (gameController) gameController->navigator.GoHome();
}

void HeaderPanel::QuestButtonPressed() {
    ShowPanel(questPanel, ScreenId::Quests);
    PlayButtonSound();
}

void HeaderPanel::StoreButtonPressed() {
    ShowPanel(storePanel, ScreenId::Store);
    PlayButtonSound();
}

void HeaderPanel::ShareButtonPressed() {
    PlayButtonSound();
    if (shareManager) shareManager->SendShare();
}

void HeaderPanel::RemoveAdsButtonPressed() {
    // Above 0 means the offer is still running; 0 and negative values fall through to the direct
    // purchase.
    if (gameController && gameController->GetRemoveAdsLimitedOfferTimeRemaining() > 0) {
        ShowPanel(removeAdsLimitedOfferPanel, ScreenId::RemoveAdsOffer);
        return;
    }
    if (purchaseKit) {
        if (purchaseKit->ExpensiveAdsEnabled())
            purchaseKit->BuyNoAdsExp();
        else
            purchaseKit->BuyNoAds();
    }
    PlayButtonSound();
}

void HeaderPanel::LimitedOfferButtonPressed() {
    PlayButtonSound();
    ShowPanel(limitedOfferPanel, ScreenId::HintsPackOffer);
}

void HeaderPanel::DailyGiftButtonPressed() {
    PlayButtonSound();
    ShowPanel(dailyGiftPanel, ScreenId::DailyGift);
}

}  // namespace quorvel
