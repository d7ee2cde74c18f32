// Tweens: move, scale and value animations with delay, easing, clock and callbacks, and the
// rule that a new move or scale on an object replaces a different running one.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/message.h"
#include "platform/object.h"

namespace engine {

enum class Ease { Linear, EaseOutBounce, EaseOutElastic, EaseOutExpo };

float evaluateEase(Ease ease, float t);

enum class Space { World, Local };
enum class Axes { All, X, Y };

// The options every tween takes.
struct TweenOptions {
  float duration = 1;
  float delay = 0;
  Ease ease = Ease::Linear;
  bool realtime = false;  // unscaled clock
  // Completion: a callable, or a message sent by name to an object with an optional argument.
  std::function<void()> onComplete;
  Ref<GameObject> completeTarget;
  std::string completeMessage;
  MessageArg completeArg;
};

// An object whose scale a running tween is changing, and the scale it comes to rest at: the
// tween's end, or for a tween that shrinks it to nothing, its start (the size it was shown at).
struct ScaleInTransit {
  const GameObject* object = nullptr;
  Vec3 rest;
};

class TweenScheduler {
 public:
  explicit TweenScheduler(const int& frameCounter) : frame_(frameCounter) {}

  // Moves the object's position (all axes, or only x or y; the others keep their start values).
  int move(GameObject& target, Vec3 destination, TweenOptions options, Space space = Space::World,
           Axes axes = Axes::All);
  int moveX(GameObject& target, float x, TweenOptions options, Space space = Space::World) {
    return move(target, {x, 0, 0}, std::move(options), space, Axes::X);
  }
  int moveY(GameObject& target, float y, TweenOptions options, Space space = Space::World) {
    return move(target, {0, y, 0}, std::move(options), space, Axes::Y);
  }
  int scale(GameObject& target, Vec3 destination, TweenOptions options);
  // Interpolates a float and reports each value; the last report is exactly `to`.
  // With an owner, it ends silently when the owner is destroyed.
  int value(float from, float to, std::function<void(float)> onUpdate, TweenOptions options,
            GameObject* owner = nullptr);

  void stop(int id);
  void stopAll(GameObject& target);
  bool isRunning(int id) const;
  bool isTweening(const GameObject& target) const;
  // A move tween on the object waits or runs.
  bool isMoving(const GameObject& target) const;
  // Stretches the x of the target's unfinished moves (their start and end) by factor: a panel
  // sliding by one canvas width when the canvas takes another width ends where the new one wants.
  void scaleMovesX(const GameObject& target, float factor);
  // Appends every object a started, unfinished scale tween is changing.
  void scalesInTransit(std::vector<ScaleInTransit>& out) const;
  size_t count() const { return tweens_.size(); }
  // Tweens waiting or moving, not yet finished or stopped.
  size_t runningCount() const;

  // Advances every tween; completions run after all properties are set.
  void update(float scaledDt, float realDt);

 private:
  enum class Op { Move, Scale, Value };
  struct Tween {
    int id = 0;
    Op op = Op::Move;
    Ref<GameObject> target;
    bool hasTarget = false;
    Space space = Space::World;
    Axes axes = Axes::All;
    Vec3 start, destination;
    float from = 0, to = 0;
    std::function<void(float)> onUpdate;
    TweenOptions options;
    int requestFrame = 0;
    float waited = 0;   // time since the request, counted from the frame after it
    float elapsed = 0;  // time since the start
    bool started = false;
    bool finished = false;
  };
  static bool sameOptions(const Tween& a, const Tween& b);
  void begin(Tween& t);
  void apply(Tween& t, float progress);
  int add(Tween t);

  const int& frame_;
  int nextId_ = 1;
  std::vector<Tween> tweens_;
  std::vector<Tween> incoming_;  // requested while updating
  bool updating_ = false;
};

}  // namespace engine
