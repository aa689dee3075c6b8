#pragma once

#include <string>

namespace quorvel {

class Button;
class SceneObject;

// Builds the on-screen keyboard's keys into a layout object: three QWERTY rows (10, 9 and 7
// letter keys) with "Clear" left and "Delete" right of the bottom row, centred on the layout's
// origin, plus the hidden key preview as the layout's last child so it draws over the keys.
class KeyboardLayout {
  public:
    static constexpr float kKeyWidth = 100;
    static constexpr float kKeyHeight = 140;
    static constexpr float kKeyGap = 6;
    static constexpr float kRowGap = 16;
    static constexpr float kWideKeyWidth = 150;
    static constexpr float kCornerRadius = 18;
    static constexpr float kLetterSize = 64;
    // A tablet's canvas is short: its keys are smaller and stand low in the keyboard's
    // rectangle, this far above its bottom edge, to leave the answer row room above them.
    static constexpr float kTabletScale = 0.7f;
    static constexpr float kTabletBottom = 46;
    static constexpr const char* kRows[3] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};

    // Returns the preview, named previewName.
    static Button& BuildPhone(SceneObject& layout, const std::string& previewName);
    // The phone keys, drawn at kTabletScale of their size near the bottom of the layout's parent.
    static Button& BuildTablet(SceneObject& layout, const std::string& previewName);

    // Total width and height of the phone keys, in the layout's units.
    static float Width();
    static float Height();
};

}  // namespace quorvel
