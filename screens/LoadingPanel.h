#pragma once

#include <functional>

#include "platform/Behaviour.h"
#include "presentation/Singleton.h"

namespace quorvel {

class Image;

// The start-up splash with the publisher's and the developer's logos. It polls every 0.24 s for
// the advertising service's start and fades out after at least 10 polls once it has started, or
// after 20 polls when it never does; quickLoad closes it at the first poll that finds it started.
// Either way it stays until every picture is in.
class LoadingPanel : public Behaviour, public Singleton<LoadingPanel> {
  public:
    static constexpr float POLL_SECONDS = 0.24f;
    static constexpr int MIN_POLLS = 10;
    static constexpr int MAX_POLLS = 20;
    static constexpr float FADE_SECONDS = 1.2f;

    bool showVantorLogo = true;
    bool quickLoad = false;
    Image* vantorCenterLogo = nullptr;
    Image* corlithCenterLogo = nullptr;
    Image* corlithSmallLogo = nullptr;

    float loadingTime = 0;
    int loadingAttempts = 0;
    bool loadingComplete = false;

    // Whether the services have started; the start-up glue's flag unless a test says otherwise.
    std::function<bool()> sdkStarted;
    // Whether every picture is in; the platform's answer unless a test says otherwise.
    std::function<bool()> assetsReady;
    // Runs once, when the splash has gone.
    std::function<void()> onHidden;

    static void ShowLoadingScreen();
    void LoadingComplete();

    void Start() override;
    void Update() override;

    bool fading() const { return fadeElapsed_ >= 0; }

  private:
    bool SdkStarted() const;
    bool AssetsReady() const;
    void BeginFade();
    void SetLogoAlpha(float alpha);

    float fadeElapsed_ = -1;  // below 0 while not fading
    bool handedOver_ = false;
};

}  // namespace quorvel
