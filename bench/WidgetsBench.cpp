// Frames of the engine's widgets at 1080 x 1920 with the software renderer, each beside a bare
// reference that draws the same thing with none of the widget machinery: a fling over forty
// packs of a recycling list, and the pack-complete confetti bursts with snow falling.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/ClipRect.h"
#include "platform/FrameLoop.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/headless/HeadlessDisplay.h"
#include "platform/sdl/SceneRenderer.h"
#include "tools/PackListScene.h"

namespace quorvel {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

InputEvent Finger(InputEvent::Kind kind, Vec2 at) {
    InputEvent e;
    e.kind = kind;
    e.position = at;
    e.inCanvasUnits = true;
    e.pointerId = 1;
    return e;
}

// The input of one frame of an endless fling: a quick swipe of 600 units, the list coasting for
// a second and a half, another swipe; at either end the swipes turn round.
class FlingScript {
  public:
    std::vector<InputEvent> Next(const ListView& list) {
        std::vector<InputEvent> in;
        int step = frame_++ % 96;
        if (step == 0) {
            float s = list.scroll().y, max = list.maxScroll().y;
            if (s >= max - 1) up_ = false;
            if (s <= 1) up_ = true;
            in.push_back(Finger(InputEvent::Kind::PointerDown, {540, 960}));
        } else if (step <= 5) {
            in.push_back(Finger(InputEvent::Kind::PointerMove,
                                {540, 960 + (up_ ? 120.0f : -120.0f) * step}));
        } else if (step == 6) {
            in.push_back(
                Finger(InputEvent::Kind::PointerUp, {540, 960 + (up_ ? 600.0f : -600.0f)}));
        }
        return in;
    }

  private:
    long frame_ = 0;
    bool up_ = true;
};

// Frames timed one by one: the slowest is the one a player would see stutter. On a shared
// machine the very slowest may be another process's doing, so the 99th percentile is kept too.
struct FrameTimes {
    std::vector<double> ms;
    double total = 0;
    template <class F>
    void Time(F&& frame) {
        auto start = std::chrono::steady_clock::now();
        frame();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
        total += ms.back();
    }
    double busiest() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
    double Percentile(double share) const {
        if (ms.empty()) return 0;
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        return sorted[static_cast<size_t>(share * static_cast<double>(sorted.size() - 1))];
    }
    void Report(benchmark::State& state) const {
        state.counters["busiestMs"] = busiest();
        state.counters["p99Ms"] = Percentile(0.99);
        state.counters["frames"] = static_cast<double>(ms.size());
    }
};

void Prepare() {
    Log::SetQuiet(true);
    Platform::Get().assetsDir = QUORVEL_SOURCE_DIR "/assets";
}

// Two passes of the script over the whole list before timing: every label and card picture is
// cached, as on a second visit.
constexpr int kWarmFrames = 96 * 30;

void BM_PackListFlingFrame(benchmark::State& state) {
    Prepare();
    Time::Reset();
    HeadlessDisplay display(1080, 1920);
    demo::PackListScene scene;
    demo::BuildPackListScene(scene);
    FrameLoop loop(*scene.root);
    FlingScript script;
    for (int i = 0; i < kWarmFrames; ++i) loop.Tick(kFrame, script.Next(*scene.list), &display);
    size_t viewsWarm = scene.list->viewCount(), viewsMost = viewsWarm;
    FrameTimes times;
    for (auto _ : state) {
        auto in = script.Next(*scene.list);
        times.Time([&] { loop.Tick(kFrame, in, &display); });
        viewsMost = std::max(viewsMost, scene.list->viewCount());
    }
    times.Report(state);
    state.counters["views"] = static_cast<double>(viewsMost);
    state.counters["viewsGrew"] = static_cast<double>(viewsMost - viewsWarm);
}
BENCHMARK(BM_PackListFlingFrame)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2000)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

