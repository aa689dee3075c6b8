// The game's frame against a bare SDL program doing the same pixel work: every SDL call of a
// frame is recorded, checked to reproduce the frame pixel for pixel, then the game's frame and
// the bare replay of its calls run alternately in this one process, and the ratio is printed.
//
//   quorvel_frame_replay [pairs-per-round] [rounds] [DATA_ROOT...]
//
// Each DATA_ROOT (a generated catalogue, see quorvel_make_catalogue) adds a run of the level
// screen with that root's catalogue, to set beside the shipped one. The menus are measured too:
// the main menu at rest, a tab switch there and back, and the level select opening on a set of
// forty packs (a catalogue written for it).
#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "bench/side/CatalogueCopies.h"
#include "platform/Button.h"
#include "platform/EventSystem.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/headless/HeadlessDisplay.h"
#include "platform/sdl/DrawOp.h"
#include "platform/sdl/SceneRenderer.h"
#include "play/GameController.h"
#include "play/HeaderPanel.h"
#include "presentation/Effects.h"
#include "screens/LevelCompletePanel.h"
#include "screens/MainMenuPanel.h"
#include "screens/TabBarPanel.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The bare side: nothing but the recorded SDL calls.
void Replay(SDL_Renderer* r, const DrawRecording& ops) {
    for (const DrawOp& op : ops) {
        switch (op.kind) {
            case DrawOp::Kind::Clip:
                SDL_RenderSetClipRect(r, op.hasClip ? &op.rect : nullptr);
                break;
            case DrawOp::Kind::Clear:
                SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
                SDL_SetRenderDrawColor(r, op.color.r, op.color.g, op.color.b, op.color.a);
                SDL_RenderClear(r);
                break;
            case DrawOp::Kind::Fill:
                SDL_SetRenderDrawBlendMode(r, op.blend);
                SDL_SetRenderDrawColor(r, op.color.r, op.color.g, op.color.b, op.color.a);
                SDL_RenderFillRect(r, &op.rect);
                break;
            case DrawOp::Kind::Copy:
                if (op.setMods) {
                    SDL_SetTextureColorMod(op.texture, op.color.r, op.color.g, op.color.b);
                    SDL_SetTextureAlphaMod(op.texture, op.color.a);
                }
                SDL_RenderCopy(r, op.texture, op.hasSource ? &op.source : nullptr, &op.rect);
                break;
            case DrawOp::Kind::CopyEx:
                SDL_SetTextureColorMod(op.texture, op.color.r, op.color.g, op.color.b);
                SDL_SetTextureAlphaMod(op.texture, op.color.a);
                SDL_RenderCopyExF(r, op.texture, nullptr, &op.frect, op.angle, nullptr, op.flip);
                break;
            case DrawOp::Kind::Geometry:
                SDL_SetTextureColorMod(op.texture, 255, 255, 255);
                SDL_SetTextureAlphaMod(op.texture, 255);
                SDL_RenderGeometry(r, op.texture, op.vertices.data(),
                                   static_cast<int>(op.vertices.size()), op.indices.data(),
                                   static_cast<int>(op.indices.size()));
                break;
        }
    }
    SDL_RenderFlush(r);
}

