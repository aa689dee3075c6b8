/*
 * Scales and shifts a panel's children to fit between two covered strips. Remember has to run
 * first, while the children still sit where the layout put them. Apply then works each child out
 * from that record, not from where it now stands, so repeated calls at new sizes do not add up.
 */
#include "presentation/PanelFit.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {

// The middle of a rectangle in its own local units (the origin is its pivot).
Vec2 Middle(const Transform& t) {
    return {(0.5f - t.pivot.x) * t.size.x, (0.5f - t.pivot.y) * t.size.y};
}

}  // namespace

void PanelFit::Remember(SceneObject& panel, float designedHeight) {
    if (panel_) return;
    panel_ = &panel;
    const Vec2 size{panel.transform.size.x, designedHeight};
    bool any = false;
    for (const auto& child : panel.children()) {
        Transform& t = child->transform;
        if (t.stretch) continue;
        // From the anchor, which is where the layout measured it, whatever the panel's size now.
        const Vec2 anchored = t.anchoredPosition();
        // Measured from the panel's middle: on a 1920 design, a child 100 below a top anchor (y =
        // 1) gets -100 + 0.5 x 1920 = 860.
        const Vec2 at{anchored.x + (t.anchor.x - 0.5f) * size.x,
                      anchored.y + (t.anchor.y - 0.5f) * size.y};
        // Holds plain pointers, so the children have to outlive any later Apply.
        parts_.push_back({child.get(), at, t.localScale});
        const float height = t.size.y * std::abs(t.localScale.y);
        const float low = at.y - t.pivot.y * height, high = at.y + (1 - t.pivot.y) * height;
        top_ = any ? std::max(top_, high) : high;
        bottom_ = any ? std::min(bottom_, low) : low;
        any = true;
    }
}

void PanelFit::Apply(float top, float bottom) {
    if (!panel_ || parts_.empty()) return;
    const Transform& panel = panel_->transform;
    const float high = panel.size.y / 2 - top, low = -panel.size.y / 2 + bottom;
    const float content = top_ - bottom_;
    // Shrinks but never enlarges: a room of 1200 for content of 1500 gives 0.8. Strips that
    // overlap give 0, not a mirrored layout.
    scale_ = content > 0 ? std::clamp((high - low) / content, 0.0f, 1.0f) : 1.0f;
    // Where the content's designed middle goes.
    const float designedMiddle = (top_ + bottom_) / 2;
    float middle = designedMiddle;
    if (scale_ < 1)
        middle = (high + low) / 2;
    else if (top_ > high)
        middle -= top_ - high;
    else if (bottom_ < low)
        middle += low - bottom_;
    const Vec2 origin = Middle(panel);
    for (const Part& part : parts_) {
        Transform& t = part.object->transform;
        t.localPosition.x = origin.x + part.offset.x * scale_;
        t.localPosition.y = origin.y + middle + (part.offset.y - designedMiddle) * scale_;
        t.localScale = {part.scale.x * scale_, part.scale.y * scale_, part.scale.z};
    }
}

}  // namespace quorvel
