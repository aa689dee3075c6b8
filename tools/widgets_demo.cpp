// The engine's scroll view, recycling list and particle effects on a level-select-like screen,
// without the game: drag, fling and wheel the lists with the mouse in a window, or let
// --headless run a tour and save screenshots. Run with --help for the options.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/FrameLoop.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/Random.h"
#include "platform/TextInput.h"
#include "platform/Time.h"
#include "platform/headless/HeadlessDisplay.h"
#include "platform/sdl/SceneRenderer.h"
#include "platform/sdl/SdlDisplay.h"
#include "platform/sdl/SdlSetup.h"
#include "tools/PackListScene.h"

using namespace quorvel;
namespace fs = std::filesystem;

namespace {

constexpr const char* kUsage = R"(usage: widgets_demo [options]
  --size WxH     window (or offscreen) size in pixels [540x960]
  --shots DIR    where screenshots go [.]; in a window the S key saves one
  --headless     no window: run a scripted tour of drags, flings, the wheel, a jump, a glide,
                 confetti and snow, saving a screenshot after each step
  --seed N       the seed of the particles [1]
In a window: drag or fling the packs and the chips, turn the wheel over either, tap a circle;
JUMP 20 and GLIDE 35 move the list, CONFETTI and SNOW start the effects, the header's switch
turns the snow on and off; Escape quits.
)";

// The defaults are repeated in brackets in kUsage, so change both together.
struct Options {
    int width = 540, height = 960;
    std::string shots = ".";
    bool headless = false;
    uint64_t seed = 1;
};

// An empty fault means help was asked for: the text goes to stdout and the exit code is 0.
// Otherwise the fault and the text go to stderr with code 2. As it does not return, Parse needs no
// error path of its own.
[[noreturn]] void Usage(const std::string& fault) {
    if (!fault.empty()) std::fprintf(stderr, "widgets_demo: %s\n\n", fault.c_str());
    std::fputs(kUsage, fault.empty() ? stdout : stderr);
    std::exit(fault.empty() ? 0 : 2);
}

Options Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument and moves i onto it, so the loop does not read the value as
        // another option.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) Usage(a + " needs a value");
            return argv[++i];
        };
        if (a == "--help" || a == "-h") {
            Usage("");
        } else if (a == "--size") {
            std::string v = value();
            // Both numbers must be read and lie between 64 and 8192, so "540x" and "10x10" are
            // refused.
            if (std::sscanf(v.c_str(), "%dx%d", &o.width, &o.height) != 2 || o.width < 64 ||
                o.height < 64 || o.width > 8192 || o.height > 8192)
                Usage("--size wants WxH, e.g. 540x960");
        } else if (a == "--shots") {
            o.shots = value();
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--seed") {
            o.seed = std::strtoull(value().c_str(), nullptr, 10);
        } else {
            Usage("unknown option " + a);
        }
    }
    return o;
}

// Builds an event placed in canvas units, so the tour's coordinates hold at any --size. The
// pointer number is always the same, which makes a press, its moves and its release one finger's
// gesture.
InputEvent At(InputEvent::Kind kind, Vec2 canvas) {
    InputEvent e;
    e.kind = kind;
    e.position = canvas;
    e.inCanvasUnits = true;
    e.pointerId = 1;
    return e;
}

// A scripted finger and wheel over the scene, one frame at a time.
class Tour {
  public:
    // Keeps references only: the loop, the display and the scene must outlive the tour.
    Tour(FrameLoop& loop, Display& display, demo::PackListScene& scene, std::string dir)
        : loop_(loop), display_(display), scene_(scene), dir_(std::move(dir)) {}

