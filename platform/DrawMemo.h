#pragma once

namespace quorvel {

// What a renderer remembers of one drawable between frames (which textures it drew with, and
// for what text, size and colour), so a steady frame neither builds cache keys nor looks them
// up. Owned by the drawable; only the renderer that wrote it reads it.
class DrawMemo {
  public:
    virtual ~DrawMemo() = default;
    const void* renderer = nullptr;
};

}  // namespace quorvel
