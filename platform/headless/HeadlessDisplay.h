#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Display.h"
#include "platform/sdl/SdlHandles.h"

struct SDL_Renderer;

namespace quorvel {

class SceneRenderer;

// The display of tests and scripted runs: the same drawing as a window, into an offscreen
// surface with SDL's software renderer, so screenshots need no screen and no video driver.
class HeadlessDisplay : public Display {
  public:
    explicit HeadlessDisplay(int pixelWidth = 1080, int pixelHeight = 1920);
    ~HeadlessDisplay() override;
    HeadlessDisplay(const HeadlessDisplay&) = delete;
    HeadlessDisplay& operator=(const HeadlessDisplay&) = delete;

    // False when the surface or renderer could not be made (then Draw does nothing).
    bool ok() const { return renderer_ != nullptr; }

    CanvasView view() const override { return CanvasView::Fit(width_, height_); }
    SafeArea safeArea() const override { return safeArea_; }
    void SetSafeArea(SafeArea area) { safeArea_ = area; }
    void PollEvents(std::vector<InputEvent>&) override {}
    void Draw(const SceneObject& root) override;
    bool SaveScreenshot(const std::string& pngPath) override;
    bool SetOutputSize(int pixelWidth, int pixelHeight) override;
    void SetOverlay(const std::string& text) override;
    FrameStats frameStats() const override;
    float TextWidth(const std::string& text, const std::string& face,
                    float fontSize) const override;

    // The last frame, for tests and tools: x right, y down.
    SDL_Color PixelAt(int x, int y) const;
    SDL_Surface* surface() const { return surface_.get(); }
    SceneRenderer& renderer() { return *scene_; }

  private:
    void Make(int pixelWidth, int pixelHeight);
    void Release();

    int width_ = 1, height_ = 1;
    SafeArea safeArea_;
    SurfacePtr surface_;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SceneRenderer> scene_;
};

}  // namespace quorvel
