#include "platform/sdl/SceneRenderer.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/Log.h"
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
    if (!SDL_IntersectRect(&a, &b, &overlap)) {
        out[0] = a;
        return 1;
    }
    int n = 0;
    auto add = [&](int x, int y, int w, int h) {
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
    return side * (outer - inner) * 0.5f;
}

}  // namespace

SceneRenderer::SceneRenderer(SDL_Renderer* renderer) : renderer_(renderer) {
    SDL_RendererInfo info{};
    if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0) {
        int limit = std::min(info.max_texture_width, info.max_texture_height);
        if (limit > 0) maxTextureSize_ = std::min(maxTextureSize_, limit);
        bake_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    }
}

SceneRenderer::~SceneRenderer() = default;

void SceneRenderer::SetBaking(bool bake) {
    if (bake == bake_) return;
    // Cached textures keep their pixels only while baking.
    ClearCaches();
    bake_ = bake;
}

void SceneRenderer::ClearCaches() {
    baked_.Clear();
    textures_.Clear();
    labels_.Clear();
}

SceneRenderer::Stats SceneRenderer::stats() const {
    return {drawCalls_, rasterised_, textures_.size() + labels_.size() + baked_.size(),
            textures_.cost() + labels_.cost() + baked_.cost()};
}

void SceneRenderer::DrawFrame(const SceneObject& root, const CanvasView& view) {
    view_ = view;
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_Rect canvas{static_cast<int>(std::lround(view.offsetX)),
                    static_cast<int>(std::lround(view.offsetY)),
                    static_cast<int>(std::lround(CanvasView::kCanvasWidth * view.scale)),
                    static_cast<int>(std::lround(CanvasView::kCanvasHeight * view.scale))};
    // A full-screen opaque background is drawn over every pixel anyway; clearing under it
    // would cost a software frame a whole extra pass.
    bool fullCanvas = canvas.x <= 0 && canvas.y <= 0 && canvas.w >= view.pixelWidth &&
                      canvas.h >= view.pixelHeight;
    if (!fullCanvas || !FirstDrawCoversCanvas(root)) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, kBackdrop.r, kBackdrop.g, kBackdrop.b, kBackdrop.a);
        SDL_RenderClear(renderer_);
    }
    // Whatever the game has moved off the canvas must not show in the letterbox.
    if (canvas.w > 0 && canvas.h > 0) {
        SDL_RenderSetClipRect(renderer_, &canvas);
        Draw(root, view);
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
}

