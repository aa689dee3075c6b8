// The menus at 1080 x 1920 with the software renderer: a frame of the main menu at rest, a tab
// switch there and back, and the level select opening on a set of forty packs beside the shipped
// set of thirteen. bench/side/FrameReplay.cpp sets the same frames beside a bare replay of their
// SDL calls.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "bench/side/CatalogueCopies.h"
#include "platform/Button.h"
#include "platform/EventSystem.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "play/GameController.h"
#include "screens/LevelSelectPanel.h"
#include "screens/MainMenuPanel.h"
#include "screens/TabBarPanel.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

// The game past its first levels, on the main menu, with the shipped catalogue or `root`'s.
std::unique_ptr<GameApp> OnTheMenu(const char* name, const fs::path& root, std::string& error) {
    Log::SetQuiet(true);
    if (root.empty())
        unsetenv("QUORVEL_DATA_ROOT");
    else
        setenv("QUORVEL_DATA_ROOT", root.c_str(), 1);
    fs::path dir = fs::temp_directory_path() / name;
    fs::remove_all(dir);
    Options o = FixedHeadlessOptions(dir.string());
    auto app = std::make_unique<GameApp>();
    if (!app->Setup(o, error)) return nullptr;
    app->store().SetInt("level", 12);
    for (int i = 0; i < 120; ++i) app->Frame();
    if (!app->scene().mainMenu || !app->scene().mainMenu->onScreen()) {
        error = "the main menu is not up";
        return nullptr;
    }
    return app;
}

void Tap(GameApp& app, const Component& c) {
    app.Frame(EventSystem::TapEvents(c.transform()));
}

void BM_MainMenuFrame(benchmark::State& state) {
    std::string error;
    auto app = OnTheMenu("quorvel-bench-menu", {}, error);
    if (!app) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) app->Frame();
}
BENCHMARK(BM_MainMenuFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// One iteration: the daily tab (its level select put in place at once), a second there, the
// home tab, a second there. Divide by 122 for a frame; the tap frames are the busy ones.
void BM_TabSwitchThereAndBack(benchmark::State& state) {
    std::string error;
    auto app = OnTheMenu("quorvel-bench-tabs", {}, error);
    if (!app) {
        state.SkipWithError(error.c_str());
        return;
    }
    TabBarPanel& tabs = *app->scene().tabBar;
    for (auto _ : state) {
        Tap(*app, *tabs.tabs[TabBarPanel::Daily].button);
        for (int i = 0; i < 60; ++i) app->Frame();
        Tap(*app, *tabs.tabs[TabBarPanel::Play].button);
        for (int i = 0; i < 60; ++i) app->Frame();
    }
    if (app->scene().controller->gameState != GameState::MainMenu)
        state.SkipWithError("the home tab did not lead home");
    state.counters["frames"] = 122;
}
BENCHMARK(BM_TabSwitchThereAndBack)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The word puzzles' level select asked for from the menu: the list refilled and jumped to the
// current pack, and its first frame drawn. The argument is the number of packs of the set: 0 for
// the shipped one, else a catalogue written with that many.
void BM_OpenLevelSelect(benchmark::State& state) {
    const int packs = static_cast<int>(state.range(0));
    fs::path root;
    if (packs > 0) {
        root = fs::temp_directory_path() / ("quorvel-bench-packs-" + std::to_string(packs));
        bench::WriteCatalogueCopies(8, static_cast<size_t>(packs), root);
    }
    std::string error;
    auto app = OnTheMenu("quorvel-bench-select", root, error);
    if (!app) {
        state.SkipWithError(error.c_str());
        return;
    }
    GameController& c = *app->scene().controller;
    MainMenuPanel& menu = *app->scene().mainMenu;
    TabBarPanel& tabs = *app->scene().tabBar;
    state.counters["packs"] = static_cast<double>(c.curLevelSet->levelPacks.size());
    for (auto _ : state) {
        Tap(*app, *menu.cards[0].levelSelectButton);
        state.PauseTiming();
        const bool opened = c.gameState == GameState::LevelSelect;
        for (int i = 0; i < 60; ++i) app->Frame();
        Tap(*app, *tabs.tabs[TabBarPanel::Play].button);
        for (int i = 0; i < 10; ++i) app->Frame();
        state.ResumeTiming();
        if (!opened) {
            state.SkipWithError("the level select did not open");
            break;
        }
    }
    unsetenv("QUORVEL_DATA_ROOT");
    if (!root.empty()) fs::remove_all(root);
}
// Bounded: every opening is followed by a second of untimed frames on the way back.
BENCHMARK(BM_OpenLevelSelect)
    ->Arg(0)
    ->Arg(40)
    ->Iterations(40)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace quorvel
