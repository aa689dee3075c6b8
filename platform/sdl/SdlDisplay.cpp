/*
 * Shows a scene in an SDL window and turns the window's events into input. Open picks a video
 * driver and a renderer, then hands both to the object, which owns them from then on. A frame is
 * prepared by the scene renderer, run into an off-screen texture the size of the output, and
 * copied to the window by Present. Three flags decide how much of that a Refresh repeats: whether
 * anything was presented yet, whether the window needs showing again, and whether the texture
 * still holds the last frame.
 */
#include "platform/sdl/SdlDisplay.h"

#include <SDL2/SDL_image.h>

#include "platform/Log.h"
#include "platform/sdl/SceneRenderer.h"
#include "platform/sdl/SdlSetup.h"

namespace quorvel {

namespace {

// SDL's last resorts when no real video driver starts: a window on them is never seen.
bool IsInvisibleDriver(const char* driver) {
    return driver &&
           (SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0);
}

}  // namespace

// Returns null with the reason in error when a step fails; nothing created on the way is left
// behind except the initialised SDL subsystems.
std::unique_ptr<SdlDisplay> SdlDisplay::Open(const std::string& title, std::string& error,
                                             int width, int height) {
    if (!SdlSetup::InitSubsystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS)) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    // Asked for by name (tests run windows on the dummy driver) it is what the caller wants.
    if (IsInvisibleDriver(driver) && !(asked && SDL_strcasecmp(asked, driver) == 0)) {
        error =
            "cannot open a window: there is no display (DISPLAY and WAYLAND_DISPLAY are not set, "
            "or nothing answers there); run with --headless to play without one";
        Log::Error("Cannot open a window: no display, only SDL's " + std::string(driver) +
                   " driver started");
        return nullptr;
    }
    // A click that focuses the window also presses what it lands on.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // SDL reads this hint when a texture is created, so it has to be set before the renderer makes
    // its first one.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_Window* window =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                         height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        Log::Error(std::string("Cannot open a window: ") + SDL_GetError());
        return nullptr;
    }
    bool software = false;
    SDL_Renderer* renderer = SDL_CreateRenderer(
        window, -1,
        SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    // The accelerated request can fail outright, and then software drawing is tried before giving
    // up.
    if (!renderer) {
        Log::Info(std::string("No accelerated renderer (") + SDL_GetError() +
                  "); drawing in software");
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        software = true;
    }
    // The window has no owner yet at this point, so it is destroyed by hand.
    if (!renderer) {
        error = std::string("cannot draw into the window: ") + SDL_GetError();
        Log::Error(std::string("Cannot draw into the window: ") + SDL_GetError());
        SDL_DestroyWindow(window);
        return nullptr;
    }
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE))
        software = true;  // SDL_RENDER_DRIVER=software, or no GPU behind the "accelerated" one
    return std::unique_ptr<SdlDisplay>(new SdlDisplay(window, renderer, software));
}

SdlDisplay::SdlDisplay(SDL_Window* window, SDL_Renderer* renderer, bool software)
    : window_(window),
      renderer_(renderer),
      software_(software),
      safeArea_(SdlSetup::SafeAreaFromEnvironment()),
      scene_(std::make_unique<SceneRenderer>(renderer)) {
    // A desktop starts with text input on; it belongs only to a focused text box.
    SDL_StopTextInput();
}

// Textures belong to the renderer and the renderer to the window, so they go in that order: the
// scene's cached textures and the frame texture first, the window last.
SdlDisplay::~SdlDisplay() {
    scene_.reset();
    frame_.reset();
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
}

// Measured in output pixels, which on a high-DPI screen outnumber window points; the window size
// serves only when the output size cannot be read.
CanvasView SdlDisplay::view() const {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) SDL_GetWindowSize(window_, &w, &h);
    return CanvasView::Fit(w, h);
}

// True means the size was requested; the window manager may still grant another, so callers should
// read view() for the real one.
bool SdlDisplay::SetOutputSize(int width, int height) {
    if (width <= 0 || height <= 0) return false;
    SDL_SetWindowSize(window_, width, height);
    // The window manager applies it with the next events.
    SDL_PumpEvents();
    return true;
}

// Keeps one render target matching the output size. False means there is none, and the frame is
// then drawn straight to the window.
bool SdlDisplay::EnsureFrameTexture(int width, int height) {
    if (frame_ && frameWidth_ == width && frameHeight_ == height) return true;
    // A new texture has undefined contents, so the next frame must be drawn whole and shown even
    // if its calls equal the last ones.
    stale_ = true;
    targetHolds_ = false;
    frame_.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                   width, height));
    frameWidth_ = frame_ ? width : 0;
    frameHeight_ = frame_ ? height : 0;
    if (frame_) {
        // The copy to the window is one to one and replaces what is there, so neither blending nor
        // filtering is wanted.
        SDL_SetTextureBlendMode(frame_.get(), SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(frame_.get(), SDL_ScaleModeNearest);
    }
    return frame_ != nullptr;
}

// Draws and presents unconditionally, running the whole frame rather than just its changes.
void SdlDisplay::Draw(const SceneObject& root) {
    CanvasView v = view();
    if (v.pixelWidth <= 0 || v.pixelHeight <= 0) return;  // minimised
    bool offscreen = EnsureFrameTexture(v.pixelWidth, v.pixelHeight);
    scene_->PrepareFrame(root, v);
    if (offscreen) SDL_SetRenderTarget(renderer_, frame_.get());
    scene_->RunFrame(false);
    if (offscreen) SDL_SetRenderTarget(renderer_, nullptr);
    targetHolds_ = offscreen;
    Present();
}

