/*
 * Drives the test advert service through its real layout, one simulated frame at a time, and
 * checks what the player sees, what the game's callbacks receive and what is recorded. Each test
 * builds a scene, lets the service start, asks for an advert or banner, then moves time on or taps
 * buttons. Callbacks collect in one list and service events in a memory sink, so their order can
 * be compared exactly. The platform object, the clock and the initialisation flag are shared
 * global state, which is why set-up fills them in before the service is created and tear-down puts
 * them back.
 */
#include <gtest/gtest.h>

#include <memory>

#include "analytics/VantorKit.h"
#include "app/LayoutLoader.h"
#include "platform/Button.h"
#include "platform/Clock.h"
#include "platform/EventSystem.h"
#include "platform/FrameLoop.h"
#include "platform/Label.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/Time.h"
#include "platform/services/EventSink.h"
#include "platform/services/TestAdvertService.h"

namespace quorvel {
namespace {

using nlohmann::json;

// The shipped advert layout under a canvas, driven frame by frame as the game drives it.
class TestAdvertServiceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Time::Reset();
        Log::SetQuiet(true);
        VantorKit::initializationComplete = false;
        Platform::Get().events = &events;
        Platform::Get().clock = &clock;
        root = SceneObject::CreateRoot("Scene");
        root->transform.size = {1080, 1920};
        root->transform.pivot = {0, 0};
        canvas = &SceneObject::Create("Canvas", *root);
        canvas->transform.size = {1080, 1920};
        // Half the canvas size in each direction, measured from the root's pivot at its corner.
        canvas->transform.localPosition = {540, 960, 0};
        std::string error;
        // A failed fatal check here stops the test body from running, so the tests can use the
        // service and its widgets without null checks.
        ASSERT_TRUE(LayoutLoader().LoadFile(
            std::string(QUORVEL_SOURCE_DIR) + "/content/layouts/adverts.json", *canvas, error))
            << error;
        SceneObject* adverts = canvas->Find("Adverts");
        ASSERT_NE(adverts, nullptr);
        service = &adverts->AddComponent<TestAdvertService>();
        service->adUnitId = "test-unit";
        service->advertOverlay = adverts->Find("TestAdvert");
        service->advertKindText = adverts->Find("TestAdvert/advertKindText")->GetComponent<Label>();
        service->placementText = adverts->Find("TestAdvert/placementText")->GetComponent<Label>();
        service->countdownText = adverts->Find("TestAdvert/countdownText")->GetComponent<Label>();
        service->closeButton = adverts->Find("TestAdvert/closeButton")->GetComponent<Button>();
        service->skipButton = adverts->Find("TestAdvert/skipButton")->GetComponent<Button>();
        service->bannerStrip = adverts->Find("TestBanner");
        loop = std::make_unique<FrameLoop>(*root);
    }
    // The scene goes first, while the platform still points at the events and clock of this
    // fixture. Only then is the platform replaced with an empty one, so that no pointer to the
    // fixture outlives it.
    void TearDown() override {
        root->Destroy();
        root.reset();
        Platform::Get() = Platform{};
        VantorKit::initializationComplete = false;
        Log::SetQuiet(false);
    }

