// The least a headless SDL program does before its first frame: a phone-sized surface, SDL's
// software renderer on it, one clear. The game's headless start-up is paired against this.
#include <SDL2/SDL.h>

#include <cstdio>

int main() {
    if (SDL_Init(0) != 0) {
        std::fprintf(stderr, "bare offscreen: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!renderer) return 1;
    SDL_SetRenderDrawColor(renderer, 176, 188, 204, 255);
    SDL_RenderClear(renderer);
    SDL_RenderFlush(renderer);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    SDL_Quit();
    return 0;
}
