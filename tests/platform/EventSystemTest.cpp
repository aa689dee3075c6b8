/*
 * Checks how pointer events find a button and which callbacks follow, from hit testing through
 * clips and covers to presses, slides and a second finger. The hit tests build their own scenes
 * around the origin, while the fixture places two buttons on the canvas and logs their callbacks
 * in order. Shapes are centred on their positions, and y grows upwards.
 */
#include <gtest/gtest.h>

#include "platform/Button.h"
#include "platform/ClipRect.h"
#include "platform/EventSystem.h"
#include "platform/Image.h"
#include "platform/SceneObject.h"

namespace quorvel {
namespace {

// The position is marked as canvas units, so tests using this can pass a default CanvasView.
InputEvent Pointer(InputEvent::Kind kind, Vec2 at, int id = 1) {
    InputEvent e;
    e.kind = kind;
    e.position = at;
    e.pointerId = id;
    e.inCanvasUnits = true;
    return e;
}

class EventSystemTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root = SceneObject::CreateRoot("root");
        // The middle of the 1080 x 1920 canvas. Button A, at -100 and 100 wide, thus covers x from
        // 390 to 490, and S covers 590 to 690.
        root->transform.localPosition = {540, 960, 0};
        a = MakeButton("A", {-100, 0});
        s = MakeButton("S", {100, 0});
        for (auto* b : {a, s}) {
            // The name is copied into each callback, because this local is gone by the time a
            // button fires.
            std::string n = b->object().name;
            b->onPointerDown.Add([this, n] { log.push_back(n + ".down"); });
            b->onPointerUp.Add([this, n] { log.push_back(n + ".up"); });
            b->onPointerEnter.Add([this, n] { log.push_back(n + ".enter"); });
            b->onPointerExit.Add([this, n] { log.push_back(n + ".exit"); });
            b->onClick.Add([this, n] { log.push_back(n + ".click"); });
        }
    }
    Button* MakeButton(const std::string& name, Vec2 pos) {
        SceneObject& o = SceneObject::Create(name, *root);
        o.transform.localPosition = {pos.x, pos.y, 0};
        o.transform.size = {100, 140};
        o.AddComponent<Image>();
        return &o.AddComponent<Button>();
    }
    std::shared_ptr<SceneObject> root;
    Button* a = nullptr;
    Button* s = nullptr;
    std::vector<std::string> log;
};

// Later siblings and children lie on top. The topmost graphic that takes raycasts decides the hit,
// and the search then climbs from it to the nearest button.
TEST(EventSystemHitTest, TopmostGraphicWinsAndLeadsToNearestButton) {
    auto root = SceneObject::CreateRoot("root");
    SceneObject& under = SceneObject::Create("under", *root);
    under.transform.size = {200, 200};
    under.AddComponent<Image>();
    Button& underButton = under.AddComponent<Button>();
    SceneObject& over = SceneObject::Create("over", *root);
    over.transform.size = {200, 200};
    over.AddComponent<Image>();
    Button& overButton = over.AddComponent<Button>();
    SceneObject& icon = SceneObject::Create("icon", over);
    icon.transform.size = {50, 50};
    icon.AddComponent<Image>();

    EventSystem events(*root);
    EXPECT_EQ(events.HitTest({0, 0}), &overButton) << "the icon's button is its parent";
    over.GetComponent<Image>()->raycastTarget = false;
    // The icon reaches 25 from the centre, so (80, 80) misses it but lies within the 100 of its
    // parent. With the parent's image no longer taking hits, the button beneath gets it.
    EXPECT_EQ(events.HitTest({80, 80}), &underButton) << "outside the icon, through the parent";
    over.SetActive(false);
    EXPECT_EQ(events.HitTest({0, 0}), &underButton);
    over.SetActive(true);
    over.GetComponent<Image>()->raycastTarget = true;
    over.transform.localScale = {0, 0, 1};  // popped out: it covers nothing, not everything
    EXPECT_EQ(events.HitTest({0, 0}), &underButton);
    EXPECT_EQ(events.HitTest({500, 0}), nullptr);
    EXPECT_EQ(events.HitTest({500, 0}), nullptr);
}

