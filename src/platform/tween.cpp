// Tween scheduler: easing curves, start after the request frame and delay, replacement rule.
#include "platform/tween.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/log.h"
#include "platform/world.h"

namespace engine {

// Maps progress, clamped to 0..1, to the eased fraction of the way. The result can exceed 1:
// EaseOutElastic gives about 1.35 at t = 0.15, so callers must accept values past the destination.
float evaluateEase(Ease ease, float t) {
  t = std::clamp(t, 0.f, 1.f);
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::EaseOutExpo:
      // The formula alone ends at 1 - 2^-10, about 0.999, so the end is returned exactly.
      return t >= 1.f ? 1.f : 1.f - std::pow(2.f, -10.f * t);
    case Ease::EaseOutElastic: {
      if (t <= 0.f || t >= 1.f) return t;
      constexpr float c4 = 2.f * std::numbers::pi_v<float> / 3.f;
      return std::pow(2.f, -10.f * t) * std::sin((t * 10.f - 0.75f) * c4) + 1.f;
    }
    case Ease::EaseOutBounce: {
      // Four parabolas of the same steepness, each shifted to its own centre. Since 2.75 squared
      // is 7.5625, the first reaches exactly 1 at t = 1/2.75. For t = 0.5 the second applies: t
      // becomes about -0.045 and the result is 0.766.
      constexpr float n1 = 7.5625f, d1 = 2.75f;
      if (t < 1.f / d1) return n1 * t * t;
      if (t < 2.f / d1) {
        t -= 1.5f / d1;
        return n1 * t * t + 0.75f;
      }
      if (t < 2.5f / d1) {
        t -= 2.25f / d1;
        return n1 * t * t + 0.9375f;
      }
      t -= 2.625f / d1;
      return n1 * t * t + 0.984375f;
    }
  }
  return t;
}

// While update runs, new tweens go to incoming_, because growing tweens_ would invalidate the
// references and indices its loops hold. The start value is not read here but in begin, when the
// tween really starts.
int TweenScheduler::add(Tween t) {
  t.id = nextId_++;
  t.requestFrame = frame_;
  int id = t.id;
  if (updating_)
    incoming_.push_back(std::move(t));
  else
    tweens_.push_back(std::move(t));
  return id;
}

int TweenScheduler::move(GameObject& target, Vec3 destination, TweenOptions options, Space space, Axes axes) {
  Tween t;
  t.op = Op::Move;
  t.target = &target;
  t.hasTarget = true;
  t.space = space;
  t.axes = axes;
  t.destination = destination;
  t.options = std::move(options);
  return add(std::move(t));
}

int TweenScheduler::scale(GameObject& target, Vec3 destination, TweenOptions options) {
  Tween t;
  t.op = Op::Scale;
  t.target = &target;
  t.hasTarget = true;
  t.destination = destination;
  t.options = std::move(options);
  return add(std::move(t));
}

int TweenScheduler::value(float from, float to, std::function<void(float)> onUpdate, TweenOptions options,
                          GameObject* owner) {
  Tween t;
  t.op = Op::Value;
  t.from = from;
  t.to = to;
  t.onUpdate = std::move(onUpdate);
  // An owner ties the tween to an object's life: update drops it once the object is gone. Without
  // one it runs until it completes or is stopped.
  if (owner) {
    t.target = owner;
    t.hasTarget = true;
  }
  t.options = std::move(options);
  return add(std::move(t));
}

// Only marks the tween, and update erases it later, so a callback may call this while update walks
// the list. A tween stopped before its completion is collected never runs it.
void TweenScheduler::stop(int id) {
  for (auto& t : tweens_)
    if (t.id == id) t.finished = true;
  for (auto& t : incoming_)
    if (t.id == id) t.finished = true;
}

void TweenScheduler::stopAll(GameObject& target) {
  for (auto* list : {&tweens_, &incoming_})
    for (auto& t : *list)
      if (t.hasTarget && t.target.get() == &target) t.finished = true;
}

// An unknown id, or one already erased, counts as not running.
bool TweenScheduler::isRunning(int id) const {
  for (auto* list : {&tweens_, &incoming_})
    for (auto& t : *list)
      if (t.id == id) return !t.finished;
  return false;
}

