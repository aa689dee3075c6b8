#pragma once

#include <SDL2/SDL.h>

#include <vector>

#include "platform/sdl/SdlHandles.h"

namespace quorvel {

// What the software renderer cannot do quickly, done once into a new surface: tinting (SDL's
// colour-modulated software blits are several times slower than plain ones), turning, flipping,
// resampling, and stacking a shadow under its image. The result is cached and then drawn with
// one plain blit per frame.
class SurfaceBaker {
  public:
    struct Layer {
        const SDL_Surface* source = nullptr;  // ARGB8888, straight alpha
        SDL_Color tint{255, 255, 255, 255};
        int dx = 0, dy = 0;  // screen-pixel offset of this layer's box (a shadow's drop)
    };
    struct Recipe {
        float width = 0, height = 0;  // box every layer is drawn into, in output pixels
        double angle = 0;             // degrees clockwise on screen, about the box centre
        SDL_RendererFlip flip = SDL_FLIP_NONE;
        std::vector<Layer> layers;  // bottom first
    };

    // The layers composed. The box's unturned top-left corner is the origin: the result is
    // drawn with its corner at (left, top) from there, so it does not depend on where it goes.
    static SurfacePtr Bake(const Recipe& recipe, int& left, int& top);
};

}  // namespace quorvel
