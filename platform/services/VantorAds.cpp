#include "platform/services/VantorAds.h"

namespace quorvel {

namespace {

// No advertising service at all: nothing is ever shown, and a request ends at once.
class NoAdverts : public VantorAds {
  public:
    void TryShowInterstitial(const std::string&, std::function<void()> onClosed,
                             const std::optional<AnalyticsFields>&) override {
        if (onClosed) onClosed();
    }
    void TryShowRewarded(const std::string&, std::function<void()>, std::function<void()> onClosed,
                         const std::optional<AnalyticsFields>&,
                         const std::optional<AnalyticsFields>&) override {
        if (onClosed) onClosed();
    }
    void ShowBanner() override {}
    void HideBanner() override {}
};

VantorAds* installed = nullptr;

}  // namespace

VantorAds& VantorAds::Get() {
    static NoAdverts none;
    return installed != nullptr ? *installed : none;
}

void VantorAds::Set(VantorAds* service) {
    installed = service;
}

}  // namespace quorvel
