/*
 * Checks how long the splash stays up and what it waits for, first by itself and then over the
 * whole game. SplashAlone builds a bare panel whose two conditions compare a frame counter with
 * limits set by the test, so time moves only when the test ticks the loop. SplashGame starts the
 * real game with an advert service that starts or does not, and checks taps and the order of the
 * start-up events. Both rest on the same timing: a shortest stay, a longest wait for the services,
 * then a fade.
 */
#include <gtest/gtest.h>

#include <memory>

#include "analytics/VantorKit.h"
#include "platform/FrameLoop.h"
#include "platform/Image.h"
#include "platform/SceneObject.h"
#include "presentation/SceneRoot.h"
#include "screens/LoadingPanel.h"
#include "screens/MainMenuPanel.h"
#include "tests/screens/StartupGame.h"

namespace quorvel {
namespace {

// The splash alone, with the services' start chosen by the test.
class SplashAlone : public ::testing::Test {
  protected:
    void SetUp() override {
        // Reset by hand because the first test calls SetUp again for each of its cases on the same
        // fixture.
        frame = 0;
        fadeFrame = -1;
        hidden = 0;
        root = SceneObject::CreateRoot("root");
        SceneRoot::Set(*root);
        SceneObject& o = SceneObject::Create("LoadingPanel", *root);
        splash = &o.AddComponent<LoadingPanel>();
        // Goes through the addresses of the panel's three logo fields, so each gets an image of
        // its own before the first tick.
        for (Image** logo :
             {&splash->vantorCenterLogo, &splash->corlithCenterLogo, &splash->corlithSmallLogo})
            *logo = &SceneObject::Create("logo", o).AddComponent<Image>();
        // Both conditions read the counters at the time of the call, so a test can still set its
        // limits after SetUp.
        splash->sdkStarted = [this] { return frame >= startsAtFrame; };
        splash->assetsReady = [this] { return frame >= assetsAtFrame; };
        splash->onHidden = [this] { ++hidden; };
        loop = std::make_unique<FrameLoop>(*root);
    }
    // The loop was built on the root, so it goes before SetUp replaces that root.
    void TearDown() override { loop.reset(); }
    // Frames of 1/60 s until the splash has gone (or a minute has passed).
    void RunUntilHidden() {
        // The counter is not reset here: a second call goes on from where the first stopped, and
        // the 3600 frames are shared between them.
        for (; frame < 3600 && splash->object().activeSelf(); ++frame) {
            loop->Tick(1 / 60.f, {}, nullptr);
            if (splash->fading() && fadeFrame < 0) fadeFrame = frame;
        }
    }

