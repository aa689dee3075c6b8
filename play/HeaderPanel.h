#pragma once

#include <string>

#include "platform/Behaviour.h"
#include "platform/SceneObject.h"
#include "play/Navigator.h"
#include "play/ScreenInterfaces.h"

namespace quorvel {

class Button;
class GameController;
class Image;
class Label;
class SoundManager;
class Transform;

// The bar at the top of every screen: coins, the trophy total, the level title with its
// difficulty tag, the trophy timer bar, the timed-offer countdown and the screen buttons.
class HeaderPanel : public Behaviour {
  public:
    // Where a title group waits above the visible area.
    static constexpr float kOffscreenY = 400;
    static constexpr float kSlideTime = 0.64f;
    // The star thresholds of the level timer: above them a level still earns 3 or 2 stars.
    static constexpr float kThreeStarShare = 0.625f;
    static constexpr float kTwoStarShare = 0.3125f;
    static constexpr float kTitleAboveTagY = 22;

    HeaderPanel();

    // Links. The screens are shown by activating their objects.
    GameController* gameController = nullptr;
    SoundManager* soundManager = nullptr;
    IQuestStatus* questManager = nullptr;
    ILeaderboard* leaderboardManager = nullptr;
    IShareSheet* shareManager = nullptr;
    INoAdsPurchase* purchaseKit = nullptr;
    ITabBar* tabBarPanel = nullptr;
    SceneObject* settingsPanel = nullptr;
    SceneObject* storePanel = nullptr;
    SceneObject* questPanel = nullptr;
    SceneObject* dailyGiftPanel = nullptr;
    SceneObject* limitedOfferPanel = nullptr;           // the hints-pack offer popup
    SceneObject* removeAdsLimitedOfferPanel = nullptr;  // the no-ads offer popup

    // Buttons.
    Button* dailyGiftButton = nullptr;
    Button* settingsButton = nullptr;
    Button* homeButton = nullptr;
    Button* shareButton = nullptr;
    Button* leaderboardButton = nullptr;
    Button* storeButton = nullptr;
    Button* removeAdsButton = nullptr;
    Button* questButton = nullptr;
    Transform* questButtonRectTransform = nullptr;
    Button* limitedOfferButton = nullptr;
    Label* limitedOfferCountdownText = nullptr;

    // Coins.
    Label* coinText = nullptr;
    Image* coinIconImage = nullptr;  // where flying coins land

    // Level title.
    SceneObject* levelTexts = nullptr;
    Label* levelText = nullptr;
    SceneObject* levelDifficultyTagObject = nullptr;
    Label* levelDifficultyTagText = nullptr;
    Label* levelDifficultyCoinText = nullptr;
    Image* levelDifficultySkullImage = nullptr;

    // Quests.
    Image* questBadgeIconImage = nullptr;
    Label* questBadgeNumberText = nullptr;

    // Trophies.
    SceneObject* trophyGroup = nullptr;
    Image* trophyIconImage = nullptr;
    Label* trophyText = nullptr;
    Image* trophyRewardImage = nullptr;
    Label* trophyRewardText = nullptr;

    // Timer bar.
    SceneObject* trophyTimerBar = nullptr;
    Image* trophyTimerBarFillImage = nullptr;
    Image* trophyImage1 = nullptr;
    Image* trophyImage2 = nullptr;
    Image* trophyImage3 = nullptr;
    Label* trophyText1 = nullptr;
    Label* trophyText2 = nullptr;
    Label* trophyText3 = nullptr;
    std::string trophyYellowSprite = "sprites/ui/trophy.svg";
    std::string trophyGreySprite = "sprites/ui/trophy_grey.svg";

    void Start() override;
    void Update() override;

    void SetLevelNumText(const std::string& levelNumText);
    void SetCoinText(int numCoins);
    // 1 or 2: "HARD" with the skull, 3: "BONUS", 4: "DAILY"; anything else hides the tag.
    void SetDifficulty(int levelDifficulty);
    void SetTrophyTimerBarScale(float scale);
    void HideDailyGiftButton();
    // Shows the gift button and pulses it three times.
    void ShowDailyGiftButton();
    // The store button and the trophy timer bar, hidden on the very first level.
    void ShowStoreFeatures(bool shown);
    void AnimateLevelTextIn();
    void AnimateLevelTextOut(bool doTrophyReward);
    // Counts the last level's trophies into the total.
    Coroutine DoTrophyRewardAnimation();

    void SettingsButtonPressed();
    void HomeButtonPressed();
    void QuestButtonPressed();
    void StoreButtonPressed();
    void ShareButtonPressed();
    void RemoveAdsButtonPressed();
    void LimitedOfferButtonPressed();
    void DailyGiftButtonPressed();

    // Minutes and seconds, at least two digits each: 75 -> "01:15".
    static std::string FormatCountdown(long long secondsLeft);

  private:
    void UpdateOfferCountdown();
    void UpdateButtons();
    void UpdateQuestBadge();
    void UpdateTimerBar();
    void SetMark(Image* image, Label* text, bool lit);
    // The panel when the layout has it, else the navigator's stand-in for the screen.
    void ShowPanel(SceneObject* panel, ScreenId screen);
    void PlayButtonSound();
};

}  // namespace quorvel
