/*
 * Converts a surface from premultiplied to straight alpha in place, pixel by pixel.
 */
#include "platform/sdl/Pixels.h"

#include <algorithm>

namespace quorvel {

void Unpremultiply(SDL_Surface* s) {
    for (int y = 0; y < s->h; ++y) {
        uint32_t* row = Row(s, y);
        for (int x = 0; x < s->w; ++x) row[x] = UnpremultiplyPixel(row[x]);
    }
}

}  // namespace quorvel
