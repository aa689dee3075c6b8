/*
 * Holds a line of text as two strings: text_, which is committed, and composition_, which an input
 * method is still working on. Type and OnKey edit the first, Compose sets the second, and Update
 * runs Layout, which shows them joined with the caret after them. The shared g_focused says which
 * box has the keyboard; Focus and Blur move it and start or stop the display's text input along
 * with it.
 */
#include "platform/TextInput.h"

#include <algorithm>
#include <cmath>

#include "platform/Button.h"
#include "platform/ClipRect.h"
#include "platform/Display.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/Platform.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/Utf8.h"

namespace quorvel {

namespace {

// Does not own the box. The destructor clears it, or Focused() would hand out a dangling pointer.
TextInput* g_focused = nullptr;
// One character that is a whole paragraph of combining marks is no name.
constexpr size_t kMaxGraphemeBytes = 64;
constexpr float kCaretWidth = 6;

// Valid text without control characters (a pasted newline or tab has no place on one line).
std::string Clean(std::string_view text) {
    std::string out;
    Utf8::ForEach(Utf8::Valid(text), [&](char32_t cp, std::string_view bytes) {
        if (cp >= 0x20 && cp != 0x7F && !(cp >= 0x80 && cp < 0xA0)) out += bytes;
    });
    return out;
}

}  // namespace

TextInput* TextInput::Focused() {
    return g_focused;
}

TextInput& TextInput::AddTo(SceneObject& box, float fontSize, Color textColor,
                            Color placeholderColor) {
    TextInput& input = box.AddComponent<TextInput>();
    input.button = box.button() ? box.button() : &box.AddComponent<Button>();
    input.button->onClick.Add([&input] { input.Focus(); });

    SceneObject& view = SceneObject::Create("TextViewport", box);
    view.transform.stretch = true;
    // Padding comes off both sides: a box 400 wide with padding 28 leaves 344.
    view.transform.size = box.transform.size - Vec2{2 * input.padding, 0};
    view.AddComponent<ClipRect>();
    input.viewport = &view;

    auto label = [&](const char* name, Color color) -> Label& {
        SceneObject& o = SceneObject::Create(name, view);
        o.transform.anchor = {0, 0.5f};
        o.transform.pivot = {0, 0.5f};
        o.transform.size = view.transform.size;
        o.transform.SetAnchoredPosition({0, 0});
        Label& l = o.AddComponent<Label>();
        l.fontSize = fontSize;
        l.color = color;
        l.face = "semibold";
        l.alignment = TextAlign::MiddleLeft;
        return l;
    };
    input.placeholderLabel = &label("placeholderText", placeholderColor);
    input.textLabel = &label("text", textColor);

    SceneObject& caret = SceneObject::Create("caret", view);
    caret.transform.anchor = {0, 0.5f};
    caret.transform.pivot = {0, 0.5f};
    caret.transform.size = {kCaretWidth, fontSize * 1.1f};
    Image& image = caret.AddComponent<Image>();
    image.color = textColor;
    image.raycastTarget = false;
    input.caret = &image;
    input.Layout();
    return input;
}

void TextInput::SetText(std::string_view text) {
    text_.clear();
    Type(text);
}

void TextInput::Type(std::string_view committed) {
    const std::string before = text_;
    int count = static_cast<int>(Utf8::Graphemes(text_).size());
    // Adds one visible character at a time, so reaching the limit keeps what fitted and drops the
    // rest, while an oversized character is skipped and later ones still get their turn.
    for (const std::string& g : Utf8::Graphemes(Clean(committed))) {
        if (count >= characterLimit) break;
        if (g.size() > kMaxGraphemeBytes) continue;
        // A combining mark typed on its own joins the last character, and takes no place.
        const std::string joined = text_ + g;
        const int now = static_cast<int>(Utf8::Graphemes(joined).size());
        if (now > characterLimit) break;
        text_ = joined;
        count = now;
    }
    composition_.clear();
    caretSince_ = Time::time;
    // Comes last, so handlers see the final text with no composition left, once per call however
    // many characters arrived.
    if (text_ != before) onChanged();
}

void TextInput::Compose(std::string_view composing) {
    composition_ = Clean(composing).substr(0, kMaxGraphemeBytes * 4);
    caretSince_ = Time::time;
}

void TextInput::SetPlaceholder(const std::string& placeholder) {
    if (placeholderLabel) placeholderLabel->text = Clean(placeholder);
}

const std::string& TextInput::placeholder() const {
    static const std::string none;
    return placeholderLabel ? placeholderLabel->text : none;
}

void TextInput::Focus() {
    if (focused() || !object().activeInHierarchy()) return;
    // Must come before g_focused moves: Blur returns early for a box that is not focused, so the
    // old one would keep its composition.
    if (g_focused) g_focused->Blur();
    g_focused = this;
    caretSince_ = Time::time;
    if (Display* d = Platform::Get().display) {
        const Transform& t = transform();
        // The low corner relative to the pivot: size 400 by 100 with pivot 0.5, 0.5 gives -200,
        // -50.
        const Vec2 low = {-t.pivot.x * t.size.x, -t.pivot.y * t.size.y};
        d->StartTextInput(t.LocalToWorld(low), t.LocalToWorld(low + t.size));
    }
}

void TextInput::Blur() {
    if (!focused()) return;
    g_focused = nullptr;
    composition_.clear();
    if (Display* d = Platform::Get().display) d->StopTextInput();
}

bool TextInput::OnKey(const std::string& key) {
    if (key == "F3") return false;
    if (key == "Backspace") {
        if (!composition_.empty()) return true;  // the input method edits its own composition
        const std::string before = text_;
        text_ = Utf8::DropLastGrapheme(text_);
        caretSince_ = Time::time;
        if (text_ != before) onChanged();
    } else if (key == "Return") {
        // Focus is let go first, so a submit handler can focus a box and have that last.
        Blur();
        onSubmit();
    } else if (key == "Escape") {
        Blur();
    }
    // Letters arrive as typed text; their key presses are the box's too.
    return true;
}

bool TextInput::screenKeyboardShown() const {
    const Display* d = Platform::Get().display;
    return focused() && d && d->textInputStarted() && d->HasScreenKeyboard();
}

bool TextInput::caretShown() const {
    if (!focused()) return false;
    const double since = Time::time - caretSince_;
    // Visible for the first half of each period: with 0.53, the caret is hidden at 0.6 s and back
    // at 1.1 s. Typing resets caretSince_, which keeps it visible between quick keystrokes.
    return std::fmod(since, 2.0 * blinkSeconds) < blinkSeconds;
}

float TextInput::Width(const std::string& s) const {
    if (s.empty() || !textLabel) return 0;
    if (Display* d = Platform::Get().display)
        return d->TextWidth(s, textLabel->face, textLabel->fontSize);
    // An estimate for running without a display: 5 characters at size 56 give 5 * 0.6 * 56 = 168.
    return static_cast<float>(Utf8::Graphemes(s).size()) * 0.6f * textLabel->fontSize;
}

void TextInput::Layout() {
    if (!textLabel || !viewport) return;
    const std::string shown = text_ + composition_;
    const Vec2 size = viewport->transform.size;
    if (placeholderLabel) placeholderLabel->object().SetActive(shown.empty());
    if (caret) caret->enabled = caretShown();
    // The blink is set above this return because it changes while the text does not. laidOutText_
    // starts as a control character, which Clean removes from typed text, so the first pass gets
    // through.
    if (shown == laidOutText_ && size == laidOutSize_) return;
    laidOutText_ = shown;
    laidOutSize_ = size;
    textLabel->text = shown;
    const float width = Width(shown);
    Transform& t = textLabel->transform();
    // With a viewport 344 wide and text 400 wide, the label becomes 406, x is 344 - 6 - 400 = -62,
    // and the caret covers 338 to 344, just inside the right edge.
    t.size = {std::max(size.x, width + kCaretWidth), size.y};
    // Past the box's width the text slides left, keeping its end and the caret in sight.
    const float x = std::min(0.0f, size.x - kCaretWidth - width);
    t.SetAnchoredPosition({x, 0});
    if (caret) caret->transform().SetAnchoredPosition({x + width, 0});
}

void TextInput::Update() {
    Layout();
}

// Focus refuses an inactive object; this makes a focused box give up the keyboard when it is
// disabled.
void TextInput::OnDisable() {
    Blur();
}

TextInput::~TextInput() {
    if (g_focused == this) g_focused = nullptr;
}

}  // namespace quorvel
