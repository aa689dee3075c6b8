#include "presentation/TextFit.h"

#include "platform/Display.h"
#include "platform/Label.h"
#include "platform/Platform.h"
#include "platform/Utf8.h"

namespace quorvel {

float TextFit::FontSizeFor(const Label& label, const std::string& text, float designedSize) {
    const Display* display = Platform::Get().display;
    // Without a display, the display's own rough measure: six tenths of the size a character.
    const float width = display ? display->TextWidth(text, label.face, designedSize)
                                : 0.6f * designedSize * Utf8::Graphemes(text).size();
    const float room = label.transform().size.x;
    if (width <= room || width <= 0 || room <= 0) return designedSize;
    return designedSize * room / width;
}

void TextFit::Set(Label& label, const std::string& text, float designedSize) {
    // Measured only when the text changes: a screen sets it every frame.
    if (label.text == text && label.fontSize <= designedSize) return;
    label.text = text;
    label.fontSize = FontSizeFor(label, text, designedSize);
}

}  // namespace quorvel
