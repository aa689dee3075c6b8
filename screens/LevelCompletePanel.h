#pragma once

#include <optional>

#include "platform/Behaviour.h"
#include "platform/SceneObject.h"
#include "play/ScreenInterfaces.h"

namespace quorvel {

class Button;
class GameController;
class HeaderPanel;
class HintRewardPanel;
class Image;
class Label;
class SoundManager;

// The screen over a solved puzzle: the level's title and coins, the gift-progress bar and, when
// it fills, the gift box; CLAIM multiplies the coins through a rewarded advert, NEXT or HOME takes
// them plain. Leaving flies the coins into the header and hands control back to the game flow.
class LevelCompletePanel : public Behaviour,
                           public ILevelCompleteScreen,
                           public ILevelCompleteRewards {
  public:
    // Services.
    SoundManager* soundManager = nullptr;
    IRewardedAdverts* adManager = nullptr;
    IBannerAdverts* bannerAdManager = nullptr;  // the same ads manager: banner and cross-promotion
    ITournamentStatus* tournamentManager = nullptr;
    GameController* gameController = nullptr;
    HeaderPanel* headerPanel = nullptr;
    HintRewardPanel* hintRewardPanel = nullptr;
    SceneObject* backgroundsStorePanel = nullptr;
    SceneObject* giftConfettiObject = nullptr;  // the environment's gift confetti

    // Layout groups.
    SceneObject* levelCompleteButtons = nullptr;
    SceneObject* levelCompleteRewards = nullptr;

    Button* claimButton = nullptr;
    Button* noThanksButton = nullptr;
    Label* noThanksButtonText = nullptr;
    Image* levelCompleteBanner = nullptr;
    Label* levelCompleteText = nullptr;
    Image* crossPromoImage = nullptr;
    Label* rewardCoinsText = nullptr;
    Image* levelCompleteCoinImage = nullptr;
    Label* claimCoinsText = nullptr;
    Image* levelCompleteClaimCoinImage = nullptr;

    SceneObject* progressBarObject = nullptr;
    Image* progressFillBarImage = nullptr;
    Label* progressText = nullptr;
    Image* progressGiftImage = nullptr;

    SceneObject* giftEarnedPanel = nullptr;
    Image* giftEarnedBackImage = nullptr;
    Button* giftEarnedGiftButton = nullptr;
    SceneObject* giftNormalHintObject = nullptr;
    SceneObject* giftArrowsHintObject = nullptr;
    SceneObject* giftRocketHintObject = nullptr;
    SceneObject* giftBackgroundObject = nullptr;
    SceneObject* giftCoinsObject = nullptr;
    Label* giftCoinsText = nullptr;
    Button* giftRewardButton = nullptr;
    Button* giftCollectButton = nullptr;
    Button* giftViewBackgroundsButton = nullptr;

    SceneObject* tournamentInfoPanel = nullptr;
    Image* avatarImage = nullptr;
    Label* playerNameText = nullptr;
    Label* trophyTotalText = nullptr;
    Label* rankText = nullptr;

    // Per visit.
    bool skipClaimButton = false;
    float rewardFillProgressTimer = 0;
    int giftProgressNum = 0;
    int giftProgressTotal = 0;

    void Start() override;
    void Update() override;
    void OnDisable() override;

    void ShowLevelCompletePanel() override;
    // Lays the screen out for the canvas as it is now (a phone or a tablet, its unsafe strips);
    // called at the first showing and whenever the canvas changes.
    void OnCanvasChanged();

    // A tablet's layout: the reward area and the button row shrink, the row stands this far
    // above the bottom edge and the rewards sit this far above the middle.
    static constexpr float kTabletGroupScale = 0.6f;
    static constexpr float kTabletButtonsY = 450;
    static constexpr float kTabletRewardsY = 40;

    void ClaimButtonPressed();
    void NoThanksButtonPressed();
    void GiftImagePressed();
    void CollectGiftButtonPressed();
    void CollectGiftRewardButtonPressed();
    void ViewBackgroundsButtonPressed();

    void CoinRewardReceived() override;
    void ReceivedGiftAdReward() override;

    void ShowGiftReward();
    void CoinAnimationComplete();
    void DoNothing() {}

    Coroutine SetupUI();
    Coroutine ShowGiftPopup();
    Coroutine DoNormalHintEffect(int amount);
    Coroutine DoArrowsHintEffect(int amount);
    Coroutine DoRocketHintEffect(int amount);
    Coroutine PlayCollectCoinsSound();

    // 5 x the level's coins when the next level's number divides by 3, else 3 x.
    int GetClaimAmount() const;
    // The bar's fill now (0 to 1).
    float GetProgressFill() const;

  private:
    // Where the layout file puts what the canvas moves.
    struct Designed {
        Vec2 banner{}, buttons{}, rewards{}, promo{}, promoSize{};
    };
    std::optional<Designed> designed_;
    float playerNameFontSize_ = 0;  // the tournament card's, as designed

    // The gift popup's settled size: smaller on a tablet.
    static float GiftBackScale();
    void CollectGift(bool tripled);
    void LeaveWithCoins(Image* from, int amount);
    void LockButtons();
    void ShowButtonsAfterGift();
    void SetHeaderButtonsInteractable(bool interactable);
    void KeepHiddenButtonsFromTaps();
    Coroutine DoHintEffect(SceneObject* popout, Image* icon, int amount);
};

}  // namespace quorvel
