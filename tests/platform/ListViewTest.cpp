#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/ListView.h"
#include "tests/platform/PointerScene.h"

namespace quorvel {
namespace {

// Rows with a label, a colour and a button, each drawn from its index alone, as a level pack
// card is. It keeps count of every call and checks that a view is released as what it showed.
class RowAdapter : public ListAdapter {
  public:
    explicit RowAdapter(int count) : count(count) {}
    int ItemCount() const override { return count; }
    SceneObject& CreateItemView(SceneObject& content, int) override {
        ++created;
        SceneObject& row = SceneObject::Create("Row", content);
        row.transform.size = size;
        row.AddComponent<Image>();
        row.AddComponent<Button>();
        SceneObject& text = SceneObject::Create("Text", row);
        text.transform.size = size;
        text.AddComponent<Label>();
        return row;
    }
    void FillItemView(SceneObject& view, int index) override {
        ++fills;
        showing[&view] = index;
        view.Find("Text")->GetComponent<Label>()->text = std::to_string(index);
        view.GetComponent<Image>()->color = index % 2 ? Color::Black() : Color::White();
        view.GetComponent<Button>()->onClick.Set([this, index] { clicked.push_back(index); });
    }
    void ReleaseItemView(SceneObject& view, int index) override {
        ++releases;
        EXPECT_EQ(showing[&view], index) << "a view is released as the item it showed";
        showing[&view] = -1;
    }

    int count;
    Vec2 size{600, 110};
    int created = 0, fills = 0, releases = 0;
    std::map<const SceneObject*, int> showing;
    std::vector<int> clicked;
};

struct Geometry {
    bool sideways;
};

// A 600 x 800 list (800 x 600 sideways) centred on the canvas: items 120 long, 10 apart,
// 20 of padding at each end.
class ListViewTest : public ::testing::TestWithParam<Geometry>, public PointerScene {
  protected:
    void SetUp() override {
        sideways = GetParam().sideways;
        Vec2 size = sideways ? Vec2{800, 600} : Vec2{600, 800};
        list = &ListView::Create(*root, "List", size, sideways);
        list->transform().localPosition = {540, 960, 0};
        list->itemSize = 120;
        list->spacing = 10;
        list->paddingStart = list->paddingEnd = 20;
        if (sideways) adapter.size = {110, 600};
        list->SetAdapter(&adapter);
    }
    float Along(Vec2 v) const { return sideways ? v.x : v.y; }
    float S() const { return Along(list->scroll()); }
    float Max() const { return Along(list->maxScroll()); }
    // Where the list's start edge is on the canvas.
    float Start() const {
        return sideways ? 540 - list->transform().size.x / 2 : 960 + list->transform().size.y / 2;
    }
    // A canvas point `along` units into the viewport from its start edge, on its middle line.
    Vec2 Into(float along) const {
        return sideways ? Vec2{Start() + along, 960} : Vec2{540, Start() - along};
    }
    // A swipe towards the end of the list (finger up, or to the left).
    Vec2 Forward(float units) const { return sideways ? Vec2{-units, 0} : Vec2{0, units}; }
    // The canvas distance from the viewport's start edge to the start edge of a view.
    float OffsetOf(const SceneObject& view) const {
        const Transform& t = view.transform;
        Vec2 edge = sideways ? t.LocalToWorld({-t.pivot.x * t.size.x, 0})
                             : t.LocalToWorld({0, (1 - t.pivot.y) * t.size.y});
        return sideways ? edge.x - Start() : Start() - edge.y;
    }

    // Everything a player could see is right: each item that overlaps the viewport has an active
    // view filled with it, laid out in its slot; every other view is off.
    void ExpectShownRight() {
        int first = list->firstShown(), last = list->lastShown();
        float pitch = 130, length = Along(list->transform().size);
        for (int i = 0; i < list->itemCount(); ++i) {
            float top = 20 + pitch * i - S();
            bool inSight = top < length && top + 120 > 0;
            EXPECT_EQ(inSight, i >= first && i <= last) << "item " << i;
        }
        int active = 0;
        for (const auto& [view, index] : adapter.showing) {
            if (!view->activeSelf()) {
                EXPECT_EQ(index, -1) << "an idle view was released";
                continue;
            }
            ++active;
            ASSERT_EQ(list->ItemOf(*view), index);
            EXPECT_EQ(view->Find("Text")->GetComponent<Label>()->text, std::to_string(index));
            EXPECT_EQ(view->GetComponent<Button>()->onClick.size(), 1u);
            EXPECT_NEAR(OffsetOf(*view), 20 + pitch * index - S() + 5, 0.01f) << "item " << index;
        }
        EXPECT_EQ(active, last - first + 1);
    }

