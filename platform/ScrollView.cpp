#include "platform/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/ClipRect.h"
#include "platform/Image.h"
#include "platform/Time.h"

namespace quorvel {

namespace {

// The release speed is the finger's over about the last tenth of a second: a finger that
// stopped before it lifted flings nothing.
constexpr float kVelocityWindow = 0.1f;
// Coasting slower than this (units a second) has stopped.
constexpr float kRestSpeed = 5;
// Closer than this to its end, a spring has settled.
constexpr float kSettled = 0.05f;

float& Axis(Vec2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}
float Axis(const Vec2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}

// A stretch past an end grows ever slower with the pull and never reaches the view's size.
float Rubber(float over, float view) {
    if (view <= 0) return 0;
    float shown = (1 - 1 / (std::fabs(over) * 0.55f / view + 1)) * view;
    return std::copysign(shown, over);
}

float Unrubber(float shown, float view) {
    if (view <= 0) return 0;
    float r = std::min(std::fabs(shown) / view, 0.999f);
    return std::copysign((1 / (1 - r) - 1) * view / 0.55f, shown);
}

// A critically damped spring towards the target in about `smoothTime` seconds that never
// overshoots it.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2 / smoothTime;
    float x = omega * dt;
    float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    if ((target - current > 0) == (output > target)) {
        output = target;
        velocity = 0;
    }
    return output;
}

float EaseInOut(float t) {
    return t * t * (3 - 2 * t);
}

}  // namespace

SceneObject& ScrollView::BuildViewport(SceneObject& parent, std::string name, Vec2 size) {
    SceneObject& view = SceneObject::Create(std::move(name), parent);
    view.transform.size = size;
    view.AddComponent<Image>().color = Color::Clear();
    view.AddComponent<ClipRect>();
    SceneObject& content = SceneObject::Create("Content", view);
    content.transform.size = size;
    content.transform.pivot = {0, 1};
    return view;
}

ScrollView& ScrollView::Create(SceneObject& parent, std::string name, Vec2 size) {
    SceneObject& view = BuildViewport(parent, std::move(name), size);
    ScrollView& scroll = view.AddComponent<ScrollView>();
    scroll.content = view.child(0);
    scroll.PlaceContentAtStart();
    return scroll;
}

void ScrollView::PlaceContentAtStart() {
    SceneObject* c = content.Get();
    if (!c) return;
    Vec2 start = ContentStart();
    c->transform.localPosition.x = start.x;
    c->transform.localPosition.y = start.y;
}

Vec2 ScrollView::ContentSize() const {
    SceneObject* c = content.Get();
    if (!c) return {};
    const Transform& t = c->transform;
    return {t.size.x * std::fabs(t.localScale.x), t.size.y * std::fabs(t.localScale.y)};
}

// Where the content's origin sits, in the view's space, when nothing is scrolled: its top-left
// corner on the view's.
Vec2 ScrollView::ContentStart() const {
    const Transform& view = transform();
    const Transform& c = content->transform;
    Vec2 size = ContentSize();
    float left = -view.pivot.x * view.size.x;
    float top = (1 - view.pivot.y) * view.size.y;
    return {left + c.pivot.x * size.x, top - (1 - c.pivot.y) * size.y};
}

Vec2 ScrollView::scroll() const {
    SceneObject* c = content.Get();
    if (!c) return {};
    Vec2 start = ContentStart();
    return {start.x - c->transform.localPosition.x, c->transform.localPosition.y - start.y};
}

Vec2 ScrollView::maxScroll() const {
    Vec2 size = ContentSize();
    const Vec2& view = transform().size;
    return {std::max(0.0f, size.x - view.x), std::max(0.0f, size.y - view.y)};
}

void ScrollView::ApplyScroll(Vec2 position) {
    SceneObject* c = content.Get();
    if (!c) return;
    Vec2 start = ContentStart();
    Vec3& at = c->transform.localPosition;
    Vec3 before = at;
    if (horizontal) at.x = start.x - position.x;
    if (vertical) at.y = start.y + position.y;
    if (at != before) OnScrollChanged();
}

