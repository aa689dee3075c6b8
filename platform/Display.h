#pragma once

#include <string>
#include <vector>

#include "platform/Math.h"

namespace quorvel {

class SceneObject;

// One input event from the window (pixel coordinates, y down) or from a script (canvas units).
struct InputEvent {
    enum class Kind { PointerDown, PointerUp, PointerMove, Key, Quit, Scroll, Text, TextEditing };
    Kind kind = Kind::PointerMove;
    int pointerId = 0;
    Vec2 position{};             // window pixels, y down (from a window)
    bool inCanvasUnits = false;  // position already in canvas units, y up (from a script)
    std::string key;             // "A".."Z", "Backspace", "Delete", "Escape", "Return", "Period"...
    // Scroll: wheel notches at `position`, x to the right, y away from the user; a trackpad
    // sends fractions of a notch.
    Vec2 scroll{};
    // Text: characters typed (after any dead key or input method composed them). TextEditing:
    // what the input method is composing, not yet typed (empty when it is done or dropped).
    std::string text;
};

// Unsafe strips of the screen, in screen pixels.
struct SafeArea {
    float top = 0;
    float bottom = 0;
};

// Where the canvas is drawn inside the output: canvas units times scale plus offset = pixels.
// The canvas is always 1080 units wide and takes the height of the output's portrait shape, so a
// phone or tablet fills its screen; outputs wider than a tablet (a desktop window) show the
// tablet's shape centred.
struct CanvasView {
    float scale = 0.5f;
    float offsetX = 0, offsetY = 0;
    int pixelWidth = 540, pixelHeight = 960;
    float canvasHeight = kCanvasHeight;
    static constexpr float kCanvasWidth = 1080;
    static constexpr float kCanvasHeight = 1920;  // the phone shape the layouts are drawn for
    static constexpr float kShortestCanvasHeight = 1440;  // 3:4, a tablet
    static constexpr float kTallestCanvasHeight = 2520;   // 21:9, the tallest phones
    // The canvas height an output of this pixel size gets.
    static float CanvasHeightFor(int pixelWidth, int pixelHeight);
    static CanvasView Fit(int pixelWidth, int pixelHeight);
    // The whole output measured in canvas units: the canvas plus any margins beside it.
    Vec2 OutputSizeInCanvasUnits() const;
    Vec2 PixelToCanvas(Vec2 pixel) const;
    // The canvas runs from (0, 0) to this, in canvas units.
    Vec2 CanvasSize() const { return {kCanvasWidth, canvasHeight}; }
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
    // The frame loop's draw: a display that can tell may skip a frame that would look exactly
    // like the one it shows. True when it drew.
    virtual bool Refresh(const SceneObject& root) {
        Draw(root);
        return true;
    }
    virtual bool SaveScreenshot(const std::string& pngPath) = 0;
    // Asks for an output of this pixel size (a script choosing the window's shape); false when
    // the display cannot change it.
    virtual bool SetOutputSize(int /*pixelWidth*/, int /*pixelHeight*/) { return false; }
    // Wall-clock seconds a frame takes to pace a window (0 = free running).
    virtual bool wantsVsync() const { return false; }
    // Sleeps until an input event is pending or the time is up (a display without events of
    // its own returns at once).
    virtual void WaitForEvents(int /*milliseconds*/) {}
    // Text drawn over the frame for developers (frame figures); empty for none.
    virtual void SetOverlay(const std::string& /*text*/) {}
    // What the last drawn frame took: SDL drawing calls, and the active objects walked.
    struct FrameStats {
        int drawCalls = 0;
        int walked = 0;
    };
    virtual FrameStats frameStats() const { return {}; }

    // Typing into a text box: the window delivers Text and TextEditing events only between
    // these calls, and a device without a physical keyboard shows its screen keyboard. The box
    // is in canvas units (the input method puts its candidates next to it).
    virtual void StartTextInput(Vec2 /*boxMin*/, Vec2 /*boxMax*/) { textInput_ = true; }
    virtual void StopTextInput() { textInput_ = false; }
    bool textInputStarted() const { return textInput_; }
    // Whether this device types through a keyboard drawn on its screen.
    virtual bool HasScreenKeyboard() const { return false; }
    // How wide a line of text draws, in canvas units (an estimate where no font is at hand).
    virtual float TextWidth(const std::string& text, const std::string& face, float fontSize) const;

  private:
    bool textInput_ = false;
};

}  // namespace quorvel
