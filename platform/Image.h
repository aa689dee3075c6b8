#pragma once

#include <memory>
#include <string>

#include "platform/Component.h"
#include "platform/DrawMemo.h"
#include "platform/Math.h"
#include "platform/SceneObject.h"

namespace quorvel {

// A drawable rectangle: a sprite (SVG or PNG under assets/, by path relative to it) tinted by
// colour, or, with no sprite, a filled rounded rectangle of that colour.
class Image : public Component, public Cloneable {
  public:
    std::string sprite;
    Color color = Color::White();
    float cornerRadius = 0;  // used when there is no sprite
    bool preserveAspect = true;
    bool raycastTarget = true;
    bool shadowEnabled = false;
    Vec2 shadowOffset{0, -4};
    Color shadowColor = Color::Black();
    // Drawn over the whole output, past the canvas edges into the margins of a window wider or
    // taller than the canvas (the scene's background); the rest of the scene stays clipped.
    bool fillsWindow = false;
    // A vector image (SVG sprite) gets a drop shadow when a level loads.
    bool isVector() const { return sprite.size() > 4 && sprite.ends_with(".svg"); }

    // What the renderer keeps of this image between frames (its own business).
    mutable std::unique_ptr<DrawMemo> memo;

    void CloneInto(SceneObject& target) const override { target.AddComponent<Image>(*this); }
    Image() : Component(ComponentKind::Image) {}
    Image(const Image& o)
        : Component(ComponentKind::Image),
          Cloneable(),
          sprite(o.sprite),
          color(o.color),
          cornerRadius(o.cornerRadius),
          preserveAspect(o.preserveAspect),
          raycastTarget(o.raycastTarget),
          shadowEnabled(o.shadowEnabled),
          shadowOffset(o.shadowOffset),
          shadowColor(o.shadowColor),
          fillsWindow(o.fillsWindow) {
        enabled = o.enabled;
    }
};

}  // namespace quorvel