    // Moves the clock and the frame loop by the same sixtieth of a second, so code that reads
    // either one sees the same time pass.
    void Frame(const std::vector<InputEvent>& input = {}) {
        clock.Advance(1 / 60.0);
        loop->Tick(1 / 60.f, input, nullptr);
    }
    // Rounds to whole frames: 5.2 seconds is 312 frames and 0.1 is 6. Without the rounding, a
    // product that falls just below a whole number would lose a frame.
    void Seconds(double s) {
        for (long i = 0, n = std::lround(s * 60); i < n; ++i) Frame();
    }
    // Gives the service up to 600 frames, ten simulated seconds, so one that does not start fails
    // the test instead of hanging it. The events are cleared afterwards, so later comparisons do
    // not include the start; tests that need that event run their own loop.
    void StartService() {
        for (int i = 0; i < 600 && !service->started(); ++i) Frame();
        ASSERT_TRUE(service->started());
        events.events.clear();
    }
    // A press and release at the centre of the object, as a player's tap.
    void Tap(const char* path) {
        // A fatal check here leaves only this helper, and the calling test carries on.
        SceneObject* o = canvas->Find(std::string("Adverts/TestAdvert/") + path);
        ASSERT_NE(o, nullptr);
        ASSERT_TRUE(o->activeInHierarchy()) << path << " is not showing";
        const Transform& t = o->transform;
        InputEvent down;
        down.kind = InputEvent::Kind::PointerDown;
        down.pointerId = 1;
        down.position = EventSystem::TapPoint(t);
        down.inCanvasUnits = true;
        // Copies the press, so the release has the same pointer and position. Each is sent in its
        // own frame, so a tap also moves time on by two frames, which counts in the tests that
        // measure the tap guard.
        InputEvent up = down;
        up.kind = InputEvent::Kind::PointerUp;
        Frame({down});
        Frame({up});
    }
    // The path starts below "Adverts", unlike the one for Tap, which starts below the advert
    // itself. An object that is not found counts as not showing.
    bool Showing(const char* path) const {
        SceneObject* o = canvas->Find(std::string("Adverts/") + path);
        return o && o->activeInHierarchy();
    }
    // The adverts service's events as "event format placement", without times.
    std::vector<std::string> Recorded() const {
        std::vector<std::string> out;
        for (const json& e : events.events) {
            // This has to be a non-fatal check, because the fatal kind returns without a value and
            // cannot be used in a function that returns one.
            EXPECT_EQ(e.value("service", ""), "adverts");
            std::string line = e.value("event", "");
            if (e.contains("format")) line += " " + e.value("format", "");
            if (e.contains("placement")) line += " " + e.value("placement", "");
            if (e.contains("reason")) line += " " + e.value("reason", "");
            // The flag is read with square brackets, which on a constant JSON object require the
            // key to exist, hence the test before it. A skipped rewarded advert gives "closed
            // rewarded claim_button early".
            if (e.contains("early")) line += e["early"].get<bool>() ? " early" : " watched";
            out.push_back(line);
        }
        return out;
    }
    std::string Countdown() const { return service->countdownText->text; }

    // The platform holds plain pointers to the sink and the clock from SetUp until TearDown.
    MemoryEventSink events;
    FixedClock clock{1709632800};
    std::shared_ptr<SceneObject> root;
    SceneObject* canvas = nullptr;
    TestAdvertService* service = nullptr;
    std::unique_ptr<FrameLoop> loop;
    // What the game's callbacks saw, in order.
    std::vector<std::string> calls;
    // Keeps the pointer and not a copy of the text, so pass a string literal or something else
    // that outlives the callback.
    std::function<void()> Note(const char* what) {
        return [this, what] { calls.push_back(what); };
    }
};

TEST_F(TestAdvertServiceTest, ReportsItsStartOnceAfterAShortStartUp) {
    VantorKit::GameInitialization();
    int lateHandlers = 0;
    Frame();
    EXPECT_FALSE(service->started());
    EXPECT_FALSE(VantorKit::AdTrackingEnabledFlowComplete());
    // The close callback runs inside this call, since no frame passes before the check. A game
    // waiting for it is therefore released even when no advert can be shown.
    service->TryShowRewarded("claim_button", Note("rewarded"), Note("closed"), std::nullopt,
                             std::nullopt);
    EXPECT_EQ(calls, std::vector<std::string>{"closed"}) << "nothing is ready while starting";

    StartService();
    EXPECT_TRUE(VantorKit::AdTrackingEnabledFlowComplete());
    EXPECT_EQ(VantorKit::mediationConfiguration.adUnitId, "test-unit");
    // No frame runs between adding the handler and the check, so it must have been called inside
    // OnStarted. The three seconds that follow show that it is not called again.
    service->OnStarted([&](const AdMediation::Configuration&) { ++lateHandlers; });
    EXPECT_EQ(lateHandlers, 1) << "a handler added after the start runs at once";
    Seconds(3);
    EXPECT_EQ(lateHandlers, 1);
}

TEST_F(TestAdvertServiceTest, StartUpIsRecordedWithItsMode) {
    service->mode = TestAdvertMode::NoFill;
    // StartService would clear the very event this test reads, so the loop is repeated here.
    for (int i = 0; i < 600 && !service->started(); ++i) Frame();
    ASSERT_EQ(events.events.size(), 1u);
    EXPECT_EQ(events.events[0]["event"], "started");
    EXPECT_EQ(events.events[0]["mode"], "nofill");
    EXPECT_EQ(events.events[0]["adUnitId"], "test-unit");
}

