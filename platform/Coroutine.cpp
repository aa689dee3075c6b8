/*
 * Suspends and resumes timed sequences. Awaiting a wait builder moves its condition into the
 * coroutine's promise, and Step later tests it there, once in the frame's normal pass and once
 * after drawing.
 */
#include "platform/Coroutine.h"

#include "platform/Time.h"

namespace quorvel {

void Coroutine::Start() {
    if (handle_ && !handle_.done()) handle_.resume();
}

bool Coroutine::Step(bool endOfFrame) {
    if (done()) return false;
    WaitCondition& w = handle_.promise().wait;
    bool ready = false;
    switch (w.kind) {
        case WaitCondition::Kind::EndOfFrame:
            ready = endOfFrame;
            break;
        case WaitCondition::Kind::NextFrame:
            // A wait begun in frame 7 resumes in frame 8 at the earliest, however often Step runs
            // before then.
            ready = !endOfFrame && Time::frameCount > w.frame;
            break;
        case WaitCondition::Kind::Seconds:
            ready = !endOfFrame && Time::time >= w.resumeAt;
            break;
        case WaitCondition::Kind::Until:
            // An empty predicate counts as met, since calling it would throw.
            ready = !endOfFrame && (!w.predicate || w.predicate());
            break;
    }
    if (ready) handle_.resume();
    return !done();
}

void WaitAwaiter::await_suspend(Coroutine::Handle h) noexcept {
    condition.frame = Time::frameCount;
    h.promise().wait = std::move(condition);
}

WaitAwaiter Wait(double seconds) {
    WaitCondition c;
    c.kind = WaitCondition::Kind::Seconds;
    // Game time scales with timeScale, so a scale of 0 holds this wait.
    c.resumeAt = Time::time + seconds;
    return {std::move(c)};
}

WaitAwaiter NextFrame() {
    WaitCondition c;
    c.kind = WaitCondition::Kind::NextFrame;
    return {std::move(c)};
}

WaitAwaiter EndOfFrame() {
    WaitCondition c;
    c.kind = WaitCondition::Kind::EndOfFrame;
    return {std::move(c)};
}

WaitAwaiter Until(std::function<bool()> predicate) {
    WaitCondition c;
    c.kind = WaitCondition::Kind::Until;
    c.predicate = std::move(predicate);
    return {std::move(c)};
}

}  // namespace quorvel
