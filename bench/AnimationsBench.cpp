#include <benchmark/benchmark.h>

#include <memory>

#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "presentation/Animations.h"
#include "presentation/TransformExtension.h"

namespace quorvel {
namespace {

// One frame of the tween engine with n animations running on n objects inside a panel, spread
// evenly over the kinds the screens use (world and local moves, scales, pulses, spins).
void BM_StepRunningAnimations(benchmark::State& state) {
    Log::SetQuiet(true);
    const int n = static_cast<int>(state.range(0));
    auto root = SceneObject::CreateRoot("Root");
    Animations::SetSceneRoot(*root);
    SceneObject& panel = SceneObject::Create("Panel", *root);
    panel.transform.localPosition = {540, 960, 0};
    for (int i = 0; i < n; ++i) {
        Transform& t = SceneObject::Create("Item", panel).transform;
        const float far = 1e6f;  // long enough never to finish during the run
        switch (i % 5) {
            case 0:
                MoveTo(t, {100, 200, 0}, far, 0, AnimationTiming::EaseInOut);
                break;
            case 1:
                MoveLocalPosTo(t, {-100, 50, 0}, far, 0, AnimationTiming::EaseOut);
                break;
            case 2:
                ScaleTo(t, {2, 2, 2}, far, 0, AnimationTiming::EaseIn);
                break;
            case 3:
                Pulse(t, {1.2f, 1.2f, 1}, 0.8f, 0, true);
                break;
            case 4:
                RotateBy(t, {0, 0, 360}, 2.0f, 0, true);
                break;
        }
    }
    Animations& engine = Animations::Instance();
    for (auto _ : state) {
        engine.Step(1.0f / 60);
        benchmark::ClobberMemory();
    }
    if (engine.animationList.size() != static_cast<size_t>(n))
        state.SkipWithError("finished early");
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_StepRunningAnimations)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quorvel
