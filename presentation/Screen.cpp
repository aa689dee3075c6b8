/*
 * Moves a panel between x = 0 and a place past either side by tweening its local position. Slides
 * and direct placements alike remove the running animations first, because a tween left alive
 * would overwrite the new x.
 */
#include "presentation/Screen.h"

#include <utility>

#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "presentation/TransformExtension.h"

namespace quorvel {

namespace {

float OffX(Screen::Side side) {
    return side == Screen::Side::Left ? -Screen::OFF_SCREEN_X : Screen::OFF_SCREEN_X;
}

}  // namespace

void Screen::SlideTo(float x, AnimDelegate done) {
    Transform& t = transform();
    RemoveAllAnimations(t);
    // Only x gets a new goal; y and z keep their current values.
    Vec3 to = t.localPosition;
    to.x = x;
    MoveLocalPosTo(t, to, SLIDE_TIME, 0, AnimationTiming::EaseOut, std::move(done));
}

void Screen::SlideIn() {
    object().SetActive(true);
    OnShow();
    SlideTo(0, {});
}

void Screen::SlideInFrom(Side side) {
    PlaceOff(side);
    SlideIn();
}

void Screen::SlideOut(Side side, AnimDelegate done) {
    SlideTo(OffX(side), std::move(done));
}

void Screen::PlaceOff(Side side) {
    RemoveAllAnimations(transform());
    transform().localPosition.x = OffX(side);
}

void Screen::PlaceOn() {
    RemoveAllAnimations(transform());
    transform().localPosition.x = 0;
}

bool Screen::onScreen() const {
    // An exact compare, so a panel part way through a slide does not count.
    return object().activeInHierarchy() && transform().localPosition.x == 0;
}

}  // namespace quorvel
