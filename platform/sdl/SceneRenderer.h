#pragma once

#include <SDL2/SDL.h>

#include <initializer_list>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/Display.h"
#include "platform/sdl/LruCache.h"
#include "platform/sdl/SdlHandles.h"
#include "platform/sdl/TextRasterizer.h"
#include "platform/sdl/VectorRasterizer.h"

namespace quorvel {

class SceneObject;
class Image;
class Label;
class ParticleEffect;

// Draws a scene tree with an SDL renderer at native output pixels. Everything drawn comes from
// cached textures made at the exact pixel size they appear, so text and vector art are crisp
// at any window size and a steady frame costs one texture copy per image or label.
class SceneRenderer {
  public:
    // Behind and around the canvas (the letterbox of a window that is not portrait).
    static constexpr SDL_Color kBackdrop{176, 188, 204, 255};

    explicit SceneRenderer(SDL_Renderer* renderer);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Clears to the backdrop and draws the tree, clipped to the canvas.
    void DrawFrame(const SceneObject& root, const CanvasView& view);
    // Draws the tree only: parents before children, children in order.
    void Draw(const SceneObject& root, const CanvasView& view);

    struct Stats {
        int drawCalls = 0;   // last frame
        int rasterised = 0;  // new textures made in the last frame
        size_t cachedTextures = 0;
        size_t cachedBytes = 0;
    };
    Stats stats() const;
    void ClearCaches();

    // Software renderers get tints, turns and shadows baked into cached surfaces: their
    // colour-modulated and rotated blits are several times slower than plain copies. Turning
    // baking off draws as on a GPU, with colour modulation and SDL's own rotation.
    void SetBaking(bool bake);
    bool baking() const { return bake_; }

  private:
    // The object's rectangle on screen: centre, size and turn in output pixels.
    struct Placement {
        float cx = 0, cy = 0;
        float width = 0, height = 0;
        double angle = 0;  // degrees clockwise on screen, as SDL turns
        SDL_RendererFlip flip = SDL_FLIP_NONE;
        bool turned() const { return angle > 0.001 || angle < -0.001; }
    };
    struct Cached {
        std::string key;
        TexturePtr texture;
        SurfacePtr surface;  // kept for the software renderer, which bakes from it
        int width = 0, height = 0;
    };
    struct CachedLabel {
        Cached text, emoji;
        int width = 0, height = 0;
    };
    struct Baked {
        TexturePtr texture;
        int left = 0, top = 0, width = 0, height = 0;
    };
    // One texture drawn into the box, tinted, dropped by (dx, dy) screen pixels.
    struct Layer {
        const Cached* source = nullptr;
        SDL_Color tint{255, 255, 255, 255};
        int dx = 0, dy = 0;
    };

    void DrawObject(const SceneObject& object);
    Placement Place(const SceneObject& object) const;
    void DrawImage(const Image& image, const Placement& at, float scaleForRadius);
    void DrawLabel(const Label& label, const Placement& at, float rectWidth, float scaleX,
                   float scaleY);
    // Every particle of the effect (SceneRendererParticles.cpp): one batch of textured quads on
    // a GPU; in software, cached baked copies, as the colour-modulated blits are slow there.
    void DrawParticles(const ParticleEffect& effect, const SceneObject& object);
    // The upright pixel rectangle around a placement, turned or not.
    static SDL_Rect Bounds(const Placement& at);
    // Where drawing may land now, in output pixels: the output cut by every ClipRect above.
    SDL_Rect clip_{};
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    // Draws layers, bottom first, into a box of the placement offset (ox, oy) from its centre
    // in the rectangle's own unturned pixel frame.
    // A part of the box (pixels from its unturned top-left) known to come out opaque in one
    // colour, which a software renderer fills instead of blending.
    struct Solid {
        SDL_Rect rect;
        SDL_Color color;
    };
    void Blit(const Placement& at, float ox, float oy, float width, float height,
              std::initializer_list<Layer> layers, const Solid* solid = nullptr);
    void BlitBaked(const Placement& at, float cx, float cy, float width, float height,
                   std::initializer_list<Layer> layers, const Solid* solid);
    // An unturned rectangle in whole pixels, as plain fills and copies place it.
    static SDL_Rect PlainRect(const Placement& at, int dx, int dy);
    void FillRect(const SDL_Rect& rect, SDL_Color color);
    bool FirstDrawCoversOutput(const SceneObject& root);
    // The canvas in output pixels, and whether the output shows margins beside or above it.
    SDL_Rect CanvasRect() const;
    bool OutputHasMargins() const;
    Placement WholeOutput() const;
    // An image that fills the window draws unclipped over the whole output.
    void DrawOverWindow(const Image& image);
    bool clipped_ = false;  // drawing inside DrawFrame's canvas clip
    // An opaque, unturned, square-cornered plain image that covers the whole canvas.
    bool CoversCanvas(const SceneObject& object);
    // The last such cover in draw order: nothing drawn before it can show.
    void FindLastCover(const SceneObject& object);
    const SceneObject* cover_ = nullptr;
    bool skipping_ = false;

    Cached* SpriteTexture(const std::string& sprite, float width, float height, bool preserveAspect,
                          float& drawWidth, float& drawHeight);
    Cached* RoundedRectTexture(int width, int height, int radius);
    Cached Upload(SurfacePtr surface, std::string key);
    std::string AssetPath(const std::string& relative) const;
    void ReportOnce(const std::string& key, const std::string& line);

    SDL_Renderer* renderer_;
    bool bake_ = false;  // a software renderer: see SetBaking
    CanvasView view_;
    int maxTextureSize_ = 8192;
    VectorRasterizer vectors_;
    TextRasterizer text_;
    LruCache<Cached> textures_{1024, 160u << 20};
    LruCache<CachedLabel> labels_{2048, 96u << 20};
    LruCache<Baked> baked_{2048, 96u << 20};
    LruCache<Baked> particleBakes_{8192, 32u << 20};
    std::string particleKey_;
    std::unordered_set<std::string> reported_;
    int drawCalls_ = 0;
    int rasterised_ = 0;
};

}  // namespace quorvel