bool SceneRenderer::FirstDrawCoversCanvas(const SceneObject& root) {
    if (root.destroyed() || !root.activeInHierarchy()) return false;
    const SceneObject* o = &root;
    // Follow first children down to the first object that draws anything.
    while (true) {
        const Image* image = o->GetComponent<Image>();
        const Label* label = o->GetComponent<Label>();
        if (label && label->enabled && !label->text.empty()) return false;
        if (image && image->enabled && image->color.a > 0) {
            if (!image->sprite.empty() || ToSdl(image->color).a != 255) return false;
            Placement at = Place(*o);
            if (at.turned() || image->cornerRadius > 0) return false;
            SDL_Rect r = PlainRect(at, 0, 0);
            return r.x <= 0 && r.y <= 0 && r.x + r.w >= view_.pixelWidth &&
                   r.y + r.h >= view_.pixelHeight;
        }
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

bool SceneRenderer::CoversCanvas(const SceneObject& o) {
    const Image* image = o.GetComponent<Image>();
    if (!image || !image->enabled || !image->sprite.empty() || ToSdl(image->color).a != 255 ||
        image->cornerRadius > 0)
        return false;
    Placement at = Place(o);
    if (at.turned()) return false;
    SDL_Rect r = PlainRect(at, 0, 0);
    int left = static_cast<int>(std::lround(view_.offsetX));
    int top = static_cast<int>(std::lround(view_.offsetY));
    int right = left + static_cast<int>(std::lround(CanvasView::kCanvasWidth * view_.scale));
    int bottom = top + static_cast<int>(std::lround(CanvasView::kCanvasHeight * view_.scale));
    return r.x <= left && r.y <= top && r.x + r.w >= right && r.y + r.h >= bottom;
}

void SceneRenderer::FindLastCover(const SceneObject& o) {
    if (o.destroyed() || !o.activeSelf()) return;
    if (CoversCanvas(o)) cover_ = &o;
    for (const auto& child : o.children()) FindLastCover(*child);
}

void SceneRenderer::Draw(const SceneObject& root, const CanvasView& view) {
    view_ = view;
    drawCalls_ = 0;
    rasterised_ = 0;
    if (root.destroyed() || !root.activeInHierarchy()) return;
    // A full-screen screen or dialog hides the whole level beneath it: in software every
    // covered pixel drawn is wasted time.
    cover_ = nullptr;
    FindLastCover(root);
    skipping_ = cover_ != nullptr;
    DrawObject(root);
    skipping_ = false;
}

void SceneRenderer::DrawObject(const SceneObject& object) {
    if (object.destroyed() || !object.activeSelf()) return;
    const Image* image = nullptr;
    const Label* label = nullptr;
    for (const auto& c : object.components()) {
        if (!image) image = dynamic_cast<const Image*>(c.get());
        if (!label) label = dynamic_cast<const Label*>(c.get());
    }
    if (skipping_ && &object == cover_) skipping_ = false;
    bool drawImage = !skipping_ && image && image->enabled;
    bool drawLabel = !skipping_ && label && label->enabled && !label->text.empty();
    if (drawImage || drawLabel) {
        Placement at = Place(object);
        Vec3 s = object.transform.lossyScale();
        if (drawImage) DrawImage(*image, at, std::min(std::fabs(s.x), std::fabs(s.y)));
        if (drawLabel) DrawLabel(*label, at, object.transform.size.x, s.x, s.y);
    }
    for (const auto& child : object.children()) DrawObject(*child);
}

SceneRenderer::Placement SceneRenderer::Place(const SceneObject& object) const {
    const Transform& t = object.transform;
    Vec2 centre{(0.5f - t.pivot.x) * t.size.x, (0.5f - t.pivot.y) * t.size.y};
    Vec2 pixel = view_.CanvasToPixel(t.LocalToWorld(centre));
    Vec3 s = t.lossyScale();
    Placement at;
    at.cx = pixel.x;
    at.cy = pixel.y;
    at.width = std::fabs(t.size.x * s.x) * view_.scale;
    at.height = std::fabs(t.size.y * s.y) * view_.scale;
    // Hundredths of a degree: finer is invisible, and baked turns are cached by angle.
    double angle = std::remainder(-static_cast<double>(t.eulerAngles().z), 360.0);
    at.angle = std::round(angle * 100) / 100;
    int flip = SDL_FLIP_NONE;
    if (s.x < 0) flip |= SDL_FLIP_HORIZONTAL;
    if (s.y < 0) flip |= SDL_FLIP_VERTICAL;
    at.flip = static_cast<SDL_RendererFlip>(flip);
    return at;
}

void SceneRenderer::Blit(const Placement& at, float ox, float oy, float width, float height,
                         std::initializer_list<Layer> layers, const Solid* solid) {
    if (width <= 0 || height <= 0) return;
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
        cx += ox * cs - oy * sn;
        cy += ox * sn + oy * cs;
    }
    // Skip what lies wholly outside the output (the bound covers any turn and drop).
    float rx = plain ? width * 0.5f : std::hypot(width, height) * 0.5f;
    float ry = plain ? height * 0.5f : rx;
    int drop = 0;
    for (const Layer& l : layers) drop = std::max({drop, std::abs(l.dx), std::abs(l.dy)});
    if (cx + rx + drop < 0 || cy + ry + drop < 0 || cx - rx - drop > view_.pixelWidth ||
        cy - ry - drop > view_.pixelHeight)
        return;
    if (bake_) {
        BlitBaked(at, cx, cy, width, height, layers, solid);
        return;
    }
    for (const Layer& l : layers) {
        SDL_Texture* texture = l.source ? l.source->texture.get() : nullptr;
        if (!texture || l.tint.a == 0) continue;
        SDL_SetTextureColorMod(texture, l.tint.r, l.tint.g, l.tint.b);
        SDL_SetTextureAlphaMod(texture, l.tint.a);
        if (plain) {
            // Whole pixels, so a texture made at this size lands texel for pixel and stays sharp.
            SDL_Rect dst{static_cast<int>(std::lround(cx - width * 0.5f)) + l.dx,
                         static_cast<int>(std::lround(cy - height * 0.5f)) + l.dy,
                         static_cast<int>(std::lround(width)),
                         static_cast<int>(std::lround(height))};
            SDL_RenderCopy(renderer_, texture, nullptr, &dst);
        } else {
            SDL_FRect dst{cx - width * 0.5f + l.dx, cy - height * 0.5f + l.dy, width, height};
            SDL_RenderCopyExF(renderer_, texture, nullptr, &dst, at.angle, nullptr, at.flip);
        }
        ++drawCalls_;
    }
}

void SceneRenderer::BlitBaked(const Placement& at, float cx, float cy, float width, float height,
                              std::initializer_list<Layer> layers, const Solid* solid) {
    std::vector<Layer> live;
    for (const Layer& l : layers)
        if (l.source && l.source->surface && l.tint.a > 0) live.push_back(l);
    if (live.empty()) return;
    // The box's top-left in whole pixels, exactly where a plain blit would put it.
    const int x0 = static_cast<int>(std::lround(cx - width * 0.5f));
    const int y0 = static_cast<int>(std::lround(cy - height * 0.5f));
    const bool plain = !at.turned() && at.flip == SDL_FLIP_NONE;
    const Layer& only = live.front();
    if (live.size() == 1 && plain && only.dx == 0 && only.dy == 0 &&
        only.source->width == std::lround(width) && only.source->height == std::lround(height) &&
        only.tint.r == 255 && only.tint.g == 255 && only.tint.b == 255 && only.tint.a == 255) {
        SDL_Rect dst{x0, y0, only.source->width, only.source->height};
        SDL_RenderCopy(renderer_, only.source->texture.get(), nullptr, &dst);
        ++drawCalls_;
        return;
    }

    // Sizes to hundredths of a pixel and angles to hundredths of a degree name a bake.
    auto hundredths = [](double v) { return std::to_string(std::lround(v * 100)); };
    std::string key = hundredths(width) + "x" + hundredths(height) + "a" + hundredths(at.angle) +
                      "f" + std::to_string(static_cast<int>(at.flip));
    for (const Layer& l : live) {
        key += '\x1e';
        key += std::to_string(l.tint.r) + "," + std::to_string(l.tint.g) + "," +
               std::to_string(l.tint.b) + "," + std::to_string(l.tint.a) + "@" +
               std::to_string(l.dx) + "," + std::to_string(l.dy) + "\x1f" + l.source->key;
    }
    Baked* baked = baked_.Get(key);
    if (!baked) {
        SurfaceBaker::Recipe recipe;
        recipe.width = static_cast<float>(std::lround(width * 100)) / 100;
        recipe.height = static_cast<float>(std::lround(height * 100)) / 100;
        recipe.angle = at.angle;
        recipe.flip = at.flip;
        for (const Layer& l : live)
            recipe.layers.push_back({l.source->surface.get(), l.tint, l.dx, l.dy});
        Baked entry;
        SurfacePtr surface = SurfaceBaker::Bake(recipe, entry.left, entry.top);
        if (!surface) return;
        entry.width = surface->w;
        entry.height = surface->h;
        entry.texture.reset(SDL_CreateTextureFromSurface(renderer_, surface.get()));
        if (!entry.texture) return;
        SDL_SetTextureBlendMode(entry.texture.get(), SDL_BLENDMODE_BLEND);
        ++rasterised_;
        size_t cost = static_cast<size_t>(entry.width) * entry.height * 4 + key.size();
        baked = &baked_.Put(key, std::move(entry), cost);
    }
    SDL_Rect whole{0, 0, baked->width, baked->height};
    SDL_Rect inner{};
    if (solid && plain) {
        inner = {solid->rect.x - baked->left, solid->rect.y - baked->top, solid->rect.w,
                 solid->rect.h};
        SDL_IntersectRect(&inner, &whole, &inner);
    }
    // A large opaque middle is filled at memory speed; only the edges around it blend.
    if (inner.w * inner.h >= kSolidFillArea) {
        SDL_Rect fill{x0 + baked->left + inner.x, y0 + baked->top + inner.y, inner.w, inner.h};
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, solid->color.r, solid->color.g, solid->color.b, 255);
        SDL_RenderFillRect(renderer_, &fill);
        SDL_Rect pieces[4];
        int n = Subtract(whole, inner, pieces);
        for (int i = 0; i < n; ++i) {
            SDL_Rect dst{x0 + baked->left + pieces[i].x, y0 + baked->top + pieces[i].y, pieces[i].w,
                         pieces[i].h};
            SDL_RenderCopy(renderer_, baked->texture.get(), &pieces[i], &dst);
        }
        drawCalls_ += 1 + n;
        return;
    }
    SDL_Rect dst{x0 + baked->left, y0 + baked->top, baked->width, baked->height};
    SDL_RenderCopy(renderer_, baked->texture.get(), nullptr, &dst);
    ++drawCalls_;
}

