#pragma once

#include <string>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/SceneObject.h"

namespace quorvel {

class Button;
class Image;
class InputPanel;
class Label;
class SoundManager;

// The letter keyboard under the answer. A letter is typed when the finger lifts, from the key
// under it then; while it is down a preview floats above the key. Also the delete and clear
// keys, and the guided key of the first level.
class KeyboardObject : public Behaviour {
  public:
    // Scene references, set by the composition root.
    InputPanel* inputPanel = nullptr;
    SoundManager* soundManager = nullptr;
    SceneObject* androidKeyboard = nullptr;
    SceneObject* androidTabletKeyboard = nullptr;
    SceneObject* iosKeyboard = nullptr;
    SceneObject* iosTabletKeyboard = nullptr;
    Button* androidPopupLetterButton = nullptr;
    Button* androidTabletPopupLetterButton = nullptr;
    Button* iOSPopupLetterButton = nullptr;
    Button* iOSTabletPopupLetterButton = nullptr;

    Button* popupLetterButton = nullptr;
    Button* selectedButton = nullptr;
    Button* prevSelectedButton = nullptr;
    bool buttonIsDown = false;
    bool setupIsComplete = false;

    static constexpr float kPreviewRise = 110;

    void Start() override;
    // The canvas changed shape: a phone that became a tablet (or back) gets the other layout,
    // with the keys' guide and colours carried over.
    void OnCanvasChanged();

    void LetterButtonDown(Button& button);
    void LetterButtonUp(Button& button);
    void LetterButtonEntered(Button& button);
    void LetterButtonExit(Button& button);
    void DeleteButtonPressed();
    void ClearButtonPressed();
    void SetSelectedButton(Button& button);
    void ResetKeyColours();
    void ResetHint();
    void DisplayHint(const std::string& c);

    // A key of a physical keyboard: "A".."Z" press and release that key, "Backspace" the delete
    // key. Keys that are not interactable ignore it, so the first level still guides.
    void TypePhysicalKey(const std::string& name);
    // The on-screen key a physical key stands for ("a" and "A" the A key, "Backspace" the
    // delete key), or null.
    Button* KeyFor(const std::string& physicalKey) const;

    // The layout in use (null before Start) and its bound keys, in hierarchy order.
    SceneObject* activeLayout() const { return activeLayout_; }
    const std::vector<Button*>& keys() const { return keys_; }
    Button* FindKey(const std::string& name) const;

  private:
    // The layout and preview this canvas shape calls for.
    void ChooseLayout(SceneObject*& layout, Button*& preview) const;
    void BindKeys();
    void TypeKey(Button& key);
    bool PreviewShows(const Button& button) const;
    void HidePreview();
    static bool IsLetterKey(const Button& key);
    static Image* Background(const Button& key);
    static Label* KeyLabel(const Button& key);

    SceneObject* activeLayout_ = nullptr;
    std::vector<Button*> keys_;
    // Layouts whose keys have their handlers, each bound once.
    std::vector<SceneObject*> boundLayouts_;
};

}  // namespace quorvel
