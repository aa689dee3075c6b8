// The store screen with every row it can show, headless at 1080 x 1920 with the software
// renderer: its opening (prices, arrangement, the banner put away, then the first frame drawn)
// and a frame while it is up, each beside a bare reference that puts the same pixels on the
// same renderer with none of the machinery: the rows chosen by plain code and copied from one
// texture of the drawn store.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "monetisation/PurchaseKit.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/headless/HeadlessDisplay.h"
#include "screens/StorePanel.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

// The game with the store up to its answer, on a save where the hints pack offer ended long ago
// (so its row shows too) and ads are still on: nine rows.
struct StoreGame {
    fs::path dir = fs::temp_directory_path() / "quorvel-bench-store";
    GameApp app;
    StorePanel* store = nullptr;
    HeadlessDisplay* display = nullptr;
    std::string error;

    bool Setup() {
        Log::SetQuiet(true);
        fs::remove_all(dir);
        Options o;
        o.headless = true;
        o.dataDir = dir.string();
        o.now = 1709632800.0;
        o.seed = 1;
        o.seedGiven = true;
        if (!app.Setup(o, error)) return false;
        app.store().SetInt("level", 12);
        app.store().SetInt("limited_purchase_start_date", 1000);
        for (int i = 0; i < 90; ++i) app.Frame();
        store = app.scene().store;
        display = dynamic_cast<HeadlessDisplay*>(app.display());
        if (!store || !display || !app.scene().purchaseKit->IsInitialized()) {
            error = "the store did not come up";
            return false;
        }
        return true;
    }
    void Open() {
        store->object().SetActive(true);
        app.Frame();  // draws
    }
    void Close() {
        store->object().SetActive(false);
        app.Frame();
    }
    ~StoreGame() { fs::remove_all(dir); }
};

void BM_StoreOpen(benchmark::State& state) {
    StoreGame game;
    if (!game.Setup()) {
        state.SkipWithError(game.error.c_str());
        return;
    }
    game.Open();
    game.Close();
    for (auto _ : state) {
        game.Open();
        state.PauseTiming();
        game.Close();
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(game.store->shown().size());
}
BENCHMARK(BM_StoreOpen)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_StoreFrame(benchmark::State& state) {
    StoreGame game;
    if (!game.Setup()) {
        state.SkipWithError(game.error.c_str());
        return;
    }
    game.Open();
    for (int i = 0; i < 30; ++i) game.app.Frame();
    for (auto _ : state) game.app.Frame();
}
BENCHMARK(BM_StoreFrame)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The bare store: what the rows are (plain flags), where they go (a running sum), and the same
// pixels copied from a texture of the drawn screen onto a renderer of the same size.
struct BareStore {
    SDL_Surface* target = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* picture = nullptr;
    std::vector<SDL_Rect> rows;
    int contentHeight = 0;

    bool Setup(StoreGame& game) {
        game.Open();
        SDL_Surface* drawn = game.display->surface();
        target =
            SDL_CreateRGBSurfaceWithFormat(0, drawn->w, drawn->h, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
        picture = renderer ? SDL_CreateTextureFromSurface(renderer, drawn) : nullptr;
        return picture != nullptr;
    }
    // The arrangement with nothing but the facts it depends on.
    void Arrange(bool hintsPackDue, bool adsOff, bool saleRunning) {
        std::array<int, 10> order{};
        int n = 0;
        if (hintsPackDue) order[n++] = 9;
        if (!adsOff) {
            if (saleRunning) {
                order[n++] = 4;
            } else {
                order[n++] = 1;
                order[n++] = 3;
            }
            order[n++] = 5;
        }
        for (int p : {10, 11, 6, 7, 8}) order[n++] = p;
        rows.clear();
        int y = 40;
        const int scale = target->h / 1920;
        for (int i = 0; i < n; ++i) {
            rows.push_back({40 * scale, (400 + y) * scale, 1000 * scale, 250 * scale});
            y += 250;
        }
        contentHeight = 200 + y;
        benchmark::DoNotOptimize(order);
    }
    void Draw() {
        SDL_SetRenderDrawColor(renderer, 0xF0, 0xF5, 0xF7, 0xFF);
        SDL_RenderClear(renderer);
        const SDL_Rect top{0, 0, target->w, 400 * target->h / 1920};
        SDL_RenderCopy(renderer, picture, &top, &top);
        const SDL_Rect view{0, top.h, target->w, target->h - top.h};
        SDL_RenderSetClipRect(renderer, &view);
        for (const SDL_Rect& r : rows) SDL_RenderCopy(renderer, picture, &r, &r);
        SDL_RenderSetClipRect(renderer, nullptr);
        SDL_RenderFlush(renderer);
    }
    ~BareStore() {
        if (picture) SDL_DestroyTexture(picture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (target) SDL_FreeSurface(target);
    }
};

void BM_BareStoreOpen(benchmark::State& state) {
    StoreGame game;
    BareStore bare;
    if (!game.Setup() || !bare.Setup(game)) {
        state.SkipWithError("no store to copy");
        return;
    }
    for (auto _ : state) {
        bare.Arrange(true, false, false);
        bare.Draw();
    }
}
BENCHMARK(BM_BareStoreOpen)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_BareStoreFrame(benchmark::State& state) {
    StoreGame game;
    BareStore bare;
    if (!game.Setup() || !bare.Setup(game)) {
        state.SkipWithError("no store to copy");
        return;
    }
    bare.Arrange(true, false, false);
    for (auto _ : state) bare.Draw();
}
BENCHMARK(BM_BareStoreFrame)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace quorvel
