/*
 * Derives world values by walking up the parents on every call and turns world values back into
 * local ones for the setters. Points pass through 2D affine matrices built from z rotation, scale
 * and x/y position, while z positions and Euler angles are summed and lossy scales multiplied
 * along the chain. Anchored positions are a view of localPosition that depends on the parent's
 * present size and pivot, so Resize has to read them before it changes the size.
 */
#include "platform/Transform.h"

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "platform/SceneObject.h"

namespace quorvel {

namespace {

// 2D affine map: x' = a x + b y + tx, y' = c x + d y + ty.
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vec2 Apply(Vec2 p) const { return {a * p.x + b * p.y + tx, c * p.x + d * p.y + ty}; }
    // The product applies m first and this map second, so a parent's matrix belongs on the left.
    Affine operator*(const Affine& m) const {
        return {a * m.a + b * m.c, a * m.b + b * m.d,        c * m.a + d * m.c,
                c * m.b + d * m.d, a * m.tx + b * m.ty + tx, c * m.tx + d * m.ty + ty};
    }
    Vec2 ApplyInverse(Vec2 p) const {
        float det = a * d - b * c;
        // A zero scale on x or y anywhere in the chain makes the determinant 0; the answer is then
        // the origin rather than a division by zero.
        if (std::fabs(det) < 1e-12f) return {0, 0};
        float x = p.x - tx, y = p.y - ty;
        return {(d * x - b * y) / det, (-c * x + a * y) / det};
    }
};

Affine LocalMatrix(const Transform& t) {
    float rad = t.localEulerAngles.z * std::numbers::pi_v<float> / 180.0f;
    float cs = std::cos(rad), sn = std::sin(rad);
    // Scale first, then rotate, then move: with a 90 degree turn and scale (2, 1), the local point
    // (1, 0) lands at (0, 2) from localPosition.
    return {cs * t.localScale.x, -sn * t.localScale.y, sn * t.localScale.x,
            cs * t.localScale.y, t.localPosition.x,    t.localPosition.y};
}

Affine WorldMatrix(const Transform& t) {
    Affine m = LocalMatrix(t);
    for (Transform* p = t.parent(); p; p = p->parent()) m = LocalMatrix(*p) * m;
    return m;
}

Affine ParentWorldMatrix(const Transform& t) {
    return t.parent() ? WorldMatrix(*t.parent()) : Affine{};
}

float ParentZ(const Transform& t) {
    float z = 0;
    for (Transform* p = t.parent(); p; p = p->parent()) z += p->localPosition.z;
    return z;
}

Vec3 ParentEuler(const Transform& t) {
    Vec3 e;
    for (Transform* p = t.parent(); p; p = p->parent()) e += p->localEulerAngles;
    return e;
}

}  // namespace

Transform* Transform::parent() const {
    SceneObject* p = owner_.parent();
    return p ? &p->transform : nullptr;
}

Vec3 Transform::position() const {
    Affine w = ParentWorldMatrix(*this);
    Vec2 p = w.Apply({localPosition.x, localPosition.y});
    return {p.x, p.y, ParentZ(*this) + localPosition.z};
}

void Transform::SetPosition(Vec3 world) {
    // Only the parents' matrix is inverted, because localPosition is itself expressed in the
    // parent's space.
    Vec2 local = ParentWorldMatrix(*this).ApplyInverse({world.x, world.y});
    localPosition = {local.x, local.y, world.z - ParentZ(*this)};
}

Vec3 Transform::eulerAngles() const {
    return ParentEuler(*this) + localEulerAngles;
}

void Transform::SetEulerAngles(Vec3 world) {
    localEulerAngles = world - ParentEuler(*this);
}

Vec3 Transform::lossyScale() const {
    Vec3 s = localScale;
    for (Transform* p = parent(); p; p = p->parent())
        s = {s.x * p->localScale.x, s.y * p->localScale.y, s.z * p->localScale.z};
    return s;
}

Vec2 Transform::LocalToWorld(Vec2 local) const {
    return WorldMatrix(*this).Apply(local);
}

Vec2 Transform::WorldToLocal(Vec2 world) const {
    return WorldMatrix(*this).ApplyInverse(world);
}

Vec2 Transform::Centre() const {
    return LocalToWorld({(0.5f - pivot.x) * size.x, (0.5f - pivot.y) * size.y});
}

// Offset of the anchor point from the parent's origin (its pivot), in the parent's local units.
static Vec2 AnchorOffset(const Transform& t) {
    const Transform* p = t.parent();
    if (!p) return {0, 0};
    // With anchor (1, 1), parent pivot (0.5, 0.5) and parent size 200 x 100, the offset is (100,
    // 50).
    return {(t.anchor.x - p->pivot.x) * p->size.x, (t.anchor.y - p->pivot.y) * p->size.y};
}

Vec2 Transform::anchoredPosition() const {
    Vec2 o = AnchorOffset(*this);
    return {localPosition.x - o.x, localPosition.y - o.y};
}

void Transform::SetAnchoredPosition(Vec2 p) {
    Vec2 o = AnchorOffset(*this);
    localPosition.x = p.x + o.x;
    localPosition.y = p.y + o.y;
}

void Transform::Resize(Vec2 newSize) {
    const Vec2 change = newSize - size;
    // Taken while size still holds the old value, since AnchorOffset reads it through the child's
    // parent.
    std::vector<std::pair<Transform*, Vec2>> anchored;
    for (const auto& child : owner_.children())
        anchored.emplace_back(&child->transform, child->transform.anchoredPosition());
    size = newSize;
    for (auto& [child, at] : anchored) {
        if (child->stretch) child->Resize(child->size + change);
        // Writes a new localPosition from the new size: if the width goes from 100 to 140, a child
        // anchored at x = 1 under a centred pivot sees its offset go from 50 to 70 and moves 20 to
        // the right.
        child->SetAnchoredPosition(at);
    }
}

bool Transform::Alive() const {
    return !owner_.destroyed();
}

}  // namespace quorvel
