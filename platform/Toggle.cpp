#include "platform/Toggle.h"

#include <algorithm>

#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/Time.h"
#include "platform/Transform.h"

namespace quorvel {

namespace {

Color Scaled(const Color& c, float f) {
    return {c.r * f, c.g * f, c.b * f, c.a * f};
}

Color Blend(const Color& from, const Color& to, float f) {
    return {from.r + (to.r - from.r) * f, from.g + (to.g - from.g) * f,
            from.b + (to.b - from.b) * f, from.a + (to.a - from.a) * f};
}

}  // namespace

void Toggle::SetIsOn(bool on, bool notify) {
    if (on == on_) return;
    on_ = on;
    if (notify) onValueChanged(on_);
}

void Toggle::Snap() {
    value_ = on_ ? 1.0f : 0.0f;
    ApplyLook();
}

void Toggle::Start() {
    // Bound here rather than at construction, so a switch built in code can set its button first.
    if (button && !bound_) {
        bound_ = true;
        button->onClick.Add([this] { Flip(); });
    }
    ApplyLook();
}

void Toggle::Update() {
    const float step = kTravelPerSecond * Time::deltaTime;
    if (on_ && value_ < 1)
        value_ = std::min(1.0f, value_ + step);
    else if (!on_ && value_ > 0)
        value_ = std::max(0.0f, value_ - step);
    ApplyLook();
}

void Toggle::ApplyLook() {
    const float v = value_;
    if (knob) {
        // Only x: a pressed look may hold the knob lower while a finger is on the switch.
        knob->transform().localPosition.x = 2 * knobTravel * v - knobTravel;
    }
    if (v < kOffBelow) {
        if (knob) knob->color = offColor;
        if (icon && !offSprite.empty()) icon->sprite = offSprite;
        if (onLabel) onLabel->color = Color::Clear();
        if (offLabel) offLabel->color = labelColor;
    } else if (v > kOnAbove) {
        if (knob) knob->color = onColor;
        if (icon && !onSprite.empty()) icon->sprite = onSprite;
        if (onLabel) onLabel->color = labelColor;
        if (offLabel) offLabel->color = Color::Clear();
    } else {
        // Mid-way the icon keeps the picture it had.
        const float f = std::clamp((v - kOffBelow) / (kOnAbove - kOffBelow), 0.0f, 1.0f);
        if (knob) knob->color = Blend(offColor, onColor, f);
        if (onLabel) onLabel->color = Scaled(labelColor, f);
        if (offLabel) offLabel->color = Scaled(labelColor, 1 - f);
    }
}

}  // namespace quorvel