// Only the axes the view scrolls: the other stays wherever the content was put.
Vec2 ScrollView::Clamp(Vec2 position) const {
    Vec2 max = maxScroll();
    if (horizontal) position.x = std::clamp(position.x, 0.0f, max.x);
    if (vertical) position.y = std::clamp(position.y, 0.0f, max.y);
    return position;
}

Vec2 ScrollView::Stretched(Vec2 raw) const {
    if (!elastic) return Clamp(raw);
    Vec2 inside = Clamp(raw), out = inside;
    for (int a = 0; a < 2; ++a)
        Axis(out, a) += Rubber(Axis(raw, a) - Axis(inside, a), Axis(transform().size, a));
    return out;
}

Vec2 ScrollView::Unstretched(Vec2 shown) const {
    Vec2 inside = Clamp(shown), out = inside;
    for (int a = 0; a < 2; ++a)
        Axis(out, a) += Unrubber(Axis(shown, a) - Axis(inside, a), Axis(transform().size, a));
    return out;
}

void ScrollView::SetScroll(Vec2 position) {
    StopMovement();
    ApplyScroll(Clamp(position));
}

void ScrollView::ScrollTo(Vec2 position, float seconds) {
    if (seconds <= 0) {
        SetScroll(position);
        return;
    }
    StopMovement();
    animating_ = true;
    animTime_ = 0;
    animSeconds_ = seconds;
    animFrom_ = scroll();
    animTo_ = Clamp(position);
}

void ScrollView::StopMovement() {
    velocity_ = {};
    animating_ = false;
}

bool ScrollView::moving() const {
    if (dragging_ || heldBy_ >= 0 || animating_ || velocity_ != Vec2{}) return true;
    Vec2 s = scroll();
    return s != Clamp(s);
}

bool ScrollView::OnPointerPress(int pointerId, Vec2) {
    if (animating_ && !glideYieldsToTouch) return false;
    Vec2 v = velocity_;
    bool fast = animating_ || v.x * v.x + v.y * v.y > catchSpeed * catchSpeed;
    StopMovement();
    if (heldBy_ < 0) heldBy_ = pointerId;
    return fast;
}

void ScrollView::OnPointerRelease(int pointerId) {
    if (heldBy_ == pointerId) heldBy_ = -1;
}

bool ScrollView::WantsDrag(Vec2 moved) const {
    if (dragging_ || !content) return false;
    if (horizontal && vertical) return true;
    if (vertical) return std::fabs(moved.y) >= std::fabs(moved.x);
    if (horizontal) return std::fabs(moved.x) > std::fabs(moved.y);
    return false;
}

void ScrollView::OnBeginDrag(const PointerDrag& drag) {
    if (dragging_ || !content) return;
    // Taken, so that it presses nothing, but the glide goes on.
    if (animating_ && !glideYieldsToTouch) return;
    StopMovement();
    dragging_ = true;
    dragPointer_ = drag.pointerId;
    heldBy_ = -1;
    // From here on the content follows the finger; a stretched end is picked up where it is.
    dragStartLocal_ = transform().WorldToLocal(drag.position);
    dragStartScroll_ = Unstretched(scroll());
    samples_.clear();
    CurrentSample();
}

void ScrollView::OnDrag(const PointerDrag& drag) {
    if (!dragging_ || drag.pointerId != dragPointer_) return;
    Vec2 moved = transform().WorldToLocal(drag.position) - dragStartLocal_;
    // The content moves with the finger: up shows what is further down, left what is right.
    Vec2 raw = dragStartScroll_ + Vec2{-moved.x, moved.y};
    Vec2 before = scroll();
    ApplyScroll(Stretched(raw));
    CurrentSample().moved = CurrentSample().moved + (scroll() - before);
}

