#pragma once

#include <string>

#include "platform/Component.h"
#include "platform/Math.h"

namespace quorvel {

class Image;
class Label;

// What the answer panel remembers about one slot it made. The slot's state itself lives in its
// label's colour, so anything that recolours the label (hints, the clear key) changes the state.
class InputSlot : public Component {
  public:
    enum class State { Empty, Typed, Confirmed };

    std::string correctLetter;  // one UTF-8 character; for a fixed slot, the character shown
    bool isLetter = false;
    bool wordEnd = false;
    Label* label = nullptr;       // on a child object; the object the letter pops and hops on
    Image* background = nullptr;  // on the slot object
    Vec3 labelRestPosition{};     // the label's local position when the slot was made

    // Fixed slots always read Typed (they are drawn in the typed colour).
    State state() const;
    // Writes the colour of the state; Empty is fully transparent, so the letter is invisible.
    void SetState(State state);
    const std::string& letter() const;
    void SetLetter(const std::string& letter);
    // Also names the label object "S", as the designer's tools expect of a word's last slot.
    void MarkWordEnd();

    static const char* StateName(State state);
};

}  // namespace quorvel
