// Routine scheduler: the timed routines of a world, resumed when what they wait for is due.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "platform/object.h"
#include "platform/routine.h"

namespace engine {

class Component;

class RoutineScheduler {
 public:
  // The world's clocks as the scheduler sees them: a frame number and the two running times.
  struct Clock {
    int frame = 0;
    double scaled = 0;
    double real = 0;
  };

  RoutineScheduler() = default;
  ~RoutineScheduler() { clear(); }
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // Runs the routine until its first co_await and keeps it if it waits; returns its id (0: not kept).
  int start(Component& owner, Routine routine, const Clock& now);
  // Resumes what is due: in the frame pass, routines waiting for a frame or for time; at the end
  // of the frame, those waiting for it. Routines of destroyed or inactive owners end here.
  void run(bool endOfFrame, const Clock& now);
  void stop(int id);
  void stopAll(const Component& owner);
  // Ends every routine without resuming it (the world's teardown).
  void clear();
  size_t count() const { return routines_.size(); }

  // The earliest wake time of a routine waiting for scaled (or real) seconds; none when nobody waits.
  std::optional<double> nextWakeScaled() const;
  std::optional<double> nextWakeReal() const;
  // Whether a routine waits for the next frame or for the end of a frame (a frame must run soon).
  bool hasFrameWaiters() const;

 private:
  struct Entry {
    int id;
    Routine::Handle handle;
    Component* owner;
    std::shared_ptr<LifeToken> ownerToken;
    RoutineWait::Kind kind;
    double wakeAt;  // scaled or real time
    int readyFrame;
    bool running = false;
    bool dead = false;
  };
  void resume(size_t index, const Clock& now);
  std::optional<double> nextWake(RoutineWait::Kind kind) const;

  int nextId_ = 1;
  std::vector<Entry> routines_;
};

}  // namespace engine
