#include "platform/sdl/Pixels.h"

#include <algorithm>

namespace quorvel {

void Unpremultiply(SDL_Surface* s) {
    for (int y = 0; y < s->h; ++y) {
        uint32_t* row = Row(s, y);
        for (int x = 0; x < s->w; ++x) {
            uint32_t p = row[x];
            uint32_t a = p >> 24;
            if (a == 0 || a == 255) continue;
            auto un = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
            row[x] =
                (a << 24) | (un((p >> 16) & 255) << 16) | (un((p >> 8) & 255) << 8) | un(p & 255);
        }
    }
}

}  // namespace quorvel