std::vector<uint32_t> Pixels(SDL_Surface* s) {
    std::vector<uint32_t> out(static_cast<size_t>(s->w) * s->h);
    for (int y = 0; y < s->h; ++y)
        std::memcpy(&out[static_cast<size_t>(y) * s->w],
                    static_cast<const uint8_t*>(s->pixels) + y * s->pitch, s->w * 4u);
    return out;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

struct Scenario {
    GameApp app;
    HeadlessDisplay* display = nullptr;
    DrawRecording ops;
    std::vector<uint32_t> reference;
};

bool Open(Scenario& s, const fs::path& dir, std::string& error) {
    Log::SetQuiet(true);
    fs::remove_all(dir);
    Options o = FixedHeadlessOptions(dir.string());
    if (!s.app.Setup(o, error)) return false;
    s.display = dynamic_cast<HeadlessDisplay*>(s.app.display());
    if (!s.display) error = "no offscreen display";
    return s.display != nullptr;
}

// Records the frame as it stands and checks that replaying the record alone redraws it.
bool RecordAndCheck(Scenario& s, std::string& error) {
    SceneRenderer& renderer = s.display->renderer();
    s.ops.clear();
    renderer.Record(&s.ops);
    s.display->Draw(*s.app.scene().root);
    renderer.Record(nullptr);
    s.reference = Pixels(s.display->surface());
    SDL_FillRect(s.display->surface(), nullptr, 0xFFFF00FFu);  // whatever the replay misses shows
    Replay(renderer.sdlRenderer(), s.ops);
    std::vector<uint32_t> replayed = Pixels(s.display->surface());
    size_t differ = 0;
    for (size_t i = 0; i < replayed.size(); ++i) differ += replayed[i] != s.reference[i];
    if (differ) {
        error = "the replay differs from the game's frame in " + std::to_string(differ) + " pixels";
        return false;
    }
    return true;
}

// The same frame, game and bare in turn: `pairs` pairs a round, the median of each round.
void Compare(const char* what, Scenario& s, const std::function<void()>& gameFrame, int pairs,
             int rounds) {
    SDL_Renderer* r = s.display->renderer().sdlRenderer();
    std::vector<double> games, bares, ratios;
    for (int round = 0; round < rounds; ++round) {
        std::vector<double> g, b;
        for (int i = 0; i < pairs; ++i) {
            auto t0 = Clock::now();
            gameFrame();
            auto t1 = Clock::now();
            Replay(r, s.ops);
            auto t2 = Clock::now();
            g.push_back(Ms(t1 - t0));
            b.push_back(Ms(t2 - t1));
        }
        games.push_back(Median(g));
        bares.push_back(Median(b));
        ratios.push_back(games.back() / bares.back());
    }
    // The frozen frame must still be the recorded one, or the comparison was of different work.
    s.display->Draw(*s.app.scene().root);
    bool same = Pixels(s.display->surface()) == s.reference;
    std::printf("%-34s game %6.3f ms  bare %6.3f ms  ratio %.2fx  (%zu SDL calls%s)\n", what,
                Median(games), Median(bares), Median(ratios), s.ops.size(),
                same ? "" : ", FRAME CHANGED DURING THE RUN");
}

// With no time passing, a whole frame runs every walk and behaviour but moves nothing.
void WholeFrame(Scenario& s) {
    s.app.loop().Tick(0.0f, {}, s.display);
}

int LevelScreen(int pairs, int rounds, const char* root) {
    if (root)
        setenv("QUORVEL_DATA_ROOT", root, 1);
    else
        unsetenv("QUORVEL_DATA_ROOT");
    Scenario s;
    std::string error;
    fs::path dir = fs::temp_directory_path() / "quorvel-replay-level";
    if (!Open(s, dir, error)) {
        std::fprintf(stderr, "level screen: %s\n", error.c_str());
        return 1;
    }
    size_t levels = 0;
    for (const auto& set : s.app.catalogue().sets) {
        for (const auto& pack : set.packs) levels += pack.levels.size();
        levels += set.bonusLevels.size();
    }
    std::printf("level screen with a catalogue of %zu levels%s%s\n", levels, root ? " from " : "",
                root ? root : "");
    // Level 2: the first level opens guided, under its how-to-play card.
    s.app.store().SetInt("level", 2);
    for (int i = 0; i < 120; ++i) s.app.Frame();  // slides and pops settle
    if (!RecordAndCheck(s, error)) {
        std::fprintf(stderr, "level screen: %s\n", error.c_str());
        return 1;
    }
    Compare(
        "level screen, drawing only", s, [&] { s.display->Draw(*s.app.scene().root); }, pairs,
        rounds);
    Compare(
        "level screen, whole frame", s, [&] { WholeFrame(s); }, pairs, rounds);
    fs::remove_all(dir);
    return 0;
}

int CoinFlight(int pairs, int rounds) {
    Scenario s;
    std::string error;
    fs::path dir = fs::temp_directory_path() / "quorvel-replay-coins";
    if (!Open(s, dir, error)) {
        std::fprintf(stderr, "coin flight: %s\n", error.c_str());
        return 1;
    }
    s.app.store().SetInt("level", 4);  // no gift due after level 4: the plain screen
    for (int i = 0; i < 60; ++i) s.app.Frame();
    s.app.scene().controller->ChangeGameState(GameState::LevelComplete);
    for (int i = 0; i < 6 * 60; ++i) s.app.Frame();
    LevelCompletePanel& panel = *s.app.scene().levelComplete;
    if (!panel.levelCompleteCoinImage || !s.app.scene().header->coinIconImage) {
        std::fprintf(stderr, "coin flight: the level complete screen did not open\n");
        return 1;
    }
    Effects::DoCoinEffect(*panel.levelCompleteCoinImage, *s.app.scene().header->coinIconImage, 120,
                          {}, {});
    s.app.Frame();  // the flight's first frame
    if (!RecordAndCheck(s, error)) {
        std::fprintf(stderr, "coin flight: %s\n", error.c_str());
        return 1;
    }
    Compare(
        "coin flight first frame, drawing", s, [&] { s.display->Draw(*s.app.scene().root); }, pairs,
        rounds);
    Compare(
        "coin flight first frame, whole", s, [&] { WholeFrame(s); }, pairs, rounds);
    fs::remove_all(dir);
    return 0;
}

// A run of frames that changes the screen, played from the same start every time. Each frame's
// SDL calls are recorded as the game plays it and checked to redraw that frame; then the game
// plays the run again and the bare side replays the recordings, run for run, `rounds` times. The
// figures are per frame, medians over the rounds, and the run's busiest frame.
using Run = std::vector<std::vector<InputEvent>>;

void CompareRun(const char* what, Scenario& s, const Run& run, int rounds) {
    SceneRenderer& renderer = s.display->renderer();
    std::vector<DrawRecording> recorded(run.size());
    for (size_t i = 0; i < run.size(); ++i) {
        renderer.Record(&recorded[i]);
        s.app.Frame(run[i]);
        renderer.Record(nullptr);
        std::vector<uint32_t> game = Pixels(s.display->surface());
        SDL_FillRect(s.display->surface(), nullptr, 0xFFFF00FFu);
        Replay(renderer.sdlRenderer(), recorded[i]);
        if (Pixels(s.display->surface()) != game) {
            std::printf("%-34s the replay differs from the game's frame %zu\n", what, i);
            return;
        }
    }
    size_t calls = 0;
    for (const DrawRecording& r : recorded) calls += r.size();
    std::vector<double> games, bares, ratios, gameMost, bareMost;
    for (int round = 0; round < rounds; ++round) {
        double g = 0, b = 0, gMost = 0, bMost = 0;
        for (size_t i = 0; i < run.size(); ++i) {
            auto t0 = Clock::now();
            s.app.Frame(run[i]);
            auto t1 = Clock::now();
            Replay(renderer.sdlRenderer(), recorded[i]);
            auto t2 = Clock::now();
            g += Ms(t1 - t0);
            b += Ms(t2 - t1);
            gMost = std::max(gMost, Ms(t1 - t0));
            bMost = std::max(bMost, Ms(t2 - t1));
        }
        const double frames = static_cast<double>(run.size());
        games.push_back(g / frames);
        bares.push_back(b / frames);
        ratios.push_back(g / b);
        gameMost.push_back(gMost);
        bareMost.push_back(bMost);
    }
    std::printf(
        "%-34s game %6.3f ms  bare %6.3f ms  ratio %.2fx  busiest frame game %6.3f bare %6.3f  "
        "(%zu "
        "frames, %zu SDL calls)\n",
        what, Median(games), Median(bares), Median(ratios), Median(gameMost), Median(bareMost),
        run.size(), calls);
}

std::vector<InputEvent> TapAt(const Component& c) {
    return EventSystem::TapEvents(c.transform());
}

// Frames without input, to add to a run.
void Idle(Run& run, int frames) {
    run.insert(run.end(), static_cast<size_t>(frames), std::vector<InputEvent>{});
}

int Menus(int pairs, int rounds) {
    unsetenv("QUORVEL_DATA_ROOT");
    Scenario s;
    std::string error;
    fs::path dir = fs::temp_directory_path() / "quorvel-replay-menus";
    if (!Open(s, dir, error)) {
        std::fprintf(stderr, "menus: %s\n", error.c_str());
        return 1;
    }
    s.app.store().SetInt("level", 12);  // past the first levels: the game opens on the menu
    for (int i = 0; i < 120; ++i) s.app.Frame();
    MainMenuPanel* menu = s.app.scene().mainMenu;
    TabBarPanel* tabs = s.app.scene().tabBar;
    if (!menu || !menu->onScreen() || !tabs) {
        std::fprintf(stderr, "menus: the main menu is not up\n");
        return 1;
    }
    if (!RecordAndCheck(s, error)) {
        std::fprintf(stderr, "main menu: %s\n", error.c_str());
        return 1;
    }
    Compare(
        "main menu, drawing only", s, [&] { s.display->Draw(*s.app.scene().root); }, pairs, rounds);
    Compare(
        "main menu, whole frame", s, [&] { WholeFrame(s); }, pairs, rounds);

    // The daily tab (the daily level select, put in place at once), a second there, and home.
    Run run;
    run.push_back(TapAt(*tabs->tabs[TabBarPanel::Daily].button));
    Idle(run, 60);
    run.push_back(TapAt(*tabs->tabs[TabBarPanel::Play].button));
    Idle(run, 60);
    CompareRun("tab switch, daily and home", s, run, rounds);
    fs::remove_all(dir);
    return 0;
}

// From the main menu to the level select of a set of forty packs, sliding in, and home again.
int LevelSelectOpening(int rounds, const fs::path& root) {
    setenv("QUORVEL_DATA_ROOT", root.c_str(), 1);
    Scenario s;
    std::string error;
    fs::path dir = fs::temp_directory_path() / "quorvel-replay-select";
    if (!Open(s, dir, error)) {
        std::fprintf(stderr, "level select: %s\n", error.c_str());
        return 1;
    }
    s.app.store().SetInt("level", 12);
    for (int i = 0; i < 120; ++i) s.app.Frame();
    MainMenuPanel* menu = s.app.scene().mainMenu;
    TabBarPanel* tabs = s.app.scene().tabBar;
    const LevelSet* words = s.app.scene().controller->GetLevelSetForName(LevelSetName::WordPuzzles);
    if (!menu || !menu->onScreen() || !tabs || !words) {
        std::fprintf(stderr, "level select: the main menu is not up\n");
        return 1;
    }
    std::printf("level select of a set of %zu packs\n", words->levelPacks.size());
    Run run;
    run.push_back(TapAt(*menu->cards[0].levelSelectButton));
    Idle(run, 60);
    run.push_back(TapAt(*tabs->tabs[TabBarPanel::Play].button));
    Idle(run, 60);
    CompareRun("level select opening, 40 packs", s, run, rounds);
    fs::remove_all(dir);
    unsetenv("QUORVEL_DATA_ROOT");
    return 0;
}

}  // namespace
}  // namespace quorvel

int main(int argc, char** argv) {
    int pairs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    int failed = quorvel::CoinFlight(pairs, rounds);
    failed |= quorvel::LevelScreen(pairs, rounds, nullptr);
    failed |= quorvel::Menus(pairs, rounds);
    {
        namespace fs = std::filesystem;
        fs::path root = fs::temp_directory_path() / "quorvel-replay-40-packs";
        quorvel::bench::WriteCatalogueCopies(4, 40, root);
        failed |= quorvel::LevelSelectOpening(rounds * 4, root);
        fs::remove_all(root);
    }
    for (int i = 3; i < argc; ++i) failed |= quorvel::LevelScreen(pairs, rounds, argv[i]);
    return failed;
}
