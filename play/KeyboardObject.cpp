/*
 * Turns touches and physical key presses into calls on the answer panel, with key colours, a
 * letter preview, sound and haptics as feedback. Start chooses a layout and binds its keys; a
 * canvas change may swap it for another. A touch selects a key, sliding moves the selection, and
 * the letter is typed on release, with selectedButton, prevSelectedButton and buttonIsDown
 * carrying the gesture between events. Physical letter keys run through the same down and up
 * steps. A green background marks the guided key, and the colour resets and the layout switch test
 * for it.
 */
#include "play/KeyboardObject.h"

#include <algorithm>

#include "core/Constants.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/Log.h"
#include "platform/Utf8.h"
#include "play/InputPanel.h"
#include "presentation/AppHaptics.h"
#include "presentation/Helpers.h"
#include "presentation/SoundManager.h"
#include "presentation/TransformExtension.h"

namespace quorvel {

namespace {

constexpr const char* kDeleteKey = "Delete";
constexpr const char* kClearKey = "Clear";
constexpr float kHintPulseScale = 1.2f;
constexpr float kHintPulseTime = 1.2f;

void PlayKeyFeedback(SoundManager* soundManager) {
    if (soundManager) soundManager->PlayKeyPressSound();
    AppHaptics::PlayPreset(AppHaptics::PresetType::LightImpact);
}

}  // namespace

Image* KeyboardObject::Background(const Button& key) {
    return key.object().GetComponent<Image>();
}

Label* KeyboardObject::KeyLabel(const Button& key) {
    return key.object().GetComponentInChildren<Label>(true);
}

// Works by exclusion, so it relies on BindKeys having admitted only "Delete", "Clear" and names of
// one character.
bool KeyboardObject::IsLetterKey(const Button& key) {
    const std::string& name = key.object().name;
    return name != kDeleteKey && name != kClearKey;
}

// Only a tablet falls back, taking the phone layout and its preview together so the two stay a
// pair. On a phone without a layout the result is null, which callers must check.
void KeyboardObject::ChooseLayout(SceneObject*& layout, Button*& preview) const {
    const bool tablet = Helpers::IsTablet();
    layout = tablet ? androidTabletKeyboard : androidKeyboard;
    preview = tablet ? androidTabletPopupLetterButton : androidPopupLetterButton;
    if (!layout && tablet) {
        // A build without the tablet layout still has to be playable on a tablet.
        layout = androidKeyboard;
        preview = androidPopupLetterButton;
    }
}

void KeyboardObject::Start() {
    for (SceneObject* layout :
         {androidKeyboard, androidTabletKeyboard, iosKeyboard, iosTabletKeyboard})
        if (layout) layout->SetActive(false);

    ChooseLayout(activeLayout_, popupLetterButton);
    if (!activeLayout_) {
        Log::Error("KeyboardObject: no keyboard layout");
        return;
    }
    activeLayout_->SetActive(true);
    HidePreview();
    BindKeys();
}

void KeyboardObject::OnCanvasChanged() {
    if (!activeLayout_) return;  // not started: Start chooses for the canvas as it is then
    SceneObject* layout = nullptr;
    Button* preview = nullptr;
    ChooseLayout(layout, preview);
    if (!layout || layout == activeLayout_) return;

    // What the level has done to the keys (the first level's guide, a held key) goes across by
    // key name; a finger on the old layout is let go.
    struct KeyLook {
        bool interactable;
        Color background, letter;
    };
    std::vector<std::pair<std::string, KeyLook>> looks;
    for (Button* key : keys_) {
        const Image* bg = Background(*key);
        const Label* label = KeyLabel(*key);
        looks.push_back({key->object().name,
                         {key->interactable, bg ? bg->color : Constants::KEYBOARD_KEY_GREY,
                          label ? label->color : Constants::LETTER_BLACK}});
        // Stops a guide's pulse on the layout being left, after its look has been recorded; the
        // loop below starts it again on the matching key.
        RemoveAllAnimationsAndScale(key->transform());
    }
    // HidePreview acts on whatever popupLetterButton points to, so it runs here for the old
    // preview and again after the switch for the new one.
    HidePreview();
    buttonIsDown = false;
    selectedButton = prevSelectedButton = nullptr;

    activeLayout_->SetActive(false);
    activeLayout_ = layout;
    popupLetterButton = preview;
    activeLayout_->SetActive(true);
    HidePreview();
    BindKeys();
    for (Button* key : keys_) {
        for (const auto& [name, look] : looks) {
            if (name != key->object().name) continue;
            key->interactable = look.interactable;
            if (Image* bg = Background(*key)) bg->color = look.background;
            if (Label* label = KeyLabel(*key)) label->color = look.letter;
            // The pulse itself is not recorded; a green background is enough to tell that this key
            // was guided.
            if (ColorsMatch(look.background, Constants::LETTER_GREEN))
                Pulse(key->transform(), Vec3::One() * kHintPulseScale, kHintPulseTime, 0, true);
        }
    }
}

// Refills keys_ for the active layout on every call, but adds handlers only the first time a
// layout is seen. Going from phone to tablet and back would otherwise give the phone keys a second
// set, and one tap on "Delete" would remove two letters.
void KeyboardObject::BindKeys() {
    keys_.clear();
    const bool bound =
        std::find(boundLayouts_.begin(), boundLayouts_.end(), activeLayout_) != boundLayouts_.end();
    if (!bound) boundLayouts_.push_back(activeLayout_);
    const Button* previews[] = {androidPopupLetterButton, androidTabletPopupLetterButton,
                                iOSPopupLetterButton, iOSTabletPopupLetterButton};
    for (Button* key : activeLayout_->GetComponentsInChildren<Button>(true)) {
        bool isPreview = false;
        for (const Button* preview : previews) isPreview = isPreview || preview == key;
        // The preview is a Button inside the layout too, so it is skipped by identity, whatever
        // its name.
        if (isPreview) continue;
        const std::string& name = key->object().name;
        // Counts characters rather than bytes, so a key named with a single multi-byte letter
        // still binds.
        const bool letter = Utf8::Characters(name).size() == 1;
        if (name != kDeleteKey && name != kClearKey && !letter) continue;
        keys_.push_back(key);
        if (bound) continue;
        if (name == kDeleteKey) {
            key->onClick.Add([this] { DeleteButtonPressed(); });
        } else if (name == kClearKey) {
            key->onClick.Add([this] { ClearButtonPressed(); });
        } else {
            key->onPointerDown.Add([this, key] { LetterButtonDown(*key); });
            key->onPointerUp.Add([this, key] { LetterButtonUp(*key); });
            key->onPointerEnter.Add([this, key] { LetterButtonEntered(*key); });
            key->onPointerExit.Add([this, key] { LetterButtonExit(*key); });
        }
    }
}

Button* KeyboardObject::FindKey(const std::string& name) const {
    for (Button* key : keys_)
        if (key->object().name == name) return key;
    return nullptr;
}

void KeyboardObject::TypeKey(Button& key) {
    if (Label* label = KeyLabel(key); label && inputPanel)
        inputPanel->InputCharacter(Utf8::FirstCharacter(label->text));
    RemoveAllAnimationsAndScale(key.transform());
}

// Example with two fingers: A is held and S is pressed. Entering S makes A the previous selection,
// so A is typed here; the first finger to lift then types S and clears buttonIsDown, and the
// second lift does nothing. The previous key must be typed before SetSelectedButton overwrites
// prevSelectedButton.
void KeyboardObject::LetterButtonDown(Button& button) {
    // A second finger: its key became selected on pointer-enter, so the previous selection is
    // the key the first finger still holds, and it is typed now. A key that could not be
    // selected (not interactable) leaves the held key alone instead of typing a stale one.
    if (buttonIsDown && prevSelectedButton && selectedButton == &button)
        TypeKey(*prevSelectedButton);
    if (!button.interactable || !IsLetterKey(button)) return;
    buttonIsDown = true;
    SetSelectedButton(button);
    PlayKeyFeedback(soundManager);
}

void KeyboardObject::LetterButtonUp(Button& /*pressed*/) {
    if (!buttonIsDown) return;
    buttonIsDown = false;
    // The finger left the keys before lifting.
    if (!selectedButton) return;
    TypeKey(*selectedButton);
    ResetKeyColours();
    // ResetKeyColours skips a green key, so it takes ResetHint to end a guide and make the other
    // keys interactable again.
    ResetHint();
    HidePreview();
}

void KeyboardObject::LetterButtonEntered(Button& button) {
    if (buttonIsDown && button.interactable) SetSelectedButton(button);
}

// When a finger slides to a neighbour, enter and exit may come in either order. If enter came
// first, the preview already shows the new letter and this exit is ignored; if exit comes first,
// the selection is cleared and the enter sets it again. buttonIsDown stays true, so a finger that
// left the keys can slide back on.
void KeyboardObject::LetterButtonExit(Button& button) {
    if (!PreviewShows(button)) return;
    HidePreview();
    selectedButton = nullptr;
    ResetKeyColours();
}

void KeyboardObject::DeleteButtonPressed() {
    if (inputPanel) inputPanel->DeleteLastLetter();
    PlayKeyFeedback(soundManager);
}

void KeyboardObject::ClearButtonPressed() {
    if (inputPanel) inputPanel->ClearLetters(true);
    PlayKeyFeedback(soundManager);
}

void KeyboardObject::SetSelectedButton(Button& button) {
    // Clears the previous highlight first, so that only the new key is shown as selected. A guided
    // key keeps its green in both steps.
    ResetKeyColours();
    if (Image* bg = Background(button); bg && !ColorsMatch(bg->color, Constants::LETTER_GREEN))
        bg->color = Constants::KEYBOARD_KEY_SELECTED;
    if (popupLetterButton) {
        SceneObject& preview = popupLetterButton->object();
        preview.SetActive(true);
        preview.transform.SetPosition(button.transform().position() + Vec3{0, kPreviewRise, 0});
        Label* keyLabel = KeyLabel(button);
        if (Label* previewLabel = preview.GetComponentInChildren<Label>(true))
            previewLabel->text = keyLabel ? keyLabel->text : button.object().name;
    }
    prevSelectedButton = selectedButton;
    selectedButton = &button;
}

void KeyboardObject::ResetKeyColours() {
    for (Button* key : keys_)
        if (Image* bg = Background(*key); bg && !ColorsMatch(bg->color, Constants::LETTER_GREEN))
            bg->color = Constants::KEYBOARD_KEY_GREY;
}

void KeyboardObject::ResetHint() {
    for (Button* key : keys_) {
        Image* bg = Background(*key);
        // The guided key pulses forever; a guide that ends without its key being typed (the
        // player left the level) must not leave a grey key pulsing.
        if (bg && ColorsMatch(bg->color, Constants::LETTER_GREEN))
            RemoveAllAnimationsAndScale(key->transform());
        // Must come after the green test above, which could no longer find the pulsing key once it
        // was grey.
        if (bg) bg->color = Constants::KEYBOARD_KEY_GREY;
        key->interactable = true;
        if (Label* label = KeyLabel(*key)) label->color = Constants::LETTER_BLACK;
    }
}

// Matches c against key names, so c must be the name of a bound key. All other keys, "Delete" and
// "Clear" included, stop being interactable until ResetHint.
void KeyboardObject::DisplayHint(const std::string& c) {
    ResetHint();
    for (Button* key : keys_) {
        if (key->object().name == c) {
            if (Image* bg = Background(*key)) bg->color = Constants::LETTER_GREEN;
            if (Label* label = KeyLabel(*key)) label->color = Color::White();
            Pulse(key->transform(), Vec3::One() * kHintPulseScale, kHintPulseTime, 0, true);
        } else {
            key->interactable = false;
        }
    }
}

// Takes "Backspace" or a single ASCII letter in either case, so "q" and "Q" both find the key "Q".
// Longer names and other characters give null, as does a letter the active layout has no key for.
Button* KeyboardObject::KeyFor(const std::string& physicalKey) const {
    if (physicalKey == "Backspace") return FindKey(kDeleteKey);
    if (physicalKey.size() != 1) return nullptr;
    char c = physicalKey[0];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c < 'A' || c > 'Z') return nullptr;
    return FindKey(std::string(1, c));
}

