#include "app/GameApp.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "analytics/AnalyticsKit.h"
#include "app/AssetCheck.h"
#include "app/DataRoot.h"
#include "app/FrameFigures.h"
#include "app/ScriptDriver.h"
#include "core/CatalogueCache.h"
#include "core/ContentLoader.h"
#include "platform/AudioDevice.h"
#include "platform/Button.h"
#include "platform/CacheFolder.h"
#include "platform/Clock.h"
#include "platform/DataFolderLock.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/MainThreadDispatcher.h"
#include "platform/Platform.h"
#include "platform/Random.h"
#include "platform/Settings.h"
#include "platform/Time.h"
#include "platform/headless/HeadlessDisplay.h"
#include "platform/sdl/SdlAudioDevice.h"
#include "platform/sdl/SdlDisplay.h"
#include "platform/sdl/SdlServices.h"
#include "platform/sdl/SdlSetup.h"
#include "platform/services/Attribution.h"
#include "platform/services/DesktopUrlOpener.h"
#include "platform/services/EventSink.h"
#include "platform/services/VantorCore.h"
#include "platform/services/Vibrator.h"
#include "play/KeyboardObject.h"
#include "screens/DebugManager.h"

namespace quorvel {

namespace fs = std::filesystem;

// Ticks at 60 a second at most, paced by the clock: a virtual screen does not hold a present
// back to its refresh, and a frame with nothing new is not drawn at all, so between ticks the
// game sleeps until the next one is due or input arrives. Once nothing has changed on screen for
// a fifth of a second it ticks at 20 a second until something does (input wakes it at once; a
// blinking cursor keeps its time within a tick).
struct GameApp::WindowPacing {
    using Clock = std::chrono::steady_clock;
    static constexpr auto kBusy = std::chrono::microseconds(16667);
    static constexpr auto kIdle = std::chrono::microseconds(50000);
    int still = 0;
    Clock::time_point last = Clock::now();
    Clock::time_point due = last;
    bool overlay = false;
    bool audioReady = false;
    FrameFigures figures;
    std::vector<InputEvent> input;
};

GameApp::GameApp() = default;

GameApp::~GameApp() {
    // Requests still out to the receipt backend are dropped, not waited for, and their threads
    // end here; answers already queued for the main thread go with them.
    VantorCore::Get().Shutdown();
    Attribution::Get().Shutdown();
    MainThreadDispatcher::Main().Clear();
    scene_.reset();
    loop_.reset();
    Platform::Get() = Platform{};
    store_.reset();
    Log::CloseFile();
    // Last: nothing of this game touches the folder any more.
    folderLock_.reset();
}

namespace {

std::string WriteFailure(const std::string& dir, int err) {
    if (err == ENOSPC || err == EDQUOT)
        return "cannot write to the data folder " + dir + ": the disk is full";
    return "cannot write to the data folder " + dir + ": " + std::strerror(err);
}

bool MakeWritableFolder(const std::string& dir, std::string& error) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir)) {
        error = "cannot create the data folder " + dir + (ec ? ": " + ec.message() : "");
        return false;
    }
    // Whatever fails, the probe goes: it must not be left for the player to find.
    const std::string probe = dir + "/.write-test";
    int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        error = WriteFailure(dir, errno);
        return false;
    }
    int err = 0;
    if (::write(fd, "ok", 2) != 2) err = errno ? errno : ENOSPC;
    if (::close(fd) != 0 && err == 0) err = errno;
    ::unlink(probe.c_str());
    if (err != 0) {
        error = WriteFailure(dir, err);
        return false;
    }
    return true;
}

}  // namespace

