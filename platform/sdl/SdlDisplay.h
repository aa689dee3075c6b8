#pragma once

#include <SDL2/SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Display.h"
#include "platform/sdl/SdlHandles.h"
#include "platform/sdl/SdlInput.h"

namespace quorvel {

class SceneRenderer;

// A resizable desktop window showing the portrait canvas letterboxed at the window's native
// pixels (high-DPI screens included), with mouse, touch and keyboard input.
class SdlDisplay : public Display {
  public:
    // Null with `error` (and a log line) when no window can be opened, also when there is no
    // display and SDL would fall back to drawing where nobody can see it.
    static std::unique_ptr<SdlDisplay> Open(const std::string& title, std::string& error,
                                            int width = 540, int height = 960);
    ~SdlDisplay() override;
    SdlDisplay(const SdlDisplay&) = delete;
    SdlDisplay& operator=(const SdlDisplay&) = delete;

    CanvasView view() const override;
    SafeArea safeArea() const override { return safeArea_; }
    void PollEvents(std::vector<InputEvent>& out) override;
    void Draw(const SceneObject& root) override;
    // Presents only frames that differ from the one on screen (or after the window was
    // exposed or resized): an idle game neither draws nor presents.
    bool Refresh(const SceneObject& root) override;
    bool SaveScreenshot(const std::string& pngPath) override;
    // Sizes the window in window units (more pixels on a high-DPI screen).
    bool SetOutputSize(int width, int height) override;
    bool wantsVsync() const override { return true; }
    void WaitForEvents(int milliseconds) override;
    void SetOverlay(const std::string& text) override;
    FrameStats frameStats() const override;
    void StartTextInput(Vec2 boxMin, Vec2 boxMax) override;
    void StopTextInput() override;
    bool HasScreenKeyboard() const override;
    float TextWidth(const std::string& text, const std::string& face,
                    float fontSize) const override;

    SDL_Window* window() const { return window_; }
    // True when no accelerated renderer was available.
    bool software() const { return software_; }

  private:
    SdlDisplay(SDL_Window* window, SDL_Renderer* renderer, bool software);
    bool EnsureFrameTexture(int width, int height);
    void Present();

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    bool software_;
    SafeArea safeArea_;
    std::unique_ptr<SceneRenderer> scene_;
    // The frame is drawn here and then shown, so a screenshot can read it after presenting.
    TexturePtr frame_;
    int frameWidth_ = 0, frameHeight_ = 0;
    bool drawn_ = false;
    bool stale_ = true;         // the window lost what it showed (exposed, resized)
    bool targetHolds_ = false;  // the frame texture holds the renderer's last frame
    SdlInput input_;
};

}  // namespace quorvel
