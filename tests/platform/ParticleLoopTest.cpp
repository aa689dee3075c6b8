#include <gtest/gtest.h>

#include <memory>

#include "platform/ParticleEffect.h"
#include "platform/Platform.h"
#include "platform/Random.h"
#include "platform/SceneObject.h"

namespace quorvel {
namespace {

// A long looping cycle stepped by frames: the time left inside a step can fall below the
// float's resolution at that point of the cycle, which once spun the emitter for ever.
TEST(ParticleLoopTest, ALongLoopingCycleKeepsEmittingFrameAfterFrame) {
    Random random(3);
    Platform::Get().random = &random;
    auto root = SceneObject::CreateRoot("root");
    ParticleEffect& snow = SceneObject::Create("snow", *root).AddComponent<ParticleEffect>();
    snow.loop = true;
    snow.prewarm = true;
    snow.duration = 10;
    snow.rate = 14;
    snow.lifetime = {16, 20};
    snow.Play();
    for (int frame = 0; frame < 60 * 45; ++frame) snow.Simulate(1 / 60.f);
    EXPECT_TRUE(snow.emitting());
    EXPECT_GT(snow.particles().size(), 100u);
    root->Destroy();
    Platform::Get() = Platform{};
}

}  // namespace
}  // namespace quorvel
