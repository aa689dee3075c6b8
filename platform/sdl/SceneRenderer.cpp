/*
 * Turns a scene tree into a list of SDL calls, then runs that list, whole or only where it differs
 * from the last one run. PrepareFrame walks the tree and fills frame_ through the Op methods
 * without touching the target; RunFrame, which must follow it, replays frame_ and keeps it in
 * shown_ for the next comparison. An object becomes a Placement and then goes through Blit, which
 * records one copy per layer or, when baking, a texture with the layers already composed.
 * Textures, label rasters and bakes sit in caches, and memos left on images and labels lead back
 * to them without building a key.
 */
#include "platform/sdl/SceneRenderer.h"

#include <SDL2/SDL_image.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/ClipRect.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/Log.h"
#include "platform/ParticleEffect.h"
#include "platform/Platform.h"
#include "platform/SceneObject.h"
#include "platform/sdl/SurfaceBaker.h"

namespace quorvel {

namespace {

// Opaque middles at least this big (in pixels) are filled rather than blended.
constexpr int kSolidFillArea = 160 * 160;

uint8_t Channel(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

SDL_Color ToSdl(const Color& c) {
    return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)};
}

TextHAlign Horizontal(TextAlign a) {
    switch (a) {
        case TextAlign::TopLeft:
        case TextAlign::MiddleLeft:
        case TextAlign::BottomLeft:
            return TextHAlign::Left;
        case TextAlign::TopRight:
        case TextAlign::MiddleRight:
        case TextAlign::BottomRight:
            return TextHAlign::Right;
        default:
            return TextHAlign::Center;
    }
}

// -1 top, 0 middle, +1 bottom (screen y grows downwards).
int Vertical(TextAlign a) {
    switch (a) {
        case TextAlign::TopLeft:
        case TextAlign::TopCenter:
        case TextAlign::TopRight:
            return -1;
        case TextAlign::BottomLeft:
        case TextAlign::BottomCenter:
        case TextAlign::BottomRight:
            return 1;
        default:
            return 0;
    }
}

// The parts of `a` outside `b`: up to four rectangles, returned in `out`.
int Subtract(const SDL_Rect& a, const SDL_Rect& b, SDL_Rect out[4]) {
    SDL_Rect overlap;
    // With no overlap the whole of `a` comes back as one piece, even when it has no area; FillRect
    // drops such a piece later.
    if (!SDL_IntersectRect(&a, &b, &overlap)) {
        out[0] = a;
        return 1;
    }
    // The pieces above and below take the full width, those at the sides only the overlap's
    // height, so no two pieces share a pixel and a translucent fill blends once. For a =
    // {0,0,10,10} and b = {2,3,4,4} they are {0,0,10,3}, {0,7,10,3}, {0,3,2,4} and {6,3,4,4}: 84
    // pixels, which is 100 less the 16 covered.
    int n = 0;
    auto add = [&](int x, int y, int w, int h) {
        // Pieces without area are left out, so a `b` that covers `a` gives 0.
        if (w > 0 && h > 0) out[n++] = {x, y, w, h};
    };
    add(a.x, a.y, a.w, overlap.y - a.y);                                        // above
    add(a.x, overlap.y + overlap.h, a.w, a.y + a.h - (overlap.y + overlap.h));  // below
    add(a.x, overlap.y, overlap.x - a.x, overlap.h);                            // left
    add(overlap.x + overlap.w, overlap.y, a.x + a.w - (overlap.x + overlap.w), overlap.h);
    return n;
}

// Offset of a box of `inner` size from the centre of a span of `outer`, for side -1, 0 or +1.
float Align(int side, float outer, float inner) {
    // For side -1, outer 100 and inner 40 this gives -30: the box's centre lies 30 before the
    // span's, so its near edge is flush at -50. An inner of 140 gives +20, which keeps the same
    // edge flush and lets the box hang over at the other end.
    return side * (outer - inner) * 0.5f;
}

// Every pixel fully opaque (ARGB8888).
bool AllOpaque(const SDL_Surface* s) {
    // Another format counts as not opaque, because the test below takes the top eight bits of each
    // pixel as its alpha.
    if (!s || s->format->format != SDL_PIXELFORMAT_ARGB8888) return false;
    for (int y = 0; y < s->h; ++y) {
        auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                                      y * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if ((row[x] >> 24) != 255) return false;
    }
    return true;
}

long Hundredths(double v) {
    return std::lround(v * 100);
}

// Children of an enabled ClipRect draw only inside its rectangle.
bool Clips(const SceneObject& o) {
    const ClipRect* clip = o.clipRect();
    return clip && clip->enabled;
}

}  // namespace

// What the renderer drew an image with last time: the inputs that chose its texture and bake.
struct SceneRenderer::ImageMemo : DrawMemo {
    // A sprite: the asset, the box it was fitted into and what came out.
    std::string sprite;
    // The -1 matches no size that is asked for, so a fresh memo misses. RoundedRectTexture also
    // writes it back here when it takes over the shared texture field.
    float boxWidth = -1, boxHeight = -1;
    bool preserveAspect = false;
    float drawWidth = 0, drawHeight = 0;
    // A rounded box: its size and radius in pixels.
    int rectWidth = -1, rectHeight = -1, radius = -1;
    // Weak, so a memo does not keep an evicted texture alive; once lock() comes back empty, the
    // lookup starts again from the key.
    std::weak_ptr<Cached> texture;
    BakeMemo bake;
};

// What the renderer drew a label with last time.
struct SceneRenderer::LabelMemo : DrawMemo {
    // These are the inputs that decide the raster. The label's colour is not among them, as it is
    // applied as a tint when the raster is drawn.
    std::string text, face;
    int pixelSize = -1, wrapWidth = -1;
    TextHAlign align = TextHAlign::Center;
    std::weak_ptr<CachedLabel> raster;
    BakeMemo bake;
};

SceneRenderer::SceneRenderer(SDL_Renderer* renderer)
    : renderer_(renderer), disk_(Platform::Get().cacheDir), vectors_(&disk_) {
    // What this frame or the last one drew with stays, however many new entries come in
    // (a coin flight makes a bake per coin per frame).
    textures_.recentlyUsed = [this](const auto& e) { return e->lastUsed + 1 >= frameNumber_; };
    labels_.recentlyUsed = [this](const auto& e) { return e->lastUsed + 1 >= frameNumber_; };
    baked_.recentlyUsed = [this](const auto& e) { return e->lastUsed + 1 >= frameNumber_; };
    SDL_RendererInfo info{};
    if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0) {
        // A reported limit of 0 leaves maxTextureSize_ at its default; otherwise the smaller of
        // the two sides bounds both width and height.
        int limit = std::min(info.max_texture_width, info.max_texture_height);
        if (limit > 0) maxTextureSize_ = std::min(maxTextureSize_, limit);
        // Baking starts switched on only under SDL's software renderer, where each blended layer
        // costs processor time on every pixel. SetBaking can change it later.
        bake_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    }
}

SceneRenderer::~SceneRenderer() = default;

void SceneRenderer::SetBaking(bool bake) {
    if (bake == bake_) return;
    // Cached textures keep their pixels only while baking.
    ClearCaches();
    // Entries must not cross from one mode to the other: their cost counts double while baking,
    // and an unbaked draw leaves its tint on the texture, which the baked path's copies do not
    // reset.
    bake_ = bake;
}

// The ops in frame_ hold bare texture pointers, so this must not run between PrepareFrame and
// RunFrame. The old pointers in shown_ do no harm, since that list is only compared, by serial.
// reported_ is kept, so a picture that failed to load is not tried again.
void SceneRenderer::ClearCaches() {
    baked_.Clear();
    particleBakes_.clear();
    particleBakesCost_ = 0;
    textures_.Clear();
    labels_.Clear();
    overlayText_.reset();
    overlayShown_.clear();
}

SceneRenderer::Stats SceneRenderer::stats() const {
    // The first three count the work of the last walk, the other two what the caches hold now. The
    // overlay's text is not part of the cache totals.
    return {drawCalls_, rasterised_, walked_,
            textures_.size() + labels_.size() + baked_.size() + particleBakes_.size(),
            textures_.cost() + labels_.cost() + baked_.cost() + particleBakesCost_};
}

void SceneRenderer::DrawFrame(const SceneObject& root, const CanvasView& view) {
    PrepareFrame(root, view);
    RunFrame(false);
}

