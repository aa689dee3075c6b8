#pragma once

#include <memory>
#include <vector>

#include "platform/Display.h"
#include "platform/FrameLoop.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"

namespace quorvel {

// A scene at the canvas origin driven a frame at a time (1/60 s) by pointer and wheel events in
// canvas units, as a finger or the mouse would send them.
class PointerScene {
  public:
    static constexpr float kFrame = 1.0f / 60.0f;

    PointerScene() {
        Time::Reset();
        root = SceneObject::CreateRoot("Canvas");
        loop = std::make_unique<FrameLoop>(*root);
    }

    static InputEvent Event(InputEvent::Kind kind, Vec2 at, int pointer = 1) {
        InputEvent e;
        e.kind = kind;
        e.position = at;
        e.pointerId = pointer;
        e.inCanvasUnits = true;
        return e;
    }

    void Frame(const std::vector<InputEvent>& input = {}) { loop->Tick(kFrame, input, nullptr); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    void Press(Vec2 at, int pointer = 1) {
        finger_ = at;
        Frame({Event(InputEvent::Kind::PointerDown, at, pointer)});
    }
    void MoveTo(Vec2 at, int pointer = 1) {
        finger_ = at;
        Frame({Event(InputEvent::Kind::PointerMove, at, pointer)});
    }
    void Release(int pointer = 1) { Frame({Event(InputEvent::Kind::PointerUp, finger_, pointer)}); }
    // Moves the pressed pointer by `by` in `frames` equal steps, one a frame.
    void Swipe(Vec2 by, int frames, int pointer = 1) {
        Vec2 from = finger_;
        for (int i = 1; i <= frames; ++i)
            MoveTo(from + by * (static_cast<float>(i) / frames), pointer);
    }
    // Press, swipe and let go: a fling when quick.
    void Fling(Vec2 from, Vec2 by, int frames) {
        Press(from);
        Swipe(by, frames);
        Release();
    }
    void Wheel(Vec2 at, Vec2 notches) {
        InputEvent e = Event(InputEvent::Kind::Scroll, at, 0);
        e.scroll = notches;
        Frame({e});
    }

    std::shared_ptr<SceneObject> root;
    std::unique_ptr<FrameLoop> loop;

  private:
    Vec2 finger_;
};

}  // namespace quorvel