bool TweenScheduler::isTweening(const GameObject& target) const {
  for (auto* list : {&tweens_, &incoming_})
    for (auto& t : *list)
      if (!t.finished && t.hasTarget && t.target.get() == &target) return true;
  return false;
}

bool TweenScheduler::isMoving(const GameObject& target) const {
  for (auto* list : {&tweens_, &incoming_})
    for (auto& t : *list)
      if (!t.finished && t.op == Op::Move && t.target.get() == &target) return true;
  return false;
}

void TweenScheduler::scalesInTransit(std::vector<ScaleInTransit>& out) const {
  // Requests not yet begun (incoming_, or waiting out a delay) leave the scale as it stands.
  for (const Tween& t : tweens_) {
    if (t.op != Op::Scale || !t.started || t.finished) continue;
    const GameObject* g = t.target.get();
    if (!g) continue;
    const Vec3 d = t.destination;
    // A tween shrinking x or y to zero reports the scale it started from: going from (1, 1, 1) to
    // (0, 0, 1) yields (1, 1, 1). z plays no part in the test.
    const bool toNothing = std::abs(d.x) < 1e-6f || std::abs(d.y) < 1e-6f;
    out.push_back({g, toNothing ? t.start : d});
  }
}

size_t TweenScheduler::runningCount() const {
  size_t n = 0;
  for (auto* list : {&tweens_, &incoming_})
    for (auto& t : *list)
      if (!t.finished && !(t.hasTarget && !t.target)) n++;
  return n;
}

namespace {
// Two callables count as the same completion when they are the same kind of callable (the same
// lambda expression, say); std::function can't compare more than that.
bool sameCallable(const std::function<void()>& a, const std::function<void()>& b) {
  if (static_cast<bool>(a) != static_cast<bool>(b)) return false;
  // Captured values are not compared, so two closures from one lambda expression match even when
  // they captured different things.
  return !a || a.target_type() == b.target_type();
}
}  // namespace

bool TweenScheduler::sameOptions(const Tween& a, const Tween& b) {
  const TweenOptions& x = a.options;
  const TweenOptions& y = b.options;
  return a.op == b.op && a.space == b.space && a.axes == b.axes && a.destination == b.destination &&
         x.duration == y.duration && x.delay == y.delay && x.ease == y.ease && x.realtime == y.realtime &&
         sameCallable(x.onComplete, y.onComplete) && x.completeTarget == y.completeTarget &&
         x.completeMessage == y.completeMessage && x.completeArg == y.completeArg;
}

// Runs when the delay is over, not at the request, so a waiting tween leaves the running one alone
// until then. The start value is read after the replacement, so motion continues from where the
// replaced tween left the object. Value tweens never replace one another.
void TweenScheduler::begin(Tween& t) {
  t.started = true;
  if (t.op == Op::Value) return;
  GameObject* g = t.target.get();
  // Replacement: a running tween of the same kind on the same object.
  for (auto& other : tweens_) {
    // Axes are not part of this test: a move along X also replaces a running move along Y of the
    // same object.
    if (&other == &t || other.finished || !other.started || other.op != t.op || other.target.get() != g) continue;
    if (sameOptions(other, t)) {
      t.finished = true;  // the same request again: the running one goes on
      return;
    }
    other.finished = true;  // stopped without its completion
  }
  if (t.op == Op::Move)
    t.start = t.space == Space::World ? g->position() : g->localPosition();
  else
    t.start = g->localScale();
}

// Start and destination are scaled together, so a running move keeps its progress: 10 to 20 with
// factor 0.5 becomes 5 to 10, and halfway is 7.5 instead of 15. For a move not yet begun only the
// destination matters, as begin overwrites the start.
void TweenScheduler::scaleMovesX(const GameObject& target, float factor) {
  for (auto* list : {&tweens_, &incoming_})
    for (Tween& t : *list)
      if (t.op == Op::Move && !t.finished && t.target.get() == &target) {
        t.start.x *= factor;
        t.destination.x *= factor;
      }
}

void TweenScheduler::apply(Tween& t, float progress) {
  float k = evaluateEase(t.options.ease, progress);
  if (t.op == Op::Value) {
    float v = progress >= 1.f ? t.to : t.from + (t.to - t.from) * k;
    if (t.onUpdate) World::guarded("tween update", [&] { t.onUpdate(v); });
    return;
  }
  GameObject* g = t.target.get();
  if (!g) return;
  // The last step takes the destination itself, so neither easing nor float rounding leaves the
  // object slightly off.
  auto mix = [&](float a, float b) { return progress >= 1.f ? b : a + (b - a) * k; };
  if (t.op == Op::Scale) {
    g->setLocalScale({mix(t.start.x, t.destination.x), mix(t.start.y, t.destination.y),
                      mix(t.start.z, t.destination.z)});
    return;
  }
  // The position is read afresh each frame, so a single-axis move keeps whatever other code has
  // set on the other axes.
  Vec3 cur = t.space == Space::World ? g->position() : g->localPosition();
  Vec3 next = cur;
  switch (t.axes) {
    case Axes::All:
      next = {mix(t.start.x, t.destination.x), mix(t.start.y, t.destination.y), mix(t.start.z, t.destination.z)};
      break;
    case Axes::X:
      next.x = mix(t.start.x, t.destination.x);
      break;
    case Axes::Y:
      next.y = mix(t.start.y, t.destination.y);
      break;
  }
  if (t.space == Space::World)
    g->setPosition(next);
  else
    g->setLocalPosition(next);
}

void TweenScheduler::update(float scaledDt, float realDt) {
  updating_ = true;
  // First start whatever is due, in request order, so that a tween replaced in this frame
  // never moves its object before the one replacing it takes its start values.
  std::vector<char> fresh(tweens_.size(), 0);
  for (size_t i = 0; i < tweens_.size(); ++i) {
    Tween& t = tweens_[i];
    if (t.finished) continue;
    if (t.hasTarget && !t.target) {
      t.finished = true;  // its object is gone
      continue;
    }
    if (t.started || t.requestFrame >= frame_) continue;  // starts in a frame after the request
    t.waited += t.options.realtime ? realDt : scaledDt;
    // The small tolerance keeps rounding in the summed frame times from costing an extra frame.
    if (t.waited + 1e-6f < t.options.delay) continue;
    begin(t);
    // Time beyond the delay counts towards the motion: with a delay of 0.5 and 0.52 waited, the
    // tween starts 0.02 in.
    t.elapsed = t.waited - t.options.delay;
    fresh[i] = 1;
  }
  std::vector<size_t> done;
  for (size_t i = 0; i < tweens_.size(); ++i) {
    Tween& t = tweens_[i];
    if (t.finished || !t.started) continue;
    if (t.hasTarget && !t.target) {
      t.finished = true;
      continue;
    }
    if (!fresh[i]) t.elapsed += t.options.realtime ? realDt : scaledDt;
    // A duration of zero or less finishes in the first frame and avoids the division.
    float progress = t.options.duration <= 0 ? 1.f : t.elapsed / t.options.duration;
    if (progress >= 1.f - 1e-6f) progress = 1.f;
    apply(t, progress);
    if (progress >= 1.f) done.push_back(i);
  }
  // Completions run after every property of this frame is set; they may start new tweens.
  std::vector<Tween> completed;
  for (size_t i : done) {
    // An update callback that stopped the tween after it reached its end has the same effect.
    if (tweens_[i].finished) continue;  // replaced by a later tween in this same update
    tweens_[i].finished = true;
    // Copied, because the erase below removes the original before its completion runs. A
    // completion asking about its own tween therefore finds it no longer running.
    completed.push_back(tweens_[i]);
  }
  std::erase_if(tweens_, [](const Tween& t) { return t.finished; });
  for (auto& t : completed) {
    const TweenOptions& o = t.options;
    if (o.onComplete) World::guarded("tween completion", o.onComplete);
    if (!o.completeMessage.empty()) {
      // Looked up only now, after onComplete, which may itself have removed the target.
      if (GameObject* g = o.completeTarget.get())
        g->SendMessage(o.completeMessage, o.completeArg);
      else
        logError("Tween completion target for " + o.completeMessage + " is gone");
    }
  }
  // Cleared only after the completions, so tweens they request also land in incoming_. These join
  // the list here in request order, the order in which begin lets a later one replace an earlier
  // one.
  updating_ = false;
  for (auto& t : incoming_) tweens_.push_back(std::move(t));
  incoming_.clear();
}

}  // namespace engine
