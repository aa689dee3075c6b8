/*
 * Steps particle effects by hand and checks what they emit, how particles move, fade and die, and
 * how the seed and the object's active state affect them. A typical test makes an effect under the
 * fixture's root, sets its fields, calls Play and then Simulate, as no frame loop runs here.
 * Randomness comes from the generator that the fixture installs in Platform, so results repeat
 * from run to run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>

#include "platform/ParticleEffect.h"
#include "platform/Platform.h"
#include "platform/Random.h"
#include "platform/SceneObject.h"

namespace quorvel {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Effects on objects of their own, the game's random seeded as a run would seed it.
class ParticleEffectTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Platform keeps a bare pointer to the fixture's own generator, so TearDown must put the
        // old one back before that member is destroyed.
        saved_ = Platform::Get().random;
        Platform::Get().random = &random;
        root = SceneObject::CreateRoot("Canvas");
    }
    void TearDown() override { Platform::Get().random = saved_; }
    ParticleEffect& Make(bool playOnEnable = false) {
        SceneObject& o = SceneObject::Create("Effect", *root);
        auto& e = o.AddComponent<ParticleEffect>();
        e.playOnEnable = playOnEnable;
        // The component joins an active object before playOnEnable can be set, so Stop cancels a
        // play that adding it may have begun.
        if (!playOnEnable) e.Stop();
        return e;
    }
    // Runs the effect for `seconds` in frames.
    static void Run(ParticleEffect& e, float seconds) {
        // Rounding to the nearest frame keeps float error from losing a step: 28 * kFrame must
        // give 28 calls, and 2.01 s gives 121.
        for (int i = 0, n = static_cast<int>(std::lround(seconds / kFrame)); i < n; ++i)
            e.Simulate(kFrame);
    }

    Random random{42};
    std::shared_ptr<SceneObject> root;

  private:
    Random* saved_ = nullptr;
};

TEST_F(ParticleEffectTest, BurstsAndTheRateEmitOnTheirSchedule) {
    ParticleEffect& e = Make();
    e.duration = 1;
    e.rate = 100;
    e.bursts = {{0, 10}, {0.5f, 20}};
    e.lifetime = {10, 10};
    e.Play();
    e.Simulate(kFrame);
    // In one frame the rate yields 100 / 60 = 1.67 particles, of which one whole particle is out
    // beside the burst's 10.
    EXPECT_EQ(e.particles().size(), 11u) << "the burst at 0 and a frame's worth of the rate";
    Run(e, 28 * kFrame);
    // 29 frames have passed, or 0.483 s: the rate has given 48 and the second burst is still due.
    EXPECT_NEAR(static_cast<double>(e.particles().size()), 10 + 48, 1) << "just before 0.5 s";
    Run(e, 2 * kFrame);
    EXPECT_NEAR(static_cast<double>(e.particles().size()), 10 + 20 + 51, 1) << "just after";
    Run(e, 1);
    // The run goes past the one-second cycle, so the total stays at 10 + 20 + 100. Lifetimes of 10
    // s mean that none has died yet.
    EXPECT_NEAR(static_cast<double>(e.particles().size()), 130, 1);
    EXPECT_FALSE(e.emitting()) << "one cycle, then it stops";

    ParticleEffect& looping = Make();
    looping.loop = true;
    looping.duration = 1;
    looping.bursts = {{0, 10}, {0.5f, 20}};
    looping.lifetime = {10, 10};
    looping.Play();
    Run(looping, 2.01f);
    // Two full cycles give 2 * 30 and the third has only reached its first burst, 10 more.
    EXPECT_EQ(looping.particles().size(), 70u) << "three cycles begun, the third's burst at 0";
    EXPECT_TRUE(looping.emitting());

    ParticleEffect& capped = Make();
    capped.rate = 1000;
    capped.bursts = {{0, 500}};
    capped.maxParticles = 50;
    capped.lifetime = {10, 10};
    capped.Play();
    Run(capped, 0.5f);
    // The burst of 500 alone would overrun maxParticles, and the rate may not add to it afterwards
    // either.
    EXPECT_EQ(capped.particles().size(), 50u);
}

TEST_F(ParticleEffectTest, ParticlesLiveTheirLifetimeAndStopAndClearAct) {
    ParticleEffect& e = Make();
    e.loop = true;
    e.rate = 60;
    e.lifetime = {0.5f, 1.0f};
    e.Play();
    // Three seconds is well past the longest lifetime, so births and deaths balance at about 60 *
    // 0.75 = 45 particles, comfortably over the 20 asked for below.
    Run(e, 3);
    for (const auto& p : e.particles()) {
        EXPECT_LT(p.age, p.lifetime);
        EXPECT_GE(p.lifetime, 0.5f);
        EXPECT_LE(p.lifetime, 1.0f);
    }
    size_t before = e.particles().size();
    EXPECT_GT(before, 20u);
    e.Stop();
    e.Simulate(kFrame);
    EXPECT_LE(e.particles().size(), before) << "stopped: no new ones";
    EXPECT_GT(e.particles().size(), 0u) << "those out live on";
    EXPECT_TRUE(e.alive());
    // No particle lives longer than 1 s, so another second without emission must empty the effect.
    Run(e, 1.0f);
    EXPECT_TRUE(e.particles().empty());
    EXPECT_FALSE(e.alive());

    e.Play();
    Run(e, 1);
    ASSERT_FALSE(e.particles().empty());
    e.Clear();
    EXPECT_TRUE(e.particles().empty());
    EXPECT_TRUE(e.emitting()) << "clearing does not stop it";
}

TEST_F(ParticleEffectTest, SpeedGravityDampingAndSpinMoveAParticle) {
    ParticleEffect& e = Make();
    e.bursts = {{0, 1}};
    e.lifetime = {10, 10};
    e.speed = {300, 300};
    e.direction = 0;  // to the right
    e.gravity = {0, -600};
    e.spin = {90, 90};
    e.Play();
    Run(e, 1);
    ASSERT_EQ(e.particles().size(), 1u);
    const auto& p = e.particles()[0];
    EXPECT_NEAR(p.position.x, 300, 0.5f);
    // Stepping by frames shifts the exact -300 by about 600 / 60 / 2 = 5, which the tolerance of 9
    // covers.
    EXPECT_NEAR(p.position.y, -300, 300 * 0.03f) << "y = g t^2 / 2, stepped a frame at a time";
    EXPECT_NEAR(p.rotation, 90, 0.01f);

    ParticleEffect& damped = Make();
    damped.bursts = {{0, 1}};
    damped.lifetime = {10, 10};
    damped.speed = {400, 400};
    damped.damping = 2;
    damped.Play();
    // Velocity decays as exp(-damping * t). The time rounds to 21 frames, or 0.35 s, and 400 *
    // exp(-0.7) is about 198.6, inside the tolerance of 2.
    Run(damped, std::numbers::ln2_v<float> / 2);
    EXPECT_NEAR(damped.particles()[0].velocity.y, 200, 2) << "halved after ln 2 / damping";
}

TEST_F(ParticleEffectTest, StartValuesFallWithinTheirRangesAndShapes) {
    struct ShapeCase {
        const char* name;
        ParticleSettings::Shape shape;
        bool fromEdge;
    };
    const ShapeCase shapes[] = {
        {"point", ParticleSettings::Shape::Point, false},
        {"disc", ParticleSettings::Shape::Circle, false},
        {"rim", ParticleSettings::Shape::Circle, true},
        {"rectangle", ParticleSettings::Shape::Rectangle, false},
    };
    const std::vector<Color> palette = {Color::Rgb255(255, 0, 0), Color::Rgb255(0, 200, 0),
                                        Color::Rgb255(0, 0, 255)};
    for (const ShapeCase& c : shapes) {
        SCOPED_TRACE(c.name);
        ParticleEffect& e = Make();
        e.shape = c.shape;
        e.fromEdge = c.fromEdge;
        // A circle takes its radius from x, while a rectangle takes full width and height, so its
        // particles lie within 200 and 50 of the centre.
        e.shapeSize = c.shape == ParticleSettings::Shape::Circle ? Vec2{50, 0} : Vec2{400, 100};
        e.bursts = {{0, 500}};
        e.lifetime = {1, 2};
        e.speed = {100, 200};
        e.direction = 90;
        // The spread is the whole opening angle centred on the direction: 90 with 60 gives 60 to
        // 120 degrees.
        e.spread = 60;
        e.size = {10, 30};
        e.aspect = {0.5f, 0.6f};
        e.rotation = {-45, 45};
        e.spin = {100, 200};
        e.palette = palette;
        e.Play();
        // So short a step emits the burst but hardly moves it: at most 200 * 1e-4 = 0.02 units of
        // travel and 0.02 degrees of spin, which is why the position and rotation bounds below are
        // slightly widened.
        e.Simulate(1e-4f);
        ASSERT_EQ(e.particles().size(), 500u);
        std::set<int> colours;
        for (const auto& p : e.particles()) {
            float speed = std::hypot(p.velocity.x, p.velocity.y);
            float angle = std::atan2(p.velocity.y, p.velocity.x) * 180 / std::numbers::pi_v<float>;
            EXPECT_TRUE(speed >= 100 - 1e-2f && speed <= 200 + 1e-2f) << speed;
            EXPECT_TRUE(angle >= 60 - 1e-2f && angle <= 120 + 1e-2f) << angle;
            EXPECT_TRUE(p.size >= 10 && p.size <= 30);
            EXPECT_TRUE(p.aspect >= 0.5f && p.aspect <= 0.6f);
            EXPECT_TRUE(p.rotation >= -45 && p.rotation <= 45.02f);
            EXPECT_TRUE(p.spin >= 100 && p.spin <= 200);
            EXPECT_TRUE(p.lifetime >= 1 && p.lifetime <= 2);
            int match = -1;
            for (size_t k = 0; k < palette.size(); ++k)
                if (ColorsMatch(p.color, palette[k])) match = static_cast<int>(k);
            EXPECT_GE(match, 0) << "a palette colour";
            // Collecting indices shows that each palette entry was drawn at least once among the
            // 500 particles, not just that the colours are valid.
            colours.insert(match);
            float r = std::hypot(p.position.x, p.position.y);
            switch (c.shape) {
                case ParticleSettings::Shape::Point:
                    EXPECT_LT(r, 0.1f);
                    break;
                case ParticleSettings::Shape::Circle:
                    EXPECT_LE(r, 50.1f);
                    if (c.fromEdge) {
                        EXPECT_GT(r, 49.9f);
                    }
                    break;
                case ParticleSettings::Shape::Rectangle:
                    EXPECT_LE(std::fabs(p.position.x), 200.1f);
                    EXPECT_LE(std::fabs(p.position.y), 50.1f);
                    break;
            }
        }
        EXPECT_EQ(colours.size(), palette.size()) << "every colour comes up";
    }

    // A colour range blends its two ends; outward bursts fly away from the centre.
    ParticleEffect& e = Make();
    e.colorMin = {1, 0, 0, 1};
    e.colorMax = {0, 0, 1, 0.5f};
    e.shape = ParticleSettings::Shape::Circle;
    e.shapeSize = {100, 0};
    e.radial = true;
    e.speed = {100, 100};
    e.bursts = {{0, 200}};
    e.Play();
    e.Simulate(1e-4f);
    for (const auto& p : e.particles()) {
        // One blend factor has to drive all channels. At 0.4, red is 0.6, blue 0.4 and alpha 0.8,
        // so red and blue sum to 1 and alpha is 1 - 0.5 * blue. Separate factors for each channel
        // would break both relations.
        EXPECT_NEAR(p.color.r + p.color.b, 1, 1e-4f);
        EXPECT_NEAR(p.color.a, 1 - 0.5f * p.color.b, 1e-4f);
        // A zero cross product means that velocity lies along the line through the centre, and a
        // non-negative dot product that it points outwards. Dividing by both lengths turns the
        // cross product into the sine of the angle, and the small term avoids dividing by zero at
        // the centre.
        float cross = p.position.x * p.velocity.y - p.position.y * p.velocity.x;
        float dot = p.position.x * p.velocity.x + p.position.y * p.velocity.y;
        EXPECT_NEAR(cross / (std::hypot(p.position.x, p.position.y) * 100 + 1e-6f), 0, 1e-3f);
        EXPECT_GE(dot, 0);
    }
}

TEST_F(ParticleEffectTest, TheSameSeedMakesTheSameParticles) {
    auto run = [&](uint64_t seed) {
        random.Seed(seed);
        ParticleEffect& e = Make();
        e.loop = true;
        e.rate = 40;
        e.bursts = {{0, 30}};
        e.lifetime = {1, 3};
        e.speed = {50, 500};
        e.spread = 360;
        e.rotation = {0, 360};
        e.Play();
        Run(e, 2);
        // The lambda returns by value, so each run hands back its own copy of the particles,
        // independent of the effect.
        return e.particles();
    };
    auto a = run(7), b = run(7), c = run(8);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].position, b[i].position);
        EXPECT_EQ(a[i].rotation, b[i].rotation);
    }
    EXPECT_NE(a[0].position, c[0].position) << "another seed, other particles";

    // The game's own draws do not depend on how many particles there were.
    random.Seed(9);
    ParticleEffect& many = Make();
    many.bursts = {{0, 900}};
    many.Play();
    many.Simulate(kFrame);
    int after = random.Range(0, 1 << 30);
    Random reference(9);
    reference.Range(0, 1 << 30);
    reference.Range(0, 1 << 30);
    // The reference generator skips two draws from the same seed, so the game's next value must be
    // its third. If each particle drew from the shared generator, 900 of them would have moved it
    // much further.
    EXPECT_EQ(after, reference.Range(0, 1 << 30)) << "two draws a play, however many particles";
}

TEST_F(ParticleEffectTest, ParticlesFadeAndShrinkOverTheirLives) {
    ParticleEffect& e = Make();
    e.fadeIn = 0.2f;
    e.fadeOut = 0.3f;
    e.endSize = 0.5f;
    // A particle built by hand lets age be set exactly, as AlphaOf and WidthOf need only the
    // particle and the effect's settings, with no Play or Simulate.
    ParticleEffect::Particle p;
    p.lifetime = 1;
    p.size = 40;
    p.color = {1, 1, 1, 0.8f};
    struct Moment {
        float age, alpha, width;
    };
    // At age 0.1 the fade-in of 0.2 is half done, so alpha is 0.8 / 2 = 0.4, and width is 40 * (1
    // - 0.5 * 0.1) = 38. At 0.85 half of the fade-out of 0.3 remains, so alpha is 0.4 again.
    for (Moment m : {Moment{0, 0, 40}, Moment{0.1f, 0.4f, 38}, Moment{0.5f, 0.8f, 30},
                     Moment{0.85f, 0.4f, 23}, Moment{1, 0, 20}}) {
        p.age = m.age;
        EXPECT_NEAR(e.AlphaOf(p), m.alpha, 1e-4f) << "at " << m.age;
        EXPECT_NEAR(e.WidthOf(p), m.width, 1e-3f) << "at " << m.age;
    }
}

TEST_F(ParticleEffectTest, SwitchingTheObjectPlaysAndClearsIt) {
    ParticleEffect& e = Make(true);
    e.bursts = {{0, 25}};
    e.lifetime = {10, 10};
    // Nothing is emitted until the first Simulate, so a burst set after the component was switched
    // on still counts.
    e.Simulate(kFrame);
    EXPECT_EQ(e.particles().size(), 25u) << "switched on with the scene: it plays";
    e.object().SetActive(false);
    EXPECT_TRUE(e.particles().empty());
    EXPECT_FALSE(e.emitting());
    e.object().SetActive(true);
    e.Simulate(kFrame);
    // The count is 25 and not 50 because switching off cleared the earlier particles.
    EXPECT_EQ(e.particles().size(), 25u) << "on again: a new burst";

    SceneObject& copy = e.object().Clone(*root);
    auto* cloned = copy.GetComponent<ParticleEffect>();
    ASSERT_NE(cloned, nullptr);
    EXPECT_TRUE(cloned->particles().empty()) << "a clone takes the settings, not the particles";
    // No Play is needed: the clone carries playOnEnable along with the burst and starts by itself.
    cloned->Simulate(kFrame);
    EXPECT_EQ(cloned->particles().size(), 25u);

    ParticleEffect& idle = Make(false);
    idle.bursts = {{0, 25}};
    idle.object().SetActive(false);
    idle.object().SetActive(true);
    idle.Simulate(kFrame);
    EXPECT_TRUE(idle.particles().empty()) << "without playOnEnable it waits for Play";
}

TEST_F(ParticleEffectTest, APrewarmedEffectStartsFull) {
    ParticleEffect& snow = Make();
    snow.loop = true;
    snow.prewarm = true;
    snow.duration = 2;
    snow.rate = 50;
    snow.lifetime = {4, 4};
    snow.shape = ParticleSettings::Shape::Rectangle;
    snow.shapeSize = {1080, 0};
    snow.speed = {100, 100};
    snow.direction = -90;
    snow.Play();
    snow.Simulate(kFrame);
    // The steady count is rate times lifetime, 50 * 4 = 200, which spans two cycles of the 2 s
    // duration, so prewarming has to cover the lifetime and not just one cycle.
    EXPECT_NEAR(static_cast<double>(snow.particles().size()), 200, 4) << "four seconds' worth";
    float lowest = 0;
    for (const auto& p : snow.particles()) lowest = std::min(lowest, p.position.y);
    // The oldest particles have fallen for nearly 4 s at 100 units a second, close to -400.
    // Without prewarming, one frame would bring them to about -1.7.
    EXPECT_LT(lowest, -350) << "already fallen most of the way";
}

}  // namespace
}  // namespace quorvel
