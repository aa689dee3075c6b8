/*
 * Pins when coroutines owned by a behaviour run, pause and end as the frame loop ticks. Starting
 * one runs its body at once up to the first wait; after that, it advances only inside
 * FrameLoop::Tick. Sequencer records each stage it reaches in steps, and the tests compare that
 * record after an exact number of frames. Deactivating or destroying the owner ends its sequences
 * for good.
 */
#include <gtest/gtest.h>

#include "platform/Behaviour.h"
#include "platform/FrameLoop.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"

namespace quorvel {
namespace {

struct Sequencer : Behaviour {
    std::vector<std::string> steps;
    Coroutine Timed() {
        steps.push_back("begin");
        co_await Wait(1.2);
        steps.push_back("after wait");
        co_await NextFrame();
        steps.push_back("next frame");
        co_await EndOfFrame();
        steps.push_back("end of frame");
    }
    Coroutine StopsItself() {
        steps.push_back("stopping");
        co_await NextFrame();
        // Stopping from inside must not destroy the coroutine while its body is still executing.
        // It runs on to the next co_await and is not resumed from there.
        object().SetActive(false);  // stops every sequence, this one included
        steps.push_back("still running the rest of this step");
        co_await NextFrame();
        steps.push_back("never");
    }
    bool flag = false;
    Coroutine WaitsForFlag() {
        // The predicate reads flag through this when it is polled, so the Sequencer must outlive
        // the wait.
        co_await Until([this] { return flag; });
        steps.push_back("flag");
    }
};

class CoroutineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Time is shared static state, so it is reset before each test to keep the previous one's
        // elapsed time out.
        Time::Reset();
        root = SceneObject::CreateRoot("root");
        seq = &SceneObject::Create("s", *root).AddComponent<Sequencer>();
        loop = std::make_unique<FrameLoop>(*root);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) loop->Tick(1 / 60.f, {}, nullptr);
    }
    std::shared_ptr<SceneObject> root;
    Sequencer* seq = nullptr;
    // Declared after root so that it is destroyed first, while the tree it was built on still
    // exists.
    std::unique_ptr<FrameLoop> loop;
};

TEST_F(CoroutineTest, WaitsRunInGameTimeAndFrames) {
    seq->StartCoroutine(seq->Timed());
    EXPECT_EQ(seq->steps, std::vector<std::string>{"begin"}) << "runs at once to the first wait";
    Frames(71);  // 71/60 s < 1.2 s
    EXPECT_EQ(seq->steps.size(), 1u);
    // The 72nd frame brings the elapsed time to 72 / 60 = 1.2 s, which ends the wait.
    Frames(1);
    EXPECT_EQ(seq->steps.back(), "after wait");
    Frames(1);
    EXPECT_EQ(seq->steps.back(), "end of frame") << "next frame, then the end of that same frame";
    EXPECT_EQ(seq->runningCoroutines(), 0u);
}

TEST_F(CoroutineTest, DeactivatingTheOwnerStopsItEvenFromInside) {
    seq->StartCoroutine(seq->StopsItself());
    Frames(3);
    EXPECT_EQ(seq->steps,
              (std::vector<std::string>{"stopping", "still running the rest of this step"}));
    // Reactivating the owner does not revive a stopped sequence, so the count stays at two.
    seq->object().SetActive(true);
    Frames(3);
    EXPECT_EQ(seq->steps.size(), 2u);
}

TEST_F(CoroutineTest, UntilWaitsForThePredicateAndInactiveOwnerCannotStart) {
    seq->StartCoroutine(seq->WaitsForFlag());
    Frames(5);
    EXPECT_TRUE(seq->steps.empty());
    seq->flag = true;
    Frames(1);
    EXPECT_EQ(seq->steps, std::vector<std::string>{"flag"});

    seq->object().SetActive(false);
    // On an inactive owner not even the part before the first wait runs; otherwise "begin" would
    // make the count two.
    seq->StartCoroutine(seq->Timed());
    EXPECT_EQ(seq->steps.size(), 1u);
}

TEST_F(CoroutineTest, DestroyingTheOwnerEndsItsSequences) {
    seq->StartCoroutine(seq->Timed());
    auto keepMemory = root->children().front();  // so the steps can be read after the purge
    seq->object().Destroy();
    // Two seconds of frames, well past the 1.2 s wait, so a surviving sequence would have added
    // more steps.
    Frames(120);
    EXPECT_EQ(seq->steps, std::vector<std::string>{"begin"});
}

}  // namespace
}  // namespace quorvel
