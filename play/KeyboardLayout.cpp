/*
 * Builds the keys in code, centring each row on x = 0 from its own letter count and adding the two
 * wide keys along with the third row. The tablet version is the phone layout, scaled and moved
 * once it is finished. Key objects are named after their letter, or "Clear" and "Delete";
 * KeyboardObject binds keys by these names and types the label's text, so the two must agree.
 */
#include "play/KeyboardLayout.h"

#include <cstring>

#include "core/Constants.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/SceneObject.h"

namespace quorvel {

namespace {

// Distance between neighbouring key centres: 100 + 6 = 106 across and, below, 140 + 16 = 156 down.
constexpr float kPitch = KeyboardLayout::kKeyWidth + KeyboardLayout::kKeyGap;
constexpr float kRowPitch = KeyboardLayout::kKeyHeight + KeyboardLayout::kRowGap;
constexpr float kPreviewWidth = 130;
constexpr float kPreviewHeight = 170;
constexpr float kPreviewLetterSize = 90;
constexpr float kWideLabelSize = 36;

Label& AddLabel(SceneObject& key, const std::string& text, const char* face, float size) {
    SceneObject& o = SceneObject::Create("Text", key);
    // The label copies the key's size here, so the key must be sized before AddLabel is called.
    o.transform.size = key.transform.size;
    Label& label = o.AddComponent<Label>();
    label.text = text;
    label.face = face;
    label.fontSize = size;
    label.color = Constants::LETTER_BLACK;
    label.raycastTarget = false;
    return label;
}

void AddKey(SceneObject& layout, const std::string& name, const std::string& text, Vec3 position,
            float width, const char* face, float labelSize) {
    SceneObject& key = SceneObject::Create(name, layout);
    key.transform.localPosition = position;
    key.transform.size = {width, KeyboardLayout::kKeyHeight};
    Image& background = key.AddComponent<Image>();
    background.color = Constants::KEYBOARD_KEY_GREY;
    background.cornerRadius = KeyboardLayout::kCornerRadius;
    background.shadowEnabled = true;
    background.shadowOffset = {0, -4};
    background.shadowColor = {0, 0, 0, 0.18f};
    key.AddComponent<Button>();
    AddLabel(key, text, face, labelSize);
}

}  // namespace

// The widest row has ten keys: nine steps between centres plus one key, 9 * 106 + 100 = 1054.
float KeyboardLayout::Width() {
    return 9 * kPitch + kKeyWidth;
}

float KeyboardLayout::Height() {
    return 2 * kRowPitch + kKeyHeight;
}

Button& KeyboardLayout::BuildPhone(SceneObject& layout, const std::string& previewName) {
    layout.transform.size = {Width(), Height()};
    for (int row = 0; row < 3; ++row) {
        const char* letters = kRows[row];
        const int count = static_cast<int>(std::strlen(letters));
        // Rows 0, 1 and 2 sit at y = 156, 0 and -156. With 10, 9 and 7 letters their first centres
        // are at x = -477, -424 and -318.
        const float y = kRowPitch * static_cast<float>(1 - row);
        const float firstX = -kPitch * static_cast<float>(count - 1) / 2;
        for (int i = 0; i < count; ++i) {
            const std::string letter(1, letters[i]);
            AddKey(layout, letter, letter, {firstX + kPitch * static_cast<float>(i), y, 0},
                   kKeyWidth, "regular", kLetterSize);
        }
        if (row == 2) {
            // The wide keys fill what the short row leaves at each side.
            const float edge = -firstX + kKeyWidth / 2 + kKeyGap + kWideKeyWidth / 2;
            // For the bottom row edge is 318 + 50 + 6 + 75 = 449, so a wide key ends at 449 + 75 =
            // 524, just inside the half width of 527.
            AddKey(layout, "Clear", "Clear", {-edge, y, 0}, kWideKeyWidth, "semibold",
                   kWideLabelSize);
            AddKey(layout, "Delete", "Delete", {edge, y, 0}, kWideKeyWidth, "semibold",
                   kWideLabelSize);
        }
    }

    SceneObject& preview = SceneObject::Create(previewName, layout);
    preview.transform.size = {kPreviewWidth, kPreviewHeight};
    Image& background = preview.AddComponent<Image>();
    background.color = Color::White();
    background.cornerRadius = kCornerRadius;
    background.shadowEnabled = true;
    background.shadowColor = {0, 0, 0, 0.25f};
    // Only a picture: a finger sliding up under it must still reach the keys.
    background.raycastTarget = false;
    Button& button = preview.AddComponent<Button>();
    AddLabel(preview, "", "regular", kPreviewLetterSize);
    preview.SetActive(false);
    return button;
}

Button& KeyboardLayout::BuildTablet(SceneObject& layout, const std::string& previewName) {
    Button& preview = BuildPhone(layout, previewName);
    layout.transform.localScale = Vec3::One() * kTabletScale;
    layout.transform.anchor = {0.5f, 0};
    // The keys are centred on the layout's origin, so half the scaled height is added to the
    // bottom margin: 46 + 452 * 0.7 / 2 = 204.2 above the parent's bottom edge.
    layout.transform.SetAnchoredPosition({0, kTabletBottom + Height() * kTabletScale / 2});
    return preview;
}

}  // namespace quorvel
