#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/ParticleEffect.h"
#include "platform/SceneObject.h"
#include "platform/sdl/SceneRenderer.h"
#include "platform/sdl/SurfaceBaker.h"

namespace quorvel {

namespace {

uint8_t Channel(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

// Software particles are baked per look; these steps bound how many looks there are. A turn
// of 15 degrees a step is smooth at a spin's speed, and an eighth of the largest size a step
// keeps the sizes apart.
constexpr float kTurnStep = 15;
constexpr int kSizeSteps = 8;

// To a multiple of 8, so that a blend of colours bakes a few dozen textures, not thousands.
uint8_t Coarse(uint8_t v) {
    return static_cast<uint8_t>(std::min(255, (v + 4) / 8 * 8));
}

}  // namespace

void SceneRenderer::DrawParticles(const ParticleEffect& effect, const SceneObject& object) {
    const auto& particles = effect.particles();
    if (particles.empty()) return;
    // The effect's local axes in output pixels: particles move in its space.
    const Transform& t = object.transform;
    Vec2 o = view_.CanvasToPixel(t.LocalToWorld({0, 0}));
    Vec2 ex = view_.CanvasToPixel(t.LocalToWorld({1, 0})) - o;
    Vec2 ey = view_.CanvasToPixel(t.LocalToWorld({0, 1})) - o;
    float unit = std::sqrt(std::fabs(ex.x * ey.y - ex.y * ey.x));
    if (unit <= 0) return;

    // One texture at about the largest size drawn, so it is sampled near one to one.
    const float largest = effect.MaxWidth() * unit;
    int side = std::clamp(static_cast<int>(std::ceil(largest / 8)) * 8, 8, 256);
    Cached* texture = nullptr;
    if (!effect.sprite.empty()) {
        float w = 0, h = 0;
        texture = SpriteTexture(effect.sprite, static_cast<float>(side), static_cast<float>(side),
                                true, w, h);
    } else {
        float radius = std::clamp(effect.roundness, 0.0f, 1.0f) * side * 0.5f;
        texture = RoundedRectTexture(side, side, static_cast<int>(std::lround(radius)));
    }
    if (!texture || !texture->texture) return;
    SDL_Texture* tex = texture->texture.get();
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);

