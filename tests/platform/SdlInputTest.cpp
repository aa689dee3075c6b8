/*
 * Feeds hand-made SDL events to SdlInput and checks the InputEvents that come out. The helpers
 * build one event each, and Feed translates it with a fixed view and window size into a fresh
 * list, so a test sees just what that event produced. The SdlInput object lives for the whole
 * test, because the pointer numbers given to fingers carry over from one event to the next.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/sdl/SdlInput.h"

namespace quorvel {
namespace {

// SDL_Event is a union, so the coordinates must go into the member that matches the type: motion
// for moves, button for presses and releases. A move ignores the button argument. Passing
// SDL_TOUCH_MOUSEID as which marks an event that SDL made up from a touch.
SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.which = which;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.button = button;
        e.button.which = which;
    }
    return e;
}

// SDL gives finger positions as fractions of the window, 0 to 1, unlike the mouse's window points.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event Key(SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

class SdlInputTest : public ::testing::Test {
  protected:
    std::vector<InputEvent> Feed(const SDL_Event& e) {
        std::vector<InputEvent> out;
        input_.Translate(e, view_, windowW_, windowH_, out);
        return out;
    }
    SdlInput input_;
    // A high-DPI window: 540 x 960 points, twice as many pixels.
    CanvasView view_ = CanvasView::Fit(1080, 1920);
    // The window is half the output size each way, so mouse positions must be scaled by 1080 / 540
    // = 2.
    int windowW_ = 540, windowH_ = 960;
};

TEST_F(SdlInputTest, MouseIsPointerZeroInOutputPixels) {
    auto down = Feed(Mouse(SDL_MOUSEBUTTONDOWN, 100, 200));
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].kind, InputEvent::Kind::PointerDown);
    EXPECT_EQ(down[0].pointerId, 0);
    // 100 x 2 = 200 and 200 x 2 = 400.
    EXPECT_EQ(down[0].position, Vec2(200, 400));
    EXPECT_FALSE(down[0].inCanvasUnits);
    auto move = Feed(Mouse(SDL_MOUSEMOTION, 101, 201));
    ASSERT_EQ(move.size(), 1u);
    EXPECT_EQ(move[0].kind, InputEvent::Kind::PointerMove);
    auto up = Feed(Mouse(SDL_MOUSEBUTTONUP, 102, 202));
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].kind, InputEvent::Kind::PointerUp);
    EXPECT_EQ(up[0].position, Vec2(204, 404));

    EXPECT_TRUE(Feed(Mouse(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_RIGHT)).empty());
    EXPECT_TRUE(Feed(Mouse(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)).empty())
        << "a touch's mouse echo must not press a second time";
    EXPECT_TRUE(Feed(Mouse(SDL_MOUSEMOTION, 1, 1, 0, SDL_TOUCH_MOUSEID)).empty());
}

TEST_F(SdlInputTest, WheelAndTrackpadScrollAtTheMouseInOutputPixels) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.mouseX = 100;
    e.wheel.mouseY = 200;
    // Both the whole and the precise count are filled in, as for a wheel with notches; the later
    // cases set them apart to show which one is used.
    e.wheel.y = 1;
    e.wheel.preciseY = 1;
    auto notch = Feed(e);
    ASSERT_EQ(notch.size(), 1u);
    EXPECT_EQ(notch[0].kind, InputEvent::Kind::Scroll);
    EXPECT_EQ(notch[0].position, Vec2(200, 400));
    EXPECT_EQ(notch[0].scroll, Vec2(0, 1));

    // A trackpad reports fractions of a notch, which whole notches would round away.
    e.wheel.y = 0;
    e.wheel.preciseY = -0.25f;
    e.wheel.preciseX = 0.5f;
    // Flipped direction must not change the sign: the amounts come out just as they went in.
    e.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    auto glide = Feed(e);
    ASSERT_EQ(glide.size(), 1u);
    EXPECT_EQ(glide[0].scroll, Vec2(0.5f, -0.25f)) << "natural scrolling is the user's choice";

    e.wheel.preciseX = e.wheel.preciseY = 0;
    EXPECT_TRUE(Feed(e).empty());
    // A non-zero amount again, so that the touch id is the reason nothing comes out.
    e.wheel.preciseY = 1;
    e.wheel.which = SDL_TOUCH_MOUSEID;
    EXPECT_TRUE(Feed(e).empty());
}

TEST_F(SdlInputTest, FingersGetTheLowestFreePointerFromOne) {
    auto a = Feed(Finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f));
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].pointerId, 1);
    // Fractions are taken of the output size: 0.5 x 1080 = 540 and 0.25 x 1920 = 480.
    EXPECT_EQ(a[0].position, Vec2(540, 480));
    EXPECT_EQ(Feed(Finger(SDL_FINGERDOWN, 91, 0.1f, 0.1f))[0].pointerId, 2);
    auto moved = Feed(Finger(SDL_FINGERMOTION, 77, 0.6f, 0.25f));
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].pointerId, 1);
    EXPECT_EQ(moved[0].kind, InputEvent::Kind::PointerMove);
    // Lifting finger 77 frees number 1 while finger 91 still holds 2. The next finger, 12,
    // therefore gets 1 and not 3, and the numbers of fingers still down do not shift.
    auto lifted = Feed(Finger(SDL_FINGERUP, 77, 0.6f, 0.25f));
    ASSERT_EQ(lifted.size(), 1u);
    EXPECT_EQ(lifted[0].kind, InputEvent::Kind::PointerUp);
    EXPECT_EQ(lifted[0].pointerId, 1);
    EXPECT_EQ(Feed(Finger(SDL_FINGERDOWN, 12, 0, 0))[0].pointerId, 1) << "number 1 is free again";
    EXPECT_TRUE(Feed(Finger(SDL_FINGERUP, 555, 0, 0)).empty()) << "never went down here";
}

TEST_F(SdlInputTest, KeysArriveByNameOncePerPress) {
    struct Case {
        SDL_Keycode key;
        const char* name;  // empty: ignored
    };
    // Several keys share a name: both Enter keys arrive as Return, and the back key as Escape.
    // Letters come out in upper case.
    const Case cases[] = {
        {SDLK_a, "A"},
        {SDLK_q, "Q"},
        {SDLK_z, "Z"},
        {SDLK_BACKSPACE, "Backspace"},
        {SDLK_DELETE, "Delete"},
        {SDLK_RETURN, "Return"},
        {SDLK_KP_ENTER, "Return"},
        {SDLK_ESCAPE, "Escape"},
        {SDLK_AC_BACK, "Escape"},
        {SDLK_PERIOD, "Period"},
        {SDLK_1, ""},
        {SDLK_F1, ""},
        {SDLK_SPACE, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto out = Feed(Key(c.key));
        if (*c.name == 0) {
            EXPECT_TRUE(out.empty());
            continue;
        }
        // Must come before out[0] is read. A failed ASSERT leaves the whole test, so the cases
        // after it are not run; the trace names the one that failed.
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].kind, InputEvent::Kind::Key);
        EXPECT_EQ(out[0].key, c.name);
    }
    // The same key without the repeat flag gave an event above, so the flag alone makes the
    // difference.
    EXPECT_TRUE(Feed(Key(SDLK_a, true)).empty()) << "auto-repeat does not type again";
}

TEST_F(SdlInputTest, WindowCloseIsQuit) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    auto out = Feed(e);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].kind, InputEvent::Kind::Quit);
}

TEST_F(SdlInputTest, TypedAndComposingTextArriveAsTheyWereWritten) {
    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    // The event holds a fixed-size array, so the copy is bounded by it and always terminated. The
    // bytes outside ASCII check that the text passes through unaltered.
    std::snprintf(typed.text.text, sizeof typed.text.text, "%s", "\xC3\xAB!");
    std::vector<InputEvent> out = Feed(typed);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].kind, InputEvent::Kind::Text);
    EXPECT_EQ(out[0].text, "\xC3\xAB!");

    SDL_Event composing{};
    composing.type = SDL_TEXTEDITING;
    std::snprintf(composing.edit.text, sizeof composing.edit.text, "%s", "\xC2\xA8");
    // Text still being composed has a kind of its own, so a receiver can tell it from text that
    // has been entered.
    out = Feed(composing);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].kind, InputEvent::Kind::TextEditing);
    EXPECT_EQ(out[0].text, "\xC2\xA8");
    composing.edit.text[0] = '\0';  // the composition dropped: still sent, to clear it
    out = Feed(composing);
    // An empty composition must still give one event, unlike a zero wheel turn, which gives none.
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].text, "");
}

}  // namespace
}  // namespace quorvel
