#pragma once

#include <string>
#include <vector>

#include "platform/Math.h"

namespace quorvel {

class SceneObject;

// One input event from the window (pixel coordinates, y down) or from a script (canvas units).
struct InputEvent {
    enum class Kind { PointerDown, PointerUp, PointerMove, Key, Quit, Scroll };
    Kind kind = Kind::PointerMove;
    int pointerId = 0;
    Vec2 position{};             // window pixels, y down (from a window)
    bool inCanvasUnits = false;  // position already in canvas units, y up (from a script)
    std::string key;             // "A".."Z", "Backspace", "Delete", "Escape", "Return", "Period"...
    // Scroll: wheel notches at `position`, x to the right, y away from the user; a trackpad
    // sends fractions of a notch.
    Vec2 scroll{};
};

// Unsafe strips of the screen, in screen pixels.
struct SafeArea {
    float top = 0;
    float bottom = 0;
};

// Where the canvas is drawn inside the output: canvas units times scale plus offset = pixels.
struct CanvasView {
    float scale = 0.5f;
    float offsetX = 0, offsetY = 0;
    int pixelWidth = 540, pixelHeight = 960;
    static constexpr float kCanvasWidth = 1080;
    static constexpr float kCanvasHeight = 1920;
    // Letterboxes the portrait canvas into an output of the given pixel size.
    static CanvasView Fit(int pixelWidth, int pixelHeight);
    Vec2 PixelToCanvas(Vec2 pixel) const;
    // The canvas runs from (0, 0) to this, in canvas units.
    Vec2 CanvasSize() const { return {kCanvasWidth, kCanvasHeight}; }
    // Inside the canvas, edges included (a letterbox bar lies outside).
    bool Contains(Vec2 canvasPoint) const;
    Vec2 CanvasToPixel(Vec2 canvas) const;
};

// A render output: a real window or an offscreen surface. Draws the scene at native pixels.
class Display {
  public:
    virtual ~Display() = default;
    virtual CanvasView view() const = 0;
    virtual SafeArea safeArea() const { return {}; }
    // Drains pending window events; a script-driven display returns none.
    virtual void PollEvents(std::vector<InputEvent>& out) = 0;
    virtual void Draw(const SceneObject& root) = 0;
    virtual bool SaveScreenshot(const std::string& pngPath) = 0;
    // Wall-clock seconds a frame takes to pace a window (0 = free running).
    virtual bool wantsVsync() const { return false; }
};

}  // namespace quorvel
