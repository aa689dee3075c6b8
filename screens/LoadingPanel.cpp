/*
 * Steps the splash once a frame through polling, fading and hand-over. Update has two ways out: a
 * quick load goes straight from a poll to LoadingComplete, while the usual route passes through
 * BeginFade and lets the finished fade call LoadingComplete. ShowLoadingScreen rewinds all of that
 * state, so the same panel can run again.
 */
#include "screens/LoadingPanel.h"

#include <algorithm>

#include "analytics/VantorKit.h"
#include "platform/Image.h"
#include "platform/Platform.h"
#include "platform/Time.h"

namespace quorvel {

namespace {

void SetAlpha(Image* image, float alpha) {
    if (image) image->color = Color{1, 1, 1, alpha};
}

}  // namespace

void LoadingPanel::ShowLoadingScreen() {
    LoadingPanel* panel = i();
    if (!panel) return;
    panel->loadingTime = 0;
    panel->loadingAttempts = 0;
    panel->loadingComplete = false;
    panel->fadeElapsed_ = -1;
    panel->handedOver_ = false;
    panel->object().SetActive(true);
    panel->SetLogoAlpha(1);
}

void LoadingPanel::Start() {
    SetLogoAlpha(1);
}

void LoadingPanel::SetLogoAlpha(float alpha) {
    // All three go dark first, so the logos of the branch not taken never stay visible.
    SetAlpha(vantorCenterLogo, 0);
    SetAlpha(corlithCenterLogo, 0);
    SetAlpha(corlithSmallLogo, 0);
    if (showVantorLogo) {
        SetAlpha(vantorCenterLogo, alpha);
        SetAlpha(corlithSmallLogo, alpha);
    } else {
        SetAlpha(corlithCenterLogo, alpha);
    }
}

bool LoadingPanel::SdkStarted() const {
    return sdkStarted ? sdkStarted() : VantorKit::initializationComplete;
}

bool LoadingPanel::AssetsReady() const {
    const std::function<bool()>& ready = assetsReady ? assetsReady : Platform::Get().assetsReady;
    return !ready || ready();
}

void LoadingPanel::Update() {
    // The splash runs on the wall clock: nothing may stop game time under it.
    const float dt = Time::unscaledDeltaTime;
    if (fading()) {
        fadeElapsed_ += dt;
        const float share = std::min(fadeElapsed_ / FADE_SECONDS, 1.0f);
        SetLogoAlpha(1 - share);
        if (share >= 1) LoadingComplete();
        return;
    }
    if (loadingComplete) return;
    loadingTime += dt;
    // Polls come at least 0.24 s apart, so ten of them take 2.4 s or more and twenty take 4.8 s.
    // The fade can only begin on a frame between polls, since the two branches exclude each other.
    if (loadingTime >= POLL_SECONDS) {
        if (SdkStarted() && quickLoad && AssetsReady()) {
            LoadingComplete();
            return;
        }
        loadingTime = 0;
        ++loadingAttempts;
    } else if (loadingAttempts >= MIN_POLLS && (SdkStarted() || loadingAttempts >= MAX_POLLS) &&
               AssetsReady()) {
        BeginFade();
    }
}

void LoadingPanel::BeginFade() {
    loadingComplete = true;
    fadeElapsed_ = 0;
}

void LoadingPanel::LoadingComplete() {
    // Both routes and outside callers may end here; the flag lets the start-up calls and onHidden
    // run once per showing.
    if (handedOver_) return;
    handedOver_ = true;
    loadingComplete = true;
    fadeElapsed_ = -1;
    VantorKit::InitializeAnalytics();
    VantorKit::InitializeGDPR();
    object().SetActive(false);
    if (onHidden) onHidden();
}

}  // namespace quorvel