TEST_F(TestAdvertServiceTest, RewardedAdvertSkippedDuringItsCountdownPaysNothing) {
    StartService();
    service->TryShowRewarded("claim_button", Note("rewarded"), Note("closed"), std::nullopt,
                             std::nullopt);
    Frame();
    EXPECT_TRUE(Showing("TestAdvert"));
    EXPECT_EQ(service->advertKindText->text, "Rewarded advert");
    EXPECT_EQ(service->placementText->text, "Placement: claim_button");
    // The countdown shows the remaining time rounded up. After one frame 4.98 seconds are left,
    // shown as 5; two seconds later 2.98 are left, shown as 3.
    EXPECT_EQ(Countdown(), "Reward in 5");
    EXPECT_TRUE(Showing("TestAdvert/skipButton"));
    EXPECT_FALSE(Showing("TestAdvert/closeButton"));
    Seconds(2);
    EXPECT_EQ(Countdown(), "Reward in 3");

    Tap("skipButton");
    EXPECT_FALSE(Showing("TestAdvert"));
    EXPECT_EQ(calls, std::vector<std::string>{"closed"});
    EXPECT_EQ(Recorded(), (std::vector<std::string>{"shown rewarded claim_button",
                                                    "closed rewarded claim_button early"}));
    // Runs past the end of the five-second countdown, so a countdown that survived the skip would
    // have paid the reward by now.
    Seconds(6);
    EXPECT_EQ(calls.size(), 1u) << "a closed advert calls nothing more";
}

TEST_F(TestAdvertServiceTest, RewardedAdvertWatchedToTheEndWaitsForThePlayerToClose) {
    StartService();
    service->TryShowRewarded("hint_button", Note("rewarded"), Note("closed"), std::nullopt,
                             std::nullopt);
    Seconds(5.2);
    EXPECT_EQ(Countdown(), "Reward earned");
    EXPECT_TRUE(Showing("TestAdvert/closeButton"));
    EXPECT_FALSE(Showing("TestAdvert/skipButton"));
    Seconds(10);
    EXPECT_TRUE(Showing("TestAdvert")) << "a person closes it";
    // The reward is earned when the countdown ends but paid only when the advert is closed.
    EXPECT_TRUE(calls.empty());

    Tap("closeButton");
    EXPECT_FALSE(Showing("TestAdvert"));
    // The two orders differ: the game hears of the reward before the close, while the recorded
    // events have the close first. In "rewarded rewarded" the first word is the event and the
    // second the advert format.
    EXPECT_EQ(calls, (std::vector<std::string>{"rewarded", "closed"}));
    EXPECT_EQ(Recorded(), (std::vector<std::string>{"shown rewarded hint_button",
                                                    "closed rewarded hint_button watched",
                                                    "rewarded rewarded hint_button"}));
}

TEST_F(TestAdvertServiceTest, HeadlessAdvertsCompleteByThemselvesAfterTheirCountdown) {
    service->autoComplete = true;
    StartService();
    service->TryShowRewarded("claim_button", Note("rewarded"), Note("closed"), std::nullopt,
                             std::nullopt);
    // The extra 0.1 seconds is six frames of margin over the countdown and the delay before the
    // advert closes itself.
    Seconds(TestAdvertService::kRewardedSeconds + TestAdvertService::kAutoCloseDelay + 0.1);
    EXPECT_FALSE(service->showingAdvert());
    EXPECT_EQ(calls, (std::vector<std::string>{"rewarded", "closed"}));

    calls.clear();
    service->TryShowInterstitial("WordPuzzles_end", Note("closed"), std::nullopt);
    EXPECT_EQ(service->advertKindText->text, "Interstitial advert");
    Frame();
    EXPECT_EQ(Countdown(), "Close in 2");
    EXPECT_FALSE(Showing("TestAdvert/skipButton")) << "an interstitial has nothing to skip";
    Seconds(TestAdvertService::kInterstitialSeconds + TestAdvertService::kAutoCloseDelay + 0.1);
    EXPECT_FALSE(service->showingAdvert());
    EXPECT_EQ(calls, std::vector<std::string>{"closed"});
    EXPECT_EQ(Recorded(),
              (std::vector<std::string>{
                  "shown rewarded claim_button", "closed rewarded claim_button watched",
                  "rewarded rewarded claim_button", "shown interstitial WordPuzzles_end",
                  "closed interstitial WordPuzzles_end watched"}));
}

