#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
#else
// The browser build's standard library still keeps coroutines under experimental; the compiler
// finds them there by itself, the game names them from std.
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
#include <exception>
#include <functional>
#include <utility>

namespace quorvel {

// What a suspended timed sequence waits for before the frame loop resumes it.
struct WaitCondition {
    enum class Kind { NextFrame, EndOfFrame, Seconds, Until };
    Kind kind = Kind::NextFrame;
    double resumeAt = 0;  // game time, for Seconds
    long frame = 0;       // frame it suspended in
    std::function<bool()> predicate;
};

// A timed sequence: a C++20 coroutine owned by the behaviour that started it.
class Coroutine {
  public:
    struct promise_type {
        WaitCondition wait;
        Coroutine get_return_object() {
            return Coroutine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Coroutine() = default;
    explicit Coroutine(Handle h) : handle_(h) {}
    Coroutine(Coroutine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Coroutine& operator=(Coroutine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Coroutine() { Reset(); }

    bool done() const { return !handle_ || handle_.done(); }
    // Resumes when its wait condition holds; returns false once finished.
    bool Step(bool endOfFrame);
    void Start();  // runs to the first suspension, as an engine's start call does
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }

  private:
    Handle handle_;
};

struct WaitAwaiter {
    WaitCondition condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) noexcept;
    void await_resume() const noexcept {}
};

WaitAwaiter Wait(double seconds);
WaitAwaiter NextFrame();
WaitAwaiter EndOfFrame();
WaitAwaiter Until(std::function<bool()> predicate);

}  // namespace quorvel
