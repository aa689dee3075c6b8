#pragma once

#include <SDL2/SDL.h>

#include <vector>

namespace quorvel {

// One call the scene renderer made to SDL, as recorded for a side-by-side replay: a bare
// program making exactly these calls does the same pixel work with none of the engine around it.
struct DrawOp {
    enum class Kind { Clip, Clear, Fill, Copy, CopyEx };
    Kind kind = Kind::Copy;
    SDL_Texture* texture = nullptr;
    bool hasClip = false;  // Clip: false clears the clip rectangle
    bool hasSource = false;
    bool setMods = false;  // Copy/CopyEx: the texture's colour and alpha mod were set first
    SDL_Rect source{};
    SDL_Rect rect{};  // Clip, Fill, Copy destination
    SDL_FRect frect{};
    double angle = 0;
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    SDL_Color color{255, 255, 255, 255};  // Clear/Fill colour, Copy mods
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
};
using DrawRecording = std::vector<DrawOp>;

}  // namespace quorvel