TEST_F(TestAdvertServiceTest, HeadlessAdvertCanStillBeClosedByTapBeforeItClosesItself) {
    service->autoComplete = true;
    StartService();
    service->TryShowInterstitial("WordPuzzles_end", Note("closed"), std::nullopt);
    // The tap must come after the guard but before the automatic close, so kAutoCloseDelay has to
    // exceed the guard by more than 0.1 seconds and the two frames of the tap.
    Seconds(TestAdvertService::kInterstitialSeconds + TestAdvertService::kButtonTapGuard + 0.1);
    Tap("closeButton");
    EXPECT_EQ(calls, std::vector<std::string>{"closed"});
    // Leaves time for the automatic close to fire as well; it must not call the game a second
    // time.
    Seconds(2);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(TestAdvertServiceTest, GameTimeStandsStillUnderAFullScreenAdvert) {
    StartService();
    Time::timeScale = 0.5f;  // whatever the game had set is given back
    service->TryShowRewarded("claim_button", Note("rewarded"), Note("closed"), std::nullopt,
                             std::nullopt);
    // Read straight after the request with no frame between, and compared exactly below, so game
    // time must stop from the very first frame. The advert's own countdown keeps running
    // meanwhile.
    double before = Time::time;
    Seconds(3);
    EXPECT_EQ(Time::time, before) << "the star clock and timed sequences wait";
    Tap("skipButton");
    EXPECT_EQ(Time::timeScale, 0.5f);
    Seconds(1);
    EXPECT_GT(Time::time, before);
}

TEST_F(TestAdvertServiceTest, InterstitialCannotBeClosedDuringItsCountdown) {
    StartService();
    service->TryShowInterstitial("WordPuzzles_end", Note("closed"), std::nullopt);
    Seconds(1);
    // Calls the handler directly, because Tap would fail on a button that is not showing yet. The
    // handler itself has to refuse an early close.
    service->CloseButtonPressed();
    EXPECT_TRUE(service->showingAdvert());
    // With the second already spent this makes 2.1, just past the two-second countdown, and then
    // the guard that starts when the close button appears.
    Seconds(1.1 + TestAdvertService::kButtonTapGuard);
    Tap("closeButton");
    EXPECT_EQ(calls, std::vector<std::string>{"closed"});
}

// A double tap on the button that opened the advert, or a tap on close the moment it appears,
// lands on a button that was not there when the player decided to tap: it must not count.
TEST_F(TestAdvertServiceTest, SkipAndCloseIgnoreTapsForHalfASecondAfterTheyAppear) {
    StartService();
    service->TryShowRewarded("claim_button", Note("rewarded"), Note("closed"), std::nullopt,
                             std::nullopt);
    Frame();
    Tap("skipButton");
    // With a half-second guard, the second tap is released 29 frames after the advert opened,
    // about 0.48 seconds, and is ignored. Six frames and another tap later it is frame 37, about
    // 0.62 seconds, and the skip counts.
    Seconds(TestAdvertService::kButtonTapGuard - 0.1);
    Tap("skipButton");
    EXPECT_TRUE(service->showingAdvert()) << "skipped within the first half second";
    Seconds(0.1);
    Tap("skipButton");
    EXPECT_FALSE(service->showingAdvert());
    EXPECT_EQ(calls, std::vector<std::string>{"closed"});

    calls.clear();
    service->TryShowRewarded("claim_button", Note("rewarded"), Note("closed"), std::nullopt,
                             std::nullopt);
    Seconds(TestAdvertService::kRewardedSeconds + 0.05);
    ASSERT_TRUE(Showing("TestAdvert/closeButton"));
    Tap("closeButton");
    // The close button appears at about frame 300. This tap is released at frame 328, some 0.47
    // seconds later, and is ignored; the next is released at frame 339, 0.65 seconds after the
    // button appeared, and counts.
    Seconds(TestAdvertService::kButtonTapGuard - 0.15);
    Tap("closeButton");
    EXPECT_TRUE(service->showingAdvert()) << "closed within half a second of appearing";
    Seconds(0.15);
    Tap("closeButton");
    EXPECT_EQ(calls, (std::vector<std::string>{"rewarded", "closed"}));
}

TEST_F(TestAdvertServiceTest, NoFillAndOffNeverShowAnythingAndEndEachRequestAtOnce) {
    struct Case {
        TestAdvertMode mode;
        std::vector<std::string> recorded;
    } cases[] = {
        {TestAdvertMode::NoFill,
         {"notReady rewarded claim_button nofill", "notReady interstitial WordPuzzles_end nofill",
          "notReady banner BottomCenter nofill"}},
        {TestAdvertMode::Off, {}},
    };
    StartService();
    for (const Case& c : cases) {
        SCOPED_TRACE(TestAdvertModeName(c.mode));
        service->mode = c.mode;
        events.events.clear();
        calls.clear();
        service->TryShowRewarded("claim_button", Note("rewarded"), Note("closed"), std::nullopt,
                                 std::nullopt);
        service->TryShowInterstitial("WordPuzzles_end", Note("closed"), std::nullopt);
        service->ShowBanner();
        // Longer than either countdown, so an advert or reward arriving late would be caught.
        Seconds(6);
        EXPECT_EQ(calls, (std::vector<std::string>{"closed", "closed"}));
        EXPECT_FALSE(Showing("TestAdvert"));
        EXPECT_FALSE(Showing("TestBanner"));
        EXPECT_EQ(Recorded(), c.recorded);
        // Ends this case's banner request before the next mode is tried.
        service->HideBanner();
    }
}

TEST_F(TestAdvertServiceTest, WithoutAnAdvertUnitNothingIsEverReady) {
    // The service still starts without a unit, but its requests end with the same reason as in the
    // NoFill mode.
    service->adUnitId.clear();
    StartService();
    service->TryShowRewarded("claim_button", Note("rewarded"), Note("closed"), std::nullopt,
                             std::nullopt);
    EXPECT_EQ(calls, std::vector<std::string>{"closed"});
    EXPECT_EQ(Recorded(), std::vector<std::string>{"notReady rewarded claim_button nofill"});
}

TEST_F(TestAdvertServiceTest, ASecondAdvertWhileOneIsShowingIsRefused) {
    StartService();
    service->TryShowRewarded("claim_button", Note("rewarded"), Note("closed"), std::nullopt,
                             std::nullopt);
    service->TryShowInterstitial("WordPuzzles_end", Note("second closed"), std::nullopt);
    // Only the refused request hears back, and at once; the advert on screen keeps its callbacks
    // and its text.
    EXPECT_EQ(calls, std::vector<std::string>{"second closed"});
    EXPECT_EQ(service->placementText->text, "Placement: claim_button");
    EXPECT_EQ(Recorded().back(), "notReady interstitial WordPuzzles_end busy");
}

TEST_F(TestAdvertServiceTest, TheGameMayAskForTheNextAdvertFromItsCloseCallback) {
    StartService();
    // The second request is made from inside the close of the first. The service must have
    // finished with the first advert before it calls the game, or the new one would be refused as
    // busy or hidden along with the old.
    service->TryShowInterstitial(
        "first", [this] { service->TryShowInterstitial("second", Note("second closed"), {}); },
        std::nullopt);
    Seconds(TestAdvertService::kInterstitialSeconds + TestAdvertService::kButtonTapGuard + 0.1);
    Tap("closeButton");
    EXPECT_TRUE(service->showingAdvert());
    EXPECT_EQ(service->placementText->text, "Placement: second");
    EXPECT_TRUE(Showing("TestAdvert"));
    EXPECT_FALSE(Showing("TestAdvert/closeButton")) << "the new advert starts its own countdown";
}

TEST_F(TestAdvertServiceTest, BannerAskedForDuringStartUpShowsOnceTheServiceIsUp) {
    service->ShowBanner();
    Frame();
    EXPECT_FALSE(Showing("TestBanner"));
    // StartService is not used, because it would clear the banner event that is recorded during
    // the start.
    for (int i = 0; i < 600 && !service->started(); ++i) Frame();
    EXPECT_TRUE(Showing("TestBanner"));
    // Showing a visible banner and hiding a hidden one change nothing, so the four calls in this
    // test leave only two events.
    service->ShowBanner();
    service->HideBanner();
    service->HideBanner();
    EXPECT_FALSE(Showing("TestBanner"));
    // Only what a person would see change is recorded.
    std::vector<std::string> recorded = Recorded();
    recorded.erase(recorded.begin());  // the start
    EXPECT_EQ(recorded, (std::vector<std::string>{"shown banner BottomCenter",
                                                  "hidden banner BottomCenter"}));
}

TEST_F(TestAdvertServiceTest, ServiceStandsForTheFacadeOnlyWhileItExists) {
    // Both facades return the component in the scene itself, and destroying the scene must
    // withdraw it from both.
    EXPECT_EQ(&VantorAds::Get(), service);
    EXPECT_EQ(&AdMediation::Get(), service);
    root->Destroy();
    root.reset();
    // The empty facade takes over: it ends the request at once and records nothing.
    bool closed = false;
    VantorAds::Get().TryShowRewarded(
        "claim_button", [] { FAIL(); }, [&] { closed = true; });
    EXPECT_TRUE(closed);
    EXPECT_TRUE(events.events.empty());
    root = SceneObject::CreateRoot("Scene");  // for TearDown
}

}  // namespace
}  // namespace quorvel
