/* The smallest SDL2 program of the browser build: opens its canvas, clears, presents one frame and
   stops. The time from navigation to that frame is the floor the game's own first frame is held to;
   it is left in window.firstFrameMs. With ?hidpi in the address its canvas has as many pixels as the
   game's (the device pixel ratio), otherwise one a CSS pixel. */
#include <SDL.h>
#include <emscripten.h>

static SDL_Renderer* renderer;

static void Frame(void) {
    SDL_SetRenderDrawColor(renderer, 24, 32, 56, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    emscripten_cancel_main_loop();
    EM_ASM(window.firstFrameMs = performance.now(); document.title = 'bare: ok';);
}

int main(void) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 1;
    const Uint32 flags = EM_ASM_INT(return location.search.indexOf('hidpi') >= 0;) ? SDL_WINDOW_ALLOW_HIGHDPI : 0;
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 390, 844, flags);
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer)
        return 1;
    emscripten_set_main_loop(Frame, 0, 0);
    return 0;
}
