#pragma once

#include <string>

#include "core/RewardType.h"
#include "monetisation/AdScreenInterfaces.h"
#include "platform/Behaviour.h"
#include "platform/Coroutine.h"
#include "play/ScreenInterfaces.h"

namespace quorvel {

class GameController;

// The game's one entry point to advertising: interstitials between levels within their level
// and cooldown rules, rewarded adverts paid through the controller, the bottom banner, and the
// no-ads entitlement. Every advert itself comes from the publisher's facade (VantorAds).
class AdManager : public Behaviour,
                  public IAdvertRequests,
                  public IRewardedAdverts,
                  public IBannerAdverts {
  public:
    static constexpr int kFirstInterstitialLevel = 8;  // level passed in, one below the new one
    static constexpr float kRewardedInterstitialCooldown = 15;
    static constexpr const char* kNoAdsKey = "no_ads";
    static constexpr const char* kBannerPlacement = "BottomCenter";
    static constexpr const char* kBannerNetwork = "unknown";

    // Scene references.
    GameController* gameController = nullptr;
    IRemoveAdsButtonOwner* settingsPanel = nullptr;
    IStoreItems* storePanel = nullptr;
    // Constants::ALWAYS_SHOW_ADS; a field so that the override can be exercised.
    bool alwaysShowAds;

    AdManager();

    void Start() override;

    void ShowInterstitialAd(int level, const std::string& placement) override;
    // Hides the banner through the facade, then tells whether interstitials are still refused.
    bool IsInterstitialInCooldown();
    void ShowRewardedVideo(int level, const std::string& placement, RewardType type) override;
    void ShowBannerAd() override;
    void HideBannerAd() override;
    bool AdsAreDisabled() const;
    // Grants the no-ads entitlement (a no-ads product bought or restored).
    void DisableAds();
    // The cross-promotion slot, which the level complete screen shows while it is up.
    void ShowCrossPromoAd() override;
    void HideCrossPromoAd() override;

    float nextInterAdTime() const { return _nextInterAdTime; }
    bool bannerShowing() const { return _bannerShowing; }

  private:
    Coroutine InitializeAds();
    void RewardEarned(RewardType type);

    float _nextInterAdTime = 0;
    bool _bannerShowing = false;
};

}  // namespace quorvel
