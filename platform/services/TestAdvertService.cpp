/*
 * Simulates full-screen and banner adverts inside the scene. Update drives it on unscaled time: it
 * counts out a start-up, then ages the advert held in showing_ until it may be closed. A show
 * request passes Ready, then Show pauses the game and fills the overlay; a button press or the
 * automatic close leads to Close, which undoes this and runs the callbacks. showing_ marks that an
 * advert is up, so it has to change together with the overlay and the time scale. The banner
 * follows its own flags through RefreshBanner.
 */
#include "platform/services/TestAdvertService.h"

#include <cmath>
#include <utility>

#include "platform/Button.h"
#include "platform/Label.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/services/ServiceEvent.h"

namespace quorvel {

namespace {

void Record(const char* event, nlohmann::json fields = nlohmann::json::object()) {
    fields["service"] = "adverts";
    fields["event"] = event;
    RecordServiceEvent(std::move(fields));
}

void SetText(Label* label, const std::string& text) {
    if (label) label->text = text;
}

void SetShown(Button* button, bool shown) {
    if (button) button->object().SetActive(shown);
}

}  // namespace

TestAdvertService::TestAdvertService() {
    VantorAds::Set(this);
    AdMediation::Set(this);
}

TestAdvertService::~TestAdvertService() {
    // An advert still up has frozen game time, which would stay at 0 after this object is gone.
    if (showing_ && pauseGameWhileShowing) Time::timeScale = pausedTimeScale_;
    // Another service may have been installed since the constructor ran; it must not be
    // unregistered here.
    if (&VantorAds::Get() == this) VantorAds::Set(nullptr);
    if (&AdMediation::Get() == this) AdMediation::Set(nullptr);
}

void TestAdvertService::Start() {
    if (closeButton) closeButton->onClick.Add([this] { CloseButtonPressed(); });
    if (skipButton) skipButton->onClick.Add([this] { SkipButtonPressed(); });
    if (advertOverlay && !showing_) advertOverlay->SetActive(false);
    if (bannerStrip && !bannerVisible_) bannerStrip->SetActive(false);
}

void TestAdvertService::Update() {
    // Adverts run on the wall clock of the run, whatever the game's time scale.
    double dt = Time::unscaledDeltaTime;
    if (!started_) {
        startUpElapsed_ += dt;
        // In NoStart the time goes on adding up but the start is not reported, so OnStarted
        // handlers keep waiting.
        if (startUpElapsed_ >= kStartUpSeconds && mode != TestAdvertMode::NoStart) ReportStarted();
    }
    if (!showing_) return;
    Showing& s = *showing_;
    s.elapsed += dt;
    if (!s.closable && s.elapsed >= Duration()) s.closable = true;
    RefreshOverlay();
    // With the constants as set, a rewarded advert closes itself at 5 + 1 = 6 s and an
    // interstitial at 2 + 1 = 3 s.
    if (autoComplete && s.closable && s.elapsed >= Duration() + kAutoCloseDelay) Close();
}

void TestAdvertService::OnStarted(StartedHandler handler) {
    if (!handler) return;
    // The start is reported once, so a handler that comes later is answered on the spot instead of
    // being queued.
    if (started_) {
        handler({adUnitId, true});
        return;
    }
    startedHandlers_.push_back(std::move(handler));
}

void TestAdvertService::ReportStarted() {
    started_ = true;
    Record("started", {{"mode", TestAdvertModeName(mode)}, {"adUnitId", adUnitId}});
    if (adUnitId.empty() && mode != TestAdvertMode::Off)
        Log::Error("Test adverts: the setting adUnitId is missing, so no advert will be ready");
    Configuration configuration{adUnitId, true};
    // The list is emptied before the handlers run. started_ is already true, so a handler that
    // calls OnStarted is answered at once and does not grow the list being walked.
    auto handlers = std::move(startedHandlers_);
    startedHandlers_.clear();
    for (auto& handler : handlers) handler(configuration);
    RefreshBanner();
}

bool TestAdvertService::Ready(const char* format, const std::string& placement) {
    if (mode == TestAdvertMode::Off) return false;
    // The first matching reason is recorded: a missing adUnitId reports "nofill" even during the
    // start-up. Off returns above without an event.
    const char* reason = nullptr;
    if (mode == TestAdvertMode::NoFill || adUnitId.empty())
        reason = "nofill";
    else if (!started_)
        reason = "starting";
    else if (showing_)
        reason = "busy";
    if (!reason) return true;
    Record("notReady", {{"format", format}, {"placement", placement}, {"reason", reason}});
    return false;
}

void TestAdvertService::TryShowInterstitial(const std::string& placement,
                                            std::function<void()> onClosed,
                                            const std::optional<AnalyticsFields>&) {
    if (!Ready(FormatName(Format::Interstitial), placement)) {
        // With no advert to show, the caller still gets onClosed, within this call, so its flow
        // can go on. The rewarded form does the same and leaves onRewarded uncalled.
        if (onClosed) onClosed();
        return;
    }
    Show(Format::Interstitial, placement, nullptr, std::move(onClosed));
}

void TestAdvertService::TryShowRewarded(const std::string& placement,
                                        std::function<void()> onRewarded,
                                        std::function<void()> onClosed,
                                        const std::optional<AnalyticsFields>&,
                                        const std::optional<AnalyticsFields>&) {
    if (!Ready(FormatName(Format::Rewarded), placement)) {
        if (onClosed) onClosed();
        return;
    }
    Show(Format::Rewarded, placement, std::move(onRewarded), std::move(onClosed));
}

void TestAdvertService::Show(Format format, const std::string& placement,
                             std::function<void()> onRewarded, std::function<void()> onClosed) {
    showing_ = Showing{format, placement, 0, false, std::move(onRewarded), std::move(onClosed)};
    if (pauseGameWhileShowing) {
        // Saved before it is zeroed. Ready has refused a second advert while one is up, so this
        // does not pick up the 0 set by an earlier one.
        pausedTimeScale_ = Time::timeScale;
        Time::timeScale = 0;
    }
    Record("shown", {{"format", FormatName(format)}, {"placement", placement}});
    SetText(advertKindText, format == Format::Rewarded ? "Rewarded advert" : "Interstitial advert");
    SetText(placementText, "Placement: " + placement);
    if (advertOverlay) advertOverlay->SetActive(true);
    RefreshOverlay();
}

void TestAdvertService::RefreshOverlay() {
    if (!showing_) return;
    const Showing& s = *showing_;
    bool rewarded = s.format == Format::Rewarded;
    SetShown(closeButton, s.closable);
    SetShown(skipButton, rewarded && !s.closable);
    if (s.closable) {
        SetText(countdownText, rewarded ? "Reward earned" : "You may close the advert");
        return;
    }
    // Rounds up so the count reads whole seconds: a rewarded advert at 3.2 s has 1.8 s left and
    // shows 2. The floor of 1 below keeps a 0 from appearing before the advert is closable.
    int left = static_cast<int>(std::ceil(Duration() - s.elapsed));
    std::string seconds = std::to_string(left < 1 ? 1 : left);
    SetText(countdownText, rewarded ? "Reward in " + seconds : "Close in " + seconds);
}

void TestAdvertService::CloseButtonPressed() {
    // The guard counts from the moment the button appears, so taps work from 5.5 s for a rewarded
    // advert and 2.5 s for an interstitial.
    if (showing_ && showing_->closable && showing_->elapsed >= Duration() + kButtonTapGuard)
        Close();
}

void TestAdvertService::SkipButtonPressed() {
    if (showing_ && showing_->elapsed >= kButtonTapGuard) Close();
}

void TestAdvertService::Close() {
    // The callbacks may ask for the next advert at once, so the overlay is cleared first.
    Showing s = std::move(*showing_);
    // Moving the contents out leaves the optional engaged, so it needs this reset; otherwise Ready
    // would answer "busy" to a callback that asks for another advert.
    showing_.reset();
    if (advertOverlay) advertOverlay->SetActive(false);
    if (pauseGameWhileShowing) Time::timeScale = pausedTimeScale_;
    // Being closable means that the full duration has passed, so a rewarded advert skipped before
    // that earns nothing.
    bool earned = s.format == Format::Rewarded && s.closable;
    Record("closed",
           {{"format", FormatName(s.format)}, {"placement", s.placement}, {"early", !s.closable}});
    if (earned) {
        Record("rewarded", {{"format", FormatName(s.format)}, {"placement", s.placement}});
        // The reward comes before onClosed, so code that continues on closing already finds it
        // granted.
        if (s.onRewarded) s.onRewarded();
    }
    if (s.onClosed) s.onClosed();
}

void TestAdvertService::ShowBanner() {
    if (mode == TestAdvertMode::Off) return;
    // Remembered even when no banner can show yet, because ReportStarted calls RefreshBanner
    // again.
    bannerWanted_ = true;
    if (mode == TestAdvertMode::NoFill || adUnitId.empty())
        Record("notReady",
               {{"format", "banner"}, {"placement", "BottomCenter"}, {"reason", "nofill"}});
    RefreshBanner();
}

void TestAdvertService::HideBanner() {
    bannerWanted_ = false;
    RefreshBanner();
}

void TestAdvertService::RefreshBanner() {
    // A banner asked for before the start-up shows once the service is up.
    bool visible = bannerWanted_ && started_ && mode == TestAdvertMode::Fill && !adUnitId.empty();
    // Acts on changes only, so repeated ShowBanner or HideBanner calls do not record "shown" or
    // "hidden" again.
    if (visible == bannerVisible_) return;
    bannerVisible_ = visible;
    if (bannerStrip) bannerStrip->SetActive(visible);
    Record(visible ? "shown" : "hidden", {{"format", "banner"}, {"placement", "BottomCenter"}});
}

const char* TestAdvertService::FormatName(Format format) {
    return format == Format::Rewarded ? "rewarded" : "interstitial";
}

double TestAdvertService::Duration() const {
    return showing_ && showing_->format == Format::Rewarded ? kRewardedSeconds
                                                            : kInterstitialSeconds;
}

}  // namespace quorvel
