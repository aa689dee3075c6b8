#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/GameApp.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "play/GameController.h"
#include "play/HeaderPanel.h"
#include "presentation/Effects.h"
#include "screens/LevelCompletePanel.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

// A frame of the level complete screen at 1080 x 1920 with the software renderer while 120 coins
// fly into the header: a new flight starts as soon as the last one's coins are gone, so every
// phase (spring out, hang, fly in, pop out) is measured.
void BM_LevelCompleteCoinFlightFrame(benchmark::State& state) {
    Log::SetQuiet(true);
    fs::path dir = fs::temp_directory_path() / "quorvel-bench-level-complete";
    fs::remove_all(dir);
    Options o = FixedHeadlessOptions(dir.string());
    GameApp app;
    std::string error;
    if (!app.Setup(o, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    app.store().SetInt("level",
                       4);  // no gift due after level 4: the plain screen with CLAIM and NEXT
    for (int i = 0; i < 60; ++i) app.Frame();
    GameController& c = *app.scene().controller;
    c.ChangeGameState(GameState::LevelComplete);
    for (int i = 0; i < 6 * 60; ++i) app.Frame();  // the screen is up and its buttons are in
    LevelCompletePanel& panel = *app.scene().levelComplete;
    if (!panel.object().activeSelf() || !panel.levelCompleteCoinImage ||
        !app.scene().header->coinIconImage) {
        state.SkipWithError("the level complete screen did not open");
        return;
    }
    auto fly = [&] {
        Effects::DoCoinEffect(*panel.levelCompleteCoinImage, *app.scene().header->coinIconImage,
                              120, {}, {});
    };
    fly();
    for (auto _ : state) {
        if (Effects::Instance().itemsInFlight() == 0) fly();
        app.Frame();
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_LevelCompleteCoinFlightFrame)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace
}  // namespace quorvel
