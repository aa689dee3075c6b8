#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/KeyValueStore.h"
#include "platform/Log.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

constexpr double kNow = 1709632800.0;

// A fresh folder under /tmp per benchmark run, removed afterwards.
class BenchDir {
  public:
    BenchDir() {
        std::string pattern = "/tmp/quorvel-bench-XXXXXX";
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~BenchDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

  private:
    fs::path path_;
};

std::string StarsKey(int level) {
    return "level_" + std::to_string(level) + "_stars";
}

void Fill(KeyValueStore& store, int count) {
    for (int i = 0; i < count; ++i) store.SetInt(StarsKey(i), i % 4);
}

// A read during play: the store holds about as many keys as a long-running save.
void BM_CachedRead(benchmark::State& state) {
    Log::SetQuiet(true);
    BenchDir dir;
    auto store = KeyValueStore::Open(dir.File("store.db"), kNow);
    Fill(*store, static_cast<int>(state.range(0)));
    std::vector<std::string> keys;
    for (int i = 0; i < 64; ++i)
        keys.push_back(StarsKey(i * 37 % static_cast<int>(state.range(0))));
    size_t n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store->GetInt(keys[n++ & 63]));
    }
}
BENCHMARK(BM_CachedRead)->Arg(1000)->Arg(10000);

// One write through to a file store, as every SaveInt does.
void BM_WriteThrough(benchmark::State& state) {
    Log::SetQuiet(true);
    BenchDir dir;
    auto store = KeyValueStore::Open(dir.File("store.db"), kNow);
    Fill(*store, 1000);
    int32_t coins = 0;
    for (auto _ : state) {
        store->SetInt("coins", ++coins);
    }
}
BENCHMARK(BM_WriteThrough)->Repetitions(5)->ReportAggregatesOnly(true);

// A write followed by the full sync that follows a granted purchase.
void BM_WriteAndSave(benchmark::State& state) {
    Log::SetQuiet(true);
    BenchDir dir;
    auto store = KeyValueStore::Open(dir.File("store.db"), kNow);
    Fill(*store, 1000);
    int32_t coins = 0;
    for (auto _ : state) {
        store->SetInt("coins", ++coins);
        store->Save();
    }
}
BENCHMARK(BM_WriteAndSave)->Unit(benchmark::kMicrosecond);

// Start-up: opening a store of 10,000 keys and reading every row.
void BM_Open10000Keys(benchmark::State& state) {
    Log::SetQuiet(true);
    BenchDir dir;
    std::string path = dir.File("store.db");
    {
        auto store = KeyValueStore::Open(path, kNow);
        Fill(*store, 10000);
    }
    for (auto _ : state) {
        auto store = KeyValueStore::Open(path, kNow);
        benchmark::DoNotOptimize(store->all().size());
    }
}
BENCHMARK(BM_Open10000Keys)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvel
