#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/CatalogueBuilder.h"
#include "platform/Button.h"
#include "platform/FrameLoop.h"
#include "platform/Image.h"
#include "platform/KeyValueStore.h"
#include "platform/Label.h"
#include "platform/Platform.h"
#include "platform/Settings.h"
#include "platform/Time.h"
#include "platform/services/EventSink.h"
#include "play/GameController.h"
#include "play/InputPanel.h"
#include "play/KeyboardLayout.h"
#include "play/KeyboardObject.h"
#include "presentation/SceneRoot.h"

namespace quorvel::answers {

// A canvas with the answer slots, the phone keyboard and a real controller over one small word
// set, so typing runs through the controller's state machine as in the game.
class AnswerScene : public ::testing::Test {
  protected:
    static constexpr float kKeyboardY = -650;

    void SetUp() override {
        Time::Reset();
        Settings::Clear();
        store = KeyValueStore::InMemory();
        Platform::Get().store = store.get();
        Platform::Get().events = &events;
        root = SceneObject::CreateRoot("Canvas");
        root->transform.localPosition = {540, 960, 0};
        SceneRoot::Set(*root);
        loop = std::make_unique<FrameLoop>(*root);

        SceneObject& panelObject = SceneObject::Create("inputPanel", *root);
        panel = &panelObject.AddComponent<InputPanel>();
        SceneObject& cursor = SceneObject::Create("inputCursor", panelObject);
        cursor.AddComponent<Image>();
        panel->inputCursor = &cursor;
        // The template's label is dark on purpose: a new slot must still start empty.
        SceneObject& prefab = SceneObject::Create("inputSpacePrefab", *root);
        prefab.transform.size = {64, 80};
        prefab.AddComponent<Image>();
        Label& label = SceneObject::Create("Text", prefab).AddComponent<Label>();
        label.color = Color::Black();
        prefab.SetActive(false);
        panel->inputSpacePrefab = &prefab;
        debugPanel = &SceneObject::Create("debugPanel", *root);
        debugPanel->SetActive(false);
        panel->debugPanel = debugPanel;

        SceneObject& keyboardObject = SceneObject::Create("keyboard", *root);
        keyboard = &keyboardObject.AddComponent<KeyboardObject>();
        SceneObject& layout = SceneObject::Create("androidKeyboard", keyboardObject);
        layout.transform.localPosition = {0, kKeyboardY, 0};
        keyboard->androidKeyboard = &layout;
        keyboard->androidPopupLetterButton =
            &KeyboardLayout::BuildPhone(layout, "androidPopupLetterButton");
        keyboard->inputPanel = panel;
        panel->keyboardObject = keyboard;
    }

    void TearDown() override {
        root->Destroy();
        root.reset();
        Settings::Clear();
        Platform::Get() = Platform{};
    }

    // Stores the word-puzzle progress, builds the set (answers[i] is level i + 1, plus the
    // closing level) and runs the first frame: start-up loads level `level`.
    GameController& StartGame(const std::vector<std::string>& answers, int level) {
        store->DeleteAll();
        if (level > 0) store->SetInt("level", level);
        Catalogue catalogue;
        SetContent words;
        words.name = LevelSetName::WordPuzzles;
        PackContent pack;
        pack.id = "words_0";
        for (const std::string& answer : answers) {
            LevelContent l;
            l.puzzleLines = Lines(answer);
            pack.levels.push_back(l);
        }
        LevelContent soon;
        soon.puzzleLines = {"COMING SOON"};
        pack.levels.push_back(soon);
        words.packs.push_back(pack);
        catalogue.sets.push_back(words);

        controller = &SceneObject::Create("gameController", *root).AddComponent<GameController>();
        CatalogueBuilder::Build(catalogue, *controller);
        controller->inputPanel = panel;
        panel->gameController = controller;
        Frame();
        return *controller;
    }

    // Removes the controller and its levels, for a table that starts a new game per case.
    void EndGame() {
        if (SceneObject* o = root->Find("gameController")) o->Destroy();
        panel->gameController = nullptr;
        controller = nullptr;
        Frame();
    }

    // Level 2 with this answer: past the guided first level, so any key is taken.
    GameController& Play(const std::string& answer) { return StartGame({"FIRST", answer}, 2); }

    // "|" separates the lines of an answer.
    static std::vector<std::string> Lines(const std::string& answer) {
        std::vector<std::string> lines;
        size_t start = 0;
        for (size_t bar; (bar = answer.find('|', start)) != std::string::npos; start = bar + 1)
            lines.push_back(answer.substr(start, bar - start));
        lines.push_back(answer.substr(start));
        return lines;
    }

    void Frame() { loop->Tick(1 / 60.f, {}, nullptr); }
    void Seconds(double s) {
        for (long i = 0, n = std::lround(s * 60); i < n; ++i) Frame();
    }

    void Type(const std::string& letters) {
        for (char c : letters) panel->InputCharacter(std::string(1, c));
    }

    // The visible answer: a letter per slot, '_' for an empty one.
    std::string Shown() const {
        std::string s;
        for (const auto& slot : panel->DescribeLetterSlots())
            s += slot.state == "empty" ? "_" : slot.letter;
        return s;
    }
    // One character per slot: '_' empty, 't' typed, 'c' confirmed.
    std::string States() const {
        std::string s;
        for (const auto& slot : panel->DescribeLetterSlots())
            s += slot.state == "empty" ? '_' : slot.state == "typed" ? 't' : 'c';
        return s;
    }

    // Pointer input in canvas units, through the event system as the window delivers it.
    void Pointer(InputEvent::Kind kind, int id, Vec2 at) {
        InputEvent e;
        e.kind = kind;
        e.pointerId = id;
        e.position = at;
        e.inCanvasUnits = true;
        loop->eventSystem().Dispatch(e, CanvasView::Fit(1080, 1920));
    }
    Vec2 KeyPoint(const std::string& name) const {
        Button* key = keyboard->FindKey(name);
        EXPECT_NE(key, nullptr) << name;
        if (!key) return {};
        Vec3 p = key->transform().position();
        return {p.x, p.y};
    }
    void Down(int id, const std::string& key) {
        Pointer(InputEvent::Kind::PointerDown, id, KeyPoint(key));
    }
    void MoveTo(int id, const std::string& key) {
        Pointer(InputEvent::Kind::PointerMove, id, KeyPoint(key));
    }
    void Up(int id, const std::string& key) {
        Pointer(InputEvent::Kind::PointerUp, id, KeyPoint(key));
    }
    void Tap(const std::string& key) {
        Down(1, key);
        Up(1, key);
    }

    SceneObject& previewObject() const { return keyboard->popupLetterButton->object(); }
    std::string previewText() const {
        return previewObject().GetComponentInChildren<Label>(true)->text;
    }
    Image& keyBackground(const std::string& name) const {
        return *keyboard->FindKey(name)->object().GetComponent<Image>();
    }

    std::unique_ptr<KeyValueStore> store;
    MemoryEventSink events;
    std::shared_ptr<SceneObject> root;
    std::unique_ptr<FrameLoop> loop;
    InputPanel* panel = nullptr;
    KeyboardObject* keyboard = nullptr;
    GameController* controller = nullptr;
    SceneObject* debugPanel = nullptr;
};

}  // namespace quorvel::answers
