#include "app/GameApp.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

#include "analytics/AnalyticsKit.h"
#include "app/AssetCheck.h"
#include "app/DataRoot.h"
#include "app/ScriptDriver.h"
#include "core/ContentLoader.h"
#include "platform/AudioDevice.h"
#include "platform/Button.h"
#include "platform/Clock.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/Random.h"
#include "platform/Settings.h"
#include "platform/Time.h"
#include "platform/headless/HeadlessDisplay.h"
#include "platform/sdl/SdlAudioDevice.h"
#include "platform/sdl/SdlDisplay.h"
#include "platform/sdl/SdlSetup.h"
#include "platform/services/EventSink.h"
#include "platform/services/Vibrator.h"
#include "play/KeyboardObject.h"

namespace quorvel {

namespace fs = std::filesystem;

GameApp::GameApp() = default;

GameApp::~GameApp() {
    scene_.reset();
    loop_.reset();
    Platform::Get() = Platform{};
    Log::CloseFile();
}

namespace {

bool MakeWritableFolder(const std::string& dir, std::string& error) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir)) {
        error = "cannot create the data folder " + dir + (ec ? ": " + ec.message() : "");
        return false;
    }
    std::string probe = dir + "/.write-test";
    std::ofstream out(probe);
    if (!out || !(out << "ok") || !out.flush()) {
        error = "cannot write to the data folder " + dir;
        return false;
    }
    out.close();
    fs::remove(probe, ec);
    return true;
}

}  // namespace

bool GameApp::Setup(const Options& options, std::string& error) {
    options_ = options;
    std::string dataDir = options.dataDir.empty() ? Options::DefaultDataDir() : options.dataDir;
    if (!MakeWritableFolder(dataDir, error)) return false;
    Log::OpenFile(dataDir + "/quorvel.log");

    Platform& p = Platform::Get();
    p = Platform{};
    p.dataDir = dataDir;
    std::optional<std::string> root = DataRoot::Find(DataRoot::ForThisProcess(), error);
    if (!root) return false;
    p.assetsDir = *root + "/assets";
    p.contentDir = *root + "/content";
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

    store_ = KeyValueStore::Open(dataDir + "/store.db", clock_->NowUtcSeconds());
    if (!store_) {
        error = "cannot open the save in " + dataDir;
        return false;
    }
    p.store = store_.get();

    events_ = std::make_unique<FileEventSink>(dataDir + "/events.jsonl");
    p.events = events_.get();
    vibrator_ = std::make_unique<DesktopVibrator>();
    p.vibrator = vibrator_.get();

    std::string settingsError;
    if (!Settings::Load(p.contentDir + "/settings.json", settingsError)) {
        error = settingsError;
        return false;
    }

    SdlSetup::Init();
    if (options.headless) {
        display_ = std::make_unique<HeadlessDisplay>(1080, 1920);
        audio_ = std::make_unique<RecordingAudioDevice>();
    } else {
        display_ = SdlDisplay::Open("Quorvel");
        if (!display_) {
            error = "cannot open a window (is there a display?)";
            return false;
        }
        audio_ = std::make_unique<SdlAudioDevice>();
    }
    p.display = display_.get();
    p.audio = audio_.get();

    CatalogueLoadResult loaded = ContentLoader::LoadCatalogue(p.contentDir, p.assetsDir);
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
    setup.analytics = &AnalyticsKit::i();
    scene_ = GameScene::Build(catalogue_, setup, error);
    if (!scene_) return false;
    loop_ = std::make_unique<FrameLoop>(*scene_->root);
    KeyboardObject* keyboard = scene_->keyboard;
    EventSystem& events = loop_->eventSystem();
    events.onKey = [keyboard, &events](const std::string& key) {
        // A physical key counts only where a finger could press its on-screen key: not under an
        // advert, a dialog or a screen, nor while the keyboard is off the canvas.
        Button* onScreen = keyboard ? keyboard->KeyFor(key) : nullptr;
        if (onScreen && events.Reachable(*onScreen)) keyboard->TypePhysicalKey(key);
    };
    return true;
}

void GameApp::Frame(const std::vector<InputEvent>& input) {
    if (fixedClock_) fixedClock_->Advance(kFrameTime);
    loop_->Tick(kFrameTime, input, drawEveryFrame_ ? display_.get() : nullptr);
}

void GameApp::DrawNow() {
    if (display_ && scene_) display_->Draw(*scene_->root);
}

int GameApp::RunWindow() {
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    std::vector<InputEvent> input;
    while (true) {
        input.clear();
        display_->PollEvents(input);
        for (const InputEvent& e : input)
            if (e.kind == InputEvent::Kind::Quit) return 0;
        auto now = Clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        // A stalled window (dragged, suspended) must not jump the game by seconds at once.
        dt = std::min(dt, 0.1f);
        if (fixedClock_) fixedClock_->Advance(dt);
        loop_->Tick(dt, input, display_.get());
        if (!display_->wantsVsync()) std::this_thread::sleep_for(std::chrono::milliseconds(8));
    }
}

int GameApp::Run(const Options& options) {
    std::string error;
    if (!Setup(options, error)) {
        std::cerr << "quorvel: " << error << "\n";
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
