#include "platform/FrameLoop.h"

#include <algorithm>

#include "platform/Behaviour.h"
#include "platform/KeyValueStore.h"
#include "platform/MainThreadDispatcher.h"
#include "platform/Platform.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"

namespace quorvel {

namespace {

void CollectBehaviours(SceneObject& o, std::vector<Behaviour*>& out) {
    if (!o.activeSelf() || o.destroyed()) return;
    for (auto& c : o.components())
        if (c->kind() == ComponentKind::Behaviour) out.push_back(static_cast<Behaviour*>(c.get()));
    for (size_t i = 0; i < o.childCount(); ++i) CollectBehaviours(*o.child(i), out);
}

// A behaviour may be destroyed or switched off by one that ran before it this frame.
bool Runnable(Behaviour* b) {
    return b->enabled && b->object().activeInHierarchy();
}

}  // namespace

void FrameLoop::Tick(float dt, const std::vector<InputEvent>& input, Display* display) {
    Time::unscaledDeltaTime = dt;
    Time::deltaTime = dt * Time::timeScale;
    Time::time += Time::deltaTime;
    ++Time::frameCount;

    // A frame that is not drawn (a test's) still takes input on the output's canvas.
    const Display* shape = display ? display : Platform::Get().display;
    CanvasView view = shape ? shape->view() : CanvasView::Fit(1080, 1920);
    for (const InputEvent& e : input) events_.Dispatch(e, view);

    if (collectedAt_ != SceneObject::structureVersion()) {
        behaviours_.clear();
        CollectBehaviours(root_, behaviours_);
        std::stable_sort(behaviours_.begin(), behaviours_.end(), [](Behaviour* a, Behaviour* b) {
            return a->executionOrder < b->executionOrder;
        });
        collectedAt_ = SceneObject::structureVersion();
    }
    // This frame's list: what a behaviour adds or removes now takes effect from the next frame.
    const std::vector<Behaviour*>& behaviours = behaviours_;
    // Every new behaviour starts before any behaviour updates, so Update can rely on the others.
    for (Behaviour* b : behaviours) {
        if (Runnable(b) && !b->started_) {
            b->started_ = true;
            b->Start();
        }
    }
    for (Behaviour* b : behaviours)
        if (Runnable(b) && b->started_) b->Update();
    for (Behaviour* b : behaviours)
        if (Runnable(b) && b->started_) b->LateUpdate();
    for (Behaviour* b : behaviours)
        if (Runnable(b)) b->StepCoroutines(false);
    // Answers of the outside services' threads (receipt validation) land here, on this thread.
    MainThreadDispatcher::Main().Drain();

    drew_ = display && display->Refresh(root_);

    for (Behaviour* b : behaviours)
        if (Runnable(b)) b->StepCoroutines(true);

    root_.PurgeDestroyed();
    FreeStoppedCoroutines();
    // Writes the disk refused get their next try between frames, never inside one's work.
    if (KeyValueStore* store = Platform::Get().store) store->Tick(dt);
}

}  // namespace quorvel
