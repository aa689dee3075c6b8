// The frame loop collects its behaviours again only when the scene changes shape; every change
// that matters for who runs, and in which order, must reach the next frame.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/FrameLoop.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"

namespace quorvel {
namespace {

// Writes its id to the log before running onUpdate, so a behaviour that changes the scene still
// appears in that frame's order. The log belongs to the fixture and must outlive the counter.
struct Counter : Behaviour {
    std::vector<std::string>* log;
    std::string id;
    std::function<void()> onUpdate;
    Counter(std::vector<std::string>* l, std::string i) : log(l), id(std::move(i)) {}
    void Update() override {
        log->push_back(id);
        if (onUpdate) onUpdate();
    }
};

class FrameLoopCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Time::Reset();
        root = SceneObject::CreateRoot("root");
        loop = std::make_unique<FrameLoop>(*root);
    }
    // The id is also the object's name, which is how a test can find it again with Find. Without a
    // parent the object goes directly beneath the root.
    Counter& Add(const std::string& id, SceneObject* parent = nullptr) {
        return SceneObject::Create(id, parent ? *parent : *root).AddComponent<Counter>(&log, id);
    }
    // Runs one tick of a sixtieth of a second and returns a copy of the ids in the order they ran,
    // for that frame alone.
    std::vector<std::string> Frame() {
        log.clear();
        loop->Tick(1 / 60.f, {}, nullptr);
        return log;
    }
    // Declared before root and loop, so it is destroyed after them and the counters' pointers to
    // it stay good.
    std::vector<std::string> log;
    std::shared_ptr<SceneObject> root;
    std::unique_ptr<FrameLoop> loop;
};

using Order = std::vector<std::string>;

TEST_F(FrameLoopCacheTest, EveryChangeOfShapeReachesTheNextFrame) {
    Counter& a = Add("a");
    Counter& b = Add("b");
    EXPECT_EQ(Frame(), (Order{"a", "b"}));
    EXPECT_EQ(Frame(), (Order{"a", "b"})) << "nothing changed: the same behaviours";

    Add("c");  // added between frames
    EXPECT_EQ(Frame(), (Order{"a", "b", "c"}));
    b.object().SetSiblingIndex(0);  // hierarchy order
    EXPECT_EQ(Frame(), (Order{"b", "a", "c"}));
    b.object().SetActive(false);
    EXPECT_EQ(Frame(), (Order{"a", "c"}));
    b.object().SetActive(true);
    EXPECT_EQ(Frame(), (Order{"b", "a", "c"}));
    // A parent runs before its children, so a moves from ahead of c to just after it.
    a.object().SetParent(*root->Find("c"));  // now beneath c
    EXPECT_EQ(Frame(), (Order{"b", "c", "a"}));
    SceneObject& late = SceneObject::Create("later", *root);
    // Switched off before the counter is added, so the loop first has to pick this behaviour up
    // when the object is activated.
    late.SetActive(false);
    late.AddComponent<Counter>(&log, "later");
    EXPECT_EQ(Frame(), (Order{"b", "c", "a"})) << "inactive from the start";
    late.SetActive(true);
    EXPECT_EQ(Frame(), (Order{"b", "c", "a", "later"}));
    b.object().Destroy();
    EXPECT_EQ(Frame(), (Order{"c", "a", "later"}));
}

TEST_F(FrameLoopCacheTest, WhatABehaviourChangesDuringAFrameTakesEffectSafely) {
    Counter& a = Add("a");
    Counter& b = Add("b");
    Counter& c = Add("c");
    // a destroys b and switches c off, and adds d, all in the middle of the frame.
    a.onUpdate = [&] {
        // b and c come after a in the order already collected for this frame, so the loop has to
        // notice in mid-frame that they must not run.
        b.object().Destroy();
        c.object().SetActive(false);
        SceneObject::Create("d", *root).AddComponent<Counter>(&log, "d");
        // Runs once only; otherwise the second frame would destroy b and add another d.
        a.onUpdate = nullptr;
    };
    const size_t before = SceneObject::liveCount();
    EXPECT_EQ(Frame(), (Order{"a"})) << "b and c no longer run this frame; d from the next";
    // One object fewer for b and one more for d leave the count equal. c is switched off but still
    // alive, so it still counts.
    EXPECT_EQ(SceneObject::liveCount(), before) << "b freed at the end of the frame, d added";
    EXPECT_EQ(Frame(), (Order{"a", "d"}));
}

TEST_F(FrameLoopCacheTest, ADestructionElsewhereIsFreedWhenThatTreeRuns) {
    Add("a");
    SceneObject& branch = SceneObject::Create("branch", *root);
    for (int i = 0; i < 5; ++i) SceneObject::Create("leaf", branch);
    // The loop has now collected its behaviours. The branch holds none, yet its destruction must
    // still be dealt with by the next tick.
    Frame();
    const size_t before = SceneObject::liveCount();
    branch.Destroy();
    EXPECT_EQ(SceneObject::liveCount(), before) << "kept until the end of the frame";
    Frame();
    // Six objects go: the branch and its five leaves.
    EXPECT_EQ(SceneObject::liveCount(), before - 6);
}

}  // namespace
}  // namespace quorvel