// Returns false when the target already shows this frame. The caller may then leave out RunFrame:
// shown_ still describes the target, and the next call clears the unused list.
bool SceneRenderer::PrepareFrame(const SceneObject& root, const CanvasView& view) {
    frame_.clear();
    // Raised before the walk, because each texture, label and bake used below is stamped with this
    // number and the caches judge by that stamp which entries get a second chance.
    ++frameNumber_;
    vectors_.SetKeepNew(KeepNew());
    view_ = view;
    // The list starts by lifting the clip, so that its result does not depend on the clip some
    // earlier drawing left on the renderer.
    OpClip(nullptr);
    SDL_Rect canvas = CanvasRect();
    // A full-screen opaque background is drawn over every pixel anyway; clearing under it
    // would cost a software frame a whole extra pass.
    if (!FirstDrawCoversOutput(root)) OpClear(kBackdrop);
    // Whatever the game has moved off the canvas must not show in the letterbox.
    if (canvas.w > 0 && canvas.h > 0) {
        OpClip(&canvas);
        Draw(root, view);
    }
    // The overlay sits in the output's top-left corner, which may be letterbox, so the canvas clip
    // has to go first.
    OpClip(nullptr);
    DrawOverlay();
    // Appended, not replaced: the frames prepared while recording_ is set follow one another in
    // that list.
    if (recording_) recording_->insert(recording_->end(), frame_.begin(), frame_.end());
    // Before the first run nothing is known of the target's content, so there is nothing to
    // compare with and the whole of it needs drawing.
    if (!ranAny_) {
        damage_ = Whole();
        return true;
    }
    damage_ = Damage(shown_, frame_);
    return damage_.w > 0 && damage_.h > 0;
}

SDL_Rect SceneRenderer::Whole() const {
    // At least 1 by 1 even for a view without size, because an empty damage would read as nothing
    // to draw.
    return {0, 0, std::max(view_.pixelWidth, 1), std::max(view_.pixelHeight, 1)};
}

// Where on the target an op may change pixels; a Clip or a Clear reaches everywhere.
bool SceneRenderer::OpBounds(const DrawOp& op, SDL_Rect& out) const {
    switch (op.kind) {
        case DrawOp::Kind::Fill:
        case DrawOp::Kind::Copy:
            out = op.rect;
            return true;
        case DrawOp::Kind::Geometry: {
            // Without vertices there are no bounds. Damage then falls back to the whole target,
            // and RunFrame does not skip the op.
            if (op.vertices.empty()) return false;
            float minX = op.vertices[0].position.x, maxX = minX;
            float minY = op.vertices[0].position.y, maxY = minY;
            for (const SDL_Vertex& v : op.vertices) {
                minX = std::min(minX, v.position.x);
                maxX = std::max(maxX, v.position.x);
                minY = std::min(minY, v.position.y);
                maxY = std::max(maxY, v.position.y);
            }
            // Leaves at least one pixel of margin on each side for edge coverage. For x from 10.4
            // to 20.6 the left is 10 - 1 = 9 and the width 11 + 3 = 14, so the box ends at 23.
            out = {static_cast<int>(std::floor(minX)) - 1, static_cast<int>(std::floor(minY)) - 1,
                   static_cast<int>(std::ceil(maxX - minX)) + 3,
                   static_cast<int>(std::ceil(maxY - minY)) + 3};
            return true;
        }
        case DrawOp::Kind::CopyEx: {
            // Half the diagonal is the furthest a corner gets from the centre at any angle, so the
            // box holds without looking at the turn. A 30 by 40 picture gives 25 + 2 = 27, and a
            // box 55 pixels wide.
            float r = std::hypot(op.frect.w, op.frect.h) * 0.5f + 2;
            float cx = op.frect.x + op.frect.w * 0.5f, cy = op.frect.y + op.frect.h * 0.5f;
            out = {static_cast<int>(std::floor(cx - r)), static_cast<int>(std::floor(cy - r)),
                   static_cast<int>(std::ceil(2 * r)) + 1, static_cast<int>(std::ceil(2 * r)) + 1};
            return true;
        }
        default:
            return false;
    }
}

