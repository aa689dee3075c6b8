#pragma once

#include <cstdint>
#include <vector>

#include "platform/Component.h"
#include "platform/Coroutine.h"

namespace quorvel {

// Base of every game component that takes part in the frame loop.
//
// Order within a frame: input events, then Start of every new behaviour, then Update of every
// active, enabled behaviour, both in ascending executionOrder and then hierarchy order, then the
// late updates (the tween engine), then timed sequences, then drawing. OnEnable and OnDisable run
// when the object's activity in the hierarchy changes.
class Behaviour : public Component {
  public:
    Behaviour() : Component(ComponentKind::Behaviour) {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}

    int executionOrder = 0;
    bool started() const { return started_; }

    // Runs the sequence at once up to its first wait; it then belongs to this behaviour.
    void StartCoroutine(Coroutine coroutine);
    void StopAllCoroutines();
    size_t runningCoroutines() const;

    void OnActivated() override;
    void OnDeactivated() override;

  private:
    friend class FrameLoop;
    void StepCoroutines(bool endOfFrame);
    bool started_ = false;
    uint64_t stopGeneration_ = 0;
    std::vector<Coroutine> coroutines_;
};

// Frees sequences stopped during the frame (the frame loop calls it last).
void FreeStoppedCoroutines();

}  // namespace quorvel