TEST(EventSystemHitTest, AClipHidesWhatLiesOutsideItFromThePointer) {
    auto root = SceneObject::CreateRoot("root");
    SceneObject& behind = SceneObject::Create("behind", *root);
    behind.transform.size = {1000, 1000};
    behind.AddComponent<Image>();
    Button& behindButton = behind.AddComponent<Button>();
    // A 200 x 200 window at the origin; its row sticks out 300 to the right and another row
    // has scrolled wholly below it.
    SceneObject& window = SceneObject::Create("window", *root);
    window.transform.size = {200, 200};
    window.AddComponent<ClipRect>();
    SceneObject& row = SceneObject::Create("row", window);
    row.transform.localPosition = {150, 0, 0};
    row.transform.size = {500, 50};
    row.AddComponent<Image>();
    Button& rowButton = row.AddComponent<Button>();
    // Spans y from -250 to -150, while the window ends at -100, so no part of it shows.
    SceneObject& below = SceneObject::Create("below", window);
    below.transform.localPosition = {0, -200, 0};
    below.transform.size = {200, 100};
    below.AddComponent<Image>();
    below.AddComponent<Button>();
    // A clip inside the clip: only where both let it through.
    SceneObject& inner = SceneObject::Create("inner", window);
    // The inner clip spans x -150 to -50 and y 30 to 130. Cut by the window, that leaves x -100 to
    // -50 and y 30 to 100, the one area where the badge can be hit.
    inner.transform.localPosition = {-100, 80, 0};
    inner.transform.size = {100, 100};
    inner.AddComponent<ClipRect>();
    SceneObject& badge = SceneObject::Create("badge", inner);
    badge.transform.size = {300, 300};  // bigger than both clips
    badge.AddComponent<Image>();
    Button& badgeButton = badge.AddComponent<Button>();

    EventSystem events(*root);
    EXPECT_EQ(events.HitTest({50, 0}), &rowButton) << "the part in the window";
    EXPECT_EQ(events.HitTest({300, 0}), &behindButton) << "the part outside goes through";
    EXPECT_EQ(events.HitTest({0, -200}), &behindButton) << "scrolled out of sight";
    // The badge covers all four points from here on, so the clips alone decide: (-80, 90) is
    // within both, 120 is above the window's 100, -120 is left of its -100, and x 0 is right of
    // the inner clip's -50.
    EXPECT_EQ(events.HitTest({-80, 90}), &badgeButton);
    EXPECT_EQ(events.HitTest({-80, 120}), &behindButton)
        << "inside the inner clip, above the outer";
    EXPECT_EQ(events.HitTest({-120, 60}), &behindButton)
        << "inside the inner clip, left of the outer";
    EXPECT_EQ(events.HitTest({0, 60}), &behindButton) << "inside the outer clip, outside the inner";
    // A disabled clip stops cutting, so the row is hit over its full width again.
    window.GetComponent<ClipRect>()->enabled = false;
    EXPECT_EQ(events.HitTest({300, 0}), &rowButton);
}

TEST_F(EventSystemTest, SlideFromOneButtonToAnotherEntersAndExits) {
    EventSystem ev(*root);
    // Takes x relative to the canvas centre, the same measure as the buttons' positions: -100 is
    // on A and 100 on S.
    auto send = [&](InputEvent::Kind k, float x, int id = 1) {
        ev.Dispatch(Pointer(k, {540 + x, 960}, id), CanvasView{});
    };
    send(InputEvent::Kind::PointerDown, -100);
    send(InputEvent::Kind::PointerMove, 100);
    send(InputEvent::Kind::PointerUp, 100);
    // Enter and exit follow the finger, while up belongs to the button that was pressed. A
    // therefore gets its up after its exit, and S is left with an exit because the finger has
    // lifted.
    EXPECT_EQ(
        log, (std::vector<std::string>{"A.enter", "A.down", "A.exit", "S.enter", "A.up", "S.exit"}))
        << "release goes to the pressed button; no click off it";

    log.clear();
    send(InputEvent::Kind::PointerDown, 100);
    send(InputEvent::Kind::PointerUp, 100);
    EXPECT_EQ(log, (std::vector<std::string>{"S.enter", "S.down", "S.up", "S.click", "S.exit"}));

    log.clear();
    // Only the click is checked here; the other callbacks of a button that is not interactable are
    // left open.
    s->interactable = false;
    send(InputEvent::Kind::PointerDown, 100);
    send(InputEvent::Kind::PointerUp, 100);
    EXPECT_EQ(std::count(log.begin(), log.end(), "S.click"), 0) << "no click when not interactable";
}

