#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/GameApp.h"
#include "core/LevelData.h"
#include "platform/Log.h"
#include "play/InputPanel.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

Options HeadlessOptions(const fs::path& dir) {
    return FixedHeadlessOptions(dir.string());
}

// A frame of the level screen at 1080 x 1920 with the software renderer: the first level's
// picture, an answer of 20 letters on two lines, the keyboard and the header.
void BM_LevelScreenFrame(benchmark::State& state) {
    Log::SetQuiet(true);
    fs::path dir = fs::temp_directory_path() / "quorvel-bench-frame";
    fs::remove_all(dir);
    GameApp app;
    std::string error;
    if (!app.Setup(HeadlessOptions(dir), error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (int i = 0; i < 120; ++i) app.Frame();  // slides and pops settle
    LevelData twenty;
    twenty.puzzleLines = {"ABCDEFGHIJ", "KLMNOPQRST"};
    app.scene().inputPanel->SetSolution(twenty);
    for (int i = 0; i < 10; ++i) app.Frame();
    for (auto _ : state) app.Frame();
    fs::remove_all(dir);
}
BENCHMARK(BM_LevelScreenFrame)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// From nothing to the first drawn frame of level 1, headless.
void BM_StartupToFirstFrame(benchmark::State& state) {
    Log::SetQuiet(true);
    fs::path dir = fs::temp_directory_path() / "quorvel-bench-start";
    for (auto _ : state) {
        fs::remove_all(dir);
        GameApp app;
        std::string error;
        if (!app.Setup(HeadlessOptions(dir), error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        app.Frame();
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
}  // namespace quorvel
