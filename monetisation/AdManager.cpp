/*
 * Decides when adverts may appear and passes the permitted requests to VantorAds. The saved no_ads
 * value stops interstitials and banners but not rewarded videos, whose reward starts the cooldown
 * that holds interstitials back. _bannerShowing records what was asked for, so that a repeated
 * show is reported once. Disabling adverts saves the entitlement first and then updates the
 * banner, settings, header and store.
 */
#include "monetisation/AdManager.h"

#include <sstream>

#include "analytics/VantorKit.h"
#include "core/Constants.h"
#include "core/SaveManager.h"
#include "monetisation/CrossPromoSlot.h"
#include "platform/Button.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/services/VantorAds.h"
#include "platform/services/VantorAdsRemoteConfigHandler.h"
#include "platform/services/VantorAnalytics.h"
#include "play/GameController.h"
#include "play/HeaderPanel.h"

namespace quorvel {

namespace {

const char* TrueFalse(bool value) {
    return value ? "True" : "False";
}

}  // namespace

AdManager::AdManager() : alwaysShowAds(Constants::ALWAYS_SHOW_ADS) {}

void AdManager::Start() {
    StartCoroutine(InitializeAds());
    VantorAdsRemoteConfig config;
    config.bidTuning.enabled = true;
    VantorAdsRemoteConfigHandler::SetRemoteConfig(config);
}

// Waits for the tracking consent flow to finish, then logs the no-ads state and takes down the
// banner if adverts are disabled.
Coroutine AdManager::InitializeAds() {
    if (!VantorKit::AdTrackingEnabledFlowComplete())
        co_await Until([] { return VantorKit::AdTrackingEnabledFlowComplete(); });
    std::ostringstream line;
    line << "InitializeAds no_ads HasKey= " << TrueFalse(SaveManager::HasKey(kNoAdsKey))
         << " value= " << SaveManager::LoadInt(kNoAdsKey)
         << " adsEnabled= " << TrueFalse(!AdsAreDisabled());
    Log::Info(line.str());
    if (AdsAreDisabled()) HideBannerAd();
}

// Only a saved value of exactly 1 counts, and alwaysShowAds overrides it.
bool AdManager::AdsAreDisabled() const {
    return SaveManager::LoadInt(kNoAdsKey) == 1 && !alwaysShowAds;
}

void AdManager::ShowInterstitialAd(int level, const std::string& placement) {
    // Level 7 is refused and level 8 goes on. This test comes before the cooldown test because
    // that one also hides the banner, which a refused level must leave alone.
    if (level < kFirstInterstitialLevel || AdsAreDisabled()) {
        Log::Info("Ad Not Enabled");
        return;
    }
    if (IsInterstitialInCooldown()) {
        std::ostringstream line;
        line << "Ad not ready - Not time yet : " << (_nextInterAdTime - Time::time) << "s Left";
        Log::Info(line.str());
        return;
    }
    // Showing an interstitial does not start a cooldown; _nextInterAdTime is set only in
    // RewardEarned.
    VantorAds::Get().TryShowInterstitial(placement, [] {});
}

bool AdManager::IsInterstitialInCooldown() {
    // The banner goes without a word to analytics and without clearing _bannerShowing, so it
    // stays away until the next hide and show.
    VantorAds::Get().HideBanner();
    // The end point still counts as cooldown: a reward earned at 100 seconds refuses interstitials
    // up to and including 115.
    return Time::time <= _nextInterAdTime;
}

void AdManager::ShowRewardedVideo(int /*level*/, const std::string& placement, RewardType type) {
    // The advert may outlive this manager (the scene torn down while it plays).
    ObjectRef self(&object());
    VantorAds::Get().TryShowRewarded(
        placement,
        [this, self, type] {
            // Tested before any member is touched, since the raw this may be gone by the time the
            // advert ends.
            if (self) RewardEarned(type);
        },
        [placement] { Log::Info("Rewarded ad failed or was skipped: " + placement); });
}

void AdManager::RewardEarned(RewardType type) {
    if (gameController) gameController->levelTimeElapsed = Constants::TIME_ELAPSED_START_AMOUNT;
    // Set before the reward is handed over, so anything the controller does in response already
    // meets the cooldown.
    _nextInterAdTime = static_cast<float>(Time::time) + kRewardedInterstitialCooldown;
    if (gameController) gameController->ReceivedAdReward(type);
}

void AdManager::ShowBannerAd() {
    // With adverts disabled a show request becomes a hide, which also clears a banner left from
    // before the purchase.
    if (AdsAreDisabled()) {
        HideBannerAd();
        Log::Info("Banner hidden because no_ads is active");
        return;
    }
    // Keeps repeated calls from sending a second show event; HideBannerAd clears the flag.
    if (_bannerShowing) return;
    _bannerShowing = true;
    VantorAds::Get().ShowBanner();
    VantorAnalytics::BannerShow(kBannerPlacement, kBannerNetwork);
    Log::Info("SHOW BANNER AD");
}

// Has no such guard, so each call reports a hide, even with no banner up.
void AdManager::HideBannerAd() {
    _bannerShowing = false;
    VantorAds::Get().HideBanner();
    VantorAnalytics::BannerHide(kBannerPlacement, kBannerNetwork);
    Log::Info("HIDE BANNER AD");
}

void AdManager::DisableAds() {
    // Saved to storage before the screens change, so an interruption further down does not lose
    // the entitlement.
    SaveManager::SaveInt(kNoAdsKey, 1);
    SaveManager::Save();
    std::ostringstream line;
    line << "NO_ADS saved. " << TrueFalse(SaveManager::HasKey(kNoAdsKey))
         << " value=" << SaveManager::LoadInt(kNoAdsKey);
    Log::Info(line.str());
    HideBannerAd();
    // The remaining steps only bring open screens into line, and a screen that is not set is
    // skipped.
    if (settingsPanel) settingsPanel->HideRemoveAdsButton();
    if (gameController && gameController->headerPanel &&
        gameController->headerPanel->removeAdsButton)
        gameController->headerPanel->removeAdsButton->object().SetActive(false);
    if (storePanel) storePanel->ArrangeStoreItems();
}

// The slot does not consult the no_ads value here, so it is requested even with adverts disabled.
void AdManager::ShowCrossPromoAd() {
    CrossPromoSlot::Show();
}

void AdManager::HideCrossPromoAd() {
    CrossPromoSlot::Hide();
}

}  // namespace quorvel