void KeyboardObject::TypePhysicalKey(const std::string& name) {
    if (!activeLayout_ || !activeLayout_->activeInHierarchy()) return;
    // LetterButtonDown would highlight the key and play its feedback even if the panel refused the
    // letter, so this is asked first.
    if (inputPanel && !inputPanel->AcceptsInput()) return;
    Button* key = KeyFor(name);
    // LetterButtonDown ignores a key that is not interactable, but LetterButtonUp would still type
    // whatever key a finger was holding.
    if (!key || !key->interactable) return;
    if (!IsLetterKey(*key)) {
        DeleteButtonPressed();
        return;
    }
    LetterButtonDown(*key);
    LetterButtonUp(*key);
}

// Compares label texts, since the preview keeps no pointer to the key it was opened for.
bool KeyboardObject::PreviewShows(const Button& button) const {
    if (!popupLetterButton || !popupLetterButton->object().activeSelf()) return false;
    const Label* previewLabel = popupLetterButton->object().GetComponentInChildren<Label>(true);
    const Label* keyLabel = KeyLabel(button);
    return previewLabel && keyLabel && previewLabel->text == keyLabel->text;
}

void KeyboardObject::HidePreview() {
    if (popupLetterButton) popupLetterButton->object().SetActive(false);
}

}  // namespace quorvel
