#pragma once

#include "platform/Behaviour.h"
#include "presentation/Animation.h"

namespace quorvel {

// A full-screen panel that slides in and out horizontally: the one place that knows where off
// screen is and how long a slide takes. A new slide replaces the one running, whose end call is
// then dropped, so a quick second tap never leaves a panel half way or acts on a stale screen.
class Screen : public Behaviour {
  public:
    static constexpr float OFF_SCREEN_X = 1081;
    static constexpr float SLIDE_TIME = 0.64f;
    enum class Side { Left, Right };

    // Shows the panel and slides it to x = 0, after OnShow has refreshed it.
    void SlideIn();
    // Places the panel off screen on side at once, then slides it in.
    void SlideInFrom(Side side);
    void SlideOut(Side side, AnimDelegate done = {});
    void PlaceOff(Side side);
    void PlaceOn();
    bool onScreen() const;

    // Called before the panel slides in; screens refresh what they show here.
    virtual void OnShow() {}
    // The canvas changed size: lay the panel out again.
    virtual void OnCanvasChanged() {}

  private:
    void SlideTo(float x, AnimDelegate done);
};

}  // namespace quorvel