bool GameApp::Setup(const Options& options, std::string& error) {
    options_ = options;
    std::string dataDir = options.dataDir.empty() ? Options::DefaultDataDir() : options.dataDir;
    if (!MakeWritableFolder(dataDir, error)) return false;
    // Before the log: a second game must not even write there.
    folderLock_ = DataFolderLock::Acquire(dataDir, error);
    if (!folderLock_) return false;
    Log::OpenFile(dataDir + "/quorvel.log");

    Platform& p = Platform::Get();
    p = Platform{};
    p.dataDir = dataDir;
    std::optional<std::string> root = DataRoot::Find(DataRoot::ForThisProcess(), error);
    if (!root) return false;
    p.assetsDir = *root + "/assets";
    p.contentDir = *root + "/content";
    p.cacheDir = CacheFolder::DefaultRoot();
    p.headless = options.headless;

    // A script always runs on a fixed clock so that its waits move the calendar with the game.
    if (options.now || !options.script.empty()) {
        double start = options.now ? *options.now : SystemClock().NowUtcSeconds();
        auto fixed = std::make_unique<FixedClock>(start);
        fixedClock_ = fixed.get();
        clock_ = std::move(fixed);
    } else {
        clock_ = std::make_unique<SystemClock>();
    }
    p.clock = clock_.get();
    uint64_t seed =
        options.seedGiven ? options.seed : static_cast<uint64_t>(clock_->NowUtcSeconds() * 1000.0);
    random_ = std::make_unique<Random>(seed);
    p.random = random_.get();

    std::string storeError;
    store_ = KeyValueStore::Open(dataDir + "/store.db", clock_->NowUtcSeconds(), &storeError);
    if (!store_) {
        error = "cannot open the save " + dataDir + "/store.db: " + storeError;
        return false;
    }
    p.store = store_.get();

    events_ = std::make_unique<FileEventSink>(dataDir + "/events.jsonl");
    p.events = events_.get();
    vibrator_ = std::make_unique<DesktopVibrator>();
    p.vibrator = vibrator_.get();
    auto urlOpener = std::make_unique<DesktopUrlOpener>();
    // Headless runs and tests record the addresses and open no browser.
    if (!options.headless) urlOpener->launch = SdlServices::OpenUrl;
    p.urlOpener = urlOpener.get();
    urlOpener_ = std::move(urlOpener);

    std::string settingsError;
    if (!Settings::Load(p.contentDir + "/settings.json", settingsError)) {
        error = settingsError;
        return false;
    }
    // The data folder's settings.json points the outside services elsewhere (a local receipt
    // backend); a faulty one is named in the log and the shipped settings stand.
    if (!Settings::LoadOverride(dataDir + "/settings.json", settingsError))
        Log::Error(settingsError);

    SdlSetup::Init();
    const bool sized = options.windowWidth > 0 && options.windowHeight > 0;
    if (options.headless) {
        display_ = std::make_unique<HeadlessDisplay>(sized ? options.windowWidth : 1080,
                                                     sized ? options.windowHeight : 1920);
        audio_ = std::make_unique<RecordingAudioDevice>();
    } else {
        display_ =
            sized ? SdlDisplay::Open("Quorvel", error, options.windowWidth, options.windowHeight)
                  : SdlDisplay::Open("Quorvel", error);
        if (!display_) return false;
        audio_ = std::make_unique<SdlAudioDevice>();
    }
    p.display = display_.get();
    p.audio = audio_.get();

    CatalogueLoadResult loaded = CatalogueCache::Load(p.contentDir, p.assetsDir, p.cacheDir);
    if (!loaded.ok()) {
        error = loaded.error;
        return false;
    }
    catalogue_ = std::move(*loaded.catalogue);

    if (!AssetCheck::Fonts(p.assetsDir, error)) return false;

    Time::Reset();
    SceneSetup setup;
    setup.contentDir = p.contentDir;
    setup.assetsDir = p.assetsDir;
    setup.ads = options.ads;
    setup.billing = options.billing;
    setup.analytics = &AnalyticsKit::i();
    setup.splash = options.splash.value_or(!options.headless && options.script.empty());
    setup.share = options.share;
    setup.review = options.review;
    setup.consent = options.consent;
    if (!options.headless) setup.clipboard = SdlServices::SetClipboardText;
    scene_ = GameScene::Build(catalogue_, setup, error);
    if (!scene_) return false;
    loop_ = std::make_unique<FrameLoop>(*scene_->root);
    KeyboardObject* keyboard = scene_->keyboard;
    EventSystem& events = loop_->eventSystem();
    DebugManager* debug = scene_->debugManager;
    events.onKey = [keyboard, debug, &events](const std::string& key) {
        if (debug) debug->KeyPressed(key);
        // A physical key counts only where a finger could press its on-screen key: not under an
        // advert, a dialog or a screen, nor while the keyboard is off the canvas.
        Button* onScreen = keyboard ? keyboard->KeyFor(key) : nullptr;
        if (onScreen && events.Reachable(*onScreen)) keyboard->TypePhysicalKey(key);
    };
    return true;
}

