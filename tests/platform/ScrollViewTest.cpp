/*
 * Checks how ScrollView answers touches, the wheel and scripted glides, one simulated frame at a
 * time. The fixture builds a view over a column of button rows; PointerScene supplies the presses,
 * swipes and wheel turns, and the tests read back the scroll offset, whether the view still moves
 * and which rows were clicked. The offset grows as the content moves up, so a swipe towards higher
 * canvas y goes further down the list. Frame counts stand for time at 60 a second. The nesting
 * tests at the end build scenes of their own to see which view, or which finger, a gesture belongs
 * to.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/ScrollView.h"
#include "tests/platform/PointerScene.h"

namespace quorvel {
namespace {

// A 600 x 800 view centred on the canvas over a column of thirty 100-unit rows, each a button.
// The view spans canvas y 560..1360; row i's centre starts at y = 1310 - 100 i.
class ScrollViewTest : public ::testing::Test, public PointerScene {
  protected:
    // Rows hang from the content's top edge: row 2 sits at -50 - 200 = -250, which is canvas y
    // 1360 - 250 = 1110 before any scrolling. Each row's handler appends its index to clicks, so a
    // test sees which rows were pressed and in what order.
    void SetUp() override {
        view = &ScrollView::Create(*root, "View", {600, 800});
        view->transform().localPosition = {540, 960, 0};
        SceneObject& content = *view->content.Get();
        content.transform.size = {600, 3000};
        view->SetScroll({0, 0});
        for (int i = 0; i < 30; ++i) {
            SceneObject& row = SceneObject::Create("Row" + std::to_string(i), content);
            row.transform.size = {600, 100};
            row.transform.localPosition = {300, -50.0f - 100 * i, 0};
            row.AddComponent<Image>();
            row.AddComponent<Button>().onClick.Add([this, i] { clicks.push_back(i); });
        }
    }
    float Y() const { return view->scroll().y; }
    float MaxY() const { return view->maxScroll().y; }
    // Frames until the view comes to rest (bounded: a view that never rests fails).
    int Settle() {
        int n = 0;
        while (view->moving() && n < 1200) {
            Frame();
            ++n;
        }
        EXPECT_FALSE(view->moving()) << "still moving after 20 s";
        return n;
    }
    static Vec2 Row(int i, float scrolled = 0) { return {540, 1310.0f - 100 * i + scrolled}; }
    // The row under a canvas height inside the view, as scrolled now.
    int RowAt(float y) const { return static_cast<int>((1360 - y + Y()) / 100); }

    ScrollView* view = nullptr;
    std::vector<int> clicks;
};

TEST_F(ScrollViewTest, AShortPressIsATapAndAMovedOneADragThatPressesNothing) {
    Press(Row(2));
    Swipe({0, 20}, 2);  // within the threshold: still a tap
    Release();
    EXPECT_EQ(clicks, std::vector<int>{2});
    EXPECT_EQ(Y(), 0);

    clicks.clear();
    Press(Row(2));
    Swipe({0, 30}, 1);  // past the threshold: the drag starts here
    // Read after the step that crosses the threshold, because that step goes to recognising the
    // drag; only movement after it is compared one to one.
    float started = Y();
    Swipe({0, 120}, 4);
    EXPECT_FLOAT_EQ(Y() - started, 120) << "the content follows the finger";
    Swipe({0, -50}, 2);
    EXPECT_FLOAT_EQ(Y() - started, 70);
    Release();
    EXPECT_TRUE(clicks.empty()) << "a drag never presses the row it started on";
}

TEST_F(ScrollViewTest, ADragOnAScaledViewFollowsTheFingerOnTheCanvas) {
    view->transform().localScale = {0.5f, 0.5f, 1};  // a tablet's half-size list
    // The finger moves in canvas units but the offset is in the view's own, so at scale 0.5 a move
    // of 100 counts as 100 / 0.5 = 200. The shrunken view covers canvas y 760..1160, so a press at
    // 900 still lands on it.
    Press({540, 900});
    Swipe({0, 30}, 1);
    float started = Y();
    Swipe({0, 100}, 4);
    EXPECT_FLOAT_EQ(Y() - started, 200) << "100 canvas units are 200 of the view's";
}

TEST_F(ScrollViewTest, AFlingCoastsSlowingDownAndStopsInsideTheEnds) {
    Fling(Row(5), {0, 300}, 5);  // 3,600 units a second
    float released = Y();
    EXPECT_GT(view->velocity().y, 1000);
    // The huge first lastStep lets the first frame pass; after that no step may be longer than the
    // one before, give or take rounding.
    float last = released, lastStep = 1e9f;
    int frames = 0;
    while (view->moving() && frames++ < 1200) {
        Frame();
        float step = Y() - last;
        EXPECT_GE(step, 0);
        EXPECT_LE(step, lastStep + 1e-3f) << "coasting only slows";
        lastStep = step;
        last = Y();
    }
    EXPECT_GT(Y(), released + 1000) << "it carried on well past the release";
    EXPECT_LE(Y(), MaxY());
    EXPECT_EQ(view->velocity().y, 0);

    // A finger that stops before it lifts flings nothing.
    float before = Y();
    // The fling ended more than 1000 past its release, so there is room to drag back without
    // meeting the start. Of five steps of 60 the first is used up, leaving 4 x 60 = 240. The ten
    // still frames before the release are what take the speed away.
    Press(Row(3));
    Swipe({0, -300}, 5);
    Frames(10);
    float held = Y();
    Release();
    Frames(30);
    EXPECT_FLOAT_EQ(held, before - 240) << "the first 60 units went to telling tap from drag";
    EXPECT_EQ(Y(), held);
}

TEST_F(ScrollViewTest, AFlingIntoAnEndRunsPastItAndSettlesExactlyOnIt) {
    // Starts 300 short of the end and swipes 100 a frame, 6000 units a second, so the view reaches
    // the end with speed left.
    view->SetScroll({0, MaxY() - 300});
    Fling(Row(2), {0, 400}, 4);
    // Taken before the loop so that an overrun already present at the release counts too.
    float furthest = Y();
    for (int i = 0; i < 600 && view->moving(); ++i) {
        Frame();
        furthest = std::max(furthest, Y());
    }
    EXPECT_GT(furthest, MaxY()) << "the end gives, elastically";
    EXPECT_LT(furthest, MaxY() + 800);
    EXPECT_EQ(Y(), MaxY());
}

TEST_F(ScrollViewTest, PullingAnEndStretchesLessThanThePullAndSpringsBack) {
    for (bool elastic : {true, false}) {
        SCOPED_TRACE(elastic ? "elastic" : "clamped");
        view->elastic = elastic;
        view->SetScroll({0, 0});
        Press(Row(1));
        Swipe({0, -30}, 1);  // the drag begins
        float last = 0;
        // Each turn pulls 60 further past the start, so after turn i the finger has gone 60 i
        // since the drag began. After ten turns the elastic offset must lie between -600 and 0,
        // having grown on every turn.
        for (int i = 1; i <= 10; ++i) {
            Swipe({0, -60}, 1);
            if (elastic) {
                EXPECT_LT(Y(), last) << "a further pull stretches further";
                EXPECT_GT(Y(), -60.0f * i) << "but less than the finger went";
                EXPECT_GT(Y(), -800) << "and never by the view's size";
            } else {
                EXPECT_EQ(Y(), 0);
            }
            last = Y();
        }
        Release();
        Settle();
        EXPECT_EQ(Y(), 0);
    }
}

TEST_F(ScrollViewTest, AStretchedEndIsPickedUpWhereItIs) {
    Press(Row(1));
    Swipe({0, -400}, 8);
    Release();
    Frame();
    float stretched = Y();
    ASSERT_LT(stretched, -20);
    Press(Row(1));
    Frames(5);
    EXPECT_EQ(Y(), stretched) << "a finger resting on a springing end holds it";
    Swipe({0, -30}, 1);  // the drag begins here
    EXPECT_NEAR(Y(), stretched, 0.01f) << "no jump when the finger starts to pull";
    // The offset is negative here, so moving the finger back up must raise it towards 0.
    Swipe({0, 60}, 2);
    EXPECT_GT(Y(), stretched);
    Release();
    Settle();
    EXPECT_EQ(Y(), 0);
}

TEST_F(ScrollViewTest, APressOnAMovingViewOnlyStopsIt) {
    Fling(Row(5), {0, 300}, 5);
    Frames(10);
    // Without this the test would prove little: on a resting view the same press and release is a
    // tap and clicks a row.
    ASSERT_TRUE(view->moving());
    Press({540, 960});
    Release();
    float caught = Y();
    Frames(30);
    EXPECT_EQ(Y(), caught) << "the press caught it";
    EXPECT_TRUE(clicks.empty()) << "and pressed nothing";
    Press({540, 960});
    Release();
    // Where the fling was caught is not known in advance, so the expected row is worked out from
    // the current offset.
    EXPECT_EQ(clicks, std::vector<int>{RowAt(960)}) << "at rest a tap presses again";
}

TEST_F(ScrollViewTest, TheWheelAndTrackpadScrollBySteps) {
    // One notch is 120 units and a negative turn raises the offset: 0 + 120 = 120, then 120 - 0.25
    // x 120 = 90. Five notches back would be 600 and a hundred forward 12000, so both are cut off
    // at an end.
    Wheel({540, 960}, {0, -1});  // towards the user: further down the list
    EXPECT_EQ(Y(), 120);
    Wheel({540, 960}, {0, 0.25f});  // a trackpad's fraction of a notch
    EXPECT_EQ(Y(), 90);
    Wheel({540, 960}, {0, 5});
    EXPECT_EQ(Y(), 0) << "the wheel stops at the ends";
    Wheel({540, 960}, {0, -100});
    EXPECT_EQ(Y(), MaxY());
    // Canvas y 200 is below the view's lower edge at 560. A turn in this direction would move the
    // list off its end, so an unchanged offset shows that the view did not take it.
    Wheel({540, 200}, {0, 1});
    EXPECT_EQ(Y(), MaxY()) << "outside the view it does nothing";

    // The list rests at its end, so the fling goes back towards the start, where there is room to
    // coast.
    Fling(Row(5), {0, -300}, 5);
    ASSERT_TRUE(view->moving());
    Wheel({540, 960}, {0, -1});
    float y = Y();
    Frames(10);
    EXPECT_EQ(Y(), y) << "the wheel stops a fling";
}

TEST_F(ScrollViewTest, AGlideEasesToItsTargetAndATouchStopsIt) {
    view->ScrollTo({0, 1000}, 1.5f);
    float last = 0;
    for (int i = 1; i <= 90; ++i) {
        Frame();
        EXPECT_GE(Y(), last);
        last = Y();
        if (i == 45) {
            EXPECT_NEAR(Y(), 500, 30) << "halfway in time, halfway there";
        }
        // Frame 9 of 90 is a tenth of the 1.5 s. At constant speed the offset would be 100 by now,
        // so less than that shows the slow start.
        if (i == 9) {
            EXPECT_LT(Y(), 100) << "it eases in";
        }
    }
    EXPECT_NEAR(Y(), 1000, 1e-3f);
    EXPECT_FALSE(view->moving());

    view->ScrollTo({0, 99999}, 1.0f);
    Frames(60);
    EXPECT_EQ(Y(), MaxY()) << "a target past the end glides to the end";

    view->ScrollTo({0, 0}, 1.5f);
    Frames(20);
    Press({540, 960});
    Release();
    float stopped = Y();
    Frames(30);
    EXPECT_EQ(Y(), stopped);
    EXPECT_TRUE(clicks.empty()) << "a touch on a gliding list only stops it";

    // A glide the game runs to its end whatever the player does.
    view->glideYieldsToTouch = false;
    // The drag and the wheel turn arrive in mid-glide and must not change where it ends. The last
    // 60 frames alone cover the full second, so the glide is over by then.
    view->ScrollTo({0, 600}, 1.0f);
    Frames(10);
    Press({540, 960});
    Swipe({0, -300}, 5);
    Release();
    Wheel({540, 960}, {0, 3});
    Frames(60);
    EXPECT_NEAR(Y(), 600, 1e-3f);
    EXPECT_FALSE(view->moving());
    EXPECT_EQ(clicks.size(), 0u) << "the drag began on a row and is no press of it";
    // At offset 600 this point gives (1360 - 930 + 600) / 100 = 10.3, well inside row 10. The 960
    // used above would give 10.0, right on the border of two rows, where a tiny error in the
    // offset could pick either.
    Press({540, 930});
    Swipe({0, 10}, 1);
    Release();
    EXPECT_EQ(clicks, std::vector<int>{RowAt(930)}) << "the glide over, taps press again";
}

// An outer view scrolling down holds a row that scrolls sideways; a drag or a wheel goes to the
// one that scrolls its way.
TEST(ScrollViewNestingTest, EachGestureGoesToTheViewThatScrollsItsWay) {
    PointerScene scene;
    ScrollView& outer = ScrollView::Create(*scene.root, "Outer", {600, 800});
    outer.transform().localPosition = {540, 960, 0};
    outer.content->transform.size = {600, 2000};
    outer.SetScroll({0, 0});
    ScrollView& inner = ScrollView::Create(*outer.content.Get(), "Inner", {600, 200});
    inner.horizontal = true;
    inner.vertical = false;
    inner.transform().localPosition = {300, -100, 0};  // canvas y 1160..1360
    inner.content->transform.size = {3000, 200};
    inner.SetScroll({0, 0});
    ScrollView& fitting = ScrollView::Create(*outer.content.Get(), "Fitting", {600, 300});
    fitting.transform().localPosition = {300, -500, 0};  // canvas y 710..1010, nothing to scroll
    fitting.SetScroll({0, 0});

    scene.Press({540, 1260});
    scene.Swipe({0, 200}, 5);
    scene.Release();
    // The release may leave the page coasting, which would carry it away from the offset set next.
    outer.StopMovement();
    EXPECT_GT(outer.scroll().y, 100) << "a drag downwards over the row scrolls the page";
    EXPECT_EQ(inner.scroll().x, 0);

    outer.SetScroll({0, 0});
    scene.Press({540, 1260});
    // The 200 sideways outweighs the 20 upwards, so the whole drag goes to inner and outer does
    // not move even by the 20. A finger moving left raises scroll().x.
    scene.Swipe({-200, 20}, 5);
    scene.Release();
    EXPECT_GT(inner.scroll().x, 100) << "a sideways drag scrolls the row";
    EXPECT_EQ(outer.scroll().y, 0);

    inner.SetScroll({0, 0});
    scene.Wheel({540, 900}, {0, -1});
    EXPECT_EQ(outer.scroll().y, 120) << "a view with nothing to scroll passes the wheel on";
    // The page's 120 lifts the row to canvas y 1280..1480, of which outer shows the part up to
    // 1360, so 1320 still hits it.
    scene.Wheel({540, 1320}, {0, -1});  // over the row, now 120 higher
    EXPECT_EQ(inner.scroll().x, 120) << "a plain wheel scrolls a sideways row";
    EXPECT_EQ(outer.scroll().y, 120);
}

// Two fingers: the second cannot take a view the first is dragging.
TEST(ScrollViewNestingTest, ASecondFingerDoesNotTakeOverADrag) {
    PointerScene scene;
    ScrollView& view = ScrollView::Create(*scene.root, "View", {600, 800});
    view.transform().localPosition = {540, 960, 0};
    view.content->transform.size = {600, 3000};
    view.SetScroll({0, 0});
    using K = InputEvent::Kind;
    // The events are made by hand so that each one names its pointer, 1 or 2.
    scene.Frame({PointerScene::Event(K::PointerDown, {540, 900}, 1)});
    scene.Frame({PointerScene::Event(K::PointerMove, {540, 1000}, 1)});
    float y = view.scroll().y;
    scene.Frame({PointerScene::Event(K::PointerDown, {600, 900}, 2)});
    scene.Frame({PointerScene::Event(K::PointerMove, {600, 600}, 2)});
    EXPECT_EQ(view.scroll().y, y);
    // Pointer 1 goes from 1000 to 1050 and the view follows by exactly 50, so the second finger
    // neither ended the first one's drag nor shifted the point it is measured from.
    scene.Frame({PointerScene::Event(K::PointerMove, {540, 1050}, 1)});
    EXPECT_FLOAT_EQ(view.scroll().y, y + 50);
}

}  // namespace
}  // namespace quorvel
