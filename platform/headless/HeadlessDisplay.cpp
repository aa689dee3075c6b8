/*
 * Draws scenes into an in-memory surface with SDL's software renderer and gives the pixels back as
 * a PNG or as single colours. Make builds the surface, the renderer on it and the SceneRenderer on
 * that, and Release takes them down in reverse; constructor, destructor and SetOutputSize all go
 * through this pair. If SDL fails, scene_ is still made, with a null renderer, and Draw returns at
 * once.
 */
#include "platform/headless/HeadlessDisplay.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>

#include "platform/Log.h"
#include "platform/sdl/SceneRenderer.h"
#include "platform/sdl/SdlSetup.h"

namespace quorvel {

HeadlessDisplay::HeadlessDisplay(int pixelWidth, int pixelHeight)
    : safeArea_(SdlSetup::SafeAreaFromEnvironment()) {
    SdlSetup::Init();
    Make(pixelWidth, pixelHeight);
}

HeadlessDisplay::~HeadlessDisplay() {
    Release();
}

void HeadlessDisplay::Release() {
    scene_.reset();  // its textures belong to the renderer
    // The renderer draws into surface_, so it has to go first. Clearing the pointer lets Make and
    // ok() detect a later failure.
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    surface_.reset();
}

void HeadlessDisplay::Make(int pixelWidth, int pixelHeight) {
    // The constructor passes its sizes unchecked, so zero or negative ones become 1 here.
    width_ = std::max(pixelWidth, 1);
    height_ = std::max(pixelHeight, 1);
    surface_.reset(
        SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888));
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_.get());
    // One test covers both failures, because renderer_ is still null when no surface could be
    // made.
    if (!renderer_) {
        Log::Error(std::string("Cannot make the offscreen display: ") + SDL_GetError());
        scene_ = std::make_unique<SceneRenderer>(nullptr);
        return;
    }
    scene_ = std::make_unique<SceneRenderer>(renderer_);
    SDL_SetRenderDrawColor(renderer_, SceneRenderer::kBackdrop.r, SceneRenderer::kBackdrop.g,
                           SceneRenderer::kBackdrop.b, 255);
    // Gives a screenshot taken before the first Draw the backdrop colour.
    SDL_RenderClear(renderer_);
    SDL_RenderFlush(renderer_);
}

bool HeadlessDisplay::SetOutputSize(int pixelWidth, int pixelHeight) {
    if (pixelWidth <= 0 || pixelHeight <= 0) return false;
    // Returning early keeps the surface and the frame on it.
    if (pixelWidth == width_ && pixelHeight == height_) return true;
    // The software renderer draws into a surface of one size; a new size needs both anew.
    Release();
    // Pointers and references obtained earlier from surface() and renderer() no longer hold after
    // this, and the last frame is gone.
    Make(pixelWidth, pixelHeight);
    return ok();
}

void HeadlessDisplay::Draw(const SceneObject& root) {
    if (!renderer_) return;
    scene_->DrawFrame(root, view());
    // The software renderer batches; the surface must hold the frame when Draw returns.
    SDL_RenderFlush(renderer_);
}

void HeadlessDisplay::SetOverlay(const std::string& text) {
    scene_->SetOverlay(text);
}

Display::FrameStats HeadlessDisplay::frameStats() const {
    SceneRenderer::Stats s = scene_->stats();
    return {s.drawCalls, s.walked};
}

bool HeadlessDisplay::SaveScreenshot(const std::string& pngPath) {
    if (!surface_) return false;
    if (IMG_SavePNG(surface_.get(), pngPath.c_str()) != 0) {
        Log::Error("Cannot save screenshot " + pngPath + ": " + IMG_GetError());
        return false;
    }
    return true;
}

SDL_Color HeadlessDisplay::PixelAt(int x, int y) const {
    // Points outside the surface read as transparent black, as does every point when there is no
    // surface.
    if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return {0, 0, 0, 0};
    // The pitch counts bytes and may exceed four per pixel times the width, so the row is found in
    // bytes before the cast to 32-bit pixels.
    auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface_->pixels) +
                                                  y * surface_->pitch);
    SDL_Color c{};
    SDL_GetRGBA(row[x], surface_->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

float HeadlessDisplay::TextWidth(const std::string& text, const std::string& face,
                                 float fontSize) const {
    return scene_ ? scene_->TextWidth(text, face, fontSize)
                  : Display::TextWidth(text, face, fontSize);
}

}  // namespace quorvel
