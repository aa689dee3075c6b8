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

// Past these the bakes no frame used lately are let go.
constexpr size_t kMaxParticleBakes = 8192;
constexpr size_t kMaxParticleBakeBytes = 32u << 20;

}  // namespace

size_t SceneRenderer::ParticleLookHash::operator()(const ParticleLook& k) const {
    uint64_t h = k.texture * 0x9E3779B97F4A7C15ULL;
    for (uint64_t part :
         {static_cast<uint64_t>(static_cast<uint32_t>(k.width)),
          static_cast<uint64_t>(static_cast<uint32_t>(k.height)),
          static_cast<uint64_t>(static_cast<uint32_t>(k.angle)), static_cast<uint64_t>(k.colour)})
        h = (h ^ part) * 0xBF58476D1CE4E5B9ULL + (h >> 29);
    return static_cast<size_t>(h);
}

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
    const Cached* texture = nullptr;
    ImageMemo& memo = MemoOf(effect);
    if (!effect.sprite.empty()) {
        float w = 0, h = 0;
        texture = SpriteTexture(memo, effect.sprite, true, static_cast<float>(side),
                                static_cast<float>(side), w, h);
    } else {
        float radius = std::clamp(effect.roundness, 0.0f, 1.0f) * side * 0.5f;
        texture = RoundedRectTexture(memo, side, side, static_cast<int>(std::lround(radius)));
    }
    if (!texture || !Ready(*texture) || !texture->texture) return;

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
        const ParticleLook key{
            texture->serial, w, h, static_cast<int32_t>(angle),
            (uint32_t{look.r} << 24) | (uint32_t{look.g} << 16) | (uint32_t{look.b} << 8) | look.a};
        std::shared_ptr<Baked>& slot = particleBakes_[key];
        if (!slot) {
            SurfaceBaker::Recipe recipe;
            recipe.width = static_cast<float>(w);
            recipe.height = static_cast<float>(h);
            recipe.angle = angle;
            recipe.layers.push_back({texture->surface.get(), look, 0, 0});
            auto entry = std::make_shared<Baked>();
            SurfacePtr surface = SurfaceBaker::Bake(recipe, entry->left, entry->top);
            if (surface) {
                entry->width = surface->w;
                entry->height = surface->h;
                entry->texture.reset(SDL_CreateTextureFromSurface(renderer_, surface.get()));
            }
            if (!entry->texture) {
                particleBakes_.erase(key);
                continue;
            }
            SDL_SetTextureBlendMode(entry->texture.get(), SDL_BLENDMODE_BLEND);
            entry->serial = nextSerial_++;
            ++rasterised_;
            particleBakesCost_ += static_cast<size_t>(entry->width) * entry->height * 4;
            slot = std::move(entry);
        }
        const Baked* baked = slot.get();
        slot->lastUsed = frameNumber_;
        SDL_Rect dst{static_cast<int>(std::lround(centre.x - w * 0.5f)) + baked->left,
                     static_cast<int>(std::lround(centre.y - h * 0.5f)) + baked->top, baked->width,
                     baked->height};
        Uint8 mod = fade < 1 ? Channel(fade) : 255;
        if (mod == 0) continue;
        const SDL_Color fading{255, 255, 255, mod};
        OpCopy(baked->texture.get(), baked->serial, nullptr, dst, &fading);
        ++drawCalls_;
    }
    PruneParticleBakes();
    if (indices_.empty()) return;
    OpGeometry(texture->texture.get(), texture->serial, vertices_, indices_);
    ++drawCalls_;
}

void SceneRenderer::PruneParticleBakes() {
    if (particleBakes_.size() <= kMaxParticleBakes && particleBakesCost_ <= kMaxParticleBakeBytes)
        return;
    std::erase_if(particleBakes_, [this](const auto& entry) {
        if (entry.second->lastUsed + 1 >= frameNumber_) return false;
        particleBakesCost_ -= static_cast<size_t>(entry.second->width) * entry.second->height * 4;
        return true;
    });
}

}  // namespace quorvel
