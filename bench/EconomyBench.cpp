#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/CatalogueBuilder.h"
#include "platform/KeyValueStore.h"
#include "platform/Platform.h"
#include "play/GameController.h"
#include "presentation/SceneRoot.h"
#include "tests/CatalogueFixture.h"

namespace quorvel {
namespace {

// A player who has finished every one of 2,000 levels: 1,998 word puzzles in 222 packs, each
// with its stars and its bonus level done, plus two daily puzzles. The header and the main
// menu read the total every frame, recomputed from the store each time.
void BM_TrophyTotalOf2000Levels(benchmark::State& state) {
    auto store = KeyValueStore::InMemory();
    Platform::Get().store = store.get();
    auto root = SceneObject::CreateRoot("root");
    SceneRoot::Set(*root);

    Catalogue catalogue;
    catalogue.sets.push_back(fixture::Set(LevelSetName::WordPuzzles, 222, "LEVEL", 0, false));
    catalogue.sets.push_back(fixture::DailySet(2, 9));

    for (int l = 1; l <= 1998; ++l)
        store->SetInt("level_" + std::to_string(l) + "_stars", 1 + l % 3);
    for (int p = 0; p < 222; ++p) store->SetInt("bonus_level_complete_" + std::to_string(p), 1);
    for (int i = 0; i < 2; ++i) store->SetInt("daily_level_" + std::to_string(i), 1);
    store->SetInt("level", 1999);
    // Keys of other families that share the store, as a long save holds them.
    for (int i = 0; i < 500; ++i) store->SetInt("quest_" + std::to_string(i) + "_total", i);

    auto& controller = SceneObject::Create("Managers", *root).AddComponent<GameController>();
    CatalogueBuilder::Build(catalogue, controller);
    for (LevelSet& set : controller.levelSets) set.ImportLevels();

    int total = 0;
    for (auto _ : state) {
        total = controller.GetTrophyTotal();
        benchmark::DoNotOptimize(total);
    }
    state.counters["trophies"] = total;
    root->Destroy();
    Platform::Get() = Platform{};
}
BENCHMARK(BM_TrophyTotalOf2000Levels)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quorvel
