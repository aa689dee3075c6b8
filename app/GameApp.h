#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/GameScene.h"
#include "app/Options.h"
#include "core/LevelContent.h"
#include "platform/Display.h"
#include "platform/FrameLoop.h"

namespace quorvel {

class KeyValueStore;
class Clock;
class FixedClock;
class Random;
class AudioDevice;
class Vibrator;
class UrlOpener;
class EventSink;
class DataFolderLock;

// One run of the game: sets up the platform services, loads the content, builds the scene and
// drives frames, from a window or from a script.
class GameApp {
  public:
    static constexpr float kFrameTime = 1.0f / 60.0f;

    GameApp();
    ~GameApp();

    // Exit code: 0 ok, 1 set-up failed (data folder, content), 2 bad script.
    int Run(const Options& options);

    // Set up without running (tests and tools). False with `error`.
    bool Setup(const Options& options, std::string& error);
    // One fixed frame, the clock moved on with it. A headless script draws only when it takes a
    // screenshot (SetDrawEveryFrame(false)): nobody can see the frames in between.
    void Frame(const std::vector<InputEvent>& input = {});
    void SetDrawEveryFrame(bool draw) { drawEveryFrame_ = draw; }
    // What the fixed frames since the last call cost in wall time (a developer's figure: the
    // script's `frames`).
    struct FrameTimes {
        long frames = 0;
        double busiestMs = 0;
        double totalMs = 0;
    };
    FrameTimes TakeFrameTimes() { return std::exchange(frameTimes_, FrameTimes{}); }
    // Draws the current scene now (before a screenshot of a run that skips drawing).
    void DrawNow();
    GameScene& scene() { return *scene_; }
    const Catalogue& catalogue() const { return catalogue_; }
    Display* display() { return display_.get(); }
    KeyValueStore& store() { return *store_; }
    FrameLoop& loop() { return *loop_; }

    // One pass of the window's loop (input, a tick, the frame overlay): false once the player
    // quits. `waitMs` is how long the next pass can wait for input. The browser calls it from
    // its frame callback; a desktop window loops over it.
    bool WindowPass(int& waitMs);

  private:
    struct WindowPacing;
    int RunWindow();

    Options options_;
    bool drawEveryFrame_ = true;
    FrameTimes frameTimes_;
    std::unique_ptr<DataFolderLock> folderLock_;
    std::unique_ptr<KeyValueStore> store_;
    std::unique_ptr<Clock> clock_;
    FixedClock* fixedClock_ = nullptr;
    std::unique_ptr<Random> random_;
    std::unique_ptr<AudioDevice> audio_;
    std::unique_ptr<Vibrator> vibrator_;
    std::unique_ptr<UrlOpener> urlOpener_;
    std::unique_ptr<EventSink> events_;
    std::unique_ptr<Display> display_;
    Catalogue catalogue_;
    std::unique_ptr<GameScene> scene_;
    std::unique_ptr<FrameLoop> loop_;
    std::unique_ptr<WindowPacing> pacing_;
};

}  // namespace quorvel
