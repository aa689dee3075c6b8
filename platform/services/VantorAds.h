#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/services/ServiceEvent.h"

namespace quorvel {

// The publisher's advertising facade in front of the ad-mediation service. Whether an advert is
// ready, how adverts are paced and where the banner sits are the service's own business. A real
// SDK replaces the stand-in through Set.
class VantorAds {
  public:
    virtual ~VantorAds() = default;

    // Shows an interstitial when one is ready. onClosed runs once the advert is over, or at once
    // when none could be shown.
    virtual void TryShowInterstitial(
        const std::string& placement, std::function<void()> onClosed,
        const std::optional<AnalyticsFields>& additionalData = std::nullopt) = 0;
    // onRewarded runs when the reward is earned (an advert watched to the end), onClosed when the
    // advert closes, earned or not, and at once when none could be shown.
    virtual void TryShowRewarded(
        const std::string& placement, std::function<void()> onRewarded,
        std::function<void()> onClosed, const std::optional<AnalyticsFields>& reward = std::nullopt,
        const std::optional<AnalyticsFields>& additionalData = std::nullopt) = 0;
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;

    // The service in use; until one is set, a service that never has an advert ready.
    static VantorAds& Get();
    // Not owned; null goes back to the empty service.
    static void Set(VantorAds* service);
};

}  // namespace quorvel
