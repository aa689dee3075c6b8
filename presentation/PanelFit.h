#pragma once

#include <vector>

#include "platform/Display.h"
#include "platform/Math.h"
#include "platform/SceneObject.h"

namespace quorvel {

// Keeps what a full-screen panel shows inside the canvas it is on. A layout is drawn for one
// canvas height, with its content a certain distance below the top edge and above the bottom
// one (room for the bars); on a shorter canvas the content shrinks about the middle of the room
// left between those distances, on a taller one it keeps its size in that middle.
class PanelFit {
  public:
    // Remembers the panel's children as the layout places them, all but those that stretch
    // with the panel (its backgrounds), for the panel's height in the layout (a full-screen
    // panel is drawn for the phone's 1920-unit canvas) whatever its height now. Later calls
    // change nothing.
    void Remember(SceneObject& panel, float designedHeight = CanvasView::kCanvasHeight);
    // Lays the children out for the panel's current height; the room shrinks by the extra
    // distances (unsafe strips the bars moved for).
    void Apply(float extraTop = 0, float extraBottom = 0);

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
    float designedHeight_ = 0;
    float top_ = 0, bottom_ = 0;  // the content's edges, from the panel's middle, as designed
    float scale_ = 1;
};

}  // namespace quorvel