    const float left = static_cast<float>(clip_.x), top = static_cast<float>(clip_.y);
    const float right = left + clip_.w, bottom = top + clip_.h;
    const float sizeStep = std::max(1.0f, std::round(largest / kSizeSteps));
    // A rectangle looks the same half a turn on, a square a quarter, a circle always.
    const bool round = effect.sprite.empty() && effect.roundness >= 1;
    vertices_.clear();
    indices_.clear();
    for (const ParticleEffect::Particle& p : particles) {
        float alpha = effect.AlphaOf(p);
        if (alpha <= 0) continue;
        float hw = effect.WidthOf(p) * 0.5f, hh = hw * p.aspect;
        float rad = p.rotation * std::numbers::pi_v<float> / 180.0f;
        float c = std::cos(rad), sn = std::sin(rad);
        // Corners in the effect's space, then to pixels through its axes.
        Vec2 centre = o + ex * p.position.x + ey * p.position.y;
        Vec2 u = ex * (c * hw) + ey * (sn * hw);
        Vec2 v = ex * (-sn * hh) + ey * (c * hh);
        float reach = std::fabs(u.x) + std::fabs(v.x), reachY = std::fabs(u.y) + std::fabs(v.y);
        if (centre.x + reach < left || centre.x - reach > right || centre.y + reachY < top ||
            centre.y - reachY > bottom)
            continue;
        SDL_Color colour{Channel(p.color.r), Channel(p.color.g), Channel(p.color.b),
                         Channel(alpha)};
        if (colour.a == 0) continue;

        if (!bake_) {
            int first = static_cast<int>(vertices_.size());
            const Vec2 corners[4] = {centre - u + v, centre + u + v, centre + u - v,
                                     centre - u - v};
            const SDL_FPoint uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (int k = 0; k < 4; ++k)
                vertices_.push_back({{corners[k].x, corners[k].y}, colour, uv[k]});
            for (int k : {0, 1, 2, 0, 2, 3}) indices_.push_back(first + k);
            continue;
        }

        // Software: the look (size, turn, colour) rounded to steps and baked once; the fade
        // is the only modulation, and only while it lasts.
        if (!texture->surface) return;
        int w = std::max(
            1, static_cast<int>(std::lround(std::round(2 * hw * unit / sizeStep) * sizeStep)));
        int h = std::max(
            1, static_cast<int>(std::lround(std::round(2 * hh * unit / sizeStep) * sizeStep)));
        Vec2 along = u * (1 / std::max(hw, 1e-6f));
        double angle = std::atan2(along.y, along.x) * 180 / std::numbers::pi;
        double period = !effect.sprite.empty() ? 360 : w == h ? (round ? 0 : 90) : 180;
        if (period > 0) {
            angle = std::round(angle / kTurnStep) * kTurnStep;
            angle = std::fmod(std::fmod(angle, period) + period, period);
        } else {
            angle = 0;
        }
        float fade = p.color.a > 0 ? alpha / p.color.a : 0;
        SDL_Color look{Coarse(colour.r), Coarse(colour.g), Coarse(colour.b),
                       Coarse(Channel(p.color.a))};
        particleKey_.clear();
        particleKey_ += std::to_string(w);
        particleKey_ += 'x';
        particleKey_ += std::to_string(h);
        particleKey_ += 'a';
        particleKey_ += std::to_string(static_cast<int>(angle));
        particleKey_ += 'c';
        for (uint8_t k : {look.r, look.g, look.b, look.a}) {
            particleKey_ += std::to_string(k);
            particleKey_ += ',';
        }
        particleKey_ += texture->key;
        Baked* baked = particleBakes_.Get(particleKey_);
        if (!baked) {
            SurfaceBaker::Recipe recipe;
            recipe.width = static_cast<float>(w);
            recipe.height = static_cast<float>(h);
            recipe.angle = angle;
            recipe.layers.push_back({texture->surface.get(), look, 0, 0});
            Baked entry;
            SurfacePtr surface = SurfaceBaker::Bake(recipe, entry.left, entry.top);
            if (!surface) continue;
            entry.width = surface->w;
            entry.height = surface->h;
            entry.texture.reset(SDL_CreateTextureFromSurface(renderer_, surface.get()));
            if (!entry.texture) continue;
            SDL_SetTextureBlendMode(entry.texture.get(), SDL_BLENDMODE_BLEND);
            ++rasterised_;
            size_t cost = static_cast<size_t>(entry.width) * entry.height * 4 + particleKey_.size();
            baked = &particleBakes_.Put(particleKey_, std::move(entry), cost);
        }
        SDL_Rect dst{static_cast<int>(std::lround(centre.x - w * 0.5f)) + baked->left,
                     static_cast<int>(std::lround(centre.y - h * 0.5f)) + baked->top, baked->width,
                     baked->height};
        Uint8 mod = fade < 1 ? Channel(fade) : 255;
        if (mod == 0) continue;
        if (mod != 255) SDL_SetTextureAlphaMod(baked->texture.get(), mod);
        SDL_RenderCopy(renderer_, baked->texture.get(), nullptr, &dst);
        if (mod != 255) SDL_SetTextureAlphaMod(baked->texture.get(), 255);
        ++drawCalls_;
    }
    if (indices_.empty()) return;
    SDL_RenderGeometry(renderer_, tex, vertices_.data(), static_cast<int>(vertices_.size()),
                       indices_.data(), static_cast<int>(indices_.size()));
    ++drawCalls_;
}

}  // namespace quorvel