void ScrollView::OnEndDrag(const PointerDrag& drag) {
    if (!dragging_ || drag.pointerId != dragPointer_) return;
    CurrentSample();
    dragging_ = false;
    dragPointer_ = -1;
    velocity_ = inertia ? ReleaseVelocity() : Vec2{};
    if (!horizontal) velocity_.x = 0;
    if (!vertical) velocity_.y = 0;
    samples_.clear();
}

ScrollView::Sample& ScrollView::CurrentSample() {
    if (samples_.empty() || samples_.back().frame != Time::frameCount) {
        samples_.push_back({Time::frameCount, Time::unscaledDeltaTime, {}});
        // Only the last moment counts; a long drag must not grow the list.
        if (samples_.size() > 64) samples_.erase(samples_.begin(), samples_.begin() + 32);
    }
    return samples_.back();
}

Vec2 ScrollView::ReleaseVelocity() const {
    Vec2 moved;
    float seconds = 0;
    for (auto it = samples_.rbegin(); it != samples_.rend() && seconds < kVelocityWindow; ++it) {
        moved = moved + it->moved;
        seconds += it->seconds;
    }
    if (seconds <= 0) return {};
    Vec2 v = moved * (1 / seconds);
    float speed = std::hypot(v.x, v.y);
    if (speed > maxSpeed) v = v * (maxSpeed / speed);
    return v;
}

bool ScrollView::OnScroll(Vec2 notches, Vec2) {
    if (!content) return false;
    if (animating_ && !glideYieldsToTouch) return true;  // taken, and let go
    Vec2 max = maxScroll();
    Vec2 by;
    // The wheel turned away from the user shows what is above; sideways notches go right.
    if (vertical) by.y = -notches.y * wheelStep;
    if (horizontal) by.x = notches.x * wheelStep;
    // A plain wheel scrolls a list that only goes sideways.
    if (horizontal && !vertical && notches.x == 0) by.x = -notches.y * wheelStep;
    bool canX = by.x != 0 && max.x > 0, canY = by.y != 0 && max.y > 0;
    // Nothing to scroll this way here: an outer view may take it.
    if (!canX && !canY) return false;
    StopMovement();
    ApplyScroll(Clamp(scroll() + by));
    return true;
}

void ScrollView::OnDisable() {
    dragging_ = false;
    dragPointer_ = -1;
    heldBy_ = -1;
    samples_.clear();
    StopMovement();
}

void ScrollView::Update() {
    float dt = Time::unscaledDeltaTime;
    if (!content || dt <= 0) return;
    if (dragging_) {
        CurrentSample();  // a frame without movement slows the fling
        return;
    }
    if (heldBy_ >= 0) return;
    if (animating_) {
        animTime_ += dt;
        // Sixty steps of a sixtieth add up to a hair under one second in floats.
        float t = animTime_ >= animSeconds_ - 1e-4f ? 1.0f : animTime_ / animSeconds_;
        ApplyScroll(animFrom_ + (animTo_ - animFrom_) * EaseInOut(t));
        if (t >= 1) animating_ = false;
        return;
    }
    Vec2 s = scroll();
    Vec2 inside = Clamp(s);
    Vec2 next = s;
    for (int a = 0; a < 2; ++a) {
        if (a == 0 ? !horizontal : !vertical) continue;
        float& at = Axis(next, a);
        float& v = Axis(velocity_, a);
        float bound = Axis(inside, a);
        if (at != bound) {
            if (!elastic) {
                at = bound;
                v = 0;
            } else {
                at = SmoothDamp(at, bound, v, elasticity, dt);
                if (std::fabs(at - bound) < kSettled) {
                    at = bound;
                    v = 0;
                }
            }
        } else if (v != 0) {
            v *= std::pow(decelerationRate, dt);
            if (std::fabs(v) < kRestSpeed) v = 0;
            at += v * dt;
            float max = Axis(maxScroll(), a);
            if (!elastic && (at < 0 || at > max)) {
                at = std::clamp(at, 0.0f, max);
                v = 0;
            }
        }
    }
    if (next != s) ApplyScroll(next);
}

}  // namespace quorvel
