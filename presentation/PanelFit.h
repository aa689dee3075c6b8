#pragma once

#include <vector>

#include "platform/Display.h"
#include "platform/Math.h"
#include "platform/SceneObject.h"

namespace quorvel {

// Keeps what a full-screen panel shows between the bars that cover its top and bottom. Where
// the layout's content fits the room between them it stays as drawn, moved only as far as it
// must to clear a bar; where it does not (a tablet's short canvas) it shrinks to the room's
// height and sits in its middle.
class PanelFit {
  public:
    // The room the header's bar and the tab bar take on every screen, with a little air.
    static constexpr float kBelowHeader = 160;
    static constexpr float kAboveTabBar = 180;

    // Remembers the panel's children as the layout places them, all but those that stretch
    // with the panel (its backgrounds), for the panel's height in the layout (a full-screen
    // panel is drawn for the phone's 1920-unit canvas) whatever its height now. Later calls
    // change nothing.
    void Remember(SceneObject& panel, float designedHeight = CanvasView::kCanvasHeight);
    // Lays the children out for the panel's current height, clear of `top` units below its
    // top edge and `bottom` units above its bottom edge.
    void Apply(float top, float bottom);

    bool remembered() const { return panel_ != nullptr; }
    float scale() const { return scale_; }

  private:
    struct Part {
        SceneObject* object;
        Vec2 offset;  // from the panel's middle, as designed
        Vec3 scale;
    };
    SceneObject* panel_ = nullptr;
    std::vector<Part> parts_;
    float top_ = 0, bottom_ = 0;  // the content's edges, from the panel's middle, as designed
    float scale_ = 1;
};

}  // namespace quorvel