// The fling's first pass over a cold list: every number and picture drawn for the first time.
void BM_PackListFlingFrameCold(benchmark::State& state) {
    Prepare();
    for (auto _ : state) {
        state.PauseTiming();
        Time::Reset();
        HeadlessDisplay display(1080, 1920);
        demo::PackListScene scene;
        demo::BuildPackListScene(scene);
        FrameLoop loop(*scene.root);
        FlingScript script;
        FrameTimes times;
        state.ResumeTiming();
        for (int i = 0; i < kWarmFrames / 2; ++i) {
            auto in = script.Next(*scene.list);
            times.Time([&] { loop.Tick(kFrame, in, &display); });
        }
        state.counters["busiestMs"] = times.busiest();
        state.counters["p99Ms"] = times.Percentile(0.99);
        state.counters["meanMs"] = times.total / static_cast<double>(times.ms.size());
        state.counters["views"] = static_cast<double>(scene.list->viewCount());
    }
}
BENCHMARK(BM_PackListFlingFrameCold)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// The same frames without the widgets: the scroll positions of the fling replayed onto plain
// card objects under a clip, a card refilled only when it comes to show another pack. What the
// list costs is the difference.
void BM_PackListFlingFrameReference(benchmark::State& state) {
    Prepare();
    Time::Reset();
    // The positions the list goes through, from a run of the widget frames that draws nothing.
    std::vector<float> positions;
    {
        demo::PackListScene scene;
        demo::BuildPackListScene(scene);
        FrameLoop loop(*scene.root);
        FlingScript script;
        for (int i = 0; i < kWarmFrames + 4000; ++i) {
            loop.Tick(kFrame, script.Next(*scene.list), nullptr);
            positions.push_back(scene.list->scroll().y);
        }
    }
    HeadlessDisplay display(1080, 1920);
    demo::PackListScene scene;
    demo::BuildPackListScene(scene);
    // The list's own views are put away; plain cards under a plain clip stand in.
    scene.list->object().SetActive(false);
    SceneObject& window = demo::Node(*scene.root, "Window", {540, 960}, {1080, 1200});
    window.AddComponent<ClipRect>();
    window.SetSiblingIndex(scene.list->object().siblingIndex() + 1);
    demo::PackCardAdapter cards;
    cards.current = scene.adapter.current;
    constexpr int kCards = 3;
    std::vector<SceneObject*> pool;
    std::vector<int> showing(kCards, -1);
    for (int i = 0; i < kCards; ++i) pool.push_back(&cards.CreateItemView(window, i));
    auto place = [&](float scroll) {
        // Pack p's card centre is 20 + 620 p + 310 below the window's top (600 above its centre).
        int first = std::max(0, static_cast<int>(std::floor((scroll - 20) / 620)));
        for (int k = 0; k < kCards; ++k) {
            int pack = first + k;
            SceneObject& card = *pool[pack % kCards];
            bool shown = pack < 40 && 20 + 620.0f * pack - scroll < 1200;
            card.SetActive(shown);
            if (!shown) continue;
            if (showing[pack % kCards] != pack) {
                cards.FillItemView(card, pack);
                showing[pack % kCards] = pack;
            }
            card.transform.localPosition = {0, 600 - (20 + 620.0f * pack + 310 - scroll), 0};
        }
    };
    FrameLoop loop(*scene.root);
    size_t next = 0;
    for (; next < kWarmFrames; ++next) {
        place(positions[next]);
        loop.Tick(kFrame, {}, &display);
    }
    FrameTimes times;
    for (auto _ : state) {
        float scroll = positions[next++ % positions.size()];
        times.Time([&] {
            place(scroll);
            loop.Tick(kFrame, {}, &display);
        });
    }
    times.Report(state);
}
BENCHMARK(BM_PackListFlingFrameReference)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2000)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

// The celebration over the level select: burst 3, then 2, then 1 at 0.15 s apart, as the game
// fires them, again every three seconds, with the snow falling throughout.
void BM_CelebrationWithSnowFrame(benchmark::State& state) {
    Prepare();
    Time::Reset();
    Random random(1);
    Random* saved = Platform::Get().random;
    Platform::Get().random = &random;
    HeadlessDisplay display(1080, 1920);
    demo::PackListScene scene;
    demo::BuildPackListScene(scene);
    scene.snow->object().SetActive(true);
    FrameLoop loop(*scene.root);
    long frame = 0;
    auto fire = [&] {
        int step = static_cast<int>(frame++ % 180);
        if (step == 0) scene.bursts[2]->Play();
        if (step == 9) scene.bursts[1]->Play();
        if (step == 18) scene.bursts[0]->Play();
    };
    for (int i = 0; i < 360; ++i) {
        fire();
        loop.Tick(kFrame, {}, &display);
    }
    FrameTimes times;
    size_t most = 0;
    for (auto _ : state) {
        fire();
        times.Time([&] { loop.Tick(kFrame, {}, &display); });
        size_t n = scene.snow->particles().size();
        for (ParticleEffect* b : scene.bursts) n += b->particles().size();
        most = std::max(most, n);
    }
    times.Report(state);
    state.counters["particles"] = static_cast<double>(most);
    Platform::Get().random = saved;
}
BENCHMARK(BM_CelebrationWithSnowFrame)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1800)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

