/*
 * Builds the scene's particle effects once and afterwards only switches them on and off.
 * BuildEffects creates each effect on its own object, inactive, and keeps a pointer to that
 * object; SetSnowActive, LevelBegin and LevelComplete then work through those pointers. Before
 * BuildEffects has run the pointers are null and the confetti list is empty, so these calls do
 * nothing. The gift and pack bursts are only built here, and their pointers are left for other
 * code to switch.
 */
#include "screens/EnvironmentController.h"

#include <string>

namespace quorvel {

namespace {

const std::vector<Color> kConfettiColours = {
    Color::Rgb255(242, 92, 92),  Color::Rgb255(246, 185, 59),  Color::Rgb255(61, 190, 122),
    Color::Rgb255(76, 155, 232), Color::Rgb255(142, 108, 240), Color::Rgb255(255, 226, 143),
};

// Creates the object inactive, so an effect stays unseen until something calls SetActive(true) on
// it. The returned reference belongs to the component on the new object, and callers fill in its
// settings afterwards.
ParticleEffect& Effect(SceneObject& parent, const std::string& name, Vec3 at) {
    SceneObject& o = SceneObject::Create(name, parent);
    o.transform.localPosition = at;
    o.SetActive(false);
    return o.AddComponent<ParticleEffect>();
}

// Sets only the look and the falling motion that the confetti effects share. Shape, speed,
// lifetime, bursts and duration are left alone, so each caller must set them itself.
void Confetti(ParticleSettings& s) {
    s.palette = kConfettiColours;
    s.size = {16, 30};
    s.aspect = {0.45f, 1};
    s.rotation = {0, 360};
    s.spin = {-540, 540};
    s.gravity = {0, -900};
    s.damping = 1.2f;
    s.sway = {0, 60};
    s.swayFrequency = 1.5f;
    s.fadeOut = 0.25f;
    s.roundness = 0.2f;
}

}  // namespace

void EnvironmentController::BuildEffects(SceneObject& effects, SceneObject& snow) {
    // A shower over the whole width when a level is solved.
    ParticleEffect& level = Effect(effects, "levelConfetti", {0, 1000, 0});
    Confetti(level);
    level.shape = ParticleSettings::Shape::Rectangle;
    level.shapeSize = {1080, 20};
    level.direction = -90;
    level.spread = 25;
    level.speed = {200, 700};
    level.lifetime = {2.5f, 3.5f};
    // The second burst comes at 0.35, inside the duration of 0.5, which gives 90 + 60 = 150 pieces
    // in all. Keep the duration longer than the last burst's time when changing either.
    level.bursts = {{0, 90}, {0.35f, 60}};
    level.duration = 0.5f;
    confettiObjects = {&level.object()};

    // Out of the box as it opens.
    ParticleEffect& gift = Effect(effects, "giftConfetti", {0, -40, 0});
    Confetti(gift);
    gift.shape = ParticleSettings::Shape::Circle;
    gift.shapeSize = {60, 0};
    gift.radial = true;
    gift.direction = 90;
    gift.speed = {700, 1500};
    gift.lifetime = {1.6f, 2.4f};
    gift.bursts = {{0, 120}};
    gift.duration = 0.2f;
    giftConfettiObject = &gift.object();

    // The three bursts of a finished pack, right, left, then centre.
    const Vec3 at[] = {{0, 200, 0}, {-300, -100, 0}, {300, -100, 0}};
    SceneObject** slots[] = {&levelPackConfettiObject1, &levelPackConfettiObject2,
                             &levelPackConfettiObject3};
    for (int i = 0; i < 3; ++i) {
        ParticleEffect& burst = Effect(effects, "levelPackConfetti" + std::to_string(i + 1), at[i]);
        Confetti(burst);
        burst.shape = ParticleSettings::Shape::Circle;
        burst.shapeSize = {30, 0};
        burst.radial = true;
        burst.speed = {600, 1300};
        burst.lifetime = {1.5f, 2.2f};
        burst.bursts = {{0, 80}};
        burst.duration = 0.2f;
        *slots[i] = &burst.object();
    }

    // Slow flakes, already falling when it starts.
    ParticleEffect& flakes = Effect(snow, "snowflakeParticles", {0, 1000, 0});
    flakes.loop = true;
    flakes.prewarm = true;
    flakes.duration = 10;
    flakes.rate = 14;
    flakes.shape = ParticleSettings::Shape::Rectangle;
    flakes.shapeSize = {1200, 10};
    flakes.direction = -90;
    flakes.spread = 10;
    flakes.speed = {70, 140};
    // With 14 new flakes a second, lives of 16 to 20 seconds mean roughly 224 to 280 flakes at
    // once. Even the slowest, at 70 for 16 seconds, travels about 1120 units.
    flakes.lifetime = {16, 20};
    flakes.size = {8, 20};
    flakes.sway = {10, 40};
    flakes.swayFrequency = 0.3f;
    flakes.colorMin = {1, 1, 1, 0.6f};
    flakes.colorMax = {1, 1, 1, 0.95f};
    flakes.roundness = 1;
    flakes.fadeIn = 0.05f;
    snowflakeParticles = &flakes.object();
}

void EnvironmentController::Start() {
    StartCoroutine(SetupUI());
}

// Shows the loading cover for a tenth of a second after the start, then takes it away.
Coroutine EnvironmentController::SetupUI() {
    if (loadingScreen) loadingScreen->SetActive(true);
    co_await Wait(0.1);
    if (loadingScreen) loadingScreen->SetActive(false);
}

void EnvironmentController::SetSnowActive(bool active) {
    if (snowflakeParticles) snowflakeParticles->SetActive(active);
}

// Switching the confetti off here lets the next LevelComplete turn it on afresh, as a change from
// inactive to active.
void EnvironmentController::LevelBegin() {
    for (SceneObject* o : confettiObjects)
        if (o) o->SetActive(false);
}

void EnvironmentController::LevelComplete() {
    for (SceneObject* o : confettiObjects)
        if (o) o->SetActive(true);
}

}  // namespace quorvel
