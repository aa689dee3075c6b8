#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/services/AdMediation.h"
#include "platform/services/TestAdvertMode.h"
#include "platform/services/VantorAds.h"

namespace quorvel {

class Button;
class Label;
class SceneObject;

// Local stand-in for the advertising facade and its mediation service, for a person to see
// adverts work: a full-screen "Test advert" overlay with a countdown (rewarded: the reward is
// earned after 5 s and a close button appears, skipping earlier pays nothing; interstitial:
// closable after 2 s) under which game time stands still; skip and close sit in a corner, away
// from the buttons that open adverts, a bottom banner strip, and a short
// simulated start-up. Every advert shown, closed, rewarded or not ready is written to the
// event sink with "service":"adverts".
// It registers itself as the facade and the mediation service while it exists.
class TestAdvertService : public Behaviour, public VantorAds, public AdMediation {
  public:
    static constexpr double kStartUpSeconds = 1.0;
    static constexpr double kRewardedSeconds = 5.0;
    static constexpr double kInterstitialSeconds = 2.0;
    // Skip and close ignore taps for this long after they appear: the second tap of a double tap
    // on the button that opened the advert must not end it.
    static constexpr double kButtonTapGuard = 0.5;
    // Headless runs close an advert this long after it became closable, leaving a script the
    // time to tap the close button itself once it takes taps.
    static constexpr double kAutoCloseDelay = 1.0;

    TestAdvertMode mode = TestAdvertMode::Fill;
    bool autoComplete = false;  // close each advert by itself once it may be closed
    // A device pauses the game under a full-screen advert: game time stands still meanwhile.
    bool pauseGameWhileShowing = true;
    std::string adUnitId;  // none: no advert is ever ready

    // Scene references.
    SceneObject* advertOverlay = nullptr;
    Label* advertKindText = nullptr;
    Label* placementText = nullptr;
    Label* countdownText = nullptr;
    Button* closeButton = nullptr;
    Button* skipButton = nullptr;
    SceneObject* bannerStrip = nullptr;

    TestAdvertService();
    ~TestAdvertService() override;

    void Start() override;
    void Update() override;

    void TryShowInterstitial(const std::string& placement, std::function<void()> onClosed,
                             const std::optional<AnalyticsFields>& additionalData) override;
    void TryShowRewarded(const std::string& placement, std::function<void()> onRewarded,
                         std::function<void()> onClosed,
                         const std::optional<AnalyticsFields>& reward,
                         const std::optional<AnalyticsFields>& additionalData) override;
    void ShowBanner() override;
    void HideBanner() override;
    void OnStarted(StartedHandler handler) override;

    void CloseButtonPressed();
    void SkipButtonPressed();

    bool started() const { return started_; }
    bool showingAdvert() const { return showing_.has_value(); }
    bool bannerVisible() const { return bannerVisible_; }

  private:
    enum class Format { Interstitial, Rewarded };
    struct Showing {
        Format format = Format::Interstitial;
        std::string placement;
        double elapsed = 0;
        bool closable = false;
        std::function<void()> onRewarded;
        std::function<void()> onClosed;
    };

    bool Ready(const char* format, const std::string& placement);
    void Show(Format format, const std::string& placement, std::function<void()> onRewarded,
              std::function<void()> onClosed);
    void Close();
    void ReportStarted();
    void RefreshOverlay();
    void RefreshBanner();
    static const char* FormatName(Format format);
    double Duration() const;

    bool started_ = false;
    double startUpElapsed_ = 0;
    std::vector<StartedHandler> startedHandlers_;
    std::optional<Showing> showing_;
    float pausedTimeScale_ = 1;
    bool bannerWanted_ = false;
    bool bannerVisible_ = false;
};

}  // namespace quorvel