// The same particles with nothing of the effect: a plain array moved by the same rules and
// drawn as one batch of quads per effect straight into the renderer, over the same screen.
class BareParticles {
  public:
    struct P {
        float x, y, vx, vy, age, life, size, aspect, rot, spin, sway, phase;
        SDL_Color color;
    };
    std::vector<P> ps;
    void Burst(Random& r, Vec2 at, float direction, int count) {
        static const SDL_Color palette[] = {{255, 82, 82, 255},
                                            {255, 196, 0, 255},
                                            {64, 196, 255, 255},
                                            {120, 220, 110, 255},
                                            {200, 120, 255, 255}};
        for (int i = 0; i < count; ++i) {
            float a = (direction + r.Range(-50.0f, 50.0f)) * std::numbers::pi_v<float> / 180;
            float v = r.Range(900.0f, 2400.0f);
            ps.push_back({at.x, at.y, v * std::cos(a), v * std::sin(a), 0, r.Range(1.8f, 2.6f),
                          r.Range(16.0f, 30.0f), r.Range(0.45f, 0.7f), r.Range(0.0f, 360.0f),
                          r.Range(-540.0f, 540.0f), 0, 0, palette[r.Range(0, 5)]});
        }
    }
    void Flakes(Random& r, float dt, float& carry) {
        carry += 30 * dt;
        for (; carry >= 1; carry -= 1) {
            float a = (-90 + r.Range(-5.0f, 5.0f)) * std::numbers::pi_v<float> / 180;
            float v = r.Range(180.0f, 300.0f);
            auto alpha = static_cast<Uint8>(255 * r.Range(0.55f, 0.95f));
            ps.push_back({540 + r.Range(-600.0f, 600.0f),
                          2000,
                          v * std::cos(a),
                          v * std::sin(a),
                          0,
                          r.Range(7.0f, 9.0f),
                          r.Range(10.0f, 26.0f),
                          1,
                          0,
                          0,
                          r.Range(20.0f, 60.0f),
                          r.Range(0.0f, 6.28f),
                          {255, 255, 255, alpha}});
        }
    }
    void Step(float dt, float gravity, float damping) {
        float k = std::exp(-damping * dt);
        std::erase_if(ps, [&](P& p) {
            p.age += dt;
            if (p.age >= p.life) return true;
            p.vy += gravity * dt;
            p.vx *= k;
            p.vy *= k;
            float drift = p.sway != 0 ? p.sway * std::sin(2.513f * p.age + p.phase) : 0;
            p.x += (p.vx + drift) * dt;
            p.y += p.vy * dt;
            p.rot += p.spin * dt;
            return false;
        });
    }
    void Draw(SDL_Renderer* renderer, SDL_Texture* texture) {
        vertices_.clear();
        indices_.clear();
        for (const P& p : ps) {
            float hw = p.size * 0.5f, hh = hw * p.aspect;
            float rad = p.rot * std::numbers::pi_v<float> / 180, c = std::cos(rad),
                  s = std::sin(rad);
            float cx = p.x, cy = 1920 - p.y;
            float ux = c * hw, uy = -s * hw, vx = s * hh, vy = c * hh;
            SDL_Color col = p.color;
            float life = p.age / p.life;
            if (life > 0.75f) col.a = static_cast<Uint8>(col.a * (1 - life) / 0.25f);
            int first = static_cast<int>(vertices_.size());
            vertices_.push_back({{cx - ux - vx, cy - uy - vy}, col, {0, 0}});
            vertices_.push_back({{cx + ux - vx, cy + uy - vy}, col, {1, 0}});
            vertices_.push_back({{cx + ux + vx, cy + uy + vy}, col, {1, 1}});
            vertices_.push_back({{cx - ux + vx, cy - uy + vy}, col, {0, 1}});
            for (int k : {0, 1, 2, 0, 2, 3}) indices_.push_back(first + k);
        }
        if (!indices_.empty())
            SDL_RenderGeometry(renderer, texture, vertices_.data(),
                               static_cast<int>(vertices_.size()), indices_.data(),
                               static_cast<int>(indices_.size()));
    }

  private:
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
};

void BM_CelebrationWithSnowFrameReference(benchmark::State& state) {
    Prepare();
    Time::Reset();
    Random random(1);
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_ARGB8888));
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface.get());
    {
        SceneRenderer drawing(renderer);
        demo::PackListScene scene;
        demo::BuildPackListScene(scene);
        FrameLoop loop(*scene.root);
        SurfacePtr white(SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_ARGB8888));
        SDL_FillRect(white.get(), nullptr, 0xffffffff);
        SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, white.get());
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        BareParticles confetti[3], snow;
        float carry = 0;
        for (float t = 0; t < 9; t += kFrame) {  // the snow already falling
            snow.Flakes(random, kFrame, carry);
            snow.Step(kFrame, 0, 0);
        }
        const Vec2 from[] = {{200, 700}, {540, 600}, {880, 700}};
        const float towards[] = {70, 90, 110};
        long frame = 0;
        auto run = [&] {
            int step = static_cast<int>(frame++ % 180);
            if (step == 0) confetti[2].Burst(random, from[2], towards[2], 120);
            if (step == 9) confetti[1].Burst(random, from[1], towards[1], 120);
            if (step == 18) confetti[0].Burst(random, from[0], towards[0], 120);
            for (auto& c : confetti) c.Step(kFrame, -1400, 1.3f);
            snow.Flakes(random, kFrame, carry);
            snow.Step(kFrame, 0, 0);
            loop.Tick(kFrame, {}, nullptr);
            drawing.DrawFrame(*scene.root, CanvasView::Fit(1080, 1920));
            for (auto& c : confetti) c.Draw(renderer, texture);
            snow.Draw(renderer, texture);
            SDL_RenderFlush(renderer);
        };
        for (int i = 0; i < 360; ++i) run();
        FrameTimes times;
        for (auto _ : state) times.Time(run);
        times.Report(state);
        SDL_DestroyTexture(texture);
    }
    SDL_DestroyRenderer(renderer);
}
BENCHMARK(BM_CelebrationWithSnowFrameReference)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1800)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

}  // namespace
}  // namespace quorvel