    // Runs n frames of a sixtieth of a second, whatever time they really take, so 240 frames are 4
    // seconds of the scene. The events reach only the first of them; the rest get none.
    void Frames(int n, std::vector<InputEvent> first = {}) {
        for (int i = 0; i < n; ++i) {
            loop_.Tick(1.0f / 60, i == 0 ? first : std::vector<InputEvent>{}, &display_);
            first.clear();
        }
    }
    // Presses, moves in equal steps and lets go, one frame each: 500 units over 5 frames are 100 a
    // frame, fast enough to fling. With release false the finger stays down, and the caller has to
    // send the PointerUp.
    void Swipe(Vec2 from, Vec2 by, int frames, bool release = true) {
        Frames(1, {At(InputEvent::Kind::PointerDown, from)});
        for (int i = 1; i <= frames; ++i)
            Frames(1, {At(InputEvent::Kind::PointerMove, from + by * (float(i) / frames))});
        if (release) Frames(1, {At(InputEvent::Kind::PointerUp, from + by)});
    }
    void Wheel(Vec2 at, float notches) {
        InputEvent e = At(InputEvent::Kind::Scroll, at);
        e.scroll = {0, notches};
        Frames(1, {e});
    }
    // The press and the release go into separate frames, as a real tap's would.
    void Tap(Vec2 at) {
        Frames(1, {At(InputEvent::Kind::PointerDown, at)});
        Frames(1, {At(InputEvent::Kind::PointerUp, at)});
    }
    // Saves the frame drawn last without running another, so the caller decides the moment. The
    // packs are printed counting from 1, while the list counts from 0.
    void Shot(const std::string& name) {
        std::string path = dir_ + "/" + name + ".png";
        display_.SaveScreenshot(path);
        std::printf("%s  packs %d-%d shown, %zu card views made, %d fills\n", path.c_str(),
                    scene_.list->firstShown() + 1, scene_.list->lastShown() + 1,
                    scene_.list->viewCount(), scene_.adapter.fills);
    }

    // Each step starts from where the one before left the scene, so steps cannot be reordered or
    // dropped on their own. The points are fixed places in the layout of PackListScene and have to
    // follow it when it changes.
    void Run() {
        Frames(2);
        Shot("01-start");
        Swipe({540, 700}, {0, 500}, 5);  // a fling up the list
        Frames(12);
        Shot("02-flinging");
        Frames(240);
        Shot("03-after-fling");
        for (int i = 0; i < 4; ++i) {  // flung back to the top
            Swipe({540, 1300}, {0, -700}, 5);
            Frames(30);
        }
        Frames(120);
        Swipe({540, 1100}, {0, -500}, 10, false);  // and pulled past it, held
        // Taken with the finger still down, since letting go is what makes the list spring back.
        Shot("04-top-stretched");
        Frames(1, {At(InputEvent::Kind::PointerUp, {540, 800})});
        Frames(60);
        Shot("05-sprung-back");
        // One notch a frame, so the wheel turns over six frames.
        for (int i = 0; i < 6; ++i) Wheel({540, 960}, -1);
        Frames(2);
        Shot("06-wheel");
        Swipe({800, 1655}, {-600, 0}, 6);  // the chips row sideways
        Frames(60);
        Shot("07-chips");
        Tap({405, 230});  // GLIDE 35
        // 45 frames catch the list on its way; 60 more let it arrive for the next picture.
        Frames(45);
        Shot("08-gliding");
        Frames(60);
        Shot("09-glided");
        Tap({675, 230});  // CONFETTI
        Frames(18);
        Shot("10-confetti");
        Frames(40);
        Shot("11-confetti-falling");
        Tap({945, 230});  // SNOW
        Frames(30);
        Shot("12-snow");
        Tap({135, 230});  // JUMP 20
        Frames(2);
        Shot("13-jumped");
        // Pack 20 sits 0.16 of the way down the list: its card's centre is 192 + 310 units
        // below the list's top (1560); the second circle of its first row is 160 right of the
        // first.
        Tap({540 - 320 + 160, 1560 - 192 - 310 + 70});
        // The tap above works out at x 380, y 1128, and it counts on the jump having put pack 20
        // in its place.
        Shot("14-tapped-level-173");
        Tap({940, 1830});  // the header's switch: snow off, its knob gliding back
        Frames(4);
        Shot("15-switch-gliding");
        Frames(12);
        Shot("16-switch-off");
        // The box sits 65 right of the header's middle, as main places it, and 540 + 65 is 605. If
        // the box moves, this point must move too.
        Tap({605, 1830});  // the name box
        InputEvent typed;
        typed.kind = InputEvent::Kind::Text;
        // With 26 characters, among them an accented letter and an emoji, the text is longer than
        // the limit of 24 that main gives the box.
        typed.text = "Zo\xC3\xAB \xF0\x9F\x8E\x89 Wintergreen Lakeside";
        Frames(1, {typed});
        Frames(2);
        Shot("17-typed-name");
        InputEvent enter;
        enter.kind = InputEvent::Kind::Key;
        // Return submits the name, and main's onSubmit handler puts the greeting into the status
        // line.
        enter.key = "Return";
        Frames(1, {enter});
        Frames(2);
        Shot("18-name-submitted");
    }

