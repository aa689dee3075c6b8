#pragma once

#include <string>
#include <string_view>

#include "platform/Behaviour.h"
#include "platform/Math.h"
#include "platform/Signal.h"

namespace quorvel {

class Button;
class Image;
class Label;
class SceneObject;

// A one-line text box. A tap focuses it: the window starts text input (a device without a
// physical keyboard shows its screen keyboard) and what is typed arrives as composed text, so
// dead keys and input methods work; the composition shows before it is committed. Backspace
// takes back one character as the player sees it; Return submits, Escape or a tap elsewhere
// lets go. The text keeps to its box: a long one scrolls so that the caret stays in sight.
class TextInput : public Behaviour {
  public:
    // Fits a text box into `box` (an object with an image the layout sized): the text, the
    // placeholder and the caret become its children, clipped to the box less its padding.
    static TextInput& AddTo(SceneObject& box, float fontSize = 56,
                            Color textColor = Color::Rgb255(46, 58, 89),
                            Color placeholderColor = Color::Rgb255(170, 176, 188));

    // The box that has the keyboard now, or null.
    static TextInput* Focused();

    int characterLimit = 16;  // characters as the player sees them
    float padding = 28;       // between the box's edges and the text
    float blinkSeconds = 0.53f;

    const std::string& text() const { return text_; }
    // Replaces the text (valid UTF-8, no control characters, within the limit).
    void SetText(std::string_view text);
    const std::string& composition() const { return composition_; }
    void SetPlaceholder(const std::string& placeholder);
    const std::string& placeholder() const;

    void Focus();
    void Blur();
    bool focused() const { return Focused() == this; }
    // Whether the device's screen keyboard is up for this box (a device without a physical
    // keyboard shows one while text input is on), so a screen can keep the box above it.
    bool screenKeyboardShown() const;

    // What the window delivers while focused.
    void Type(std::string_view committed);
    void Compose(std::string_view composing);
    // True when the box takes the key (every key but the developer's while focused).
    bool OnKey(const std::string& key);

    Signal<> onChanged;  // the committed text changed
    Signal<> onSubmit;   // Return

    // Whether the caret is drawn this frame.
    bool caretShown() const;
    Label* textLabel = nullptr;
    Label* placeholderLabel = nullptr;
    Image* caret = nullptr;
    SceneObject* viewport = nullptr;
    Button* button = nullptr;

    void Update() override;
    void OnDisable() override;
    ~TextInput() override;

  private:
    void Layout();
    float Width(const std::string& s) const;
    std::string text_, composition_;
    double caretSince_ = 0;
    std::string laidOutText_ = "\x01";
    Vec2 laidOutSize_{-1, -1};
};

}  // namespace quorvel