// Returns whether anything was presented, so a caller can tell an idle frame from a shown one.
bool SdlDisplay::Refresh(const SceneObject& root) {
    CanvasView v = view();
    if (v.pixelWidth <= 0 || v.pixelHeight <= 0) return false;  // minimised
    bool offscreen = EnsureFrameTexture(v.pixelWidth, v.pixelHeight);
    // Prepared before the skip test, because comparing the new calls with the last run is what
    // tells whether pixels change.
    bool changed = scene_->PrepareFrame(root, v);
    if (!changed && !stale_ && drawn_) return false;
    // After a mere expose the calls are unchanged and the texture still holds them, so drawing is
    // skipped and Present alone repeats the copy. Without a frame texture targetHolds_ stays
    // false, and each presented frame is run in full.
    if (changed || !targetHolds_) {
        if (offscreen) SDL_SetRenderTarget(renderer_, frame_.get());
        // The frame texture keeps the last frame: only what changed is drawn into it again.
        scene_->RunFrame(targetHolds_);
        if (offscreen) SDL_SetRenderTarget(renderer_, nullptr);
        targetHolds_ = offscreen;
    }
    Present();
    return true;
}

void SdlDisplay::Present() {
    // The render target must be the window again by now, or the texture would be copied onto
    // itself.
    if (frame_) SDL_RenderCopy(renderer_, frame_.get(), nullptr, nullptr);
    drawn_ = true;
    stale_ = false;
    SDL_RenderPresent(renderer_);
}

void SdlDisplay::WaitForEvents(int milliseconds) {
    // Passing null leaves the event that ended the wait in the queue, where PollEvents finds it.
    if (milliseconds > 0) SDL_WaitEventTimeout(nullptr, milliseconds);
}

void SdlDisplay::SetOverlay(const std::string& text) {
    scene_->SetOverlay(text);
}

void SdlDisplay::StartTextInput(Vec2 boxMin, Vec2 boxMax) {
    Display::StartTextInput(boxMin, boxMax);
    // The input method's candidates go beside the box: window points, y down.
    const CanvasView v = view();
    int w = 0, h = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window_, &w, &h);
    SDL_GetRendererOutputSize(renderer_, &pw, &ph);
    // Converts output pixels to window points: a window 400 points wide with an 800 pixel output
    // gives 0.5, so pixel 200 becomes point 100.
    const float sx = pw > 0 ? static_cast<float>(w) / pw : 1,
                sy = ph > 0 ? static_cast<float>(h) / ph : 1;
    // Canvas y runs upwards, so the box's top-left pixel comes from its smallest x and largest y,
    // and the bottom-right from the opposite pair.
    const Vec2 a = v.CanvasToPixel({boxMin.x, boxMax.y}), b = v.CanvasToPixel({boxMax.x, boxMin.y});
    SDL_Rect rect{static_cast<int>(a.x * sx), static_cast<int>(a.y * sy),
                  static_cast<int>((b.x - a.x) * sx), static_cast<int>((b.y - a.y) * sy)};
    SDL_SetTextInputRect(&rect);
    SDL_StartTextInput();
}

void SdlDisplay::StopTextInput() {
    Display::StopTextInput();
    SDL_StopTextInput();
}

bool SdlDisplay::HasScreenKeyboard() const {
    return SDL_HasScreenKeyboardSupport() == SDL_TRUE;
}

float SdlDisplay::TextWidth(const std::string& text, const std::string& face,
                            float fontSize) const {
    return scene_->TextWidth(text, face, fontSize);
}

Display::FrameStats SdlDisplay::frameStats() const {
    SceneRenderer::Stats s = scene_->stats();
    return {s.drawCalls, s.walked};
}

bool SdlDisplay::SaveScreenshot(const std::string& pngPath) {
    if (!drawn_) {
        Log::Error("No frame drawn yet; no screenshot " + pngPath);
        return false;
    }
    // Without a frame texture the back buffer is read, which only a software window keeps.
    if (frame_) SDL_SetRenderTarget(renderer_, frame_.get());
    int w = frame_ ? frameWidth_ : view().pixelWidth,
        h = frame_ ? frameHeight_ : view().pixelHeight;
    SurfacePtr shot(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    // Reads from whichever target is bound, hence the switch to the frame texture before it and
    // back to the window after it, ahead of the failure return.
    bool ok = shot && SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888,
                                           shot->pixels, shot->pitch) == 0;
    if (frame_) SDL_SetRenderTarget(renderer_, nullptr);
    if (!ok) {
        Log::Error("Cannot read the window for screenshot " + pngPath + ": " + SDL_GetError());
        return false;
    }
    if (IMG_SavePNG(shot.get(), pngPath.c_str()) != 0) {
        Log::Error("Cannot save screenshot " + pngPath + ": " + IMG_GetError());
        return false;
    }
    return true;
}

void SdlDisplay::PollEvents(std::vector<InputEvent>& out) {
    // The view and window size are read once, and the whole batch of queued events is translated
    // with them.
    CanvasView v = view();
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // Moving the window or the pointer crossing its edge leaves its contents alone; other
        // window events make the next Refresh present even an unchanged frame.
        if (e.type == SDL_WINDOWEVENT && e.window.event != SDL_WINDOWEVENT_MOVED &&
            e.window.event != SDL_WINDOWEVENT_ENTER && e.window.event != SDL_WINDOWEVENT_LEAVE)
            stale_ = true;  // shown, exposed, resized, restored: show the frame again
        input_.Translate(e, v, ww, wh, out);
    }
}

}  // namespace quorvel