  private:
    FrameLoop& loop_;
    Display& display_;
    demo::PackListScene& scene_;
    std::string dir_;
};

}  // namespace

int main(int argc, char** argv) {
    Options o = Parse(argc, argv);
    std::error_code ec;
    // With an error code given, a folder that cannot be made does not throw.
    fs::create_directories(o.shots, ec);
    Platform& p = Platform::Get();
    // The path of the source tree is compiled in, so the demo runs from any working directory as
    // long as that tree is there.
    p.assetsDir = QUORVEL_SOURCE_DIR "/assets";
    Random random(o.seed);
    // The platform keeps a bare pointer, here and for the display below. Both objects are declared
    // before the scene and the loop, so they are destroyed after them.
    p.random = &random;
    SdlSetup::Init();

    std::unique_ptr<Display> display;
    if (o.headless) {
        auto offscreen = std::make_unique<HeadlessDisplay>(o.width, o.height);
        if (!offscreen->ok()) return 1;
        display = std::move(offscreen);
    } else {
        std::string error;
        display = SdlDisplay::Open("Widgets", error, o.width, o.height);
        if (!display) {
            std::fprintf(stderr, "widgets_demo: %s\n", error.c_str());
            return 1;
        }
    }
    p.display = display.get();

    Time::Reset();
    demo::PackListScene scene;
    demo::BuildPackListScene(scene);
    // A name box in the header: a tap focuses it, the keyboard (or the screen's) types into it,
    // Return says hello. Kept out of the shared scene, whose frames are measured.
    SceneObject& header = *scene.root->Find("Header");
    SceneObject& title = *header.Find("Title");
    // The title gives up room for the box: taking both positions as centres, it covers -530 to
    // -130 and the box -125 to 255.
    title.transform.localPosition = {-330, 0, 0};
    title.transform.size = {400, 120};
    title.label()->fontSize = 48;
    SceneObject& box = demo::Node(header, "NameBox", {65, 0}, {380, 100});
    demo::Fill(box, Color::White(), 30);
    TextInput& name = TextInput::AddTo(box, 40);
    name.characterLimit = 24;
    name.SetPlaceholder("Your name");
    // Captures by reference, which holds because the scene and the box live until main ends.
    name.onSubmit.Add([&] { scene.status->text = "Hello, " + name.text(); });
    FrameLoop loop(*scene.root);
    int shots = 0;
    bool quit = false;
    // Escape only sets a flag, so the current frame is finished before the window loop ends.
    // Pictures are numbered from 1 in each run and replace those of an earlier one in the same
    // folder.
    loop.eventSystem().onKey = [&](const std::string& key) {
        if (key == "Escape") quit = true;
        if (key == "S") {
            std::string path = o.shots + "/window-" + std::to_string(++shots) + ".png";
            if (display->SaveScreenshot(path)) std::printf("%s\n", path.c_str());
            std::fflush(stdout);
        }
    };

    // The tour steps the loop itself, so the real-time loop below is not needed.
    if (o.headless) {
        Tour(loop, *display, scene, o.shots).Run();
        return 0;
    }
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    std::vector<InputEvent> input;
    while (!quit) {
        input.clear();
        display->PollEvents(input);
        for (const InputEvent& e : input)
            if (e.kind == InputEvent::Kind::Quit) quit = true;
        auto now = Clock::now();
        // A step is at most 0.1 seconds: after a two-second stall the scene moves on by 0.1 and
        // does not jump.
        float dt = std::min(std::chrono::duration<float>(now - last).count(), 0.1f);
        last = now;
        loop.Tick(dt, input, display.get());
        // Without vsync nothing else holds the loop back; the pause keeps it to about 125 frames a
        // second at most.
        if (!display->wantsVsync()) std::this_thread::sleep_for(std::chrono::milliseconds(8));
    }
    return 0;
}