// The calls before the first difference and after the last are the same in both frames, so a
// pixel that no differing call touches comes out the same: only the differing calls' areas
// need drawing again.
SDL_Rect SceneRenderer::Damage(const DrawRecording& before, const DrawRecording& after) const {
    size_t head = 0;
    while (head < before.size() && head < after.size() && before[head] == after[head]) ++head;
    if (head == before.size() && head == after.size()) return {0, 0, 0, 0};
    // The tail stops where the head ended, so no call counts for both. With A B A before and A
    // after, the head is 1 and the tail 0, and the old B and second A both go into the damage.
    size_t tail = 0;
    while (tail < before.size() - head && tail < after.size() - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    SDL_Rect damage{0, 0, 0, 0};
    // Both lists count: a picture that moved must be wiped where it was as well as drawn where it
    // is now.
    for (const DrawRecording* list : {&before, &after}) {
        for (size_t i = head; i + tail < list->size(); ++i) {
            SDL_Rect r;
            // A Clip that differs changes what the calls after it may touch, so no smaller area
            // can be derived.
            if (!OpBounds((*list)[i], r)) return Whole();
            if (r.w <= 0 || r.h <= 0) continue;
            if (damage.w <= 0 || damage.h <= 0)
                damage = r;
            else
                SDL_UnionRect(&damage, &r, &damage);
        }
    }
    SDL_Rect whole = Whole();
    // Differences that lie wholly outside the target count as no change at all.
    if (!SDL_IntersectRect(&damage, &whole, &damage)) return {0, 0, 0, 0};
    return damage;
}

void SceneRenderer::RunFrame(bool onlyWhatChanged) {
    // Drawing only the damaged area is exact while every call lands texel for pixel or goes
    // through a clip that does not change sampling; the target must hold the last frame run.
    const bool partial = onlyWhatChanged && ranAny_;
    // An empty damage draws nothing below, yet the list is still swapped into shown_, so the next
    // comparison is made with the right frame.
    const SDL_Rect damage = partial ? damage_ : Whole();
    if (renderer_ && damage.w > 0 && damage.h > 0) {
        if (partial) SDL_RenderSetClipRect(renderer_, &damage);
        for (const DrawOp& op : frame_) {
            SDL_Rect bounds;
            // Clips and clears have no bounds and therefore always run. The clip has to be
            // followed even past skipped calls, or a later call would draw under the wrong one.
            if (partial && OpBounds(op, bounds) && !SDL_HasIntersection(&bounds, &damage)) continue;
            switch (op.kind) {
                case DrawOp::Kind::Clip:
                    if (!partial) {
                        SDL_RenderSetClipRect(renderer_, op.hasClip ? &op.rect : nullptr);
                    } else {
                        // The recorded clip is cut down to the damage. If the two do not meet, an
                        // empty rectangle is set, because passing null would turn clipping off and
                        // let the calls that follow draw outside the damage.
                        SDL_Rect clip = damage;
                        if (op.hasClip && !SDL_IntersectRect(&op.rect, &damage, &clip))
                            clip = {damage.x, damage.y, 0, 0};
                        SDL_RenderSetClipRect(renderer_, &clip);
                    }
                    break;
                case DrawOp::Kind::Clear:
                    // Matters to the partial case, where the clear is a filled rectangle and would
                    // otherwise be blended with the mode left by an earlier fill.
                    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
                    SDL_SetRenderDrawColor(renderer_, op.color.r, op.color.g, op.color.b,
                                           op.color.a);
                    // A clear ignores the clip; a partial frame clears only its area.
                    if (partial)
                        SDL_RenderFillRect(renderer_, &damage);
                    else
                        SDL_RenderClear(renderer_);
                    break;
                case DrawOp::Kind::Fill:
                    SDL_SetRenderDrawBlendMode(renderer_, op.blend);
                    SDL_SetRenderDrawColor(renderer_, op.color.r, op.color.g, op.color.b,
                                           op.color.a);
                    SDL_RenderFillRect(renderer_, &op.rect);
                    break;
                case DrawOp::Kind::Copy:
                    // Without setMods the texture keeps the mods it has, so such a copy relies on
                    // nothing having tinted that texture before.
                    if (op.setMods) {
                        SDL_SetTextureColorMod(op.texture, op.color.r, op.color.g, op.color.b);
                        SDL_SetTextureAlphaMod(op.texture, op.color.a);
                    }
                    SDL_RenderCopy(renderer_, op.texture, op.hasSource ? &op.source : nullptr,
                                   &op.rect);
                    break;
                case DrawOp::Kind::CopyEx:
                    SDL_SetTextureColorMod(op.texture, op.color.r, op.color.g, op.color.b);
                    SDL_SetTextureAlphaMod(op.texture, op.color.a);
                    SDL_RenderCopyExF(renderer_, op.texture, nullptr, &op.frect, op.angle, nullptr,
                                      op.flip);
                    break;
                case DrawOp::Kind::Geometry:
                    // The colours come with the vertices, so a tint left on the texture by an
                    // earlier copy must not multiply them.
                    SDL_SetTextureColorMod(op.texture, 255, 255, 255);
                    SDL_SetTextureAlphaMod(op.texture, 255);
                    SDL_RenderGeometry(renderer_, op.texture, op.vertices.data(),
                                       static_cast<int>(op.vertices.size()), op.indices.data(),
                                       static_cast<int>(op.indices.size()));
                    break;
            }
        }
    }
    // A partial run leaves the damage as the clip, since even a recorded unclip is narrowed to it.
    // A whole run needs no such step: its list ends with the clip lifted.
    if (renderer_ && partial) SDL_RenderSetClipRect(renderer_, nullptr);
    // The list just run is what the target now shows.
    std::swap(shown_, frame_);
    frame_.clear();
    // From here on PrepareFrame may compare with shown_ and report a smaller area.
    ranAny_ = true;
}

// True only when the image is sure to overwrite all of `area`. Callers leave out the clear or
// whatever lies beneath on this answer, so a doubtful case must give false: that costs some
// drawing, while a wrong true would leave old pixels showing.
bool SceneRenderer::Covers(const SceneObject& o, const SDL_Rect& area, bool asDrawn) {
    const Image* image = o.image();
    if (!image || !image->enabled) return false;
    SDL_Color tint = ToSdl(image->color);
    if (tint.a != 255) return false;
    // An image that fills the window is drawn over the whole output, not in its rectangle.
    Placement at = asDrawn && image->fillsWindow ? WholeOutput() : Place(o);
    if (at.turned()) return false;
    SDL_Rect r;
    if (image->sprite.empty()) {
        // Rounded corners let what is behind them show.
        if (image->cornerRadius > 0) return false;
        r = PlainRect(at, 0, 0);
    } else {
        // A picture covers only when drawn texel for pixel from a texture with no transparent
        // pixel, and with no shadow to bake under it.
        if (at.flip != SDL_FLIP_NONE || (image->shadowEnabled && image->shadowColor.a > 0))
            return false;
        // The fitted picture lies inside the object's rectangle: most objects fail here,
        // before any texture is asked for.
        SDL_Rect box = PlainRect(at, 0, 0);
        if (box.x > area.x || box.y > area.y || box.x + box.w < area.x + area.w ||
            box.y + box.h < area.y + area.h)
            return false;
        float w = 0, h = 0;
        const Cached* sprite = SpriteTexture(MemoOf(*image), image->sprite, image->preserveAspect,
                                             at.width, at.height, w, h);
        // Ready has to come before the look at `opaque`: until the pixels are made, that flag
        // holds the request to measure them and would read as true. The size test rules out a
        // picture that is scaled when drawn, such as a PNG in a box of another size or an SVG cut
        // to the texture limit.
        if (!sprite || !Ready(*sprite) || !sprite->opaque || sprite->width != std::lround(w) ||
            sprite->height != std::lround(h))
            return false;
        // Rounded the same way as a plain copy in Blit, so the rectangle tested is the one that
        // gets drawn.
        r = {static_cast<int>(std::lround(at.cx - w * 0.5f)),
             static_cast<int>(std::lround(at.cy - h * 0.5f)), sprite->width, sprite->height};
    }
    return r.x <= area.x && r.y <= area.y && r.x + r.w >= area.x + area.w &&
           r.y + r.h >= area.y + area.h;
}

SDL_Rect SceneRenderer::CanvasRect() const {
    // The result may reach past the output; Draw cuts clip_ down to it.
    return {static_cast<int>(std::lround(view_.offsetX)),
            static_cast<int>(std::lround(view_.offsetY)),
            static_cast<int>(std::lround(CanvasView::kCanvasWidth * view_.scale)),
            static_cast<int>(std::lround(view_.canvasHeight * view_.scale))};
}

bool SceneRenderer::OutputHasMargins() const {
    // True as soon as one of the four sides leaves a strip of output beside the canvas.
    const SDL_Rect canvas = CanvasRect();
    return canvas.x > 0 || canvas.y > 0 || canvas.x + canvas.w < view_.pixelWidth ||
           canvas.y + canvas.h < view_.pixelHeight;
}

SceneRenderer::Placement SceneRenderer::WholeOutput() const {
    // Angle and flip stay at Placement's defaults: an image that fills the window ignores where
    // its object lies and how it is turned.
    Placement at;
    at.cx = view_.pixelWidth * 0.5f;
    at.cy = view_.pixelHeight * 0.5f;
    at.width = static_cast<float>(view_.pixelWidth);
    at.height = static_cast<float>(view_.pixelHeight);
    return at;
}

// Looks for the first thing the walk would draw and asks whether it hides the whole output, in
// which case the clear can be left out. It gives up with false whenever the answer is not plain,
// at the price of a clear that may not have been needed.
bool SceneRenderer::FirstDrawCoversOutput(const SceneObject& root) {
    if (root.destroyed() || !root.activeInHierarchy()) return false;
    const SDL_Rect output{0, 0, view_.pixelWidth, view_.pixelHeight};
    const SceneObject* o = &root;
    // Follow first children down to the first object that draws anything.
    while (true) {
        const Image* image = o->image();
        const Label* label = o->label();
        // Letters leave gaps, so an object with text ends the search even when it has an image as
        // well.
        if (label && label->enabled && !label->text.empty()) return false;
        // The first image that is not fully transparent decides. One with zero alpha draws
        // nothing, so the search goes on beneath it.
        if (image && image->enabled && image->color.a > 0) return Covers(*o, output, true);
        // What lies under a clip covers at most the clip.
        if (Clips(*o)) return false;
        // Children draw in order, so the first live one comes before its siblings. Only that
        // branch is followed, and a branch that ends without drawing anything gives false.
        const SceneObject* next = nullptr;
        for (const auto& child : o->children())
            if (!child->destroyed() && child->activeSelf()) {
                next = child.get();
                break;
            }
        if (!next) return false;
        o = next;
    }
}

// Walks in the order of drawing and overwrites cover_ at each hit, so the last one stays: whatever
// is drawn before it on the canvas ends up hidden.
void SceneRenderer::FindLastCover(const SceneObject& o, const SDL_Rect& canvas) {
    if (o.destroyed() || !o.activeSelf()) return;
    if (Covers(o, canvas)) cover_ = &o;
    // The children show only within the clip's rectangle, so none of them is taken as covering the
    // canvas.
    if (Clips(o)) return;
    for (const auto& child : o.children()) FindLastCover(*child, canvas);
}

void SceneRenderer::Draw(const SceneObject& root, const CanvasView& view) {
    view_ = view;
    drawCalls_ = 0;
    rasterised_ = 0;
    walked_ = 0;
    if (root.destroyed() || !root.activeInHierarchy()) return;
    // A full-screen screen or dialog hides the whole level beneath it: in software every
    // covered pixel drawn is wasted time.
    cover_ = nullptr;
    // This needs a walk of its own before drawing, because whether an object is hidden depends on
    // objects that come after it.
    FindLastCover(root, CanvasRect());
    skipping_ = cover_ != nullptr;
    // The frame draws clipped to the canvas (DrawFrame); clips below cut within it.
    clip_ = CanvasRect();
    // clip_ follows the recorded clip on the processor's side, so that Blit and FillRect can leave
    // out what would not show. It must change together with each OpClip made during the walk.
    SDL_Rect output{0, 0, view.pixelWidth, view.pixelHeight};
    SDL_IntersectRect(&clip_, &output, &clip_);
    const SDL_Rect outer = clip_;
    DrawObject(root);
    skipping_ = false;
    clip_ = outer;
}

// Draws the object's image, label and particles in that order and then its children, so later ones
// lie on top. While skipping_ is set the walk still descends, as the cover may be further down,
// but it draws nothing except images that fill the window.
void SceneRenderer::DrawObject(const SceneObject& object) {
    if (object.destroyed() || !object.activeSelf()) return;
    ++walked_;
    const Image* image = object.image();
    const Label* label = object.label();
    const ParticleEffect* particles = object.particles();
    const bool clips = Clips(object);
    // Cleared before anything of this object is drawn, because the cover itself and all that
    // follows it must show.
    if (skipping_ && &object == cover_) skipping_ = false;
    if (image && image->enabled && image->fillsWindow) {
        // Under a full-canvas screen only the margins beside it still show this.
        if (!skipping_ || OutputHasMargins()) DrawOverWindow(*image);
        // Dealt with above, so it must not be drawn a second time in the object's own rectangle.
        image = nullptr;
    }
    bool drawImage = !skipping_ && image && image->enabled;
    bool drawLabel = !skipping_ && label && label->enabled && !label->text.empty();
    if (drawImage || drawLabel) {
        Placement at = Place(object);
        Vec3 s = object.transform.lossyScale();
        // A corner has one radius for both directions, so it follows the smaller scale: on an
        // object scaled 2 by 1 the corners keep their size instead of doubling.
        if (drawImage) DrawImage(*image, at, std::min(std::fabs(s.x), std::fabs(s.y)));
        if (drawLabel) DrawLabel(*label, at, object.transform.size.x, s.x, s.y);
    }
    if (!skipping_ && particles && particles->enabled) DrawParticles(*particles, object);
    if (!clips) {
        for (const auto& child : object.children()) DrawObject(*child);
        return;
    }
    // The object's own image, label and particles are recorded by now, so the clip cuts its
    // children alone. Nested clips narrow each other, since the new one is intersected with the
    // outer one.
    const SDL_Rect outer = clip_;
    const SDL_Rect bounds = Bounds(Place(object));
    // Nothing of the children can show: not even a draw call for them.
    if (!SDL_IntersectRect(&outer, &bounds, &clip_)) {
        // The failed intersection has already written to clip_, so the outer rectangle must be put
        // back before the next sibling is drawn.
        clip_ = outer;
        return;
    }
    OpClip(&clip_);
    for (const auto& child : object.children()) DrawObject(*child);
    // Siblings drawn after this object need the outer clip again, both in clip_ and in the
    // recorded list.
    clip_ = outer;
    OpClip(&clip_);
}

// An SDL clip rectangle cannot be turned, so a turned object clips by the upright box around it.
// At 90 degrees, 100 by 50 gives half sizes of 25 and 50.
SDL_Rect SceneRenderer::Bounds(const Placement& at) {
    if (!at.turned()) return PlainRect(at, 0, 0);
    double rad = at.angle * std::numbers::pi / 180.0;
    float c = static_cast<float>(std::fabs(std::cos(rad)));
    float s = static_cast<float>(std::fabs(std::sin(rad)));
    float hw = (at.width * c + at.height * s) * 0.5f, hh = (at.width * s + at.height * c) * 0.5f;
    // Near edges round down and far edges round up, so the box never cuts into the shape.
    int left = static_cast<int>(std::floor(at.cx - hw)),
        top = static_cast<int>(std::floor(at.cy - hh));
    return {left, top, static_cast<int>(std::ceil(at.cx + hw)) - left,
            static_cast<int>(std::ceil(at.cy + hh)) - top};
}

void SceneRenderer::DrawOverWindow(const Image& image) {
    // Both clips have to be widened: the recorded one would cut the image at the canvas, and clip_
    // would make Blit or FillRect drop parts that lie in the margins.
    const SDL_Rect inside = clip_;
    OpClip(nullptr);
    clip_ = {0, 0, view_.pixelWidth, view_.pixelHeight};
    DrawImage(image, WholeOutput(), 1);
    clip_ = inside;
    OpClip(&clip_);
}

SceneRenderer::Placement SceneRenderer::Place(const SceneObject& object) const {
    const Transform& t = object.transform;
    Vec2 pixel = view_.CanvasToPixel(t.Centre());
    Vec3 s = t.lossyScale();
    Placement at;
    at.cx = pixel.x;
    at.cy = pixel.y;
    // Sizes lose their sign here; a negative scale comes back below as a flip.
    at.width = std::fabs(t.size.x * s.x) * view_.scale;
    at.height = std::fabs(t.size.y * s.y) * view_.scale;
    // Hundredths of a degree: finer is invisible, and baked turns are cached by angle.
    double angle = std::remainder(-static_cast<double>(t.eulerAngles().z), 360.0);
    // The angle is negated because SDL turns clockwise on a screen whose y grows downwards, and
    // remainder brings it into -180 to 180: a z of 350 becomes -350 and then 10.
    at.angle = std::round(angle * 100) / 100;
    int flip = SDL_FLIP_NONE;
    if (s.x < 0) flip |= SDL_FLIP_HORIZONTAL;
    if (s.y < 0) flip |= SDL_FLIP_VERTICAL;
    at.flip = static_cast<SDL_RendererFlip>(flip);
    return at;
}

// Draws layers of one size, the first at the bottom, centred at ox, oy from the placement's
// centre. That offset is in the object's own axes, before flip and turn, while each layer's dx and
// dy are screen pixels added after them.
void SceneRenderer::Blit(const Placement& at, float ox, float oy, float width, float height,
                         std::initializer_list<Layer> layers, BakeMemo* memo, const Solid* solid) {
    if (width <= 0 || height <= 0) return;
    // A mirrored object has its offset on the other side, so the sign changes before the turn is
    // applied.
    if (at.flip & SDL_FLIP_HORIZONTAL) ox = -ox;
    if (at.flip & SDL_FLIP_VERTICAL) oy = -oy;
    float cx = at.cx, cy = at.cy;
    const bool plain = !at.turned() && at.flip == SDL_FLIP_NONE;
    if (plain) {
        cx += ox;
        cy += oy;
    } else {
        double rad = at.angle * std::numbers::pi / 180.0;
        float cs = static_cast<float>(std::cos(rad)), sn = static_cast<float>(std::sin(rad));
        // Turns the offset with the object. At 90 degrees an offset of (10, 0) becomes (0, 10),
        // which is downwards on screen.
        cx += ox * cs - oy * sn;
        cy += ox * sn + oy * cs;
    }
    // Skip what lies wholly outside the clip (the bound covers any turn and drop).
    float rx = plain ? width * 0.5f : std::hypot(width, height) * 0.5f;
    // For a turned or flipped box rx is half the diagonal, which holds at any angle, so the same
    // reach serves both directions.
    float ry = plain ? height * 0.5f : rx;
    int drop = 0;
    for (const Layer& l : layers) drop = std::max({drop, std::abs(l.dx), std::abs(l.dy)});
    if (cx + rx + drop < clip_.x || cy + ry + drop < clip_.y ||
        cx - rx - drop > clip_.x + clip_.w || cy - ry - drop > clip_.y + clip_.h)
        return;
    if (bake_) {
        BlitBaked(at, cx, cy, width, height, layers, memo, solid);
        return;
    }
    for (const Layer& l : layers) {
        // Ready is asked last, so a layer without alpha never has its pixels made.
        if (!l.source || l.tint.a == 0 || !Ready(*l.source)) continue;
        SDL_Texture* texture = l.source->texture.get();
        if (!texture) continue;
        if (plain) {
            // Whole pixels, so a texture made at this size lands texel for pixel and stays sharp.
            SDL_Rect dst{static_cast<int>(std::lround(cx - width * 0.5f)) + l.dx,
                         static_cast<int>(std::lround(cy - height * 0.5f)) + l.dy,
                         static_cast<int>(std::lround(width)),
                         static_cast<int>(std::lround(height))};
            OpCopy(texture, l.source->serial, nullptr, dst, &l.tint);
        } else {
            // Turned or flipped copies are resampled anyway, so they keep their fractional
            // position instead of snapping to pixels.
            SDL_FRect dst{cx - width * 0.5f + l.dx, cy - height * 0.5f + l.dy, width, height};
            OpCopyEx(texture, l.source->serial, dst, at.angle, at.flip, l.tint);
        }
        ++drawCalls_;
    }
}

// Draws all layers as one composed texture. The bake is sought in the memo, then by key in baked_,
// then on disk, and is composed only when all three miss. Deferred pictures are not made before
// that last step, so a bake found on disk spares making them.
void SceneRenderer::BlitBaked(const Placement& at, float cx, float cy, float width, float height,
                              std::initializer_list<Layer> layers, BakeMemo* memo,
                              const Solid* solid) {
    Layer live[2];
    int count = 0;
    // A layer whose pixels are not fetched yet counts as live, since it has not failed. One that
    // was fetched and has no surface did fail and is left out. There is room for two, which suits
    // a shadow with its picture or text with its emoji.
    for (const Layer& l : layers)
        if (l.source && (l.source->surface || !l.source->fetched) && l.tint.a > 0 && count < 2)
            live[count++] = l;
    if (count == 0) return;
    // The box's top-left in whole pixels, exactly where a plain blit would put it.
    const int x0 = static_cast<int>(std::lround(cx - width * 0.5f));
    const int y0 = static_cast<int>(std::lround(cy - height * 0.5f));
    const bool plain = !at.turned() && at.flip == SDL_FLIP_NONE;
    const Layer& only = live[0];
    // One untinted layer at exactly its own size would bake into a copy of itself, so its own
    // texture is drawn directly and nothing more is cached.
    if (count == 1 && plain && only.dx == 0 && only.dy == 0 &&
        only.source->width == std::lround(width) && only.source->height == std::lround(height) &&
        only.tint.r == 255 && only.tint.g == 255 && only.tint.b == 255 && only.tint.a == 255) {
        if (!Ready(*only.source) || !only.source->texture) return;
        SDL_Rect dst{x0, y0, only.source->width, only.source->height};
        OpCopy(only.source->texture.get(), only.source->serial, nullptr, dst, nullptr);
        ++drawCalls_;
        return;
    }

    // Sizes to hundredths of a pixel and angles to hundredths of a degree name a bake.
    const long w100 = Hundredths(width), h100 = Hundredths(height), a100 = Hundredths(at.angle);
    const int flip = static_cast<int>(at.flip);
    std::shared_ptr<Baked> baked;
    // Compares numbers instead of building the key string for each object in each frame. Serials
    // are used because a new texture may get the address of a freed one.
    auto sameAsMemo = [&] {
        if (!memo || memo->width != w100 || memo->height != h100 || memo->angle != a100 ||
            memo->flip != flip || memo->layers != count)
            return false;
        for (int i = 0; i < count; ++i) {
            const BakeMemo::Part& p = memo->parts[i];
            if (p.serial != live[i].source->serial || !SameColor(p.tint, live[i].tint) ||
                p.dx != live[i].dx || p.dy != live[i].dy)
                return false;
        }
        return true;
    };
    // Comes back empty when the bake was evicted meanwhile; the search by key then takes over.
    if (sameAsMemo()) baked = memo->baked.lock();
    if (!baked) {
        // An unturned box of 12 by 8 starts the key with 1200x800a0f0. Each layer then adds its
        // tint, its drop and its source's key. The serial will not do here, as serials are dealt
        // out anew in each run while this key also names the entry on disk.
        std::string key = std::to_string(w100) + "x" + std::to_string(h100) + "a" +
                          std::to_string(a100) + "f" + std::to_string(flip);
        for (int i = 0; i < count; ++i) {
            const Layer& l = live[i];
            key += '\x1e';
            key += std::to_string(l.tint.r) + "," + std::to_string(l.tint.g) + "," +
                   std::to_string(l.tint.b) + "," + std::to_string(l.tint.a) + "@" +
                   std::to_string(l.dx) + "," + std::to_string(l.dy) + "\x1f" + l.source->key;
        }
        if (std::shared_ptr<Baked>* found = baked_.Get(key)) {
            baked = *found;
        } else {
            auto entry = std::make_shared<Baked>();
            SurfacePtr surface;
            RasterCache::Entry kept;
            const std::string diskKey = "bake\x1f" + key;
            // An entry of another shape than one surface with its left and top is treated as a
            // miss and baked again.
            if (disk_.Load(diskKey, kept) && kept.surfaces.size() == 1 && kept.surfaces[0] &&
                kept.numbers.size() == 2) {
                surface = std::move(kept.surfaces[0]);
                entry->left = kept.numbers[0];
                entry->top = kept.numbers[1];
            } else {
                // The key names all live layers, so a bake lacking one must not be filed under it,
                // and nothing is drawn this time. A layer that failed is marked as fetched without
                // a surface, so on the next draw it no longer counts as live and the others are
                // baked without it.
                for (int i = 0; i < count; ++i)
                    if (!Ready(*live[i].source) || !live[i].source->surface) return;
                SurfaceBaker::Recipe recipe;
                // Baked at the size the key names, not the exact one, so that one key gives one
                // picture whichever size asked first: 40.001 and 39.998 both bake at 40.
                recipe.width = static_cast<float>(std::lround(width * 100)) / 100;
                recipe.height = static_cast<float>(std::lround(height * 100)) / 100;
                recipe.angle = at.angle;
                recipe.flip = at.flip;
                for (int i = 0; i < count; ++i)
                    recipe.layers.push_back(
                        {live[i].source->surface.get(), live[i].tint, live[i].dx, live[i].dy});
                // Bake hands back in left and top where the bake's corner lies relative to the
                // box's corner, as a shadow or a turn can reach outside the box.
                surface = SurfaceBaker::Bake(recipe, entry->left, entry->top);
                if (!surface) return;
                if (KeepNew()) disk_.Store(diskKey, {surface.get()}, {entry->left, entry->top});
            }
            entry->width = surface->w;
            entry->height = surface->h;
            entry->texture.reset(SDL_CreateTextureFromSurface(renderer_, surface.get()));
            if (!entry->texture) return;
            SDL_SetTextureBlendMode(entry->texture.get(), SDL_BLENDMODE_BLEND);
            entry->serial = nextSerial_++;
            ++rasterised_;
            // Four bytes a pixel plus the key: a bake of 100 by 50 costs 20000 and the key's
            // length.
            size_t cost = static_cast<size_t>(entry->width) * entry->height * 4 + key.size();
            baked = baked_.Put(key, entry, cost);
        }
        if (memo) {
            memo->width = w100;
            memo->height = h100;
            memo->angle = a100;
            memo->flip = flip;
            memo->layers = count;
            for (int i = 0; i < count; ++i)
                memo->parts[i] = {live[i].source->serial, live[i].tint, live[i].dx, live[i].dy};
            memo->baked = baked;
        }
    }
    // A memo hit does not go through Get and so leaves the cache's order as it was; this stamp is
    // what tells recentlyUsed that the bake is still in use.
    baked->lastUsed = frameNumber_;
    SDL_Rect whole{0, 0, baked->width, baked->height};
    SDL_Rect inner{};
    if (solid && plain) {
        // `solid` is measured from the box's corner, the bake from its own. With left and top at
        // -4, a middle of {0,10,200,180} becomes {4,14,200,180} inside the bake; its 36000 pixels
        // are over the limit of 25600, so it gets filled.
        inner = {solid->rect.x - baked->left, solid->rect.y - baked->top, solid->rect.w,
                 solid->rect.h};
        SDL_IntersectRect(&inner, &whole, &inner);
    }
    // A large opaque middle is filled at memory speed; only the edges around it blend.
    if (inner.w * inner.h >= kSolidFillArea) {
        SDL_Rect fill{x0 + baked->left + inner.x, y0 + baked->top + inner.y, inner.w, inner.h};
        OpFill(fill, {solid->color.r, solid->color.g, solid->color.b, 255}, SDL_BLENDMODE_NONE);
        SDL_Rect pieces[4];
        // The pieces leave out the filled middle, so none of its pixels are blended a second time.
        // They are in the bake's own coordinates and serve unchanged as source rectangles.
        int n = Subtract(whole, inner, pieces);
        for (int i = 0; i < n; ++i) {
            SDL_Rect dst{x0 + baked->left + pieces[i].x, y0 + baked->top + pieces[i].y, pieces[i].w,
                         pieces[i].h};
            OpCopy(baked->texture.get(), baked->serial, &pieces[i], dst, nullptr);
        }
        drawCalls_ += 1 + n;
        return;
    }
    SDL_Rect dst{x0 + baked->left, y0 + baked->top, baked->width, baked->height};
    // No mods are passed: tint and fade are already in the baked pixels.
    OpCopy(baked->texture.get(), baked->serial, nullptr, dst, nullptr);
    ++drawCalls_;
}

// Uses the rounding of Blit's plain copies, so fills, copies, clips and coverage tests agree to
// the pixel.
SDL_Rect SceneRenderer::PlainRect(const Placement& at, int dx, int dy) {
    return {static_cast<int>(std::lround(at.cx - at.width * 0.5f)) + dx,
            static_cast<int>(std::lround(at.cy - at.height * 0.5f)) + dy,
            static_cast<int>(std::lround(at.width)), static_cast<int>(std::lround(at.height))};
}

void SceneRenderer::FillRect(const SDL_Rect& rect, SDL_Color color) {
    if (color.a == 0 || rect.w <= 0 || rect.h <= 0 || !SDL_HasIntersection(&rect, &clip_)) return;
    // An opaque colour overwrites instead of blending, which gives the same pixels without reading
    // the target.
    OpFill(rect, color, color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    ++drawCalls_;
}

SceneRenderer::ImageMemo& SceneRenderer::MemoOf(const Image& image) {
    // A memo made by another renderer is replaced, since its serials and textures mean nothing
    // here. The cast below relies on this: a memo that names this renderer was made here, as an
    // ImageMemo.
    if (!image.memo || image.memo->renderer != this) {
        image.memo = std::make_unique<ImageMemo>();
        image.memo->renderer = this;
    }
    return static_cast<ImageMemo&>(*image.memo);
}

SceneRenderer::ImageMemo& SceneRenderer::MemoOf(const ParticleEffect& effect) {
    if (!effect.memo || effect.memo->renderer != this) {
        effect.memo = std::make_unique<ImageMemo>();
        effect.memo->renderer = this;
    }
    return static_cast<ImageMemo&>(*effect.memo);
}

SceneRenderer::LabelMemo& SceneRenderer::MemoOf(const Label& label) {
    if (!label.memo || label.memo->renderer != this) {
        label.memo = std::make_unique<LabelMemo>();
        label.memo->renderer = this;
    }
    return static_cast<LabelMemo&>(*label.memo);
}

void SceneRenderer::DrawImage(const Image& image, const Placement& at, float scaleForRadius) {
    SDL_Color tint = ToSdl(image.color);
    if (tint.a == 0 || at.width < 0.5f || at.height < 0.5f) return;
    SDL_Color shadow = ToSdl(image.shadowColor);
    // The shadow fades along with its image: an alpha of 0.5 on both gives 0.25, which is 64 of
    // 255.
    shadow.a = image.shadowEnabled ? Channel(image.shadowColor.a * image.color.a) : 0;
    // The shadow falls the same way on screen however the object is turned.
    int dx = static_cast<int>(std::lround(image.shadowOffset.x * view_.scale));
    // Scene y grows upwards and screen y downwards, hence the sign: an offset of -4 at scale 2
    // drops the shadow 8 pixels.
    int dy = static_cast<int>(std::lround(-image.shadowOffset.y * view_.scale));

    if (image.sprite.empty()) {
        int w = static_cast<int>(std::lround(at.width)),
            h = static_cast<int>(std::lround(at.height));
        if (w < 1 || h < 1) return;
        // Capped at half the shorter side, where the corners meet: at scale 1, a 100 by 40 box
        // with radius 30 gets 20.
        float radius =
            std::min(image.cornerRadius * scaleForRadius * view_.scale, std::min(w, h) * 0.5f);
        int r = static_cast<int>(std::lround(std::max(radius, 0.0f)));
        // A square, unturned box needs no texture at all: plain fills are enough.
        if (r == 0 && !at.turned()) {
            SDL_Rect box = PlainRect(at, 0, 0);
            if (shadow.a > 0 && tint.a == 255) {
                // Under an opaque box only the strips the drop uncovers show.
                SDL_Rect pieces[4];
                int n = Subtract(PlainRect(at, dx, dy), box, pieces);
                for (int i = 0; i < n; ++i) FillRect(pieces[i], shadow);
            } else {
                FillRect(PlainRect(at, dx, dy), shadow);
            }
            FillRect(box, tint);
            return;
        }
        const Cached* rect = RoundedRectTexture(MemoOf(image), w, h, r);
        if (!rect) return;
        // Between the rounded corners the box is its own colour, whatever the shadow does.
        Solid middle{{0, r, w, h - 2 * r}, tint};
        // Shadow and box share one shape and differ in tint and drop only. The middle is passed
        // along for an opaque tint alone, because filling it overwrites what is behind.
        Blit(at, 0, 0, at.width, at.height, {{rect, shadow, dx, dy}, {rect, tint}},
             &MemoOf(image).bake, tint.a == 255 ? &middle : nullptr);
        return;
    }

    float w = 0, h = 0;
    const Cached* sprite =
        SpriteTexture(MemoOf(image), image.sprite, image.preserveAspect, at.width, at.height, w, h);
    if (!sprite) return;
    // The shadow is the same picture under the shadow's tint, so it follows the outline of the
    // picture's transparent parts.
    Blit(at, 0, 0, w, h, {{sprite, shadow, dx, dy}, {sprite, tint}}, &MemoOf(image).bake);
}

void SceneRenderer::DrawLabel(const Label& label, const Placement& at, float rectWidth,
                              float scaleX, float scaleY) {
    SDL_Color tint = ToSdl(label.color);
    if (tint.a == 0) return;
    // Laid out and rasterised at the larger of its two scales, so glyphs are hinted at the size
    // they appear along that side, then shrunk along the other: a label squashed or stretched
    // either way stays sharp instead of being blown up from a smaller raster.
    float sx = std::fabs(scaleX), sy = std::fabs(scaleY);
    float s = std::max(sx, sy);
    // With font size 20, scales 0.5 and 1.5 and a view scale of 2, the text is rasterised at 60
    // pixels and later shrunk to a third in width.
    int pixelSize = static_cast<int>(std::lround(label.fontSize * s * view_.scale));
    if (pixelSize < 1) return;
    float rasterRectWidth = rectWidth * s * view_.scale;
    // 0 stands for no wrapping, so a wrapping label keeps at least 1; a very narrow one would
    // otherwise round to 0 and stop wrapping.
    int wrapWidth = label.wrap ? std::max(1, static_cast<int>(std::lround(rasterRectWidth))) : 0;
    TextHAlign h = Horizontal(label.alignment);

    LabelMemo& memo = MemoOf(label);
    std::shared_ptr<CachedLabel> cached;
    if (memo.pixelSize == pixelSize && memo.wrapWidth == wrapWidth && memo.align == h &&
        memo.face == label.face && memo.text == label.text)
        cached = memo.raster.lock();
    if (!cached) {
        // The key holds everything the raster depends on, the font files' identity too, since
        // entries on disk outlive a change of fonts. The text goes last because it may contain the
        // separator itself.
        std::string key = "label\x1f" + label.face;
        key += '\x1f';
        key += std::to_string(pixelSize);
        key += '\x1f';
        key += std::to_string(wrapWidth);
        key += '\x1f';
        key += static_cast<char>('0' + static_cast<int>(h));
        key += '\x1f';
        key += FontIdentity(label.face);
        key += '\x1f';
        key += label.text;
        if (std::shared_ptr<CachedLabel>* found = labels_.Get(key)) {
            cached = *found;
        } else {
            TextRaster raster;
            RasterCache::Entry kept;
            // Either surface may be null, as for text without emoji, so the size is kept in the
            // numbers instead of being read from a surface.
            if (disk_.Load(key, kept) && kept.surfaces.size() == 2 && kept.numbers.size() == 2) {
                raster.text = std::move(kept.surfaces[0]);
                raster.emoji = std::move(kept.surfaces[1]);
                raster.width = kept.numbers[0];
                raster.height = kept.numbers[1];
            } else {
                raster = text_.Rasterize(label.text, label.face, pixelSize, wrapWidth, h,
                                         AssetPath("fonts"));
                if (KeepNew())
                    disk_.Store(key, {raster.text.get(), raster.emoji.get()},
                                {raster.width, raster.height});
            }
            auto entry = std::make_shared<CachedLabel>();
            entry->width = raster.width;
            entry->height = raster.height;
            // Text and emoji get key endings of their own, because a bake is named by its layers'
            // keys and must tell the two apart.
            if (raster.text) entry->text = Upload(std::move(raster.text), key + "\x1ftext");
            if (raster.emoji)
                entry->emoji = Upload(std::move(raster.emoji), key +
                                                                   "\x1f"
                                                                   "emoji");
            size_t layers = (entry->text.texture ? 1 : 0) + (entry->emoji.texture ? 1 : 0);
            // Only layers that exist are counted, twice while baking because the surface stays
            // beside the texture. A 200 by 40 label without emoji costs 64000 then, plus its key.
            size_t cost =
                static_cast<size_t>(entry->width) * entry->height * 4 * layers * (bake_ ? 2 : 1) +
                key.size();
            cached = labels_.Put(key, entry, cost);
        }
        memo.text = label.text;
        memo.face = label.face;
        memo.pixelSize = pixelSize;
        memo.wrapWidth = wrapWidth;
        memo.align = h;
        memo.raster = cached;
    }
    cached->lastUsed = frameNumber_;
    // A label that came out empty is cached all the same, so it is not laid out again in the next
    // frame.
    if (cached->width <= 0) return;

    // A factor within a hundredth of 1 becomes exactly 1, so the raster is copied texel for pixel
    // instead of being resampled for a difference nobody sees.
    auto shrink = [s](float scale) {
        float f = s > 0 ? scale / s : 1;
        return std::fabs(f - 1) < 0.01f ? 1 : f;
    };
    float shrinkX = shrink(sx), shrinkY = shrink(sy);
    int side = h == TextHAlign::Left ? -1 : h == TextHAlign::Right ? 1 : 0;
    // Aligned in the raster's scale and then shrunk: for a rect of 300, a raster of 240 and left
    // alignment the offset is -30, or -15 at a shrink of 0.5.
    float ox = Align(side, rasterRectWidth, static_cast<float>(cached->width)) * shrinkX;
    float w = cached->width * shrinkX, hgt = cached->height * shrinkY;
    // The placement's height is already in screen pixels, so here it is the shrunk height that
    // must be compared with it.
    float oy = Align(Vertical(label.alignment), at.height, hgt);
    // Emoji keep their own colours; only a fade reaches them.
    Blit(at, ox, oy, w, hgt,
         {{cached->text.texture ? &cached->text : nullptr, tint},
          {cached->emoji.texture ? &cached->emoji : nullptr, {255, 255, 255, tint.a}}},
         &memo.bake);
}

// Finds the texture for an asset fitted into a box and writes the size to draw it at. A PNG keeps
// its own size and is scaled when drawn, while an SVG is rasterised at the drawn size. On null the
// two sizes may be unset, so callers must test the result first.
const SceneRenderer::Cached* SceneRenderer::SpriteTexture(ImageMemo& memo,
                                                          const std::string& sprite,
                                                          bool preserveAspect, float width,
                                                          float height, float& drawWidth,
                                                          float& drawHeight) {
    if (memo.sprite == sprite && memo.boxWidth == width && memo.boxHeight == height &&
        memo.preserveAspect == preserveAspect) {
        if (std::shared_ptr<Cached> cached = memo.texture.lock()) {
            cached->lastUsed = frameNumber_;
            drawWidth = memo.drawWidth;
            drawHeight = memo.drawHeight;
            return cached.get();
        }
    }
    std::string path = AssetPath(sprite);
    // Without preserveAspect the picture takes the whole box. With it, the smaller factor wins so
    // that both sides fit: 400 by 400 in a box of 100 by 50 gives 0.125, hence 50 by 50.
    auto fit = [&](float naturalW, float naturalH) {
        drawWidth = width;
        drawHeight = height;
        if (preserveAspect && naturalW > 0 && naturalH > 0) {
            float f = std::min(width / naturalW, height / naturalH);
            drawWidth = naturalW * f;
            drawHeight = naturalH * f;
        }
    };
    auto remember = [&](const std::shared_ptr<Cached>& cached) {
        memo.sprite = sprite;
        memo.boxWidth = width;
        memo.boxHeight = height;
        memo.preserveAspect = preserveAspect;
        memo.drawWidth = drawWidth;
        memo.drawHeight = drawHeight;
        // The texture field is shared with rounded boxes. Without this reset, an image that turned
        // from a box into a picture and back would find the picture under its old box size.
        memo.rectWidth = -1;
        memo.texture = cached;
        cached->lastUsed = frameNumber_;
        return cached.get();
    };

    bool vector = sprite.size() > 4 && sprite.ends_with(".svg");
    if (!vector) {
        std::string key = "png\x1f" + path;
        std::shared_ptr<Cached> cached;
        if (std::shared_ptr<Cached>* found = textures_.Get(key)) {
            cached = *found;
        } else {
            if (reported_.contains(key)) return nullptr;  // missing: no disk access every frame
            // Loaded at once and not deferred, because the fit below needs the picture's own size.
            SurfacePtr surface(IMG_Load(path.c_str()));
            // The opacity test takes this format for granted, and so does the disk cache.
            if (surface && surface->format->format != SDL_PIXELFORMAT_ARGB8888)
                surface.reset(SDL_ConvertSurfaceFormat(surface.get(), SDL_PIXELFORMAT_ARGB8888, 0));
            if (!surface) {
                ReportOnce(key, "Cannot load image " + path + ": " + IMG_GetError());
                return nullptr;
            }
            auto entry = std::make_shared<Cached>(Upload(std::move(surface), key, true));
            if (!entry->texture) return nullptr;
            size_t cost = static_cast<size_t>(entry->width) * entry->height * 4 * (bake_ ? 2 : 1);
            cached = textures_.Put(key, entry, cost);
        }
        fit(static_cast<float>(cached->width), static_cast<float>(cached->height));
        return remember(cached);
    }

    Vec2 natural;
    if (!vectors_.IntrinsicSize(path, natural)) return nullptr;
    fit(natural.x, natural.y);
    // A picture larger than the texture limit is rasterised smaller and stretched by the copy,
    // which uses drawWidth and drawHeight uncut.
    int w = std::clamp(static_cast<int>(std::lround(drawWidth)), 0, maxTextureSize_);
    int h = std::clamp(static_cast<int>(std::lround(drawHeight)), 0, maxTextureSize_);
    if (w < 1 || h < 1) return nullptr;
    // Named by the file's content: a bake made of it then names it by content too.
    std::string key = "svg\x1f" + std::to_string(w) + "x" + std::to_string(h) + "\x1f" +
                      vectors_.ContentHash(path);
    // Different paths with the same content and size share one texture.
    if (std::shared_ptr<Cached>* found = textures_.Get(key)) return remember(*found);
    // The pixels are made on the first Ready, and not at all if the bake that needs them is
    // already on disk. The cost is charged from the start, as if they existed.
    auto entry =
        Deferred(key, w, h, true, [this, path, w, h] { return vectors_.Rasterize(path, w, h); });
    size_t cost = static_cast<size_t>(w) * h * 4 * (bake_ ? 2 : 1);
    return remember(textures_.Put(key, entry, cost));
}

const SceneRenderer::Cached* SceneRenderer::RoundedRectTexture(ImageMemo& memo, int width,
                                                               int height, int radius) {
    // Cut before the comparison, since the memo holds the cut sizes; otherwise a box over the
    // limit would miss its memo in every frame.
    width = std::min(width, maxTextureSize_);
    height = std::min(height, maxTextureSize_);
    if (memo.rectWidth == width && memo.rectHeight == height && memo.radius == radius) {
        if (std::shared_ptr<Cached> cached = memo.texture.lock()) {
            cached->lastUsed = frameNumber_;
            return cached.get();
        }
    }
    // Named by its shape alone, as in 64x32r8 after the prefix, so boxes of all colours and their
    // shadows share one texture.
    std::string key = "rect\x1f" + std::to_string(width) + "x" + std::to_string(height) + "r" +
                      std::to_string(radius);
    std::shared_ptr<Cached> cached;
    if (std::shared_ptr<Cached>* found = textures_.Get(key)) {
        cached = *found;
    } else {
        auto entry = Deferred(key, width, height, false, [this, width, height, radius] {
            return vectors_.RoundedRect(width, height, static_cast<float>(radius));
        });
        size_t cost = static_cast<size_t>(width) * height * 4 * (bake_ ? 2 : 1);
        cached = textures_.Put(key, entry, cost);
    }
    memo.rectWidth = width;
    memo.rectHeight = height;
    memo.radius = radius;
    // The counterpart of the reset in SpriteTexture: the shared texture is no longer a sprite's,
    // so a sprite lookup must miss.
    memo.boxWidth = -1;
    memo.texture = cached;
    cached->lastUsed = frameNumber_;
    return cached.get();
}

SceneRenderer::Cached SceneRenderer::Upload(SurfacePtr surface, std::string key,
                                            bool measureOpaque) {
    Cached cached;
    // No surface gives an entry without a texture, which callers recognise by testing `texture`.
    if (!surface) return cached;
    cached.key = std::move(key);
    cached.width = surface->w;
    cached.height = surface->h;
    cached.serial = nextSerial_++;
    // The pixels are at hand, so Ready must not go looking for a fetch function.
    cached.fetched = true;
    Fill(cached, std::move(surface), measureOpaque);
    return cached;
}

std::shared_ptr<SceneRenderer::Cached> SceneRenderer::Deferred(std::string key, int width,
                                                               int height, bool measureOpaque,
                                                               std::function<SurfacePtr()> fetch) {
    auto cached = std::make_shared<Cached>();
    cached->key = std::move(key);
    // The size is promised before the pixels exist, because placing, keys and costs need it
    // earlier. Ready holds the fetched surface to it.
    cached->width = width;
    cached->height = height;
    cached->serial = nextSerial_++;
    cached->opaque = measureOpaque;  // asks for the measure until the pixels are made
    cached->fetch = std::move(fetch);
    return cached;
}

bool SceneRenderer::Ready(const Cached& cached) {
    if (!cached.fetched) {
        // Set before fetching, so a picture that fails is tried once and not again on each draw.
        cached.fetched = true;
        bool measure = cached.opaque;
        cached.opaque = false;
        SurfacePtr surface = cached.fetch ? cached.fetch() : nullptr;
        // Pixels of another size than promised are dropped, since the placement and the bake's key
        // were worked out from the promise.
        if (surface && (surface->w != cached.width || surface->h != cached.height)) surface.reset();
        if (surface) Fill(cached, std::move(surface), measure);
    }
    return cached.texture || cached.surface;
}

void SceneRenderer::Fill(const Cached& cached, SurfacePtr surface, bool measureOpaque) {
    cached.texture.reset(SDL_CreateTextureFromSurface(renderer_, surface.get()));
    if (!cached.texture) {
        // All upload failures share one key, so just the first is logged.
        ReportOnce("upload", std::string("Cannot make a texture: ") + SDL_GetError());
        return;
    }
    SDL_SetTextureBlendMode(cached.texture.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(cached.texture.get(), SDL_ScaleModeLinear);
    // The measure has to come before the next line, which moves the surface away.
    if (measureOpaque) cached.opaque = AllOpaque(surface.get());
    // Baking composes from the surface, as a texture's pixels cannot simply be read back. Without
    // baking the surface is freed when this returns.
    if (bake_) cached.surface = std::move(surface);
    ++rasterised_;
}

const std::string& SceneRenderer::FontIdentity(const std::string& face) {
    // The files are looked at once per face; a font changed while the program runs is not noticed
    // by this renderer.
    auto [it, fresh] = fontIdentities_.try_emplace(face);
    if (fresh) {
        auto stamp = [](const std::string& path) {
            struct stat st {};
            if (stat(path.c_str(), &st) != 0) return std::string("none");
            // Size and modification time stand in for the content, which spares reading whole font
            // files at a start.
            return std::to_string(st.st_size) + "." + std::to_string(st.st_mtim.tv_sec) + "." +
                   std::to_string(st.st_mtim.tv_nsec);
        };
        const char* file = TextRasterizer::FaceFile(face);
        // The emoji font is part of each face's identity, because a label's raster may hold emoji
        // from it.
        it->second = (file ? std::string(file) + "@" + stamp(AssetPath("fonts") + "/" + file)
                           : std::string("none")) +
                     "+" + stamp(TextRasterizer::EMOJI_FONT_PATH);
    }
    return it->second;
}

float SceneRenderer::TextWidth(const std::string& text, const std::string& face, float fontSize) {
    // Measured at one size and scaled: widths grow with the size closely enough to keep a
    // caret in sight, and every size shares the one measurement.
    constexpr int kPixelSize = 64;
    if (text.empty()) return 0;
    TextRaster raster =
        text_.Rasterize(text, face, kPixelSize, 0, TextHAlign::Left, AssetPath("fonts"));
    // 320 pixels measured at 64 come out as 80 for a font size of 16.
    return static_cast<float>(raster.width) * fontSize / kPixelSize;
}

void SceneRenderer::DrawOverlay() {
    if (overlay_.empty()) return;
    constexpr int kPixelSize = 26, kMargin = 8;
    // Rasterised again only when the text changes, as a still overlay would otherwise cost a
    // layout in each frame.
    if (!overlayText_ || overlayShown_ != overlay_) {
        TextRaster raster = text_.Rasterize(overlay_, "semibold", kPixelSize, 0, TextHAlign::Left,
                                            AssetPath("fonts"));
        overlayText_ = std::make_shared<CachedLabel>();
        overlayText_->width = raster.width;
        overlayText_->height = raster.height;
        if (raster.text) overlayText_->text = Upload(std::move(raster.text), "overlay");
        overlayShown_ = overlay_;
    }
    if (!overlayText_->text.texture) return;
    // The margin goes on both sides, so a text of 200 by 30 gets a box of 216 by 46.
    SDL_Rect box{0, 0, overlayText_->width + 2 * kMargin, overlayText_->height + 2 * kMargin};
    OpFill(box, {0, 0, 0, 170}, SDL_BLENDMODE_BLEND);
    SDL_Rect text{kMargin, kMargin, overlayText_->width, overlayText_->height};
    SDL_Color white{255, 255, 255, 255};
    OpCopy(overlayText_->text.texture.get(), overlayText_->text.serial, nullptr, text, &white);
}

void SceneRenderer::OpClip(const SDL_Rect* rect) {
    DrawOp op{.kind = DrawOp::Kind::Clip, .hasClip = rect != nullptr};
    // Copied by value, so callers may pass clip_ and change it right after.
    if (rect) op.rect = *rect;
    frame_.push_back(op);
}

void SceneRenderer::OpClear(SDL_Color color) {
    frame_.push_back({.kind = DrawOp::Kind::Clear, .color = color});
}

void SceneRenderer::OpFill(const SDL_Rect& rect, SDL_Color color, SDL_BlendMode blend) {
    frame_.push_back({.kind = DrawOp::Kind::Fill, .rect = rect, .color = color, .blend = blend});
}

void SceneRenderer::OpCopy(SDL_Texture* texture, uint64_t serial, const SDL_Rect* source,
                           const SDL_Rect& dst, const SDL_Color* mods) {
    DrawOp op{.kind = DrawOp::Kind::Copy,
              .texture = texture,
              .serial = serial,
              .hasSource = source != nullptr,
              .setMods = mods != nullptr,
              .rect = dst};
    // A source or colour that was not given stays at its default; the comparison of ops looks at
    // the two flags first and then leaves those fields out.
    if (source) op.source = *source;
    if (mods) op.color = *mods;
    frame_.push_back(op);
}

void SceneRenderer::OpCopyEx(SDL_Texture* texture, uint64_t serial, const SDL_FRect& dst,
                             double angle, SDL_RendererFlip flip, SDL_Color mods) {
    frame_.push_back({.kind = DrawOp::Kind::CopyEx,
                      .texture = texture,
                      .serial = serial,
                      .setMods = true,
                      .frect = dst,
                      .angle = angle,
                      .flip = flip,
                      .color = mods});
}

void SceneRenderer::OpGeometry(SDL_Texture* texture, uint64_t serial,
                               const std::vector<SDL_Vertex>& vertices,
                               const std::vector<int>& indices) {
    DrawOp op{.kind = DrawOp::Kind::Geometry, .texture = texture, .serial = serial};
    // The op takes its own copies, so the caller may reuse its buffers before RunFrame draws from
    // these.
    op.vertices = vertices;
    op.indices = indices;
    frame_.push_back(std::move(op));
}

std::string SceneRenderer::AssetPath(const std::string& relative) const {
    const std::string& root = Platform::Get().assetsDir;
    // With no assetsDir set, assets are looked for in a folder of that name under the working
    // directory.
    return (root.empty() ? std::string("assets") : root) + "/" + relative;
}

void SceneRenderer::ReportOnce(const std::string& key, const std::string& line) {
    // reported_ also serves SpriteTexture as its list of pictures that failed to load, so such a
    // failure must be reported under the picture's texture key.
    if (reported_.insert(key).second) Log::Error(line);
}

}  // namespace quorvel
