#pragma once

#include <SDL2/SDL.h>

#include <cstdint>

namespace quorvel {

// Rows of 32-bit 0xAARRGGBB surfaces, and the conversion out of premultiplied alpha.
inline uint32_t* Row(SDL_Surface* s, int y) {
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
}
inline const uint32_t* Row(const SDL_Surface* s, int y) {
    return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
}

// Premultiplied pixels (what cairo paints, what baking composes in) to the straight alpha SDL
// blends, rounded to nearest.
inline uint32_t UnpremultiplyPixel(uint32_t p) {
    const uint32_t a = p >> 24;
    if (a == 0 || a == 255) return p;
    auto un = [a](uint32_t c) {
        const uint32_t v = (c * 255 + a / 2) / a;
        return v < 255 ? v : 255;
    };
    return (a << 24) | (un((p >> 16) & 255) << 16) | (un((p >> 8) & 255) << 8) | un(p & 255);
}
void Unpremultiply(SDL_Surface* surface);

}  // namespace quorvel
