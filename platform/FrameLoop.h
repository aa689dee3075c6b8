#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/Display.h"
#include "platform/EventSystem.h"

namespace quorvel {

class SceneObject;

// Runs one frame at a time over a scene: input events, behaviours' Start/Update, late updates,
// timed sequences, drawing, then frees what was destroyed.
class FrameLoop {
  public:
    explicit FrameLoop(SceneObject& root) : root_(root), events_(root) {}

    // Advances game time by dt seconds (scaled by Time::timeScale) and runs one frame.
    void Tick(float dt, const std::vector<InputEvent>& input, Display* display);
    EventSystem& eventSystem() { return events_; }

  private:
    SceneObject& root_;
    EventSystem events_;
};

}  // namespace quorvel
