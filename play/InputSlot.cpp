/*
 * Keeps a slot's state in its label's colour and nowhere else: SetState writes a colour and
 * state() works backwards from it. A slot without a label reads Empty and ignores writes.
 */
#include "play/InputSlot.h"

#include "core/Constants.h"
#include "platform/Label.h"
#include "platform/SceneObject.h"

namespace quorvel {

namespace {
// letter() returns a reference, so the fallback must outlive the call; a temporary would dangle.
const std::string kNoLetter;
}

InputSlot::State InputSlot::state() const {
    if (!label) return State::Empty;
    if (ColorsMatch(label->color, Constants::LETTER_GREEN)) return State::Confirmed;
    if (ColorsMatch(label->color, Constants::LETTER_BLUE)) return State::Typed;
    // Any colour matching neither letter colour counts as Empty, not just the transparent one
    // SetState writes.
    return State::Empty;
}

void InputSlot::SetState(State state) {
    if (!label) return;
    switch (state) {
        case State::Empty:
            label->color = Color::Clear();
            break;
        case State::Typed:
            label->color = Constants::LETTER_BLUE;
            break;
        case State::Confirmed:
            label->color = Constants::LETTER_GREEN;
            break;
    }
}

const std::string& InputSlot::letter() const {
    return label ? label->text : kNoLetter;
}

void InputSlot::SetLetter(const std::string& letter) {
    if (label) label->text = letter;
}

void InputSlot::MarkWordEnd() {
    wordEnd = true;
    if (label) label->object().name = "S";
}

const char* InputSlot::StateName(State state) {
    switch (state) {
        case State::Empty:
            return "empty";
        case State::Typed:
            return "typed";
        case State::Confirmed:
            return "confirmed";
    }
    return "empty";
}

}  // namespace quorvel
