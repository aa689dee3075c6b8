// Cost of drawing one frame of a level screen at phone resolution with the software renderer.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/SceneObject.h"
#include "platform/headless/HeadlessDisplay.h"
#include "platform/sdl/SceneRenderer.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

// Positions are measured from the parent's origin with y pointing up, and z stays 0. The caller
// gets only a reference to an object created under the parent, so calls can be nested to hang a
// picture or label straight on the new node.
SceneObject& Node(SceneObject& parent, const char* name, Vec2 position, Vec2 size) {
    SceneObject& o = SceneObject::Create(name, parent);
    o.transform.localPosition = {position.x, position.y, 0};
    o.transform.size = size;
    return o;
}

// Returns the component so a caller can set more on it; the slots and keys below use this to
// switch their shadows on.
Image& Picture(SceneObject& o, Color color, float radius = 0, std::string sprite = {}) {
    Image& image = o.AddComponent<Image>();
    image.color = color;
    image.cornerRadius = radius;
    image.sprite = std::move(sprite);
    return image;
}

Label& Words(SceneObject& o, std::string text, float size, Color color,
             std::string face = "regular") {
    Label& label = o.AddComponent<Label>();
    label.text = std::move(text);
    label.fontSize = size;
    label.color = color;
    label.face = std::move(face);
    return label;
}

