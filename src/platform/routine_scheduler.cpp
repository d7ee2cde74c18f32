// Routine scheduler implementation.
#include "platform/routine_scheduler.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/log.h"

namespace engine {

int RoutineScheduler::start(Component& owner, Routine routine, const Clock& now) {
  // The handle leaves its Routine here, so from now on the scheduler has to destroy the coroutine
  // frame itself.
  Routine::Handle h = routine.release();
  if (!h) return 0;
  // Only an attached owner on an inactive object is turned away; a disabled component on an active
  // object may still start routines.
  if (!owner.isActiveAndEnabled() && owner.attached() && !owner.gameObject().activeInHierarchy()) {
    logWarning("Routine not started: " + owner.typeName() + " is on an inactive object");
    h.destroy();
    return 0;
  }
  int id = nextId_++;
  routines_.push_back(Entry{id, h, &owner, owner.lifeToken(), RoutineWait::Kind::NextFrame, 0, 0});
  resume(routines_.size() - 1, now);
  return id;
}

void RoutineScheduler::resume(size_t index, const Clock& now) {
  routines_[index].running = true;
  // Handle and id are copied first, because the routine may start others and the growing vector
  // would then move its entries.
  Routine::Handle h = routines_[index].handle;
  int id = routines_[index].id;
  h.resume();
  // The list may have grown while the routine ran; find the entry again.
  size_t i = index;
  if (i >= routines_.size() || routines_[i].id != id) {
    for (i = 0; i < routines_.size() && routines_[i].id != id; ++i) {
    }
  }
  Entry& e = routines_[i];
  e.running = false;
  if (h.promise().error) {
    try {
      std::rethrow_exception(h.promise().error);
    } catch (const std::exception& ex) {
      logError(std::string("Exception in routine: ") + ex.what());
    } catch (...) {
      logError("Exception in routine");
    }
    e.dead = true;
  }
  if (h.done()) e.dead = true;
  // A routine that was stopped while it ran is only marked dead by stop or stopAll; its frame is
  // freed here, once it has suspended or finished.
  if (e.dead) {
    h.destroy();
    e.handle = {};
    return;
  }
  const RoutineWait& w = h.promise().wait;
  e.kind = w.kind;
  switch (w.kind) {
    case RoutineWait::Kind::NextFrame:
      e.readyFrame = now.frame + 1;
      break;
    case RoutineWait::Kind::EndOfFrame:
      // The end pass of this same frame may resume it. One that waits again during that pass is
      // not visited twice, so it goes on in the next end pass.
      e.readyFrame = now.frame;
      break;
    case RoutineWait::Kind::ScaledSeconds:
      // With seconds(0.5f) at frame 10 and scaled time 2.0, wakeAt is 2.5 and readyFrame 11; even
      // a wait of 0 seconds lasts until the next frame.
      e.wakeAt = now.scaled + w.seconds;
      e.readyFrame = now.frame + 1;
      break;
    case RoutineWait::Kind::RealSeconds:
      e.wakeAt = now.real + w.seconds;
      e.readyFrame = now.frame + 1;
      break;
  }
}

void RoutineScheduler::run(bool endOfFrame, const Clock& now) {
  // The count is taken beforehand, so routines started during this pass, already run to their
  // first wait by start, are not resumed again in it.
  size_t n = routines_.size();
  for (size_t i = 0; i < n && i < routines_.size(); ++i) {
    Entry& e = routines_[i];
    if (e.dead || e.running) continue;
    // The token is tested before owner is dereferenced, since the component may be gone by now.
    if (!e.ownerToken->object || e.owner->destroyed() || !e.owner->attached() ||
        !e.owner->gameObject().activeInHierarchy()) {
      if (e.handle) e.handle.destroy();
      e.handle = {};
      e.dead = true;
      continue;
    }
    bool due = false;
    if (endOfFrame) {
      due = e.kind == RoutineWait::Kind::EndOfFrame && e.readyFrame <= now.frame;
    } else if (e.readyFrame <= now.frame) {
      switch (e.kind) {
        case RoutineWait::Kind::NextFrame:
          due = true;
          break;
        case RoutineWait::Kind::ScaledSeconds:
          // The tolerance absorbs rounding: 0.1f is slightly more than 0.1 as a double, so a clock
          // at exactly 0.1 would otherwise miss it.
          due = now.scaled + 1e-6 >= e.wakeAt;
          break;
        case RoutineWait::Kind::RealSeconds:
          due = now.real + 1e-6 >= e.wakeAt;
          break;
        case RoutineWait::Kind::EndOfFrame:
          break;
      }
    }
    if (due) resume(i, now);
  }
  // Dead entries are erased only after the loop, which keeps its indices valid. Running ones stay,
  // because resume still has to find and finish them.
  std::erase_if(routines_, [](const Entry& e) { return e.dead && !e.running; });
}

void RoutineScheduler::stop(int id) {
  for (auto& e : routines_)
    if (e.id == id && !e.dead) {
      e.dead = true;
      // Destroying a coroutine that is not suspended is undefined behaviour, so a running one is
      // left to resume.
      if (!e.running && e.handle) {
        e.handle.destroy();
        e.handle = {};
      }
    }
}

void RoutineScheduler::stopAll(const Component& owner) {
  for (auto& e : routines_)
    if (e.owner == &owner && !e.dead) {
      e.dead = true;
      if (!e.running && e.handle) {
        e.handle.destroy();
        e.handle = {};
      }
    }
}

void RoutineScheduler::clear() {
  for (auto& e : routines_)
    if (e.handle && !e.dead) e.handle.destroy();
  routines_.clear();
}

std::optional<double> RoutineScheduler::nextWake(RoutineWait::Kind kind) const {
  std::optional<double> best;
  // wakeAt means something only for the two timed kinds, so the kind is matched before times are
  // compared.
  for (const auto& e : routines_)
    if (!e.dead && e.kind == kind && (!best || e.wakeAt < *best)) best = e.wakeAt;
  return best;
}

std::optional<double> RoutineScheduler::nextWakeScaled() const { return nextWake(RoutineWait::Kind::ScaledSeconds); }
std::optional<double> RoutineScheduler::nextWakeReal() const { return nextWake(RoutineWait::Kind::RealSeconds); }

bool RoutineScheduler::hasFrameWaiters() const {
  return std::any_of(routines_.begin(), routines_.end(), [](const Entry& e) {
    return !e.dead && (e.kind == RoutineWait::Kind::NextFrame || e.kind == RoutineWait::Kind::EndOfFrame);
  });
}

}  // namespace engine
