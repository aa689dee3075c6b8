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

namespace quorvel {

namespace {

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
    }
}

SceneRenderer::~SceneRenderer() = default;

void SceneRenderer::ClearCaches() {
    textures_.Clear();
    labels_.Clear();
}

SceneRenderer::Stats SceneRenderer::stats() const {
    return {drawCalls_, rasterised_, textures_.size() + labels_.size(),
            textures_.cost() + labels_.cost()};
}

void SceneRenderer::DrawFrame(const SceneObject& root, const CanvasView& view) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, kBackdrop.r, kBackdrop.g, kBackdrop.b, kBackdrop.a);
    SDL_RenderClear(renderer_);
    // Whatever the game has moved off the canvas must not show in the letterbox.
    SDL_Rect canvas{static_cast<int>(std::lround(view.offsetX)),
                    static_cast<int>(std::lround(view.offsetY)),
                    static_cast<int>(std::lround(CanvasView::kCanvasWidth * view.scale)),
                    static_cast<int>(std::lround(CanvasView::kCanvasHeight * view.scale))};
    if (canvas.w > 0 && canvas.h > 0) {
        SDL_RenderSetClipRect(renderer_, &canvas);
        Draw(root, view);
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void SceneRenderer::Draw(const SceneObject& root, const CanvasView& view) {
    view_ = view;
    drawCalls_ = 0;
    rasterised_ = 0;
    if (!root.destroyed() && root.activeInHierarchy()) DrawObject(root);
}

void SceneRenderer::DrawObject(const SceneObject& object) {
    if (object.destroyed() || !object.activeSelf()) return;
    const Image* image = nullptr;
    const Label* label = nullptr;
    for (const auto& c : object.components()) {
        if (!image) image = dynamic_cast<const Image*>(c.get());
        if (!label) label = dynamic_cast<const Label*>(c.get());
    }
    bool drawImage = image && image->enabled;
    bool drawLabel = label && label->enabled && !label->text.empty();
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
    double angle = std::remainder(-static_cast<double>(t.eulerAngles().z), 360.0);
    at.angle = angle;
    int flip = SDL_FLIP_NONE;
    if (s.x < 0) flip |= SDL_FLIP_HORIZONTAL;
    if (s.y < 0) flip |= SDL_FLIP_VERTICAL;
    at.flip = static_cast<SDL_RendererFlip>(flip);
    return at;
}

void SceneRenderer::Blit(SDL_Texture* texture, const Placement& at, float ox, float oy, float width,
                         float height, SDL_Color tint) {
    if (!texture || width <= 0 || height <= 0 || tint.a == 0) return;
    if (at.flip & SDL_FLIP_HORIZONTAL) ox = -ox;
    if (at.flip & SDL_FLIP_VERTICAL) oy = -oy;
    float cx = at.cx, cy = at.cy;
    bool plain = !at.turned() && at.flip == SDL_FLIP_NONE;
    if (plain) {
        cx += ox;
        cy += oy;
    } else {
        double rad = at.angle * std::numbers::pi / 180.0;
        float cs = static_cast<float>(std::cos(rad)), sn = static_cast<float>(std::sin(rad));
        cx += ox * cs - oy * sn;
        cy += ox * sn + oy * cs;
    }
    // Skip what lies wholly outside the output (the bound covers any turn).
    float reach = plain ? 0 : std::hypot(width, height) * 0.5f;
    float rx = plain ? width * 0.5f : reach, ry = plain ? height * 0.5f : reach;
    if (cx + rx < 0 || cy + ry < 0 || cx - rx > view_.pixelWidth || cy - ry > view_.pixelHeight)
        return;

    SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(texture, tint.a);
    if (plain) {
        // Whole pixels, so a texture made at this size lands texel for pixel and stays sharp.
        SDL_Rect dst{static_cast<int>(std::lround(cx - width * 0.5f)),
                     static_cast<int>(std::lround(cy - height * 0.5f)),
                     static_cast<int>(std::lround(width)), static_cast<int>(std::lround(height))};
        SDL_RenderCopy(renderer_, texture, nullptr, &dst);
    } else {
        SDL_FRect dst{cx - width * 0.5f, cy - height * 0.5f, width, height};
        SDL_RenderCopyExF(renderer_, texture, nullptr, &dst, at.angle, nullptr, at.flip);
    }
    ++drawCalls_;
}

void SceneRenderer::FillPlain(const Placement& at, float ox, float oy, SDL_Color color) {
    if (color.a == 0) return;
    SDL_Rect dst{static_cast<int>(std::lround(at.cx + ox - at.width * 0.5f)),
                 static_cast<int>(std::lround(at.cy + oy - at.height * 0.5f)),
                 static_cast<int>(std::lround(at.width)), static_cast<int>(std::lround(at.height))};
    SDL_SetRenderDrawBlendMode(renderer_,
                               color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    SDL_RenderFillRect(renderer_, &dst);
    ++drawCalls_;
}

void SceneRenderer::DrawImage(const Image& image, const Placement& at, float scaleForRadius) {
    SDL_Color tint = ToSdl(image.color);
    if (tint.a == 0 || at.width < 0.5f || at.height < 0.5f) return;
    SDL_Color shadow = ToSdl(image.shadowColor);
    shadow.a = Channel(image.shadowColor.a * image.color.a);
    // The shadow falls the same way on screen however the object is turned.
    Placement shadowAt = at;
    shadowAt.cx += image.shadowOffset.x * view_.scale;
    shadowAt.cy -= image.shadowOffset.y * view_.scale;
    bool withShadow = image.shadowEnabled && shadow.a > 0;

    if (image.sprite.empty()) {
        int w = static_cast<int>(std::lround(at.width)),
            h = static_cast<int>(std::lround(at.height));
        if (w < 1 || h < 1) return;
        float radius =
            std::min(image.cornerRadius * scaleForRadius * view_.scale, std::min(w, h) * 0.5f);
        int r = static_cast<int>(std::lround(std::max(radius, 0.0f)));
        if (r == 0 && !at.turned()) {
            if (withShadow) FillPlain(shadowAt, 0, 0, shadow);
            FillPlain(at, 0, 0, tint);
            return;
        }
        Cached* rect = RoundedRectTexture(w, h, r);
        if (!rect) return;
        if (withShadow) Blit(rect->texture.get(), shadowAt, 0, 0, at.width, at.height, shadow);
        Blit(rect->texture.get(), at, 0, 0, at.width, at.height, tint);
        return;
    }

    float w = 0, h = 0;
    Cached* sprite = SpriteTexture(image.sprite, at.width, at.height, image.preserveAspect, w, h);
    if (!sprite) return;
    if (withShadow) Blit(sprite->texture.get(), shadowAt, 0, 0, w, h, shadow);
    Blit(sprite->texture.get(), at, 0, 0, w, h, tint);
}

void SceneRenderer::DrawLabel(const Label& label, const Placement& at, float rectWidth,
                              float scaleX, float scaleY) {
    SDL_Color tint = ToSdl(label.color);
    if (tint.a == 0) return;
    // Laid out and rasterised at the height it appears, so glyphs are hinted at their real size;
    // a label squeezed sideways is then stretched to its width.
    float sy = std::fabs(scaleY);
    int pixelSize = static_cast<int>(std::lround(label.fontSize * sy * view_.scale));
    if (pixelSize < 1) return;
    float rasterRectWidth = rectWidth * sy * view_.scale;
    int wrapWidth = label.wrap ? std::max(1, static_cast<int>(std::lround(rasterRectWidth))) : 0;
    TextHAlign h = Horizontal(label.alignment);

    std::string key = label.face;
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
        if (raster.text) entry.text = Upload(raster.text.get());
        if (raster.emoji) entry.emoji = Upload(raster.emoji.get());
        size_t layers = (entry.text ? 1 : 0) + (entry.emoji ? 1 : 0);
        size_t cost = static_cast<size_t>(entry.width) * entry.height * 4 * layers + 64;
        cached = &labels_.Put(key, std::move(entry), cost);
    }
    if (cached->width <= 0) return;

    float stretch = sy > 0 ? std::fabs(scaleX) / sy : 1;
    if (std::fabs(stretch - 1) < 0.01f) stretch = 1;
    int side = h == TextHAlign::Left ? -1 : h == TextHAlign::Right ? 1 : 0;
    float ox = Align(side, rasterRectWidth, static_cast<float>(cached->width)) * stretch;
    float oy = Align(Vertical(label.alignment), at.height, static_cast<float>(cached->height));
    float w = cached->width * stretch, hgt = static_cast<float>(cached->height);
    if (cached->text) Blit(cached->text.get(), at, ox, oy, w, hgt, tint);
    // Emoji keep their own colours; only a fade reaches them.
    if (cached->emoji) Blit(cached->emoji.get(), at, ox, oy, w, hgt, {255, 255, 255, tint.a});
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
            if (!surface) {
                ReportOnce(key, "Cannot load image " + path + ": " + IMG_GetError());
                return nullptr;
            }
            Cached entry{Upload(surface.get()), surface->w, surface->h};
            if (!entry.texture) return nullptr;
            size_t cost = static_cast<size_t>(entry.width) * entry.height * 4;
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
    SurfacePtr surface = vectors_.Rasterize(path, w, h);
    if (!surface) return nullptr;
    Cached entry{Upload(surface.get()), w, h};
    if (!entry.texture) return nullptr;
    return &textures_.Put(key, std::move(entry), static_cast<size_t>(w) * h * 4);
}

SceneRenderer::Cached* SceneRenderer::RoundedRectTexture(int width, int height, int radius) {
    width = std::min(width, maxTextureSize_);
    height = std::min(height, maxTextureSize_);
    std::string key = "rect\x1f" + std::to_string(width) + "x" + std::to_string(height) + "r" +
                      std::to_string(radius);
    if (Cached* cached = textures_.Get(key)) return cached;
    SurfacePtr surface = VectorRasterizer::RoundedRect(width, height, static_cast<float>(radius));
    if (!surface) return nullptr;
    Cached entry{Upload(surface.get()), width, height};
    if (!entry.texture) return nullptr;
    return &textures_.Put(key, std::move(entry), static_cast<size_t>(width) * height * 4);
}

TexturePtr SceneRenderer::Upload(SDL_Surface* surface) {
    TexturePtr texture(SDL_CreateTextureFromSurface(renderer_, surface));
    if (!texture) {
        ReportOnce("upload", std::string("Cannot make a texture: ") + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
    ++rasterised_;
    return texture;
}

std::string SceneRenderer::AssetPath(const std::string& relative) const {
    const std::string& root = Platform::Get().assetsDir;
    return (root.empty() ? std::string("assets") : root) + "/" + relative;
}

void SceneRenderer::ReportOnce(const std::string& key, const std::string& line) {
    if (reported_.insert(key).second) Log::Error(line);
}

}  // namespace quorvel
