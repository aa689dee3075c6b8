/*
 * Translates one SDL event at a time into at most one InputEvent, appended to the caller's vector.
 * Mouse positions are scaled from window points to output pixels, finger positions from SDL's 0 to
 * 1 range, and keys pass through a name table that drops those it does not know. The only state
 * kept between calls is the map from SDL finger ids to pointer numbers, so a finger's down, motion
 * and up events must go through the same object in the order they happened.
 */
#include "platform/sdl/SdlInput.h"

#include <algorithm>

namespace quorvel {

std::string SdlInput::KeyName(SDL_Keycode key) {
    // SDL's letter keycodes are the lowercase ASCII values, so the offset from SDLK_a picks the
    // capital: SDLK_c is 2 past it and gives "C".
    if (key >= SDLK_a && key <= SDLK_z)
        return std::string(1, static_cast<char>('A' + (key - SDLK_a)));
    switch (key) {
        case SDLK_BACKSPACE:
            return "Backspace";
        case SDLK_DELETE:
            return "Delete";
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return "Return";
        case SDLK_ESCAPE:
        // SDL reports Android's back button under this code, so it acts as Escape.
        case SDLK_AC_BACK:
            return "Escape";
        case SDLK_PERIOD:
        case SDLK_KP_PERIOD:
            return "Period";
        case SDLK_F3:
            return "F3";
        default:
            return {};
    }
}

int SdlInput::FingerPointer(SDL_FingerID finger, Uint32 type) {
    auto it = fingers_.find(finger);
    if (type == SDL_FINGERDOWN) {
        // A repeated down for a finger already tracked keeps its number instead of taking a second
        // one.
        if (it != fingers_.end()) return it->second;
        // Lowest free number from 1: pointer 0 is the mouse.
        int id = 1;
        // With fingers holding 1 and 3 the search stops at 2, so a lifted finger's number is
        // reused while the others keep theirs.
        while (std::any_of(fingers_.begin(), fingers_.end(),
                           [id](const auto& entry) { return entry.second == id; }))
            ++id;
        fingers_[finger] = id;
        return id;
    }
    if (it == fingers_.end()) return -1;  // went down before the window saw it
    // Read before the erase, so the up event still carries the number that it frees.
    int id = it->second;
    if (type == SDL_FINGERUP) fingers_.erase(it);
    return id;
}

void SdlInput::Translate(const SDL_Event& e, const CanvasView& view, int windowWidth,
                         int windowHeight, std::vector<InputEvent>& out) {
    // Pixels per window point: a window 540 points wide with 1080 output pixels gives 2, so a
    // click at x 100 lands at 200. A window size of zero falls back to 1 rather than dividing by
    // it.
    const float sx = windowWidth > 0 ? static_cast<float>(view.pixelWidth) / windowWidth : 1;
    const float sy = windowHeight > 0 ? static_cast<float>(view.pixelHeight) / windowHeight : 1;
    InputEvent in;
    switch (e.type) {
        case SDL_QUIT:
            in.kind = InputEvent::Kind::Quit;
            out.push_back(in);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches arrive as finger events too; their mouse echo would press twice.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            in.kind = e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::PointerDown
                                                    : InputEvent::Kind::PointerUp;
            in.position = {e.button.x * sx, e.button.y * sy};
            out.push_back(in);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            in.kind = InputEvent::Kind::PointerMove;
            in.position = {e.motion.x * sx, e.motion.y * sy};
            out.push_back(in);
            break;
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            // A flipped ("natural") wheel is left flipped: that is how this user scrolls.
            in.kind = InputEvent::Kind::Scroll;
            in.position = {e.wheel.mouseX * sx, e.wheel.mouseY * sy};
            in.scroll = {e.wheel.preciseX, e.wheel.preciseY};
            if (in.scroll == Vec2{}) break;
            out.push_back(in);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            in.kind = e.type == SDL_FINGERDOWN ? InputEvent::Kind::PointerDown
                      : e.type == SDL_FINGERUP ? InputEvent::Kind::PointerUp
                                               : InputEvent::Kind::PointerMove;
            in.pointerId = FingerPointer(e.tfinger.fingerId, e.type);
            if (in.pointerId < 0) break;
            // Finger coordinates are fractions of the window, so they scale by the output size and
            // not by sx and sy.
            in.position = {e.tfinger.x * view.pixelWidth, e.tfinger.y * view.pixelHeight};
            out.push_back(in);
            break;
        case SDL_KEYDOWN: {
            // Held keys do not repeat: an on-screen key types once per press too.
            if (e.key.repeat) break;
            std::string name = KeyName(e.key.keysym.sym);
            if (name.empty()) break;
            in.kind = InputEvent::Kind::Key;
            in.key = std::move(name);
            out.push_back(in);
            break;
        }
        case SDL_TEXTINPUT:
            in.kind = InputEvent::Kind::Text;
            in.text = e.text.text;
            if (!in.text.empty()) out.push_back(in);
            break;
        case SDL_TEXTEDITING:
            in.kind = InputEvent::Kind::TextEditing;
            in.text = e.edit.text;
            // Unlike committed text, an empty composition is passed on: it tells the receiver that
            // the pending text was cleared.
            out.push_back(in);
            break;
        default:
            break;
    }
}

}  // namespace quorvel
