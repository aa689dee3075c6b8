#include <benchmark/benchmark.h>

#include <string>

#include "core/ContentLoader.h"
#include "platform/StrictJson.h"

namespace quorvel {
namespace {

// An array of n small objects, the shape of a long picture or a long pack list.
std::string Parts(int64_t n) {
    std::string text = "{\"picture\": [";
    for (int64_t i = 0; i < n; ++i) text += i ? ", {\"text\": \"A\"}" : "{\"text\": \"A\"}";
    return text + "]}";
}

// The strict parse must stay linear in the entries (the library's callback parser is not).
void BM_StrictParse(benchmark::State& state) {
    const std::string text = Parts(state.range(0));
    for (auto _ : state) {
        std::string error;
        benchmark::DoNotOptimize(StrictJson::Parse(text, error));
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_StrictParse)->RangeMultiplier(4)->Range(1 << 10, 1 << 18)->Complexity();

// The shipped word puzzles, read and checked whole.
void BM_LoadShippedWordPuzzles(benchmark::State& state) {
    const std::string file = QUORVEL_SOURCE_DIR "/content/levels/word_puzzles.json";
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ContentLoader::LoadSetFile(file, QUORVEL_SOURCE_DIR "/assets").ok());
}
BENCHMARK(BM_LoadShippedWordPuzzles)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvel
