#pragma once

#include <string>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/DragHandler.h"
#include "platform/Math.h"
#include "platform/SceneObject.h"

namespace quorvel {

// A view onto content larger than itself. Its own rectangle is the viewport, which clips the
// content (add a ClipRect, as Create does); `content` is a child whose rectangle is what
// scrolls. A finger or the mouse drags it, a quick release flings it on with inertia, the ends
// stretch and spring back, the wheel and trackpad scroll it, and the game can jump or glide to a
// position. Motion runs on the unscaled clock, so a paused game still scrolls.
class ScrollView : public Behaviour, public DragHandler {
  public:
    // A view of `size` under `parent`: a clip, a clear backdrop that takes drags between the
    // items, and an empty content object of the view's size, its top-left corner at the view's.
    static ScrollView& Create(SceneObject& parent, std::string name, Vec2 size);

    ObjectRef content;
    bool horizontal = false;
    bool vertical = true;
    bool inertia = true;
    float decelerationRate = 0.135f;  // share of a fling's speed left after a second
    bool elastic = true;
    float elasticity = 0.1f;  // about the seconds a stretched end takes to spring back
    float wheelStep = 120;    // units one wheel notch scrolls
    float maxSpeed = 15000;   // units a second a fling can start with
    // A press on a view moving faster than this (units a second) only stops it.
    float catchSpeed = 150;
    // Whether a touch or the wheel stops a glide (ScrollTo). Off, a glide the game runs (a
    // scripted scroll to the next pack) goes on to its end: drags and the wheel meanwhile move
    // nothing (and a drag still presses no button); taps reach the buttons, which the game may
    // ignore.
    bool glideYieldsToTouch = true;

    // How far the content has scrolled from its start, in the view's units: x to the right,
    // y downwards. Within [0, maxScroll()] except while an end is stretched.
    Vec2 scroll() const;
    Vec2 maxScroll() const;
    // Moves there at once (clamped), stopping any motion.
    void SetScroll(Vec2 position);
    // Glides there (clamped) in `seconds`, easing in and out; a touch or the wheel stops it
    // unless glideYieldsToTouch is off.
    void ScrollTo(Vec2 position, float seconds);
    void StopMovement();
    Vec2 velocity() const { return velocity_; }
    bool dragging() const { return dragging_; }
    bool animating() const { return animating_; }
    // Dragged, held, coasting, springing back or gliding.
    bool moving() const;

    bool OnPointerPress(int pointerId, Vec2 position) override;
    void OnPointerRelease(int pointerId) override;
    bool WantsDrag(Vec2 moved) const override;
    void OnBeginDrag(const PointerDrag& drag) override;
    void OnDrag(const PointerDrag& drag) override;
    void OnEndDrag(const PointerDrag& drag) override;
    bool OnScroll(Vec2 notches, Vec2 position) override;

    void Update() override;
    void OnDisable() override;

  protected:
    // The objects of a view made by Create: the viewport, and its content as the first child.
    static SceneObject& BuildViewport(SceneObject& parent, std::string name, Vec2 size);
    // Called whenever the content has moved.
    virtual void OnScrollChanged() {}
    // Places the content for a scroll position, without clamping or stopping anything.
    void ApplyScroll(Vec2 position);
    // Puts the content's top-left corner on the view's, on both axes.
    void PlaceContentAtStart();

  private:
    struct Sample {
        long frame;
        float seconds;
        Vec2 moved;
    };
    Vec2 ContentStart() const;
    Vec2 ContentSize() const;
    Vec2 Clamp(Vec2 position) const;
    Vec2 Stretched(Vec2 raw) const;
    Vec2 Unstretched(Vec2 shown) const;
    Sample& CurrentSample();
    Vec2 ReleaseVelocity() const;

    bool dragging_ = false;
    int dragPointer_ = -1;
    int heldBy_ = -1;  // a finger resting on the view holds it where it is
    Vec2 dragStartLocal_, dragStartScroll_;
    std::vector<Sample> samples_;
    Vec2 velocity_;
    bool animating_ = false;
    float animTime_ = 0, animSeconds_ = 0;
    Vec2 animFrom_, animTo_;
};

}  // namespace quorvel
