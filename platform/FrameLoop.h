#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Display.h"
#include "platform/EventSystem.h"

namespace quorvel {

class SceneObject;
class Behaviour;

// Runs one frame at a time over a scene: input events, behaviours' Start/Update, late updates,
// timed sequences, drawing, then frees what was destroyed.
class FrameLoop {
  public:
    explicit FrameLoop(SceneObject& root) : root_(root), events_(root) {}

    // Advances game time by dt seconds (scaled by Time::timeScale) and runs one frame.
    void Tick(float dt, const std::vector<InputEvent>& input, Display* display);
    EventSystem& eventSystem() { return events_; }
    // Whether the last Tick's display drew (a window skips frames that would look the same).
    bool drewLastFrame() const { return drew_; }

  private:
    SceneObject& root_;
    EventSystem events_;
    // The active behaviours in running order, collected again only when the scene changes shape.
    std::vector<Behaviour*> behaviours_;
    uint64_t collectedAt_ = ~uint64_t{0};
    bool drew_ = false;
};

}  // namespace quorvel
