#pragma once

#include <string>

#include "platform/Behaviour.h"
#include "platform/Math.h"
#include "platform/Signal.h"

namespace quorvel {

class Button;
class Image;
class Label;

// A two-state switch. A tap on its button flips it and tells onValueChanged; the knob then
// glides to the other end, and the look follows the knob: below 0.4 of the way it is the off
// look, above 0.6 the on look, and in between the knob's colour blends and the two captions
// cross-fade, so a second tap mid-way turns the knob back without a jump.
class Toggle : public Behaviour {
  public:
    static constexpr float kTravelPerSecond = 6;  // a full travel takes 1/6 s
    static constexpr float kOffBelow = 0.4f;
    static constexpr float kOnAbove = 0.6f;

    // Scene references; each may be missing.
    Button* button = nullptr;
    Image* knob = nullptr;
    Image* icon = nullptr;
    Label* onLabel = nullptr;
    Label* offLabel = nullptr;
    std::string onSprite, offSprite;
    Color onColor = Color::Rgb255(34, 191, 115);
    Color offColor = Color::Rgb255(240, 88, 88);
    Color labelColor = Color::Rgb255(85, 85, 85);
    float knobTravel = 40;  // the knob's local x runs from -knobTravel (off) to +knobTravel

    Signal<bool> onValueChanged;

    bool isOn() const { return on_; }
    // 0 off to 1 on: where the knob is.
    float knobValue() const { return value_; }
    // The knob glides to the new state; onValueChanged hears of it only when notify is set and
    // the state changed.
    void SetIsOn(bool on, bool notify = true);
    // The knob at its end at once, as a switch that has always been in this state.
    void Snap();
    // What a tap does.
    void Flip() { SetIsOn(!on_); }

    void Start() override;
    void Update() override;
    void ApplyLook();

  private:
    bool on_ = false;
    float value_ = 0;
    bool bound_ = false;
};

}  // namespace quorvel
