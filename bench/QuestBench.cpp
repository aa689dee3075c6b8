#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "core/StoreKeys.h"
#include "engagement/QuestManager.h"
#include "platform/Clock.h"
#include "platform/KeyValueStore.h"
#include "platform/Platform.h"
#include "platform/Random.h"
#include "platform/SceneObject.h"
#include "presentation/SceneRoot.h"

namespace quorvel {
namespace {

constexpr double kNow = 1709632800.0;
// A long-lived save: the quest keys among thousands of others.
constexpr int kOtherKeys = 4000;

// The once-a-second check on a saved set (nothing expires): the time left from the expiry and
// the clock, and the quests with a tier ready for the header's badge. The store, which holds
// the expiry among thousands of keys, is only written when the expiry moves.
void BM_QuestCheckOnceASecond(benchmark::State& state) {
    auto store = KeyValueStore::InMemory();
    FixedClock clock(kNow);
    Random random(1);
    Platform::Get().store = store.get();
    Platform::Get().clock = &clock;
    Platform::Get().random = &random;
    for (int i = 0; i < kOtherKeys; ++i) store->SetInt("level_" + std::to_string(i) + "_stars", 3);
    auto root = SceneObject::CreateRoot("root");
    SceneRoot::Set(*root);
    auto& quests = SceneObject::Create("Quests", *root).AddComponent<QuestManager>();
    quests.GenerateNewQuests();
    quests.IncreaseQuestTotal(quests.quests[0].type, 100000);

    int ready = 0;
    for (auto _ : state) {
        quests.CheckQuestRefresh();
        ready = quests.GetNumCompletedQuests();
        benchmark::DoNotOptimize(ready);
        benchmark::DoNotOptimize(quests.questRefreshTimeLeft);
    }
    state.counters["ready"] = ready;
    root->Destroy();
    Platform::Get() = Platform{};
}
BENCHMARK(BM_QuestCheckOnceASecond)->Unit(benchmark::kNanosecond);

// The same work done bare: one lookup in a hash map of as many keys and a plain loop over
// three structs.
void BM_QuestCheckBareReference(benchmark::State& state) {
    struct Bare {
        int32_t total, target, claimed;
    };
    std::unordered_map<std::string, int32_t> store;
    for (int i = 0; i < kOtherKeys; ++i) store["level_" + std::to_string(i) + "_stars"] = 3;
    store[StoreKeys::kQuestRefreshTime] = static_cast<int32_t>(kNow) + 86400;
    std::array<Bare, 3> quests{{{100000, 5, 0}, {0, 2, 0}, {0, 200, 0}}};
    const std::string key = StoreKeys::kQuestRefreshTime;
    volatile double now = kNow;

    int ready = 0;
    int64_t left = 0;
    for (auto _ : state) {
        left = int64_t{store.find(key)->second} - static_cast<int64_t>(now);
        ready = 0;
        for (const Bare& q : quests) ready += q.claimed < 3 && q.total >= q.target;
        benchmark::DoNotOptimize(ready);
        benchmark::DoNotOptimize(left);
    }
    state.counters["ready"] = ready;
}
BENCHMARK(BM_QuestCheckBareReference)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace quorvel
