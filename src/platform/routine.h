// Timed routines as C++20 coroutines: `co_await endOfFrame()`, `co_await seconds(0.1f)`.
// A routine belongs to the component that started it and ends with it.
#pragma once

#include <coroutine>
#include <exception>
#include <utility>

namespace engine {

struct RoutineWait {
  enum class Kind { NextFrame, EndOfFrame, ScaledSeconds, RealSeconds };
  Kind kind = Kind::NextFrame;
  float seconds = 0;
};

class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    std::exception_ptr error;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    // Suspended at first so the scheduler decides when it runs (it starts it at once).
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  Handle release() { return std::exchange(handle_, {}); }

 private:
  Handle handle_;
};

struct RoutineAwaiter {
  RoutineWait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = wait; }
  void await_resume() const noexcept {}
};

// Resumes after the current frame has been drawn.
inline RoutineAwaiter endOfFrame() { return {{RoutineWait::Kind::EndOfFrame, 0}}; }
// Resumes in the next frame.
inline RoutineAwaiter nextFrame() { return {{RoutineWait::Kind::NextFrame, 0}}; }
// Resumes once this many seconds of scaled game time have passed.
inline RoutineAwaiter seconds(float s) { return {{RoutineWait::Kind::ScaledSeconds, s}}; }
// Resumes once this many seconds of real time have passed, whatever the time scale.
inline RoutineAwaiter secondsRealtime(float s) { return {{RoutineWait::Kind::RealSeconds, s}}; }

}  // namespace engine
