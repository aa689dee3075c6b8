#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/GameApp.h"
#include "platform/Button.h"
#include "platform/EventSystem.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/SceneObject.h"
#include "play/GameController.h"
#include "play/HeaderPanel.h"
#include "screens/LevelCompletePanel.h"

namespace quorvel {

// Rewarded adverts that pay at once (through the controller, as the ads manager does) or never.
struct FakeRewardedAdverts : IRewardedAdverts {
    GameController* controller = nullptr;
    bool pays = true;
    std::vector<std::pair<std::string, RewardType>> requests;
    void ShowRewardedVideo(int, const std::string& placement, RewardType type) override {
        requests.emplace_back(placement, type);
        if (pays && controller) controller->ReceivedAdReward(type);
    }
};

struct FakeBanner : IBannerAdverts {
    std::vector<std::string> calls;
    void ShowBannerAd() override { calls.push_back("show banner"); }
    void HideBannerAd() override { calls.push_back("hide banner"); }
    void ShowCrossPromoAd() override { calls.push_back("show promo"); }
    void HideCrossPromoAd() override { calls.push_back("hide promo"); }
};

// The whole game built from the shipped layouts and wired as at start-up, run headless without
// drawing, from a save seeded by the test. The level complete screen's adverts are fakes.
class HudGame : public ::testing::Test {
  protected:
    static constexpr double kNow = 1709632800.0;  // 2024-03-05T10:00:00Z

    void SetUp() override {
        Log::SetQuiet(true);
        dir = std::filesystem::temp_directory_path() /
              ("quorvel-hud-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        app.reset();
        Platform::Get() = Platform{};
        std::filesystem::remove_all(dir);
    }
    // Seeds the save, builds the game and runs its first frame (the scene's start).
    void Start(const std::vector<std::pair<std::string, int>>& keys = {}) {
        app.reset();
        // Each start is a fresh install with only the keys given.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        {
            auto store = KeyValueStore::Open((dir / "store.db").string(), kNow);
            for (const auto& [key, value] : keys) store->SetInt(key, value);
        }
        Launch();
    }
    // Stops the game where it is, as a kill would, and starts it again on the same save.
    void Relaunch() {
        app.reset();
        Launch();
    }
    void Launch() {
        Options o;
        o.headless = true;
        o.dataDir = dir.string();
        o.now = kNow;
        o.seed = 1;
        o.seedGiven = true;
        o.windowWidth = windowWidth;
        o.windowHeight = windowHeight;
        o.splash = splash;
        o.ads = advertMode;
        app = std::make_unique<GameApp>();
        std::string error;
        ASSERT_TRUE(app->Setup(o, error)) << error;
        ads.controller = &c();
        panel().adManager = &ads;
        panel().bannerAdManager = &banner;
        Frame();
    }
    void Frame(const std::vector<InputEvent>& input = {}) {
        app->loop().Tick(1 / 60.f, input, nullptr);
    }
    void Seconds(double s) {
        for (long i = 0, n = std::lround(s * 60); i < n; ++i) Frame();
    }
    // A finger down and up on the middle of the object, as a player taps it.
    void Tap(const SceneObject& o) {
        const Transform& t = o.transform;
        InputEvent down;
        down.kind = InputEvent::Kind::PointerDown;
        down.pointerId = 1;
        down.inCanvasUnits = true;
        down.position = EventSystem::TapPoint(t);
        InputEvent up = down;
        up.kind = InputEvent::Kind::PointerUp;
        Frame({down});
        Frame({up});
    }
    void Tap(const Component& c) { Tap(c.object()); }
    // A key of the physical keyboard, as the window delivers it.
    void Key(const std::string& key) {
        InputEvent e;
        e.kind = InputEvent::Kind::Key;
        e.key = key;
        Frame({e});
    }
    // Solves the level being played and waits until the level complete screen is up.
    void SolveAndShowPanel(float secondsOnTheClock = 5) {
        c().levelTimeElapsed = secondsOnTheClock;
        c().ChangeGameState(GameState::LevelComplete);
        Seconds(1.25);
        ASSERT_TRUE(panel().object().activeSelf());
    }
    // Closes the purchase offers a level load put up, as a player not buying would.
    void CloseOffers() {
        for (const char* name :
             {"LimitedOfferPanel", "RemoveAdsLimitedOfferPanel", "LevelMilestoneLimitedOfferPanel"})
            if (SceneObject* o = app->scene().canvas->Find(name); o && o->activeInHierarchy())
                Tap(*o->Find("Card/closeButton"));
    }
    static bool Shown(const Component* c) { return c && c->object().activeInHierarchy(); }
    static bool Shown(const SceneObject* o) { return o && o->activeInHierarchy(); }
    static float ScaleOf(const Component* c) { return c ? c->transform().localScale.x : -1; }
    KeyValueStore& store() { return app->store(); }

    GameController& c() { return *app->scene().controller; }
    HeaderPanel& header() { return *app->scene().header; }
    LevelCompletePanel& panel() { return *app->scene().levelComplete; }

    std::filesystem::path dir;
    int windowWidth = 0, windowHeight = 0;  // the offscreen window; 0: a 1080 x 1920 phone
    std::optional<bool> splash;             // unset: none, as in every headless run
    TestAdvertMode advertMode = TestAdvertMode::Fill;
    std::unique_ptr<GameApp> app;
    FakeRewardedAdverts ads;
    FakeBanner banner;
};

}  // namespace quorvel