// Each pointer id has its own hovered button: the second finger landing on S must not make A exit.
TEST_F(EventSystemTest, SecondFingerEntersBeforeItPresses) {
    EventSystem ev(*root);
    ev.Dispatch(Pointer(InputEvent::Kind::PointerDown, {440, 960}, 1), CanvasView{});
    ev.Dispatch(Pointer(InputEvent::Kind::PointerDown, {640, 960}, 2), CanvasView{});
    EXPECT_EQ(log, (std::vector<std::string>{"A.enter", "A.down", "S.enter", "S.down"}));
}

// A panel parked beside the canvas (a slid-off screen) lies under a window's letterbox bar: a
// click in the bar must not press it.
TEST_F(EventSystemTest, LetterboxBarBesideTheCanvasIsOverNothing) {
    // Puts A's centre at canvas x 540 - 1081 = -541, so its right edge, at -491, is well off the
    // canvas.
    a->object().transform.localPosition = {-1081, 0, 0};
    EventSystem ev(*root);
    const CanvasView wide = CanvasView::Fit(1920, 1080);  // canvas centred, bars left and right
    // The canvas is scaled by 1080 / 1920 = 0.5625 and starts at pixel 656.25, so canvas x -541
    // falls at about pixel 352, inside the left bar.
    const Vec2 barPixel = wide.CanvasToPixel({540 - 1081, 960});
    ASSERT_GT(barPixel.x, 0) << "the point is inside the window";
    // Unlike the events from Pointer, these carry window pixels and are not marked as canvas
    // units, so Dispatch has to map them through the view.
    InputEvent down;
    down.kind = InputEvent::Kind::PointerDown;
    down.position = barPixel;
    InputEvent up = down;
    up.kind = InputEvent::Kind::PointerUp;
    ev.Dispatch(down, wide);
    ev.Dispatch(up, wide);
    EXPECT_TRUE(log.empty()) << log.front();
}

// Reachable is what a physical key asks of its on-screen key: a finger could press it now.
TEST_F(EventSystemTest, AButtonIsReachableOnlyOnTheCanvasAndUncovered) {
    EventSystem ev(*root);
    EXPECT_TRUE(ev.Reachable(*a));

    SceneObject& cover = SceneObject::Create("cover", *root);  // drawn after the buttons
    cover.transform.size = {1080, 1920};
    Image& shade = cover.AddComponent<Image>();
    EXPECT_FALSE(ev.Reachable(*a)) << "under a full-screen cover";
    shade.raycastTarget = false;
    EXPECT_TRUE(ev.Reachable(*a)) << "a cover that lets taps through lets keys through";
    cover.SetActive(false);

    // The centre is at canvas y 960 - 1200 = -240 and the button is 140 high, so even its top
    // edge, at -170, is below the canvas.
    a->object().transform.localPosition = {-100, -1200, 0};  // a bar parked below the canvas
    EXPECT_FALSE(ev.Reachable(*a));
    a->object().transform.localPosition = {-100, 0, 0};
    a->object().SetActive(false);
    EXPECT_FALSE(ev.Reachable(*a));
    a->object().SetActive(true);
    EXPECT_TRUE(ev.Reachable(*a));
}

TEST(CanvasViewMapping, WindowPixelsMapToCanvasUnits) {
    // Half the canvas size gives a scale of 0.5 and no bars: pixel (270, 480) is the centre (540,
    // 960), and pixel row 0 is canvas y 1920.
    CanvasView v = CanvasView::Fit(540, 960);
    Vec2 c = v.PixelToCanvas({270, 480});
    EXPECT_NEAR(c.x, 540, 1e-3);
    EXPECT_NEAR(c.y, 960, 1e-3);
    Vec2 top = v.PixelToCanvas({0, 0});
    EXPECT_NEAR(top.y, 1920, 1e-3) << "pixel rows run down, canvas y runs up";
}

}  // namespace
}  // namespace quorvel
