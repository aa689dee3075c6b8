#include "platform/EventSystem.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/Button.h"
#include "platform/ClipRect.h"
#include "platform/DragHandler.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/TextInput.h"

namespace quorvel {

namespace {

bool Contains(const Transform& t, Vec2 canvasPoint) {
    // A graphic shrunk to nothing (popping in or out) covers no point; its inverse map would
    // otherwise send every point to its centre.
    Vec3 s = t.lossyScale();
    if (std::fabs(s.x) < 1e-4f || std::fabs(s.y) < 1e-4f) return false;
    Vec2 local = t.WorldToLocal(canvasPoint);
    float left = -t.pivot.x * t.size.x, bottom = -t.pivot.y * t.size.y;
    return local.x >= left && local.x <= left + t.size.x && local.y >= bottom &&
           local.y <= bottom + t.size.y;
}

bool IsRaycastTarget(const SceneObject& o) {
    if (auto* img = o.image(); img && img->enabled && img->raycastTarget) return true;
    if (auto* lbl = o.label(); lbl && lbl->enabled && lbl->raycastTarget) return true;
    return false;
}

bool IsWithin(const SceneObject& o, const SceneObject& ancestor) {
    for (const SceneObject* p = &o; p; p = p->parent())
        if (p == &ancestor) return true;
    return false;
}

bool Clips(const SceneObject& o) {
    const ClipRect* clip = o.clipRect();
    return clip && clip->enabled;
}

// Draw order is hierarchy order, so the last hit in a depth-first walk is the topmost.
void FindTopmost(const SceneObject& o, Vec2 p, const SceneObject*& top) {
    if (!o.activeSelf() || o.destroyed()) return;
    // Scrolled out of its view: not there for the pointer either.
    if (Clips(o) && !Contains(o.transform, p)) return;
    if (IsRaycastTarget(o) && Contains(o.transform, p)) top = &o;
    for (size_t i = 0; i < o.childCount(); ++i) FindTopmost(*o.child(i), p, top);
}

Button* AsButton(const ObjectRef& ref) {
    SceneObject* o = ref.Get();
    return o ? o->button() : nullptr;
}

// The nearest enabled button at or above a hit graphic.
Button* ButtonAbove(const SceneObject* hit) {
    for (const SceneObject* o = hit; o; o = o->parent()) {
        if (auto* b = o->button(); b && b->enabled) return b;
    }
    return nullptr;
}

const SceneObject* TopmostAt(const SceneObject& root, Vec2 p) {
    const SceneObject* top = nullptr;
    FindTopmost(root, p, top);
    return top;
}

struct Handler {
    SceneObject* object;
    DragHandler* handler;
};

// Enabled drag handlers at or above the object, nearest first.
std::vector<Handler> HandlersAbove(const SceneObject* hit) {
    std::vector<Handler> found;
    for (SceneObject* o = const_cast<SceneObject*>(hit); o; o = o->parent())
        if (DragHandler* h = o->dragHandler(); h && o->dragHandlerComponent()->enabled)
            found.push_back({o, h});
    return found;
}

float LengthSquared(Vec2 v) {
    return v.x * v.x + v.y * v.y;
}

}  // namespace

DragHandler* EventSystem::LiveDrag(const PointerState& state) const {
    // Components stay with their object, so a live owner means a live handler.
    SceneObject* owner = state.dragObject.Get();
    return owner && owner->activeInHierarchy() ? state.drag : nullptr;
}

void EventSystem::TrackDrag(int pointerId, PointerState& state, Vec2 p) {
    Vec2 delta = p - state.last;
    state.last = p;
    if (state.drag) {
        if (DragHandler* h = LiveDrag(state)) h->OnDrag({pointerId, p, delta, state.pressAt});
        return;
    }
    Vec2 moved = p - state.pressAt;
    if (state.dragDecided || LengthSquared(moved) <= dragThreshold * dragThreshold) return;
    state.dragDecided = true;
    for (const Handler& h : HandlersAbove(state.pressHit.Get())) {
        if (!h.handler->WantsDrag(moved)) continue;
        state.drag = h.handler;
        state.dragObject = h.object;
        // A drag is never a press of the button it started on.
        if (Button* pressed = AsButton(state.pressed)) {
            state.pressed = {};
            pressed->onPointerUp();
        }
        h.handler->OnBeginDrag({pointerId, p, moved, state.pressAt});
        return;
    }
}

void EventSystem::EndDrag(int pointerId, PointerState& state, Vec2 p) {
    DragHandler* dragged = LiveDrag(state);
    if (dragged) {
        if (p != state.last) dragged->OnDrag({pointerId, p, p - state.last, state.pressAt});
        dragged->OnEndDrag({pointerId, p, {}, state.pressAt});
    }
    for (const Handler& h : HandlersAbove(state.pressHit.Get()))
        if (h.handler != dragged) h.handler->OnPointerRelease(pointerId);
    state.down = false;
    state.dragDecided = false;
    state.drag = nullptr;
    state.dragObject = {};
    state.pressHit = {};
}

Button* EventSystem::HitTest(Vec2 canvasPoint) const {
    return ButtonAbove(TopmostAt(root_, canvasPoint));
}

std::vector<InputEvent> EventSystem::TapEvents(const Transform& t) {
    InputEvent down;
    down.kind = InputEvent::Kind::PointerDown;
    down.pointerId = 1;
    down.inCanvasUnits = true;
    down.position = TapPoint(t);
    InputEvent up = down;
    up.kind = InputEvent::Kind::PointerUp;
    return {down, up};
}

Vec2 EventSystem::TapPoint(const Transform& t, const CanvasView& view) {
    Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    for (float fx : {0.0f, 1.0f})
        for (float fy : {0.0f, 1.0f}) {
            Vec2 p = t.LocalToWorld({(fx - t.pivot.x) * t.size.x, (fy - t.pivot.y) * t.size.y});
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
    const Vec2 canvas = view.CanvasSize();
    lo = {std::max(lo.x, 0.0f), std::max(lo.y, 0.0f)};
    hi = {std::min(hi.x, canvas.x), std::min(hi.y, canvas.y)};
    if (lo.x > hi.x || lo.y > hi.y) return t.Centre();
    return {(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f};
}

bool EventSystem::Reachable(const Button& button) const {
    if (!button.enabled || !button.object().activeInHierarchy()) return false;
    // Off the canvas (a panel parked beside it, a bar still sliding in) nothing can be pressed,
    // even where no cover reaches.
    Vec2 p = TapPoint(button.transform(), view_);
    return view_.Contains(p) && HitTest(p) == &button;
}

void EventSystem::Dispatch(const InputEvent& e, const CanvasView& view) {
    view_ = view;
    // A focused text box owns the keyboard: its keys do not type into the game.
    TextInput* box = TextInput::Focused();
    if (e.kind == InputEvent::Kind::Key) {
        if (box && box->OnKey(e.key)) return;
        if (onKey) onKey(e.key);
        return;
    }
    if (e.kind == InputEvent::Kind::Text || e.kind == InputEvent::Kind::TextEditing) {
        if (box && e.kind == InputEvent::Kind::Text) box->Type(e.text);
        if (box && e.kind == InputEvent::Kind::TextEditing) box->Compose(e.text);
        return;
    }
    if (e.kind == InputEvent::Kind::Quit) return;

    Vec2 p = e.inCanvasUnits ? e.position : view.PixelToCanvas(e.position);
    PointerState& state = pointers_[e.pointerId];
    // A letterbox bar beside the canvas is over nothing, not over a panel parked there.
    const SceneObject* hit = view.Contains(p) ? TopmostAt(root_, p) : nullptr;
    Button* under = ButtonAbove(hit);

    auto moveHover = [&](Button* now) {
        Button* before = AsButton(state.hovered);
        if (before == now) return;
        state.hovered = now ? &now->object() : nullptr;
        if (before) before->onPointerExit();
        if (now) now->onPointerEnter();
    };

    switch (e.kind) {
        case InputEvent::Kind::PointerMove:
            moveHover(under);
            if (state.down) TrackDrag(e.pointerId, state, p);
            break;
        case InputEvent::Kind::PointerDown: {
            // A press anywhere but on the focused box lets the keyboard go.
            if (box && !(hit && IsWithin(*hit, box->object()))) box->Blur();
            moveHover(under);
            if (state.down) EndDrag(e.pointerId, state, state.last);  // its release went missing
            state.down = true;
            state.pressAt = state.last = p;
            state.pressHit = const_cast<SceneObject*>(hit);
            bool kept = false;
            for (const Handler& h : HandlersAbove(hit))
                kept = h.handler->OnPointerPress(e.pointerId, p) || kept;
            state.pressed = under && !kept ? &under->object() : nullptr;
            if (under && !kept) under->onPointerDown();
            break;
        }
        case InputEvent::Kind::Scroll:
            for (const Handler& h : HandlersAbove(hit))
                if (h.handler->OnScroll(e.scroll, p)) break;
            break;
        case InputEvent::Kind::PointerUp: {
            moveHover(under);
            EndDrag(e.pointerId, state, p);
            Button* pressed = AsButton(state.pressed);
            state.pressed = {};
            if (pressed) {
                pressed->onPointerUp();
                if (pressed == under && pressed->interactable &&
                    pressed->object().activeInHierarchy())
                    pressed->onClick();
            }
            // A lifted finger is over nothing any more; a mouse still hovers.
            if (e.pointerId != 0) moveHover(nullptr);
            break;
        }
        default:
            break;
    }
}

}  // namespace quorvel