    std::shared_ptr<SceneObject> root;
    LoadingPanel* splash = nullptr;
    std::unique_ptr<FrameLoop> loop;
    long frame = 0, startsAtFrame = 0, assetsAtFrame = 0, fadeFrame = -1;
    int hidden = 0;
};

TEST_F(SplashAlone, WaitsForTheServicesWithinItsOwnLimitAndForThePictures) {
    struct Case {
        const char* what;
        long startsAtFrame;  // frames until the services report
        long assetsAtFrame;  // frames until every picture is in
        bool quickLoad;
        bool fades;  // or closes at once
        int polls;   // polls done by then
    };
    // The poll counts fit four polls a second: pictures at frame 360 are six seconds, so 24 polls.
    // A normal start takes at least 10 polls, or 2.5 seconds, and waiting for the services ends at
    // 20, or 5 seconds; the pictures have no such limit. Frame 1L << 30 lies far beyond the 3600
    // that are run, so it stands for never.
    const Case cases[] = {
        {"started before the first poll", 0, 0, false, true, 10},
        {"started three seconds in", 180, 0, false, true, 12},
        {"never started", 1L << 30, 0, false, true, 20},
        {"quick load, started at once", 0, 0, true, false, 0},
        {"quick load, never started", 1L << 30, 0, true, true, 20},
        {"pictures in after six seconds", 0, 360, false, true, 24},
        {"never started, pictures in after six seconds", 1L << 30, 360, false, true, 24},
        {"quick load, pictures in a second in", 0, 60, true, false, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Gives every case a new panel with its poll count at zero; the limits are set afterwards,
        // before the first tick.
        TearDown();
        SetUp();
        startsAtFrame = c.startsAtFrame;
        assetsAtFrame = c.assetsAtFrame;
        splash->quickLoad = c.quickLoad;
        RunUntilHidden();
        EXPECT_FALSE(splash->object().activeSelf());
        EXPECT_EQ(hidden, 1);
        EXPECT_EQ(splash->loadingAttempts, c.polls);
        // 70 frames are about 1.17 seconds. A fadeFrame still at -1 means that no frame was seen
        // fading.
        if (c.fades)
            EXPECT_GE(frame - fadeFrame, 70) << "the fade runs its time";
        else
            EXPECT_EQ(fadeFrame, -1) << "closed without a fade";
        EXPECT_GE(frame, c.assetsAtFrame) << "not before the pictures are in";
    }
}

TEST_F(SplashAlone, ShowsTheLogosOfItsSettingAndFadesThem) {
    // Set before the first tick, after which just the one centre logo may be visible.
    splash->showVantorLogo = false;
    loop->Tick(1 / 60.f, {}, nullptr);
    EXPECT_EQ(splash->corlithCenterLogo->color.a, 1);
    EXPECT_EQ(splash->vantorCenterLogo->color.a, 0);
    EXPECT_EQ(splash->corlithSmallLogo->color.a, 0);
    for (; !splash->fading(); ++frame) loop->Tick(1 / 60.f, {}, nullptr);
    // 36 frames are 0.6 seconds, about half of the fade, so the logo must be partly transparent.
    for (int i = 0; i < 36; ++i) loop->Tick(1 / 60.f, {}, nullptr);
    EXPECT_GT(splash->corlithCenterLogo->color.a, 0.3f);
    EXPECT_LT(splash->corlithCenterLogo->color.a, 0.7f) << "half way through the fade";

    // Shown again on request, it starts over.
    RunUntilHidden();
    // The panel is inactive by now, so the static call has to find it and wake it. The second run
    // calls onHidden again, which brings the count to 2.
    LoadingPanel::ShowLoadingScreen();
    EXPECT_TRUE(splash->object().activeSelf());
    EXPECT_FALSE(splash->loadingComplete);
    EXPECT_EQ(splash->corlithCenterLogo->color.a, 1);
    RunUntilHidden();
    EXPECT_EQ(hidden, 2);
}

class SplashGame : public StartupGame {};

TEST_F(SplashGame, CoversTheGameUntilTheAdvertServiceStartsThenHandsOver) {
    struct Case {
        TestAdvertMode ads;
        double stillUp;  // seconds after which it must still cover the game
        double gone;     // seconds after which it must be gone
    };
    // The two times enclose the end of the splash: with the service started, 2.5 seconds and the
    // fade fall between 2.3 and 3.8; without it, 5 seconds and the fade fall between 4.7 and 6.2.
    for (const Case& k :
         {Case{TestAdvertMode::Fill, 2.3, 3.8}, Case{TestAdvertMode::NoStart, 4.7, 6.2}}) {
        SCOPED_TRACE(TestAdvertModeName(k.ads));
        splash = true;
        advertMode = k.ads;
        Start({{"level", 12}});
        LoadingPanel* loading = app->scene().splash;
        ASSERT_TRUE(loading);
        Seconds(k.stillUp);
        ASSERT_TRUE(Shown(loading));
        EXPECT_FALSE(loading->fading());
        // The menu under the splash takes no taps.
        MainMenuPanel* menu = app->scene().mainMenu;
        ASSERT_TRUE(menu && menu->playButton);
        const GameState before = c().gameState;
        Tap(*menu->playButton);
        EXPECT_EQ(c().gameState, before);
        // In the Fill case the service has already started here and the splash is still up, so it
        // keeps its shortest stay.
        EXPECT_EQ(VantorKit::initializationComplete, k.ads == TestAdvertMode::Fill);
        Seconds(k.gone - k.stillUp);
        EXPECT_FALSE(Shown(loading));
        // A service that does not start leaves out its own event and nothing else: analytics and
        // consent still follow, in the same order.
        std::vector<std::string> expected = {"GameInitialization", "SceneStart"};
        if (k.ads == TestAdvertMode::Fill) expected.push_back("MediationStarted");
        expected.push_back("InitializeAnalytics");
        expected.push_back("InitializeGDPR");
        EXPECT_EQ(Events("vantor-kit"), expected);
        Tap(*menu->playButton);
        EXPECT_NE(c().gameState, GameState::MainMenu) << "the menu takes taps again";
    }
}

TEST_F(SplashGame, LeftOutItStillHandsOverAtOnce) {
    // Neither the splash nor an advert mode is set, so the game starts with the fixture's
    // defaults.
    Start();
    EXPECT_FALSE(Shown(app->scene().splash));
    const auto events = Events("vantor-kit");
    EXPECT_NE(std::find(events.begin(), events.end(), "InitializeGDPR"), events.end());
}

}  // namespace
}  // namespace quorvel
