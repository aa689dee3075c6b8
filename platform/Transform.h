#pragma once

#include "platform/Math.h"

namespace quorvel {

class SceneObject;

// Position, rotation and scale of one scene object relative to its parent, plus the rectangle the
// UI draws into. World values are canvas units (origin bottom-left, y up), derived through the
// parents on every read so that nothing goes stale when a parent moves.
class Transform {
  public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}

    SceneObject& object() const { return owner_; }
    Transform* parent() const;

    Vec3 localPosition{};
    Vec3 localEulerAngles{};  // degrees; only z turns a 2D drawing
    Vec3 localScale = Vec3::One();
    Vec2 size{100, 100};     // rectangle size in local units
    Vec2 pivot{0.5f, 0.5f};  // where the local origin sits inside the rectangle

    // The point of the parent's rectangle that the anchored position is measured from
    // (0,0 bottom-left .. 1,1 top-right); the default is the parent's centre.
    Vec2 anchor{0.5f, 0.5f};
    Vec2 anchoredPosition() const;
    void SetAnchoredPosition(Vec2 p);

    // The rectangle follows its parent's size: when the parent is resized it grows or shrinks by
    // as much (a full-screen panel following the canvas).
    bool stretch = false;
    // Changes the rectangle's size; children keep their anchored positions, so what is pinned to
    // an edge stays on it, and stretched children follow.
    void Resize(Vec2 newSize);

    Vec3 position() const;  // world
    void SetPosition(Vec3 world);
    Vec3 eulerAngles() const;  // world
    void SetEulerAngles(Vec3 world);
    Vec3 lossyScale() const;

    // Maps a local point (relative to the pivot) to the world, and back.
    Vec2 LocalToWorld(Vec2 local) const;
    Vec2 WorldToLocal(Vec2 world) const;
    // The middle of the rectangle, in the world: where a finger taps the object.
    Vec2 Centre() const;

    // True while the owning object exists and has not been destroyed.
    bool Alive() const;

  private:
    SceneObject& owner_;
};

}  // namespace quorvel
