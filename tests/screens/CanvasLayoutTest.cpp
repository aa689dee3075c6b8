#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/headless/HeadlessDisplay.h"
#include "play/HintPanel.h"
#include "play/InputPanel.h"
#include "play/InputSlot.h"
#include "play/KeyboardObject.h"
#include "play/Navigator.h"
#include "presentation/CanvasSetupManager.h"
#include "presentation/TransformExtension.h"
#include "screens/BackgroundsStorePanel.h"
#include "screens/LevelSelectPanel.h"
#include "tests/screens/HudGame.h"

namespace quorvel {
namespace {

// An object's rectangle on the canvas, in canvas units.
struct Rect {
    std::string name;
    float left = 0, bottom = 0, right = 0, top = 0;
};

Rect WorldRect(const SceneObject& o) {
    const Transform& t = o.transform;
    Vec2 a = t.LocalToWorld({-t.pivot.x * t.size.x, -t.pivot.y * t.size.y});
    Vec2 b = t.LocalToWorld({(1 - t.pivot.x) * t.size.x, (1 - t.pivot.y) * t.size.y});
    return {o.name, std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}
Rect WorldRect(const Component& c) {
    return WorldRect(c.object());
}

bool Overlap(const Rect& a, const Rect& b) {
    return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
}

std::ostream& operator<<(std::ostream& out, const Rect& r) {
    return out << r.name << " [" << r.left << ", " << r.bottom << " .. " << r.right << ", " << r.top
               << "]";
}

// Air between the answer row and the keys, so the row does not read as a row of keys.
constexpr float kAnswerAboveKeys = 8;

struct Shape {
    const char* what;
    int width, height;
    float canvasHeight;
    SafeArea insets;
};

void PrintTo(const Shape& shape, std::ostream* out) {
    *out << shape.what << " " << shape.width << "x" << shape.height;
}

const Shape kShapes[] = {
    {"9:16 phone", 1080, 1920, 1920, {}},
    {"19.5:9 phone", 1080, 2340, 2340, {}},
    {"19.5:9 phone with a notch", 1080, 2340, 2340, {132, 102}},
    {"3:4 tablet", 1536, 2048, 1440, {}},
    {"10:16 tablet", 1200, 1920, 1728, {}},
    {"landscape window", 1920, 1080, 1440, {}},
};

// The whole game at each window shape: nothing of a screen lies outside the canvas, under the
// header, or on another part of the screen.
class CanvasLayoutTest : public HudGame, public ::testing::WithParamInterface<Shape> {
  protected:
    void StartAt(int width, int height, SafeArea insets = {},
                 const std::vector<std::pair<std::string, int>>& keys = {{"level", 2}}) {
        windowWidth = width;
        windowHeight = height;
        Start(keys);
        static_cast<HeadlessDisplay*>(app->display())->SetSafeArea(insets);
        Seconds(0.2);  // fitted
    }
    float CanvasHeight() { return app->scene().canvas->transform.size.y; }
    Rect HeaderBar() { return WorldRect(*app->scene().header->object().Find("HeaderBack")); }

    // Inside the canvas, and below the header (which draws over every screen).
    void ExpectOnScreen(const Rect& r) {
        EXPECT_GE(r.left, -0.5f) << r;
        EXPECT_LE(r.right, 1080.5f) << r;
        EXPECT_GE(r.bottom, -0.5f) << r;
        EXPECT_LE(r.top, HeaderBar().bottom + 0.5f) << r << " runs under the header";
    }
    void ExpectApart(const std::vector<Rect>& rects) {
        for (size_t i = 0; i < rects.size(); ++i)
            for (size_t j = i + 1; j < rects.size(); ++j)
                EXPECT_FALSE(Overlap(rects[i], rects[j])) << rects[i] << " on " << rects[j];
    }

    // The level complete screen's parts at the size they are shown at; the claim button at the
    // top of its pulse, the tournament row as it shows during a tournament.
    std::vector<Rect> LevelCompleteParts() {
        LevelCompletePanel& p = panel();
        Transform& claim = p.claimButton->transform();
        RemoveAllAnimations(claim);
        claim.localScale = Vec3::One() * 1.08f;
        Transform& tournament = p.tournamentInfoPanel->transform;
        const Vec3 hidden = tournament.localScale;
        tournament.localScale = Vec3::One();
        std::vector<Rect> parts{
            WorldRect(*p.levelCompleteBanner), WorldRect(*p.levelCompleteCoinImage),
            WorldRect(*p.progressBarObject),   WorldRect(*p.tournamentInfoPanel),
            WorldRect(*p.claimButton),         WorldRect(*p.noThanksButton)};
        tournament.localScale = hidden;
        return parts;
    }
};

TEST_P(CanvasLayoutTest, TheLevelCompleteScreenFitsBetweenTheHeaderAndTheBottomEdge) {
    const Shape& s = GetParam();
    StartAt(s.width, s.height, s.insets);
    EXPECT_FLOAT_EQ(CanvasHeight(), s.canvasHeight);
    SolveAndShowPanel();
    Seconds(4.5);  // every button has grown in
    std::vector<Rect> parts = LevelCompleteParts();
    for (const Rect& r : parts) ExpectOnScreen(r);
    ExpectApart(parts);
}

TEST_P(CanvasLayoutTest, TheLevelScreenKeepsThePuzzleTheAnswerAndTheKeysApart) {
    const Shape& s = GetParam();
    // A one-line answer, then the tallest kind: three lines.
    StartAt(s.width, s.height, s.insets, {{"level", 2}, {"christmas_level", 6}});
    for (bool threeLines : {false, true}) {
        SCOPED_TRACE(threeLines ? "three lines" : "one line");
        if (threeLines) {
            c().navigator.GoHome();
            Seconds(1);
            c().navigator.PlayLevel({LevelType::Normal, LevelSetName::ChristmasWordPuzzles});
            Seconds(2);
        } else {
            Seconds(2);  // the puzzle has slid in and the keyboard risen
        }
        ASSERT_EQ(c().gameState, GameState::Game);
        GameScene& scene = app->scene();
        ASSERT_EQ(scene.inputPanel->DescribeLetterSlots().empty(), false);
        std::vector<Rect> parts{WorldRect(*scene.canvas->Find("PuzzlePanel/PuzzleCard"))};
        Rect keys{"keys", 1e9f, 1e9f, -1e9f, -1e9f};
        for (Button* key : scene.keyboard->keys()) {
            Rect k = WorldRect(*key);
            ExpectOnScreen(k);
            keys = {"keys", std::min(keys.left, k.left), std::min(keys.bottom, k.bottom),
                    std::max(keys.right, k.right), std::max(keys.top, k.top)};
        }
        parts.push_back(keys);
        Rect answer{"answer", 1e9f, 1e9f, -1e9f, -1e9f};
        int lines = 0;
        float lastY = 1e9f;
        for (const auto& child : scene.inputPanel->object().children()) {
            if (!child->activeSelf() || !child->GetComponent<InputSlot>()) continue;
            Rect slot = WorldRect(*child);
            if (slot.top < lastY - 1) ++lines;
            lastY = slot.top;
            answer = {"answer", std::min(answer.left, slot.left),
                      std::min(answer.bottom, slot.bottom), std::max(answer.right, slot.right),
                      std::max(answer.top, slot.top)};
        }
        EXPECT_EQ(lines, threeLines ? 3 : 1);
        parts.push_back(answer);
        for (const Rect& r : parts) ExpectOnScreen(r);
        ExpectApart(parts);
        EXPECT_GE(answer.bottom - keys.top, kAnswerAboveKeys) << "the answer row sits on the keys";
        // The hint row sits on the card's edge, clear of the answer and the keys, its buttons
        // (the canvas is as wide on every shape) as big a share of the screen as on a 9:16
        // phone however far a short canvas shrinks the card.
        const HintPanel& h = *scene.hints;
        for (Button* b :
             {h.hintButton, h.arrowsHintButton, h.rocketHintButton, h.hintWithAdButton}) {
            if (!b || !b->object().activeInHierarchy()) continue;
            Rect hint = WorldRect(*b);
            ExpectOnScreen(hint);
            EXPECT_FALSE(Overlap(hint, answer)) << hint;
            EXPECT_FALSE(Overlap(hint, keys)) << hint;
            EXPECT_GE(hint.right - hint.left, b->transform().size.x - 0.5f) << hint;
        }
        for (SceneObject* price :
             {h.hintButtonPricePanel, h.arrowsHintButtonPricePanel, h.rocketHintButtonPricePanel}) {
            if (!price || !price->activeInHierarchy()) continue;
            Rect tag = WorldRect(*price);
            EXPECT_FALSE(Overlap(tag, answer)) << tag;
            EXPECT_GE(tag.top - tag.bottom, price->transform.size.y - 0.5f) << tag;
        }
        // Each hint's tutorial arrow stands over its button, just above it.
        const std::pair<const char*, Button*> arrows[] = {
            {"tutorialNormalHint", h.hintButton},
            {"tutorialArrowsHint", h.arrowsHintButton},
            {"tutorialRocketHint", h.rocketHintButton},
            {"tutorialAdNormalHint", h.hintWithAdButton}};
        for (const auto& [tutorial, button] : arrows) {
            SceneObject* arrow = scene.canvas->Find(std::string("PuzzlePanel/TutorialOverlays/") +
                                                    tutorial + "/Arrow");
            ASSERT_NE(arrow, nullptr) << tutorial;
            const Rect a = WorldRect(*arrow), b = WorldRect(*button);
            EXPECT_NEAR((a.left + a.right) / 2, (b.left + b.right) / 2, 1) << tutorial;
            EXPECT_GE(a.bottom, b.top - 20) << tutorial;
            EXPECT_LE(a.bottom, b.top + 40) << tutorial;
        }
    }
}

TEST_P(CanvasLayoutTest, TheMenusFitBetweenTheHeaderAndTheTabBar) {
    const Shape& s = GetParam();
    StartAt(s.width, s.height, s.insets);
    Seconds(1);
    Tap(*header().homeButton);
    Seconds(1.5);
    SceneObject* menu = app->scene().canvas->Find("MainMenuPanel");
    ASSERT_TRUE(Shown(menu));
    Rect background = WorldRect(*menu->Find("PanelBackground"));
    EXPECT_LE(background.bottom, 0.5f) << "the menu covers the canvas to its bottom edge";
    Rect tabBar = WorldRect(*app->scene().canvas->Find("TabBar"));
    EXPECT_GE(tabBar.bottom, s.insets.bottom - 0.5f) << "clear of the home indicator";
    // Every part of the menu and of the level select, between the header and the tab bar,
    // none on another.
    SceneObject* levelSelect = app->scene().canvas->Find("LevelSelectPanel");
    for (SceneObject* panel : {menu, levelSelect}) {
        SCOPED_TRACE(panel->name);
        if (panel == levelSelect) {
            c().navigator.GoToLevelSelect();
            Seconds(1.5);
        }
        ASSERT_TRUE(Shown(panel));
        std::vector<Rect> parts;
        for (const auto& child : panel->children()) {
            if (!child->activeSelf() || child->name == "PanelBackground") continue;
            Rect r = WorldRect(*child);
            ExpectOnScreen(r);
            EXPECT_GE(r.bottom, tabBar.top - 0.5f) << r << " is under the tab bar";
            // Lines of text may share the air of their boxes; what is drawn or tapped may not.
            if (child->GetComponent<Image>() || child->GetComponent<Button>() ||
                !child->GetComponent<Label>())
                parts.push_back(r);
        }
        ASSERT_FALSE(parts.empty());
        ExpectApart(parts);
    }
}

// A short canvas shrinks the level select's page; its play and daily buttons keep their share
// of it, as wide beside the pack cards as on the phone the layout is drawn for.
TEST_P(CanvasLayoutTest, TheLevelSelectButtonsKeepTheirShareOfThePage) {
    const Shape& s = GetParam();
    StartAt(s.width, s.height, s.insets, {{"level", 12}});
    LevelSelectPanel& select = *app->scene().levelSelect;
    SceneObject* list = select.object().Find("PackList");
    ASSERT_NE(list, nullptr);
    for (LevelSetName set : {LevelSetName::DailyPuzzles, LevelSetName::WordPuzzles}) {
        c().navigator.GoToLevelSelect(set);
        Seconds(1.5);
        Button* button =
            set == LevelSetName::DailyPuzzles ? select.dailyPuzzleButton : select.playButton;
        SCOPED_TRACE(button->object().name);
        ASSERT_TRUE(Shown(button));
        const Rect b = WorldRect(*button), l = WorldRect(*list);
        EXPECT_NEAR((b.right - b.left) / (l.right - l.left),
                    button->transform().size.x / list->transform.size.x, 0.01f);
        EXPECT_NEAR((b.top - b.bottom) / (b.right - b.left),
                    button->transform().size.y / button->transform().size.x, 0.01f);
    }
}

// Fitting the backgrounds list to a shorter canvas must not leave it scrolled part way into its
// first row.
TEST_P(CanvasLayoutTest, TheBackgroundsStoreOpensOnItsFirstRow) {
    const Shape& s = GetParam();
    StartAt(s.width, s.height, s.insets, {{"level", 12}});
    c().navigator.Open(ScreenId::Backgrounds);
    Seconds(0.5);
    BackgroundsStorePanel& shop = *app->scene().backgroundsStore;
    ASSERT_TRUE(Shown(&shop));
    EXPECT_FLOAT_EQ(shop.list->scroll().y, 0);
    SceneObject* first = shop.list->ViewOf(0);
    ASSERT_NE(first, nullptr);
    EXPECT_LE(WorldRect(*first).top, WorldRect(*shop.list).top + 0.5f) << "cut at the top";
}

// A full-screen panel that does not follow the canvas leaves a strip of what is beneath it
// showing (or hangs past the edges) on every shape but the phone's.
TEST_P(CanvasLayoutTest, EveryFullScreenPanelFillsTheCanvas) {
    const Shape& s = GetParam();
    StartAt(s.width, s.height, s.insets);
    std::vector<std::string> stuck;
    std::function<void(const SceneObject&, const std::string&)> walk =
        [&](const SceneObject& o, const std::string& path) {
            const Vec2 size = o.transform.size;
            // A panel of the canvas or of another full-screen panel; a list's content is as
            // long as its items.
            const SceneObject* parent = o.parent();
            const bool onScreen = parent && (parent == app->scene().canvas ||
                                             parent->transform.size.y == CanvasHeight());
            if (onScreen && size.x == 1080 && size.y >= 1900 && size.y != CanvasHeight())
                stuck.push_back(path);
            for (const auto& child : o.children()) walk(*child, path + "/" + child->name);
        };
    walk(*app->scene().canvas, "Canvas");
    EXPECT_TRUE(stuck.empty()) << ::testing::PrintToString(stuck);
}

INSTANTIATE_TEST_SUITE_P(Shapes, CanvasLayoutTest, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                             std::string name = info.param.what;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

using CanvasResizeTest = CanvasLayoutTest;

// A window resized while the level complete screen is up lays the screen out as a fresh start
// at that shape would, and back again.
TEST_F(CanvasResizeTest, AResizedWindowLaysTheScreensOutAsAFreshStartWould) {
    auto shown = [this](int width, int height, bool resize) {
        if (resize) {
            EXPECT_TRUE(app->display()->SetOutputSize(width, height));
            Frame();
        } else {
            StartAt(width, height);
            SolveAndShowPanel();
            Seconds(4.5);
        }
        std::vector<Rect> parts = LevelCompleteParts();
        parts.push_back(WorldRect(*app->scene().canvas->Find("FooterPanel")));
        parts.push_back(HeaderBar());
        return parts;
    };
    const std::vector<Rect> phone = shown(1080, 1920, false);
    const std::vector<Rect> tablet = shown(1536, 2048, false);
    shown(1080, 1920, false);
    EXPECT_FLOAT_EQ(CanvasHeight(), 1920);
    const std::vector<Rect> phoneToTablet = shown(1536, 2048, true);
    EXPECT_FLOAT_EQ(CanvasHeight(), 1440);
    const std::vector<Rect> andBack = shown(1080, 1920, true);
    ASSERT_EQ(phoneToTablet.size(), tablet.size());
    for (size_t i = 0; i < tablet.size(); ++i) {
        for (auto [got, want] : {std::pair{phoneToTablet[i], tablet[i]}, {andBack[i], phone[i]}}) {
            EXPECT_NEAR(got.left, want.left, 0.01f) << got << " wanted " << want;
            EXPECT_NEAR(got.bottom, want.bottom, 0.01f) << got << " wanted " << want;
            EXPECT_NEAR(got.right, want.right, 0.01f) << got << " wanted " << want;
            EXPECT_NEAR(got.top, want.top, 0.01f) << got << " wanted " << want;
        }
    }
}

// The first level's guided key survives a phone turning into a tablet: the tablet's keys take
// over with the same key lit and the others locked, and typing through them solves the level.
TEST_F(CanvasResizeTest, TheKeyboardChangesLayoutWithTheGuideCarriedOver) {
    StartAt(1080, 1920, {}, {});
    Seconds(1);
    Tap(*app->scene().canvas->Find("TutorialPanel/Card/okayButton"));  // how to play
    KeyboardObject& keyboard = *app->scene().keyboard;
    SceneObject* phoneKeys = keyboard.activeLayout();
    auto lit = [&keyboard] {
        std::vector<std::string> names;
        for (Button* key : keyboard.keys())
            if (key->interactable) names.push_back(key->object().name);
        return names;
    };
    const std::vector<std::string> guided = lit();
    ASSERT_EQ(guided.size(), 1u) << "the first level lights one key at a time";

    ASSERT_TRUE(app->display()->SetOutputSize(1536, 2048));
    Frame();
    ASSERT_NE(keyboard.activeLayout(), phoneKeys);
    EXPECT_FALSE(phoneKeys->activeSelf());
    EXPECT_EQ(lit(), guided);
    for (Button* key : keyboard.keys()) {
        const SceneObject* layout = key->object().parent();
        while (layout && layout != keyboard.activeLayout()) layout = layout->parent();
        EXPECT_TRUE(layout) << key->object().name << " is not a key of the tablet layout";
    }

    const std::vector<std::string> answer = app->scene().inputPanel->correctLetters;
    ASSERT_FALSE(answer.empty());
    for (const std::string& letter : answer) {
        Button* key = keyboard.FindKey(letter);
        ASSERT_TRUE(key) << letter;
        Tap(*key);
    }
    Seconds(0.2);
    EXPECT_EQ(c().gameState, GameState::LevelComplete);
}

}  // namespace
}  // namespace quorvel
