// The page's entry: the page brought the save folder in from the browser's storage while its files
// downloaded (its loading cover shows meanwhile); the game is set up as on a desktop and its
// window pass runs from the browser's frame callback instead of a loop of its own.
#include <SDL2/SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <memory>

#include "app/GameApp.h"
#include "app/GameScene.h"
#include "app/Options.h"
#include "app/ScriptDriver.h"
#include "platform/Button.h"
#include "platform/EventSystem.h"
#include "platform/KeyValueStore.h"
#include "platform/Platform.h"
#include "platform/SceneObject.h"
#include "play/KeyboardObject.h"

namespace {

std::unique_ptr<quorvel::GameApp> app;
double nextPassAt = 0;
// The passes since the page last asked, as the script's `frames` counts them on a desktop.
long passes = 0;
double busiestMs = 0, totalMs = 0;
bool drawnOnce = false;

// Copies the save folder out to the browser's storage (the page coalesces calls).
EM_JS(void, SaveOut, (), {
    if (Module.quorvelSaveOut) Module.quorvelSaveOut();
});
// The start's stages on the page's timeline, for its figures.
EM_JS(void, Mark, (const char* stage), { performance.mark('quorvel-' + UTF8ToString(stage)); });
EM_JS(void, FirstFrame, (), {
    if (Module.quorvelFirstFrame) Module.quorvelFirstFrame();
});
EM_JS(int, PicturesIn, (), { return Module.quorvelPicturesIn ? 1 : 0; });
EM_JS(void, StartFailed, (const char* why), {
    if (Module.quorvelFailed) Module.quorvelFailed(UTF8ToString(why));
});

void Pass(void*) {
    const double now = emscripten_get_now();
    // The desktop waits on input between ticks; here the browser calls every display frame,
    // and a pass that is not due yet with nothing to take in is skipped.
    if (now < nextPassAt && !SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return;
    int waitMs = 0;
    if (!app->WindowPass(waitMs)) {
        emscripten_cancel_main_loop();
        return;
    }
    const double done = emscripten_get_now();
    ++passes;
    busiestMs = std::max(busiestMs, done - now);
    totalMs += done - now;
    nextPassAt = done + std::max(0, waitMs) - 2;  // a display frame's slack
    if (!drawnOnce && app->loop().drewLastFrame()) {
        drawnOnce = true;
        FirstFrame();
    }
}

void Start() {
    quorvel::Options options;
    options.dataDir = "/save";
    double width = 0, height = 0;
    emscripten_get_element_css_size("#canvas", &width, &height);
    options.windowWidth = std::max(1, static_cast<int>(width));
    options.windowHeight = std::max(1, static_cast<int>(height));
    app = std::make_unique<quorvel::GameApp>();
    std::string error;
    if (!app->Setup(options, error)) {
        std::cerr << "quorvel: " << error << "\n";
        StartFailed(error.c_str());
        return;
    }
    Mark("set-up");
    // The splash stays until the pictures that follow the page's start are in.
    quorvel::Platform::Get().assetsReady = [] { return PicturesIn() != 0; };
    app->store().SetOnCommitted([] { SaveOut(); });
    emscripten_set_main_loop_arg(Pass, nullptr, 0, 0);
}

}  // namespace

extern "C" {

// The browser test's eyes (the page's console can use them too): what the game holds, as the
// script's `state` prints it, and where on the canvas (in its pixels) to touch an object or a
// key of the on-screen keyboard; "" when the game is not up or the object is not in sight.
EMSCRIPTEN_KEEPALIVE const char* quorvel_web_state() {
    static std::string text;
    text = app ? quorvel::ScriptDriver(*app).State().dump() : "";
    return text.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* quorvel_web_where(const char* nameOrPath, int key) {
    static std::string text;
    text.clear();
    if (!app || !app->display()) return "";
    quorvel::SceneObject* target = nullptr;
    if (key) {
        quorvel::KeyboardObject* keyboard = app->scene().keyboard;
        quorvel::Button* button = keyboard ? keyboard->KeyFor(nameOrPath) : nullptr;
        target = button ? &button->object() : nullptr;
        if (target && !target->activeInHierarchy()) target = nullptr;
    } else {
        target = quorvel::ScriptDriver(*app).FindVisible(nameOrPath);
    }
    if (!target) return "";
    const quorvel::CanvasView view = app->display()->view();
    const quorvel::Vec2 p =
        view.CanvasToPixel(quorvel::EventSystem::TapPoint(target->transform, view));
    text = std::to_string(p.x) + "," + std::to_string(p.y);
    return text.c_str();
}

// What the window passes since the last call cost, in milliseconds (the page's speed figures).
EMSCRIPTEN_KEEPALIVE const char* quorvel_web_frames() {
    static std::string text;
    text = "{\"frames\":" + std::to_string(passes) + ",\"busiestMs\":" + std::to_string(busiestMs) +
           ",\"totalMs\":" + std::to_string(totalMs) + "}";
    passes = 0;
    busiestMs = totalMs = 0;
    return text.c_str();
}
}

int main() {
    // The page read the save in before main (web/pre.js).
    Mark("main");
    Start();
    return 0;
}