    bool sideways = false;
    RowAdapter adapter{400};
    ListView* list = nullptr;
};

TEST_P(ListViewTest, MakesViewsOnlyForTheItemsInSight) {
    // 800 units over a pitch of 130 show at most seven items at once; from the start six, the
    // seventh beginning exactly at the far edge.
    EXPECT_EQ(list->firstShown(), 0);
    EXPECT_EQ(list->lastShown(), 5);
    EXPECT_EQ(adapter.created, 6);
    ExpectShownRight();
    list->JumpToItem(200, 0);
    ExpectShownRight();
    EXPECT_LE(list->viewCount(), 8u);
}

TEST_P(ListViewTest, ScrollingToBothEndsAndBackAtSpeedRefillsEveryReusedView) {
    size_t most = 0;
    auto flingAndWatch = [&](float units) {
        Press(Into(400));
        for (int i = 1; i <= 4; ++i) {
            MoveTo(Into(400) + Forward(units * i / 4));
            ExpectShownRight();
        }
        Release();
        for (int f = 0; f < 900 && list->moving(); ++f) {
            Frame();
            if (f % 3 == 0) ExpectShownRight();
            most = std::max(most, list->viewCount());
        }
        ExpectShownRight();
    };
    for (int round = 0; round < 6 && !HasFailure(); ++round) {
        while (S() < Max() && !HasFailure()) flingAndWatch(500);
        EXPECT_EQ(S(), Max());
        EXPECT_EQ(list->lastShown(), 399);
        while (S() > 0 && !HasFailure()) flingAndWatch(-500);
        EXPECT_EQ(S(), 0);
        EXPECT_EQ(list->firstShown(), 0);
    }
    EXPECT_LE(most, 8u) << "the number of views never grows with the distance scrolled";
    EXPECT_GT(adapter.fills, 4000) << "views were reused many times over";
    EXPECT_EQ(adapter.fills - adapter.releases, list->lastShown() - list->firstShown() + 1);

    // Every reused view's button presses its own item, once.
    list->JumpToItem(123, 0);
    Press(Into(20 + 65));
    Release();
    Press(Into(20 + 130 * 2 + 65));
    Release();
    EXPECT_EQ(adapter.clicked, (std::vector<int>{123, 125}));
}

TEST_P(ListViewTest, JumpsAndGlidesPutTheItemAtAShareOfTheViewport) {
    struct Case {
        int index;
        float fraction;
        float scroll;  // expected
    };
    const float max = 20 + 400 * 120 + 399 * 10 + 20 - 800;
    const Case cases[] = {
        {10, 0.16f, 20 + 1300 - 128},  // the pack placed 0.16 of the way in
        {10, 0.0f, 20 + 1300},
        {0, 0.16f, 0},      // would leave a gap before the first: clamped
        {399, 0.16f, max},  // and after the last
        {-5, 0.16f, 0},     // indices out of the list
        {4000, 0.16f, max},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("item " + std::to_string(c.index) + " at " + std::to_string(c.fraction));
        list->JumpToItem(c.index, c.fraction);
        EXPECT_NEAR(S(), c.scroll, 0.01f);
        ExpectShownRight();
        if (c.index == 10) {
            EXPECT_NEAR(OffsetOf(*list->ViewOf(10)), c.fraction * 800 + 5, 0.01f);
        }
    }

    list->JumpToItem(0);
    list->SmoothScrollToItem(10, 1.5f, 0.16f);
    float last = S();
    for (int f = 0; f < 90; ++f) {
        Frame();
        EXPECT_GE(S(), last);
        last = S();
        ExpectShownRight();
    }
    EXPECT_NEAR(S(), 20 + 1300 - 128, 0.01f) << "the glide ends where the jump puts it";
}

TEST_P(ListViewTest, ResettingTheItemsFillsEveryShownViewAgain) {
    list->JumpToItem(100);
    int fills = adapter.fills;
    int shown = list->lastShown() - list->firstShown() + 1;
    list->ResetItems();
    EXPECT_EQ(adapter.fills - fills, shown) << "every item in sight drawn again, no more";
    ExpectShownRight();

    adapter.count = 3;  // the set shrank under the list
    list->ResetItems();
    Frames(120);  // the end it was past springs back
    EXPECT_EQ(S(), 0);
    EXPECT_EQ(list->lastShown(), 2);
    ExpectShownRight();

    adapter.count = 0;
    list->ResetItems();
    EXPECT_EQ(list->lastShown(), -1);
    ExpectShownRight();
    adapter.count = 400;
    list->ResetItems();
    EXPECT_LE(list->viewCount(), 8u) << "views kept while empty are used again";
}

TEST_P(ListViewTest, AViewThatGrowsShowsMoreItems) {
    Vec2& size = list->transform().size;
    list->JumpToItem(3);
    float before = S();
    (sideways ? size.x : size.y) = 1600;
    Frame();
    EXPECT_EQ(S(), before) << "the list keeps its place";
    EXPECT_EQ(list->firstShown(), 3);
    EXPECT_EQ(list->lastShown(), 15);
    ExpectShownRight();
}

INSTANTIATE_TEST_SUITE_P(Directions, ListViewTest,
                         ::testing::Values(Geometry{false}, Geometry{true}), [](const auto& info) {
                             return info.param.sideways ? "Sideways" : "Down";
                         });

}  // namespace
}  // namespace quorvel
