#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/Display.h"
#include "platform/sdl/DrawOp.h"
#include "platform/sdl/LruCache.h"
#include "platform/sdl/RasterCache.h"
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
//
// A frame is first turned into a list of SDL calls (walking the tree, finding or making
// textures), then the list is run. A display can compare the list with the last one it ran and
// skip a frame that would put the same pixels on screen.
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
    // DrawFrame in two steps: the frame's calls, and whether they would change any pixel of
    // the last frame run; then running them, all or (on a target that still holds the last
    // frame) only over the area that changes.
    bool PrepareFrame(const SceneObject& root, const CanvasView& view);
    void RunFrame(bool onlyWhatChanged);

    struct Stats {
        int drawCalls = 0;   // last frame
        int rasterised = 0;  // new textures made in the last frame
        int walked = 0;      // active objects the last frame visited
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

    // Lines of text drawn over everything at the top left (the developer's frame figures);
    // empty for none.
    void SetOverlay(std::string text) { overlay_ = std::move(text); }
    // How wide one line of text draws, in the units of fontSize.
    float TextWidth(const std::string& text, const std::string& face, float fontSize);

    // Every SDL call of the frames drawn from now on is appended here (null stops it).
    void Record(DrawRecording* out) { recording_ = out; }
    SDL_Renderer* sdlRenderer() const { return renderer_; }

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
        // Made when first needed (see Ready): a software frame that finds its bake ready never
        // touches the pictures it was baked from.
        mutable TexturePtr texture;
        mutable SurfacePtr surface;  // kept for the software renderer, which bakes from it
        std::function<SurfacePtr()> fetch;
        mutable bool fetched = false;
        int width = 0, height = 0;
        uint64_t serial = 0;          // tells this texture from any made before or after it
        mutable bool opaque = false;  // every pixel fully opaque (pictures only)
        uint64_t lastUsed = 0;        // frame number
    };
    struct CachedLabel {
        Cached text, emoji;
        int width = 0, height = 0;
        uint64_t lastUsed = 0;
    };
    struct Baked {
        TexturePtr texture;
        int left = 0, top = 0, width = 0, height = 0;
        uint64_t serial = 0;
        uint64_t lastUsed = 0;
    };
    // One texture drawn into the box, tinted, dropped by (dx, dy) screen pixels.
    struct Layer {
        const Cached* source = nullptr;
        SDL_Color tint{255, 255, 255, 255};
        int dx = 0, dy = 0;
    };
    // What a bake was made of, so the next frame can take it again without naming it.
    struct BakeMemo {
        struct Part {
            uint64_t serial = 0;
            SDL_Color tint{};
            int dx = 0, dy = 0;
        };
        long width = -1, height = -1, angle = 0;  // hundredths
        int flip = 0;
        int layers = 0;
        Part parts[2];
        std::weak_ptr<Baked> baked;
    };
    struct ImageMemo;
    struct LabelMemo;

    // The tree's calls: parents before children, children in order.
    void Draw(const SceneObject& root, const CanvasView& view);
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
    // Where drawing may land now, in output pixels: the canvas cut by every ClipRect above.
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
              std::initializer_list<Layer> layers, BakeMemo* memo, const Solid* solid = nullptr);
    void BlitBaked(const Placement& at, float cx, float cy, float width, float height,
                   std::initializer_list<Layer> layers, BakeMemo* memo, const Solid* solid);
    // An unturned rectangle in whole pixels, as plain fills and copies place it.
    static SDL_Rect PlainRect(const Placement& at, int dx, int dy);
    void FillRect(const SDL_Rect& rect, SDL_Color color);
    bool FirstDrawCoversOutput(const SceneObject& root);
    // Whether the output shows margins beside or above the canvas.
    bool OutputHasMargins() const;
    Placement WholeOutput() const;
    // An image that fills the window draws unclipped over the whole output.
    void DrawOverWindow(const Image& image);
    // An opaque, unturned image (a square-cornered box or a fully opaque picture drawn at its
    // own size) whose pixels cover the rectangle, which nothing then shows through. asDrawn:
    // where it is drawn (a window fill over the whole output) rather than its rectangle.
    bool Covers(const SceneObject& object, const SDL_Rect& area, bool asDrawn = false);
    // The last object in draw order that covers the canvas: nothing drawn before it can show.
    void FindLastCover(const SceneObject& object, const SDL_Rect& canvas);
    const SceneObject* cover_ = nullptr;
    bool skipping_ = false;
    SDL_Rect CanvasRect() const;

    ImageMemo& MemoOf(const Image& image);
    ImageMemo& MemoOf(const ParticleEffect& effect);
    LabelMemo& MemoOf(const Label& label);
    const Cached* SpriteTexture(ImageMemo& memo, const std::string& sprite, bool preserveAspect,
                                float width, float height, float& drawWidth, float& drawHeight);
    const Cached* RoundedRectTexture(ImageMemo& memo, int width, int height, int radius);
    Cached Upload(SurfacePtr surface, std::string key, bool measureOpaque = false);
    // A texture whose pixels are made only when a frame needs them.
    std::shared_ptr<Cached> Deferred(std::string key, int width, int height, bool measureOpaque,
                                     std::function<SurfacePtr()> fetch);
    // Makes a deferred texture's pixels now; false when there are none.
    bool Ready(const Cached& cached);
    void Fill(const Cached& cached, SurfacePtr surface, bool measureOpaque);
    std::string AssetPath(const std::string& relative) const;
    void ReportOnce(const std::string& key, const std::string& line);
    void DrawOverlay();
    // The only ways the renderer touches SDL's drawing: each appends one call to the frame.
    void OpClip(const SDL_Rect* rect);
    void OpClear(SDL_Color color);
    void OpFill(const SDL_Rect& rect, SDL_Color color, SDL_BlendMode blend);
    void OpCopy(SDL_Texture* texture, uint64_t serial, const SDL_Rect* source, const SDL_Rect& dst,
                const SDL_Color* mods);
    void OpCopyEx(SDL_Texture* texture, uint64_t serial, const SDL_FRect& dst, double angle,
                  SDL_RendererFlip flip, SDL_Color mods);
    void OpGeometry(SDL_Texture* texture, uint64_t serial, const std::vector<SDL_Vertex>& vertices,
                    const std::vector<int>& indices);
    SDL_Rect Whole() const;
    bool OpBounds(const DrawOp& op, SDL_Rect& out) const;
    SDL_Rect Damage(const DrawRecording& before, const DrawRecording& after) const;
    SDL_Rect damage_{};    // what the prepared frame changes
    DrawRecording frame_;  // the calls of the frame being prepared
    DrawRecording shown_;  // the calls last run
    bool ranAny_ = false;
    DrawRecording* recording_ = nullptr;

    SDL_Renderer* renderer_;
    bool bake_ = false;  // a software renderer: see SetBaking
    CanvasView view_;
    int maxTextureSize_ = 8192;
    // What the text of a face is drawn from, so cached text goes stale with its fonts.
    const std::string& FontIdentity(const std::string& face);
    std::unordered_map<std::string, std::string> fontIdentities_;
    RasterCache disk_;
    // What the first frames make is kept on disk for the next start; later frames (a coin
    // flight, a pop at every size) would only fill it with what is seldom drawn again.
    static constexpr uint64_t kKeepFrames = 120;
    bool KeepNew() const { return frameNumber_ <= kKeepFrames + 1; }
    VectorRasterizer vectors_;
    TextRasterizer text_;
    LruCache<std::shared_ptr<Cached>> textures_{1024, 160u << 20};
    LruCache<std::shared_ptr<CachedLabel>> labels_{2048, 96u << 20};
    LruCache<std::shared_ptr<Baked>> baked_{2048, 96u << 20};
    // Software particles baked per look (size, turn, colour and texture, all numbers).
    struct ParticleLook {
        uint64_t texture = 0;
        int32_t width = 0, height = 0, angle = 0;
        uint32_t colour = 0;
        bool operator==(const ParticleLook&) const = default;
    };
    struct ParticleLookHash {
        size_t operator()(const ParticleLook& k) const;
    };
    std::unordered_map<ParticleLook, std::shared_ptr<Baked>, ParticleLookHash> particleBakes_;
    size_t particleBakesCost_ = 0;
    void PruneParticleBakes();
    std::unordered_set<std::string> reported_;
    uint64_t nextSerial_ = 1;
    uint64_t frameNumber_ = 1;
    int drawCalls_ = 0;
    int rasterised_ = 0;
    int walked_ = 0;
    std::string overlay_;
    std::string overlayShown_;
    std::shared_ptr<CachedLabel> overlayText_;
};

}  // namespace quorvel