SDL_Rect SceneRenderer::PlainRect(const Placement& at, int dx, int dy) {
    return {static_cast<int>(std::lround(at.cx - at.width * 0.5f)) + dx,
            static_cast<int>(std::lround(at.cy - at.height * 0.5f)) + dy,
            static_cast<int>(std::lround(at.width)), static_cast<int>(std::lround(at.height))};
}

void SceneRenderer::FillRect(const SDL_Rect& rect, SDL_Color color) {
    if (color.a == 0 || rect.w <= 0 || rect.h <= 0) return;
    SDL_SetRenderDrawBlendMode(renderer_,
                               color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    SDL_RenderFillRect(renderer_, &rect);
    ++drawCalls_;
}

void SceneRenderer::DrawImage(const Image& image, const Placement& at, float scaleForRadius) {
    SDL_Color tint = ToSdl(image.color);
    if (tint.a == 0 || at.width < 0.5f || at.height < 0.5f) return;
    SDL_Color shadow = ToSdl(image.shadowColor);
    shadow.a = image.shadowEnabled ? Channel(image.shadowColor.a * image.color.a) : 0;
    // The shadow falls the same way on screen however the object is turned.
    int dx = static_cast<int>(std::lround(image.shadowOffset.x * view_.scale));
    int dy = static_cast<int>(std::lround(-image.shadowOffset.y * view_.scale));

    if (image.sprite.empty()) {
        int w = static_cast<int>(std::lround(at.width)),
            h = static_cast<int>(std::lround(at.height));
        if (w < 1 || h < 1) return;
        float radius =
            std::min(image.cornerRadius * scaleForRadius * view_.scale, std::min(w, h) * 0.5f);
        int r = static_cast<int>(std::lround(std::max(radius, 0.0f)));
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
        Cached* rect = RoundedRectTexture(w, h, r);
        if (!rect) return;
        // Between the rounded corners the box is its own colour, whatever the shadow does.
        Solid middle{{0, r, w, h - 2 * r}, tint};
        Blit(at, 0, 0, at.width, at.height, {{rect, shadow, dx, dy}, {rect, tint}},
             tint.a == 255 ? &middle : nullptr);
        return;
    }

    float w = 0, h = 0;
    Cached* sprite = SpriteTexture(image.sprite, at.width, at.height, image.preserveAspect, w, h);
    if (!sprite) return;
    Blit(at, 0, 0, w, h, {{sprite, shadow, dx, dy}, {sprite, tint}});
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
    int pixelSize = static_cast<int>(std::lround(label.fontSize * s * view_.scale));
    if (pixelSize < 1) return;
    float rasterRectWidth = rectWidth * s * view_.scale;
    int wrapWidth = label.wrap ? std::max(1, static_cast<int>(std::lround(rasterRectWidth))) : 0;
    TextHAlign h = Horizontal(label.alignment);

    std::string key = "label\x1f" + label.face;
    key += '\x1f';
    key += std::to_string(pixelSize);
    key += '\x1f';
    key += std::to_string(wrapWidth);
    key += '\x1f';
    key += static_cast<char>('0' + static_cast<int>(h));
    key += '\x1f';
    key += label.text;
    CachedLabel* cached = labels_.Get(key);
    if (!cached) {
        std::string fonts = AssetPath("fonts");
        TextRaster raster = text_.Rasterize(label.text, label.face, pixelSize, wrapWidth, h, fonts);
        CachedLabel entry;
        entry.width = raster.width;
        entry.height = raster.height;
        if (raster.text) entry.text = Upload(std::move(raster.text), key + "\x1ftext");
        if (raster.emoji)
            entry.emoji = Upload(std::move(raster.emoji), key +
                                                              "\x1f"
                                                              "emoji");
        size_t layers = (entry.text.texture ? 1 : 0) + (entry.emoji.texture ? 1 : 0);
        size_t cost =
            static_cast<size_t>(entry.width) * entry.height * 4 * layers * (bake_ ? 2 : 1) +
            key.size();
        cached = &labels_.Put(key, std::move(entry), cost);
    }
    if (cached->width <= 0) return;

    auto shrink = [s](float scale) {
        float f = s > 0 ? scale / s : 1;
        return std::fabs(f - 1) < 0.01f ? 1 : f;
    };
    float shrinkX = shrink(sx), shrinkY = shrink(sy);
    int side = h == TextHAlign::Left ? -1 : h == TextHAlign::Right ? 1 : 0;
    float ox = Align(side, rasterRectWidth, static_cast<float>(cached->width)) * shrinkX;
    float w = cached->width * shrinkX, hgt = cached->height * shrinkY;
    float oy = Align(Vertical(label.alignment), at.height, hgt);
    // Emoji keep their own colours; only a fade reaches them.
    Blit(at, ox, oy, w, hgt,
         {{cached->text.texture ? &cached->text : nullptr, tint},
          {cached->emoji.texture ? &cached->emoji : nullptr, {255, 255, 255, tint.a}}});
}

SceneRenderer::Cached* SceneRenderer::SpriteTexture(const std::string& sprite, float width,
                                                    float height, bool preserveAspect,
                                                    float& drawWidth, float& drawHeight) {
    std::string path = AssetPath(sprite);
    auto fit = [&](float naturalW, float naturalH) {
        drawWidth = width;
        drawHeight = height;
        if (preserveAspect && naturalW > 0 && naturalH > 0) {
            float f = std::min(width / naturalW, height / naturalH);
            drawWidth = naturalW * f;
            drawHeight = naturalH * f;
        }
    };

    bool vector = sprite.size() > 4 && sprite.ends_with(".svg");
    if (!vector) {
        std::string key = "png\x1f" + path;
        Cached* cached = textures_.Get(key);
        if (!cached) {
            if (reported_.contains(key)) return nullptr;  // missing: no disk access every frame
            SurfacePtr surface(IMG_Load(path.c_str()));
            if (surface && surface->format->format != SDL_PIXELFORMAT_ARGB8888)
                surface.reset(SDL_ConvertSurfaceFormat(surface.get(), SDL_PIXELFORMAT_ARGB8888, 0));
            if (!surface) {
                ReportOnce(key, "Cannot load image " + path + ": " + IMG_GetError());
                return nullptr;
            }
            Cached entry = Upload(std::move(surface), key);
            if (!entry.texture) return nullptr;
            size_t cost = static_cast<size_t>(entry.width) * entry.height * 4 * (bake_ ? 2 : 1);
            cached = &textures_.Put(key, std::move(entry), cost);
        }
        fit(static_cast<float>(cached->width), static_cast<float>(cached->height));
        return cached;
    }

    Vec2 natural;
    if (!vectors_.IntrinsicSize(path, natural)) return nullptr;
    fit(natural.x, natural.y);
    int w = std::clamp(static_cast<int>(std::lround(drawWidth)), 0, maxTextureSize_);
    int h = std::clamp(static_cast<int>(std::lround(drawHeight)), 0, maxTextureSize_);
    if (w < 1 || h < 1) return nullptr;
    std::string key = "svg\x1f" + std::to_string(w) + "x" + std::to_string(h) + "\x1f" + path;
    if (Cached* cached = textures_.Get(key)) return cached;
    Cached entry = Upload(vectors_.Rasterize(path, w, h), key);
    if (!entry.texture) return nullptr;
    size_t cost = static_cast<size_t>(w) * h * 4 * (bake_ ? 2 : 1);
    return &textures_.Put(key, std::move(entry), cost);
}

SceneRenderer::Cached* SceneRenderer::RoundedRectTexture(int width, int height, int radius) {
    width = std::min(width, maxTextureSize_);
    height = std::min(height, maxTextureSize_);
    std::string key = "rect\x1f" + std::to_string(width) + "x" + std::to_string(height) + "r" +
                      std::to_string(radius);
    if (Cached* cached = textures_.Get(key)) return cached;
    Cached entry =
        Upload(VectorRasterizer::RoundedRect(width, height, static_cast<float>(radius)), key);
    if (!entry.texture) return nullptr;
    size_t cost = static_cast<size_t>(width) * height * 4 * (bake_ ? 2 : 1);
    return &textures_.Put(key, std::move(entry), cost);
}

SceneRenderer::Cached SceneRenderer::Upload(SurfacePtr surface, std::string key) {
    Cached cached;
    if (!surface) return cached;
    cached.key = std::move(key);
    cached.width = surface->w;
    cached.height = surface->h;
    cached.texture.reset(SDL_CreateTextureFromSurface(renderer_, surface.get()));
    if (!cached.texture) {
        ReportOnce("upload", std::string("Cannot make a texture: ") + SDL_GetError());
        return cached;
    }
    SDL_SetTextureBlendMode(cached.texture.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(cached.texture.get(), SDL_ScaleModeLinear);
    if (bake_) cached.surface = std::move(surface);
    ++rasterised_;
    return cached;
}

std::string SceneRenderer::AssetPath(const std::string& relative) const {
    const std::string& root = Platform::Get().assetsDir;
    return (root.empty() ? std::string("assets") : root) + "/" + relative;
}

void SceneRenderer::ReportOnce(const std::string& key, const std::string& line) {
    if (reported_.insert(key).second) Log::Error(line);
}

}  // namespace quorvel
