#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/DrawMemo.h"
#include "platform/Math.h"
#include "platform/Random.h"
#include "platform/SceneObject.h"

namespace quorvel {

// Each particle draws its own value between min and max.
struct FloatRange {
    float min = 0, max = 0;
};

// What an effect emits and how its particles move; a designer's settings, copied by a clone.
struct ParticleSettings {
    enum class Shape { Point, Circle, Rectangle };
    struct Burst {
        float time = 0;  // seconds into the cycle
        int count = 0;
    };

    // Emission.
    bool playOnEnable = true;  // switching the object on plays it, off clears it
    bool loop = false;
    float duration = 1;  // seconds of one emission cycle
    float rate = 0;      // particles a second while emitting
    std::vector<Burst> bursts;
    bool prewarm = false;  // a looping effect starts as if a cycle had run (snow already falling)
    int maxParticles = 1000;
    bool unscaledTime = false;  // keeps moving while the game is paused

    // Where particles start, in the object's local units around its origin.
    Shape shape = Shape::Point;
    Vec2 shapeSize{0, 0};   // circle: radius in x; rectangle: width and height
    bool fromEdge = false;  // circle: on the rim rather than inside
    float direction = 90;   // degrees: 0 right, 90 up
    float spread = 0;       // degrees around the direction
    bool radial = false;    // circle: outwards from the centre instead of the direction

    // Start values.
    FloatRange lifetime{1, 1};                                   // seconds
    FloatRange speed{0, 0};                                      // units a second
    FloatRange size{20, 20};                                     // width in units
    FloatRange aspect{1, 1};                                     // height over width
    FloatRange rotation{0, 0};                                   // degrees, counter-clockwise
    FloatRange spin{0, 0};                                       // degrees a second
    Color colorMin = Color::White(), colorMax = Color::White();  // one blend for all channels
    std::vector<Color> palette;  // when set, each particle takes one of these instead

    // Over the lifetime.
    Vec2 gravity{0, 0};       // units a second squared
    float damping = 0;        // the speed falls by a factor e every 1/damping seconds
    FloatRange sway{0, 0};    // sideways drift, units a second at its widest
    float swayFrequency = 0;  // swings a second
    float fadeIn = 0;         // shares of the lifetime spent fading in and out
    float fadeOut = 0;
    float endSize = 1;  // size at the end of life, times the start size

    // Look: a sprite (asset path), or a filled rectangle rounded by `roundness`.
    std::string sprite;
    float roundness = 0;  // 0 square corners .. 1 an ellipse
};

// Confetti, bursts and snow. Particles live in the object's local space and are drawn in one
// batch after the object's own image; the random draws come from a generator seeded from the
// game's seeded random at every Play, so a seeded run shows the same particles every time.
class ParticleEffect : public Behaviour, public ParticleSettings, public Cloneable {
  public:
    struct Particle {
        Vec2 position, velocity;
        float age = 0, lifetime = 1;
        float size = 1, aspect = 1;
        float rotation = 0, spin = 0;
        float sway = 0, swayPhase = 0;
        Color color;
    };

    // Starts a new emission cycle; particles already out carry on.
    void Play();
    // Stops emitting; particles already out live their lives.
    void Stop();
    // Removes every particle at once.
    void Clear();
    // What the renderer keeps of this effect between frames (its own business).
    mutable std::unique_ptr<DrawMemo> memo;
    bool emitting() const { return emitting_; }
    // Emitting, or particles still on screen.
    bool alive() const { return emitting_ || !particles_.empty(); }
    const std::vector<Particle>& particles() const { return particles_; }
    // Its colour's alpha times the fades, and its width now.
    float AlphaOf(const Particle& p) const;
    float WidthOf(const Particle& p) const;
    // The largest width any particle can reach, for the renderer's texture.
    float MaxWidth() const;

    // Advances the effect by `seconds` at once (Update does it with the frame time).
    void Simulate(float seconds);

    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void CloneInto(SceneObject& target) const override;

  private:
    void Seed();
    void Step(float dt);
    void Emission(float dt);
    void Emit(int count);
    Vec2 StartPosition();

    Random rng_;
    uint64_t plays_ = 0;
    bool emitting_ = false;
    bool pendingSeed_ = false;
    bool pendingPrewarm_ = false;
    float cycleTime_ = 0;
    float emitCarry_ = 0;
    std::vector<Particle> particles_;
};

}  // namespace quorvel
