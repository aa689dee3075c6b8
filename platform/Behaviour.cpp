#include "platform/Behaviour.h"

#include <algorithm>

#include "platform/SceneObject.h"

namespace quorvel {

namespace {
// Sequences stopped while one of them may be running are freed here at the end of the frame,
// never under a running coroutine's feet.
std::vector<Coroutine>& Graveyard() {
    static std::vector<Coroutine> graveyard;
    return graveyard;
}
}  // namespace

void FreeStoppedCoroutines() {
    Graveyard().clear();
}

void Behaviour::StartCoroutine(Coroutine coroutine) {
    if (!object().activeInHierarchy()) return;  // as engines do: an inactive owner cannot start one
    // Run it as a local: it may start or stop sequences of this behaviour while it runs.
    uint64_t generation = stopGeneration_;
    coroutine.Start();
    if (!coroutine.done() && generation == stopGeneration_)
        coroutines_.push_back(std::move(coroutine));
}

size_t Behaviour::runningCoroutines() const {
    return static_cast<size_t>(std::count_if(coroutines_.begin(), coroutines_.end(),
                                             [](const Coroutine& c) { return !c.done(); }));
}

void Behaviour::StepCoroutines(bool endOfFrame) {
    for (size_t i = 0; i < coroutines_.size(); ++i) {
        Coroutine running = std::move(coroutines_[i]);
        uint64_t generation = stopGeneration_;
        running.Step(endOfFrame);
        if (generation != stopGeneration_) return;  // stopped while it ran: `running` dies here
        coroutines_[i] = std::move(running);
    }
    std::erase_if(coroutines_, [](const Coroutine& c) { return c.done(); });
}

void Behaviour::OnActivated() {
    if (enabled) OnEnable();
}

void Behaviour::OnDeactivated() {
    StopAllCoroutines();
    if (enabled) OnDisable();
}

}  // namespace quorvel

namespace quorvel {
void Behaviour::StopAllCoroutines() {
    ++stopGeneration_;
    for (auto& c : coroutines_) Graveyard().push_back(std::move(c));
    coroutines_.clear();
}
}  // namespace quorvel
