/*
 * Builds small object trees and checks where transforms put their nodes, how lookup, cloning,
 * reparenting and destruction treat them, and in what order the frame loop calls component hooks.
 * Each test makes its own root, whose pointer holds the tree, and works on the references that
 * creation returns. The hook tests attach a recorder that appends to a log owned by the test, so a
 * whole tick is compared as one list of strings.
 */
#include <gtest/gtest.h>

#include "platform/Behaviour.h"
#include "platform/FrameLoop.h"
#include "platform/Label.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"

namespace quorvel {
namespace {

// World positions pass through sines, cosines and divisions by scale in float, so they are
// compared with a little slack.
constexpr float kEps = 1e-3f;

TEST(SceneGraph, WorldPositionFollowsParentsTranslationRotationAndScale) {
    auto root = SceneObject::CreateRoot("root");
    root->transform.localPosition = {540, 960, 0};
    SceneObject& parent = SceneObject::Create("parent", *root);
    parent.transform.localPosition = {100, 0, 0};
    parent.transform.localEulerAngles.z = 90;
    parent.transform.localScale = {2, 2, 1};
    SceneObject& child = SceneObject::Create("child", parent);
    child.transform.localPosition = {10, 0, 0};

    // The parent stands at (540 + 100, 960) = (640, 960). The child's 10 units become 20 by the
    // scale, and the turn points them up: (640, 980).
    Vec3 p = child.transform.position();
    // Rotated a quarter turn counter-clockwise and doubled: +x becomes +y.
    EXPECT_NEAR(p.x, 640, kEps);
    EXPECT_NEAR(p.y, 980, kEps);
    EXPECT_NEAR(child.transform.eulerAngles().z, 90, kEps);

    // The way back: the target lies (-100, 0) from the parent, undoing the quarter turn gives (0,
    // 100), and undoing the scale gives (0, 50).
    child.transform.SetPosition({540, 960, 0});
    EXPECT_NEAR(child.transform.position().x, 540, kEps);
    EXPECT_NEAR(child.transform.position().y, 960, kEps);
    EXPECT_NEAR(child.transform.localPosition.y, 50, kEps);  // (-100 / 2) along rotated x
}

TEST(SceneGraph, AnchoredPositionIsMeasuredFromTheAnchorPoint) {
    auto root = SceneObject::CreateRoot("root");
    root->transform.size = {1080, 1920};
    SceneObject& header = SceneObject::Create("header", *root);
    header.transform.anchor = {0.5f, 1};
    header.transform.SetAnchoredPosition({0, -100});
    // The anchor is the middle of the root's top edge, 1920 / 2 = 960 above its centre, and 960 -
    // 100 = 860.
    EXPECT_NEAR(header.transform.localPosition.y, 860, kEps);
    EXPECT_NEAR(header.transform.anchoredPosition().y, -100, kEps);
}

TEST(SceneGraph, DestroyedObjectIsNoticedAtOnceAndFreedAtEndOfFrame) {
    auto root = SceneObject::CreateRoot("root");
    SceneObject& a = SceneObject::Create("a", *root);
    SceneObject& b = SceneObject::Create("b", a);
    // Taken before the destroy, because the point is that existing handles turn false while the
    // memory behind them is still there.
    ObjectRef refA(&a), refB(&b);
    a.Destroy();
    EXPECT_FALSE(refA);
    EXPECT_FALSE(refB) << "children go with their parent";
    EXPECT_EQ(root->childCount(), 1u) << "memory stays until the frame ends";
    EXPECT_EQ(root->Find("a"), nullptr);
    root->PurgeDestroyed();
    EXPECT_EQ(root->childCount(), 0u);
    EXPECT_FALSE(refA);
}

TEST(SceneGraph, FindByPathAndDeepFindIncludingInactive) {
    auto root = SceneObject::CreateRoot("root");
    SceneObject& panel = SceneObject::Create("Panel", *root);
    SceneObject& button = SceneObject::Create("playButton", panel);
    panel.SetActive(false);
    EXPECT_EQ(root->Find("Panel/playButton"), &button);
    EXPECT_EQ(root->Find("Panel/missing"), nullptr);
    EXPECT_EQ(root->FindDeep("playButton"), &button);
    // Switching the panel off leaves the button's own flag alone; what turns false is the state
    // combined with its ancestors.
    EXPECT_FALSE(button.activeInHierarchy());
    EXPECT_TRUE(button.activeSelf());
}

TEST(SceneGraph, CloneCopiesSubtreeAndCloneableComponents) {
    auto root = SceneObject::CreateRoot("root");
    SceneObject& templ = SceneObject::Create("slot", *root);
    templ.transform.size = {62, 82};
    SceneObject& inner = SceneObject::Create("Letter", templ);
    inner.AddComponent<Label>().text = "A";
    // Switched off before cloning, so the copy has to carry the flag along and needs its own
    // SetActive below.
    templ.SetActive(false);

    SceneObject& copy = templ.Clone(*root);
    EXPECT_FALSE(copy.activeSelf());
    copy.SetActive(true);
    ASSERT_NE(copy.Find("Letter"), nullptr);
    Label* label = copy.Find("Letter")->GetComponent<Label>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "A");
    label->text = "B";
    EXPECT_EQ(inner.GetComponent<Label>()->text, "A") << "a clone shares nothing";
    EXPECT_EQ(copy.transform.size, (Vec2{62, 82}));
}

TEST(SceneGraph, SetParentRefusesCyclesAndCanKeepWorldPosition) {
    auto root = SceneObject::CreateRoot("root");
    SceneObject& a = SceneObject::Create("a", *root);
    SceneObject& b = SceneObject::Create("b", a);
    // The refusal is silent: the call returns and the old parent stays.
    a.SetParent(b);  // would put a under its own child
    EXPECT_EQ(a.parent(), root.get());
    SceneObject& c = SceneObject::Create("c", *root);
    c.transform.localPosition = {300, 0, 0};
    b.transform.localPosition = {10, 20, 0};
    // Keeping the world position means solving for a new local one: world x stays 10 and c stands
    // at 300, so local x becomes 10 - 300 = -290.
    b.SetParent(c, true);
    EXPECT_EQ(b.parent(), &c);
    EXPECT_NEAR(b.transform.position().x, 10, kEps);
    EXPECT_NEAR(b.transform.localPosition.x, -290, kEps);
}

// Records the hooks the frame loop calls, in order.
struct Recorder : Behaviour {
    // Borrowed: the tests declare the log before the root, so it is destroyed after the tree whose
    // recorders point at it.
    std::vector<std::string>* log;
    std::string id;
    Recorder(std::vector<std::string>* l, std::string i) : log(l), id(std::move(i)) {}
    void Start() override { log->push_back(id + ".Start"); }
    void Update() override { log->push_back(id + ".Update"); }
    void LateUpdate() override { log->push_back(id + ".Late"); }
    void OnEnable() override { log->push_back(id + ".Enable"); }
    void OnDisable() override { log->push_back(id + ".Disable"); }
};

TEST(FrameLoop, StartsAllBeforeUpdatingAndHonoursExecutionOrder) {
    Time::Reset();
    std::vector<std::string> log;
    auto root = SceneObject::CreateRoot("root");
    auto& a = SceneObject::Create("a", *root).AddComponent<Recorder>(&log, "a");
    auto& b = SceneObject::Create("b", *root).AddComponent<Recorder>(&log, "b");
    // The lower order goes first, so b overtakes a although a was created earlier.
    b.executionOrder = -1;
    // Drops whatever building the scene logged, leaving the tick alone to be compared.
    log.clear();
    FrameLoop loop(*root);
    loop.Tick(1 / 60.f, {}, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"b.Start", "a.Start", "b.Update", "a.Update", "b.Late",
                                             "a.Late"}));
    log.clear();
    a.object().SetActive(false);
    loop.Tick(1 / 60.f, {}, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"a.Disable", "b.Update", "b.Late"}));
    log.clear();
    // No tick follows, so the entry shows that SetActive calls the hook itself.
    a.object().SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"a.Enable"}));
}

TEST(FrameLoop, DeactivatingAParentDisablesOnlyChildrenThatWereActive) {
    std::vector<std::string> log;
    auto root = SceneObject::CreateRoot("root");
    SceneObject& parent = SceneObject::Create("p", *root);
    SceneObject::Create("on", parent).AddComponent<Recorder>(&log, "on");
    SceneObject& off = SceneObject::Create("off", parent);
    off.AddComponent<Recorder>(&log, "off");
    // Its own disabling falls before the clear. After that the parent's toggling must not reach
    // it, since its own flag stays off.
    off.SetActive(false);
    log.clear();
    parent.SetActive(false);
    parent.SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"on.Disable", "on.Enable"}));
}

}  // namespace
}  // namespace quorvel