void GameApp::Frame(const std::vector<InputEvent>& input) {
    const auto start = std::chrono::steady_clock::now();
    if (fixedClock_) fixedClock_->Advance(kFrameTime);
    loop_->Tick(kFrameTime, input, drawEveryFrame_ ? display_.get() : nullptr);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    ++frameTimes_.frames;
    frameTimes_.busiestMs = std::max(frameTimes_.busiestMs, ms);
    frameTimes_.totalMs += ms;
}

void GameApp::DrawNow() {
    if (display_ && scene_) display_->Draw(*scene_->root);
}

bool GameApp::WindowPass(int& waitMs) {
    using Clock = WindowPacing::Clock;
    if (!pacing_) {
        pacing_ = std::make_unique<WindowPacing>();
        pacing_->overlay = options_.frameStats;
    }
    WindowPacing& w = *pacing_;
    std::vector<InputEvent>& input = w.input;
    input.clear();
    display_->PollEvents(input);
    for (const InputEvent& e : input)
        if (e.kind == InputEvent::Kind::Quit) return false;
    // The developer's key is the engine's, not the game's.
    size_t before = input.size();
    std::erase_if(input, [](const InputEvent& e) {
        return e.kind == InputEvent::Kind::Key && e.key == "F3";
    });
    if ((before - input.size()) % 2 == 1) {
        w.overlay = !w.overlay;
        if (!w.overlay) display_->SetOverlay("");
        w.figures = {};
    }
    auto now = Clock::now();
    float dt = std::chrono::duration<float>(now - w.last).count();
    w.last = now;
    // A stalled window (dragged, suspended) must not jump the game by seconds at once.
    dt = std::min(dt, 0.1f);
    if (fixedClock_) fixedClock_->Advance(dt);
    loop_->Tick(dt, input, display_.get());
    // Sound starts once the first frame is up: opening the device would only delay it.
    if (!w.audioReady) {
        w.audioReady = true;
        audio_->Prepare();
    }
    auto worked = Clock::now();
    if (w.overlay) {
        w.figures.Add(std::chrono::duration<double, std::milli>(worked - now).count(),
                      loop_->drewLastFrame());
        if (w.figures.seconds(now) >= 0.25) {
            Display::FrameStats stats = display_->frameStats();
            display_->SetOverlay(
                w.figures.Text(stats.drawCalls, stats.walked, SceneObject::liveCount()));
            w.figures = {};
        }
    }
    w.still = loop_->drewLastFrame() || !input.empty() ? 0 : w.still + 1;
    const auto period = w.still >= 12 ? WindowPacing::kIdle : WindowPacing::kBusy;
    w.due += period;
    if (w.due < worked - period) w.due = worked;  // fell behind: do not rush to catch up
    waitMs = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(w.due - Clock::now()).count());
    return true;
}

int GameApp::RunWindow() {
    int waitMs = 0;
    while (WindowPass(waitMs))
        if (waitMs > 0) display_->WaitForEvents(waitMs);
    return 0;
}

int GameApp::Run(const Options& options) {
    std::string error;
    if (!Setup(options, error)) {
        std::cerr << "quorvel: " << error << "\n";
        // Started from a desktop, nobody reads standard error.
        if (!options.headless && !error.starts_with("cannot open a window"))
            SdlSetup::ShowErrorBox("Quorvel", "Quorvel cannot start: " + error);
        return 1;
    }
    if (!options.script.empty()) {
        ScriptDriver driver(*this);
        SetDrawEveryFrame(!options.headless);
        return driver.RunFile(options.script);
    }
    if (options.headless) {
        // Nothing to drive a headless run: draw the first frame and stop.
        Frame();
        return 0;
    }
    return RunWindow();
}

}  // namespace quorvel
