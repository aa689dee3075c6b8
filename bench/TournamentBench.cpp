// The tournament's refresh and its screen, each beside a bare reference: the ranking of twenty
// scored and sorted against the same scores on plain structs, and a frame of the tournament
// screen with its list scrolling against a frame of the level screen (LevelScreenBench).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "app/GameApp.h"
#include "core/StoreKeys.h"
#include "core/TournamentRules.h"
#include "engagement/TournamentManager.h"
#include "engagement/TournamentPanel.h"
#include "platform/Clock.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/Random.h"
#include "play/GameController.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
constexpr double kNow = 1709632800.0;  // 2024-03-05T10:00:00Z

// Twenty entries scored from the time left and sorted, a minute later at every refresh, as the
// tournament list does each time it is shown.
void BM_UpdateAndSortPlayers20(benchmark::State& state) {
    auto store = KeyValueStore::InMemory();
    FixedClock clock(kNow);
    Random random(3);
    Platform::Get().store = store.get();
    Platform::Get().clock = &clock;
    Platform::Get().random = &random;
    store->SetString(StoreKeys::kMyPlayerName, "ANN");
    TournamentManager m;
    m.playerUserNames1.names = {"ALICE", "BOB", "CARL"};
    m.playerUserNames2.names = {"SunnyOtter4k", "QuietRiver1y"};
    m.trophyTotal = [] { return 1500; };
    m.StartTournament();
    for (auto _ : state) {
        clock.Advance(60);
        if (m.TournamentIsComplete()) clock.Advance(-400 * 60);
        m.UpdateAndSortPlayers();
        benchmark::DoNotOptimize(m.players.data());
    }
    state.counters["entries"] = static_cast<double>(m.players.size());
    Platform::Get() = Platform{};
}
BENCHMARK(BM_UpdateAndSortPlayers20)->Unit(benchmark::kMicrosecond);

// The same work with nothing of the game: the score formula on plain structs and std::sort.
void BM_UpdateAndSortPlayers20Reference(benchmark::State& state) {
    struct Entry {
        int score, index, avatar;
        bool me;
    };
    std::array<Entry, 20> entries{};
    for (int i = 0; i < 20; ++i) entries[i] = {0, i, (i * 7) % 10, i == 19};
    const int w = 4000;
    int64_t minutes = 400;
    for (auto _ : state) {
        minutes = minutes > 0 ? minutes - 1 : 400;
        const float p = 1.0f - static_cast<float>(minutes) / 480;
        for (Entry& e : entries) {
            if (e.me) continue;
            const int ceiling = 49 * w / ((e.index + 7) * (e.index + 7));
            const int s = static_cast<int>(std::min(1.0f, p + 2.0f * e.avatar / 30) * ceiling);
            const int stepped = s < 100 ? 0 : s < 150 ? 100 : s < 300 ? 150 : s < 500 ? 300 : s;
            e.score = stepped - stepped % 10;
        }
        std::sort(entries.begin(), entries.end(),
                  [](const Entry& a, const Entry& b) { return a.score + a.me > b.score + b.me; });
        benchmark::DoNotOptimize(entries.data());
    }
}
BENCHMARK(BM_UpdateAndSortPlayers20Reference)->Unit(benchmark::kMicrosecond);

// A frame of the tournament screen at 1080 x 1920 with the software renderer while its ranking
// scrolls up and down, a running tournament of twenty shown.
void BM_TournamentScreenFrame(benchmark::State& state) {
    Log::SetQuiet(true);
    fs::path dir = fs::temp_directory_path() / "quorvel-bench-tournament";
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
        auto store = KeyValueStore::Open((dir / "store.db").string(), kNow);
        store->SetInt("level", 11);
        store->SetString(StoreKeys::kMyPlayerName, "ANN");
    }
    Options o;
    o.headless = true;
    o.dataDir = dir.string();
    o.now = kNow;
    o.seed = 1;
    o.seedGiven = true;
    GameApp app;
    std::string error;
    if (!app.Setup(o, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    app.Frame();
    app.scene().tournament->StartTournament();
    app.scene().controller->navigator.Open(ScreenId::Tournament);
    for (int i = 0; i < 120; ++i) app.Frame();  // the slide and the refresh settle
    ListView& list = *app.scene().tournamentPanel->list;
    const float range = list.ScrollForItem(19, 1.0f);
    int frame = 0;
    for (auto _ : state) {
        // Up and down the whole list, two seconds each way.
        const float phase = static_cast<float>(frame++ % 240) / 120.0f;
        const float at = range * (phase < 1 ? phase : 2 - phase);
        list.SetScroll({0, at});
        app.Frame();
    }
    state.counters["rows_made"] = static_cast<double>(list.viewCount());
    fs::remove_all(dir);
}
BENCHMARK(BM_TournamentScreenFrame)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace
}  // namespace quorvel
