#pragma once

#include <optional>
#include <string>

#include "core/RewardType.h"

namespace quorvel {

// What the controller asks of the screens and services above it. The screens implement these;
// the controller's tests use fakes. A missing one is simply not called.

class ILevelSelectScreen {
  public:
    virtual ~ILevelSelectScreen() = default;
    virtual void StartPackCompleteCelebration() = 0;
    // Shows or hides its play button by the current pack's locks.
    virtual void RefreshPlayButton() = 0;
};

class ILevelCompleteScreen {
  public:
    virtual ~ILevelCompleteScreen() = default;
    virtual void ShowLevelCompletePanel() = 0;
};

class IAdvertRequests {
  public:
    virtual ~IAdvertRequests() = default;
    virtual void ShowInterstitialAd(int level, const std::string& placement) = 0;
};

// Play progress as the analytics services hear of it.
class ILevelAnalytics {
  public:
    virtual ~ILevelAnalytics() = default;
    virtual void LevelStart(int level, int attemptNum, const std::string& levelSet) = 0;
    virtual void LevelComplete(int level, int attemptNum, const std::string& levelSet,
                               int numSteps) = 0;
};

class IHintButtonPulse {
  public:
    virtual ~IHintButtonPulse() = default;
    virtual void PulseHintButton() = 0;
};

class IQuestProgress {
  public:
    virtual ~IQuestProgress() = default;
    virtual void AddQuestProgress(const std::string& questType, int amount) = 0;
};

class IEnvironmentEffects {
  public:
    virtual ~IEnvironmentEffects() = default;
    virtual void SetSnowActive(bool active) = 0;
    virtual void LevelBegin() = 0;
    virtual void LevelComplete() = 0;
};

class ILeaderboard {
  public:
    virtual ~ILeaderboard() = default;
    virtual void SubmitScore(int trophies) = 0;
};

// The level complete screen's share of advert payouts.
class ILevelCompleteRewards {
  public:
    virtual ~ILevelCompleteRewards() = default;
    virtual void CoinRewardReceived() = 0;
    virtual void ReceivedGiftAdReward() = 0;
};

// Slides the level select away before a level that an advert paid for starts.
class ILevelSelectExit {
  public:
    virtual ~ILevelSelectExit() = default;
    virtual void HideLevelSelectPanel() = 0;
};

class IDailyGiftScreen {
  public:
    virtual ~IDailyGiftScreen() = default;
    virtual void DailyGiftRewardReceived() = 0;
};

// A new set of quests drawn after the refresh advert, and the quest screen redrawn.
class IQuestRefresh {
  public:
    virtual ~IQuestRefresh() = default;
    virtual void GenerateNewQuests() = 0;
};

class IQuestScreen {
  public:
    virtual ~IQuestScreen() = default;
    virtual void UpdateQuests() = 0;
};

// Rewarded adverts. The ads manager calls GameController::ReceivedAdReward(type) once one has
// paid; an advert that does not fill or is closed early pays nothing and calls nothing.
class IRewardedAdverts {
  public:
    virtual ~IRewardedAdverts() = default;
    virtual void ShowRewardedVideo(int level, const std::string& placement, RewardType type) = 0;
};

// The wallet's and the hints' analytics events.
class IEconomyAnalytics {
  public:
    virtual ~IEconomyAnalytics() = default;
    virtual void HintUsed(int level, const std::string& levelSet,
                          const std::optional<std::string>& hintType) = 0;
    virtual void SpendCoins(int num, const std::string& placement,
                            const std::string& placementId) = 0;
};

// What the header's buttons and the level complete screen reach above the core. Later screens
// implement these; until one is set, its button stays inert.
class ITabBar {
  public:
    virtual ~ITabBar() = default;
    virtual void PlayButtonPressed(bool menuTransition) = 0;
};

class IShareSheet {
  public:
    virtual ~IShareSheet() = default;
    virtual void SendShare() = 0;
};

// Quests with a tier ready to claim, for the header's badge.
class IQuestStatus {
  public:
    virtual ~IQuestStatus() = default;
    virtual int GetNumCompletedQuests() const = 0;
};

// The no-ads products; the expensive variant while the purchase kit prefers it.
class INoAdsPurchase {
  public:
    virtual ~INoAdsPurchase() = default;
    virtual bool ExpensiveAdsEnabled() const = 0;
    virtual void BuyNoAds() = 0;
    virtual void BuyNoAdsExp() = 0;
};

// The bottom banner and the cross-promotion slot, put away while a screen covers the game.
class IBannerAdverts {
  public:
    virtual ~IBannerAdverts() = default;
    virtual void ShowBannerAd() = 0;
    virtual void HideBannerAd() = 0;
    virtual void ShowCrossPromoAd() = 0;
    virtual void HideCrossPromoAd() = 0;
};

// The running tournament as the level complete screen's card shows it.
class ITournamentStatus {
  public:
    virtual ~ITournamentStatus() = default;
    virtual bool TournamentIsActive() const = 0;
    virtual std::string GetPlacementText() const = 0;
    virtual std::string MyPlayerAvatarSprite() const = 0;
    virtual std::string MyPlayerName() const = 0;
    virtual int MyPlayerTrophyAmount() const = 0;
};

}  // namespace quorvel
