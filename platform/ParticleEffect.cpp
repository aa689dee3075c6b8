#include "platform/ParticleEffect.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/Platform.h"
#include "platform/Time.h"

namespace quorvel {

namespace {

constexpr float kDegrees = std::numbers::pi_v<float> / 180.0f;
// Prewarming and long catch-up steps are cut into slices this long, so that gravity and
// damping come out as in frames.
constexpr float kMaxStep = 1.0f / 30.0f;

float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

}  // namespace

void ParticleEffect::Play() {
    emitting_ = true;
    pendingSeed_ = true;
    pendingPrewarm_ = prewarm && loop;
    cycleTime_ = 0;
    emitCarry_ = 0;
}

void ParticleEffect::Seed() {
    pendingSeed_ = false;
    // One draw from the game's random per play, taken when the first particle may be made
    // (settings are often filled in after the object was switched on): the game's own sequence
    // does not depend on how many particles a frame rate happens to make.
    uint64_t seed = 0x9e3779b97f4a7c15ull * ++plays_;
    if (Random* game = Platform::Get().random) {
        seed = static_cast<uint64_t>(game->Range(0, 1 << 30)) << 30;
        seed |= static_cast<uint64_t>(game->Range(0, 1 << 30));
    }
    rng_.Seed(seed);
}

void ParticleEffect::Stop() {
    emitting_ = false;
    pendingSeed_ = false;
    pendingPrewarm_ = false;
}

void ParticleEffect::Clear() {
    particles_.clear();
}

void ParticleEffect::OnEnable() {
    if (playOnEnable) Play();
}

void ParticleEffect::OnDisable() {
    Stop();
    Clear();
}

void ParticleEffect::Update() {
    Simulate(unscaledTime ? Time::unscaledDeltaTime : Time::deltaTime);
}

void ParticleEffect::Simulate(float seconds) {
    if (pendingSeed_ && seconds > 0) Seed();
    if (pendingPrewarm_) {
        pendingPrewarm_ = false;
        float lived = std::max(duration, lifetime.max);
        for (float t = 0; t < lived; t += kMaxStep) Step(kMaxStep);
    }
    while (seconds > 0) {
        float dt = std::min(seconds, kMaxStep);
        Step(dt);
        seconds -= dt;
    }
}

void ParticleEffect::Step(float dt) {
    if (dt <= 0) return;
    // Particles born in this step move through it too: a burst at the start of a second has
    // flown for that second at its end.
    if (emitting_) Emission(dt);
    const float k = damping > 0 ? std::exp(-damping * dt) : 1.0f;
    std::erase_if(particles_, [&](Particle& p) {
        p.age += dt;
        if (p.age >= p.lifetime) return true;
        p.velocity = (p.velocity + gravity * dt) * k;
        Vec2 drift{0, 0};
        if (p.sway != 0) {
            float phase = 2 * std::numbers::pi_v<float> * swayFrequency * p.age + p.swayPhase;
            drift.x = p.sway * std::sin(phase);
        }
        p.position = p.position + (p.velocity + drift) * dt;
        p.rotation += p.spin * dt;
        return false;
    });
}

void ParticleEffect::Emission(float dt) {
    const float cycle = std::max(duration, 0.01f);
    float from = cycleTime_;
    float left = dt;
    while (emitting_ && left > 0) {
        if (from >= cycle) {
            if (!loop) {
                emitting_ = false;
                break;
            }
            from = 0;
        }
        // Up to the end of the cycle at most; taking exactly `left` otherwise ends the loop.
        float span = std::min(left, cycle - from);
        float to = from + span;
        for (const Burst& b : bursts)
            if (b.time >= from && b.time < to) Emit(b.count);
        emitCarry_ += rate * span;
        int due = static_cast<int>(emitCarry_);
        emitCarry_ -= static_cast<float>(due);
        Emit(due);
        left -= span;
        from = span < cycle - from ? to : cycle;
    }
    if (emitting_ && from >= cycle && !loop) emitting_ = false;
    cycleTime_ = from;
}

Vec2 ParticleEffect::StartPosition() {
    switch (shape) {
        case Shape::Circle: {
            float angle = rng_.Range(0.0f, 360.0f) * kDegrees;
            // The square root spreads points evenly over the disc instead of bunching them in
            // the middle.
            float r = shapeSize.x * (fromEdge ? 1.0f : std::sqrt(rng_.Value()));
            return {r * std::cos(angle), r * std::sin(angle)};
        }
        case Shape::Rectangle:
            return {rng_.Range(-0.5f, 0.5f) * shapeSize.x, rng_.Range(-0.5f, 0.5f) * shapeSize.y};
        case Shape::Point:
        default:
            return {0, 0};
    }
}

void ParticleEffect::Emit(int count) {
    count = std::min(count, maxParticles - static_cast<int>(particles_.size()));
    for (int i = 0; i < count; ++i) {
        Particle p;
        p.position = StartPosition();
        float angle = (direction + rng_.Range(-0.5f, 0.5f) * spread) * kDegrees;
        if (radial && shape == Shape::Circle && (p.position.x != 0 || p.position.y != 0))
            angle = std::atan2(p.position.y, p.position.x);
        float v = rng_.Range(speed.min, speed.max);
        p.velocity = {v * std::cos(angle), v * std::sin(angle)};
        p.lifetime = std::max(rng_.Range(lifetime.min, lifetime.max), 1e-3f);
        p.size = rng_.Range(size.min, size.max);
        p.aspect = rng_.Range(aspect.min, aspect.max);
        p.rotation = rng_.Range(rotation.min, rotation.max);
        p.spin = rng_.Range(spin.min, spin.max);
        p.sway = rng_.Range(sway.min, sway.max);
        p.swayPhase = rng_.Range(0.0f, 2 * std::numbers::pi_v<float>);
        if (!palette.empty()) {
            p.color = palette[static_cast<size_t>(rng_.Range(0, static_cast<int>(palette.size())))];
        } else {
            float t = rng_.Value();
            p.color = {Lerp(colorMin.r, colorMax.r, t), Lerp(colorMin.g, colorMax.g, t),
                       Lerp(colorMin.b, colorMax.b, t), Lerp(colorMin.a, colorMax.a, t)};
        }
        particles_.push_back(p);
    }
}

float ParticleEffect::AlphaOf(const Particle& p) const {
    float life = p.age / p.lifetime;
    float a = p.color.a;
    if (fadeIn > 0 && life < fadeIn) a *= life / fadeIn;
    if (fadeOut > 0 && life > 1 - fadeOut) a *= std::max(0.0f, (1 - life) / fadeOut);
    return a;
}

float ParticleEffect::WidthOf(const Particle& p) const {
    return p.size * Lerp(1.0f, endSize, p.age / p.lifetime);
}

float ParticleEffect::MaxWidth() const {
    return std::max(std::fabs(size.min), std::fabs(size.max)) * std::max(1.0f, endSize);
}

void ParticleEffect::CloneInto(SceneObject& target) const {
    auto& copy = target.AddComponent<ParticleEffect>();
    static_cast<ParticleSettings&>(copy) = *this;
    copy.enabled = enabled;
    // Attaching switched the copy on with the default settings, which play.
    if (!playOnEnable || !enabled) copy.Stop();
}

}  // namespace quorvel