// The art the header uses, written once next to the real fonts.
fs::path BenchAssets() {
    // The folder has a fixed name in the system's temporary directory and is left in place, so a
    // later call or run finds it again.
    fs::path dir = fs::temp_directory_path() / "quorvel-render-bench";
    fs::create_directories(dir);
    // Creating a link that is already there would throw, so one left by an earlier call is kept.
    if (!fs::exists(dir / "fonts"))
        fs::create_directory_symlink(fs::path(QUORVEL_SOURCE_DIR) / "assets" / "fonts",
                                     dir / "fonts");
    // Opening the stream truncates the file, so each call writes the same content again. The
    // temporary stream closes at the end of the statement, which puts the whole file in place
    // before the path is returned.
    std::ofstream(dir / "coin.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">)"
           R"(<circle cx="32" cy="32" r="30" fill="#f5b800" stroke="#c98a00" stroke-width="4"/>)"
           R"(<circle cx="32" cy="32" r="18" fill="none" stroke="#ffe07a" stroke-width="4"/></svg>)";
    std::ofstream(dir / "bulb.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="48" height="64" viewBox="0 0 48 64">)"
           R"(<path d="M24 2a22 22 0 0 0-12 40v8h24v-8A22 22 0 0 0 24 2z" fill="#ffd54a"/>)"
           R"(<rect x="14" y="52" width="20" height="8" rx="3" fill="#777"/></svg>)";
    return dir;
}

// Header bar, a picture puzzle of eight text parts, twenty answer slots with letters and a
// 28-key keyboard, laid out as on a 1080 x 1920 phone.
std::shared_ptr<SceneObject> LevelScreen() {
    auto root = SceneObject::CreateRoot("Canvas");
    const Color ink = Color::Rgb255(40, 44, 60);
    const Color slot = Color::Rgb255(255, 255, 255);
    const Color key = Color::Rgb255(250, 250, 252);

    // Children of the root use canvas coordinates and are placed by their centre: a 1080 x 1920
    // node at (540, 960) covers the whole canvas.
    Picture(Node(*root, "Background", {540, 960}, {1080, 1920}), Color::Rgb255(236, 240, 247));

    // Centred at 1830 and 180 high, the bar spans y 1740 to 1920, the top edge of the canvas. Its
    // own children are placed from its centre, hence the negative x for the left side.
    SceneObject& header = Node(*root, "Header", {540, 1830}, {1080, 180});
    Picture(header, Color::Rgb255(72, 96, 200));
    Picture(Node(header, "Back", {-460, 0}, {100, 100}), Color::White(), 24);
    Words(Node(header, "Level", {0, 0}, {500, 120}), "LEVEL 42", 64, Color::White(), "bold");
    SceneObject& coins = Node(header, "Coins", {370, 0}, {260, 100});
    // A radius of half the 100-unit height gives the box fully rounded ends.
    Picture(coins, Color::Rgb255(50, 70, 160), 50);
    // The name has to match a file written by BenchAssets, which Bench makes the assets folder.
    Picture(Node(coins, "Icon", {-90, 0}, {72, 72}), Color::White(), 0, "coin.svg");
    Words(Node(coins, "Amount", {30, 0}, {160, 90}), "1250", 52, Color::White());

    SceneObject& puzzle = Node(*root, "Puzzle", {540, 1300}, {1000, 800});
    Words(Node(puzzle, "Category", {0, 360}, {900, 80}), "FAMOUS PHRASES", 44, ink, "thin");
    struct Part {
        const char* text;
        Vec2 position;
        float size, angle;
        const char* face;
    } parts[] = {
        {"MIND", {-250, 180}, 150, 0, "regular"},
        {"MATTER", {220, 180}, 110, 0, "thin"},
        {"OVER", {0, 40}, 90, -12, "regular"},
        {"\xF0\x9F\x8C\x99 TIME", {-200, -120}, 80, 0, "regular"},
        {"T\nI\nM\nE", {380, -80}, 60, 0, "thin"},
        {"ONCE", {-300, -280}, 70, 8, "regular"},
        {"UPON", {0, -260}, 120, 0, "thin"},
        {"A \xE2\xAD\x90", {300, -300}, 90, 0, "regular"},
    };
    for (const Part& p : parts) {
        // Each part gets the same 420 x 320 box whatever its font size; only position, angle, size
        // and face vary.
        SceneObject& o = Node(puzzle, "Part", p.position, {420, 320});
        o.transform.localEulerAngles = {0, 0, p.angle};
        Words(o, p.text, p.size, ink, p.face);
    }

    SceneObject& slots = Node(*root, "Slots", {540, 760}, {1000, 260});
    // Holds one letter per slot, so it needs at least as many characters as the loop below counts.
    const char* answer = "MINDOVERMATTERONCEUP";
    for (int i = 0; i < 20; ++i) {
        int row = i / 10, col = i % 10;
        // Ten columns 100 apart run from -450 to 450, and the two rows sit at 65 and -65, centring
        // the grid on its parent. Slot 13 is row 1, column 3, at (-150, -65).
        SceneObject& s = Node(slots, "Slot", {-450.0f + col * 100, 65.0f - row * 130}, {88, 112});
        Image& image = Picture(s, slot, 14);
        image.shadowEnabled = true;
        image.shadowColor = Color::Rgb255(0, 0, 0, 0.25f);
        Words(Node(s, "Letter", {0, 0}, {88, 112}), std::string(1, answer[i]), 64, ink);
    }

    SceneObject& keyboard = Node(*root, "Keyboard", {540, 330}, {1080, 560});
    const char* rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    for (int r = 0; r < 3; ++r) {
        int n = static_cast<int>(std::char_traits<char>::length(rows[r]));
        for (int i = 0; i < n; ++i) {
            // Each row is centred whatever its length. Ten keys run from -4.5 * 104 = -468 to 468,
            // seven from -312 to 312. Dividing by 2.0f keeps the half step that rows with an even
            // count need.
            SceneObject& k =
                Node(keyboard, "Key", {(i - (n - 1) / 2.0f) * 104, 190.0f - r * 150}, {96, 136});
            Image& image = Picture(k, key, 14);
            image.shadowEnabled = true;
            image.shadowColor = Color::Rgb255(120, 130, 150);
            Words(Node(k, "Letter", {0, 0}, {96, 136}), std::string(1, rows[r][i]), 60, ink);
        }
    }
    // The 28th key and the hint buttons on the bottom row.
    SceneObject& back = Node(keyboard, "Backspace", {470, -110}, {120, 136});
    Picture(back, Color::Rgb255(210, 80, 80), 14);
    Words(Node(back, "Glyph", {0, 0}, {120, 136}), "DEL", 44, Color::White(), "bold");
    for (int h = 0; h < 3; ++h) {
        SceneObject& hint = Node(keyboard, "Hint", {-330.0f + h * 330, -250}, {300, 90});
        Picture(hint, Color::Rgb255(90, 170, 90), 45);
        Picture(Node(hint, "Bulb", {-100, 0}, {48, 64}), Color::White(), 0, "bulb.svg");
        Words(Node(hint, "Cost", {30, 0}, {180, 80}), "HINT 60", 40, Color::White(), "bold");
    }
    return root;
}

// Shared set-up for both benchmarks. The display is built before the constructor body runs, and
// the scene, declared after it, is released first.
struct Bench {
    Bench() {
        Log::SetQuiet(true);
        // This setting is process-wide and has to be in place before the first draw, since the
        // scene names its SVG files relative to it.
        Platform::Get().assetsDir = BenchAssets().string();
        root = LevelScreen();
    }
    HeadlessDisplay display{1080, 1920};
    std::shared_ptr<SceneObject> root;
};

// A steady frame: every texture is cached, as in play between level loads.
void BM_RenderLevelScreen(benchmark::State& state) {
    Bench b;
    // Drawn once outside the timed loop so that filling the caches isn't counted.
    b.display.Draw(*b.root);
    for (auto _ : state) b.display.Draw(*b.root);
    auto stats = b.display.renderer().stats();
    state.counters["drawCalls"] = stats.drawCalls;
    state.counters["rasterised"] = stats.rasterised;
    // Bytes are divided by 1,048,576, so 3,145,728 cached bytes show as 3.
    state.counters["cacheMB"] = static_cast<double>(stats.cachedBytes) / (1 << 20);
}
// The function runs afresh for each repetition, building a new Bench, and only aggregates such as
// the mean and deviation are printed.
BENCHMARK(BM_RenderLevelScreen)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

// The frame a level loads on: every label, rectangle and SVG rasterised afresh.
void BM_RenderLevelScreenFirstFrame(benchmark::State& state) {
    // The scene is built once, outside the loop, so the timing covers clearing the caches and
    // drawing but not creating objects.
    Bench b;
    for (auto _ : state) {
        b.display.renderer().ClearCaches();
        b.display.Draw(*b.root);
    }
    state.counters["rasterised"] = b.display.renderer().stats().rasterised;
}
BENCHMARK(BM_RenderLevelScreenFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvel
