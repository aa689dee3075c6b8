#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <vector>

namespace quorvel {

// One call the scene renderer makes to SDL. A frame is a list of these: run on a target that
// already shows the same list, it would change no pixel. A bare program making exactly these
// calls does the same pixel work with none of the engine around it (the side-by-side benchmark).
struct DrawOp {
    enum class Kind { Clip, Clear, Fill, Copy, CopyEx, Geometry };
    Kind kind = Kind::Copy;
    SDL_Texture* texture = nullptr;
    uint64_t serial = 0;   // the texture's identity: an address may be reused by a new texture
    bool hasClip = false;  // Clip: false clears the clip rectangle
    bool hasSource = false;
    bool setMods = false;  // Copy/CopyEx: the texture's colour and alpha mod are set first
    SDL_Rect source{};
    SDL_Rect rect{};  // Clip, Fill, Copy destination
    SDL_FRect frect{};
    double angle = 0;
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    SDL_Color color{255, 255, 255, 255};  // Clear/Fill colour, Copy mods
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    // Geometry: textured triangles, drawn with the texture's colour and alpha mod at full.
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;

    bool operator==(const DrawOp& o) const;
};
using DrawRecording = std::vector<DrawOp>;

inline bool SameRect(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

inline bool SameColor(SDL_Color a, SDL_Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

inline bool DrawOp::operator==(const DrawOp& o) const {
    if (kind != o.kind) return false;
    switch (kind) {
        case Kind::Clip:
            return hasClip == o.hasClip && (!hasClip || SameRect(rect, o.rect));
        case Kind::Clear:
            return SameColor(color, o.color);
        case Kind::Fill:
            return blend == o.blend && SameRect(rect, o.rect) && SameColor(color, o.color);
        case Kind::Copy:
            return serial == o.serial && hasSource == o.hasSource && setMods == o.setMods &&
                   (!hasSource || SameRect(source, o.source)) && SameRect(rect, o.rect) &&
                   (!setMods || SameColor(color, o.color));
        case Kind::CopyEx:
            return serial == o.serial && frect.x == o.frect.x && frect.y == o.frect.y &&
                   frect.w == o.frect.w && frect.h == o.frect.h && angle == o.angle &&
                   flip == o.flip && SameColor(color, o.color);
        case Kind::Geometry:
            if (serial != o.serial || indices != o.indices || vertices.size() != o.vertices.size())
                return false;
            for (size_t i = 0; i < vertices.size(); ++i) {
                const SDL_Vertex &a = vertices[i], &b = o.vertices[i];
                if (a.position.x != b.position.x || a.position.y != b.position.y ||
                    a.tex_coord.x != b.tex_coord.x || a.tex_coord.y != b.tex_coord.y ||
                    !SameColor(a.color, b.color))
                    return false;
            }
            return true;
    }
    return false;
}

}  // namespace quorvel
