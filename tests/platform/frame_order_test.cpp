// The order of one frame: input, Start and Update, fixed steps, tweens, routines, destruction, draw.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "engine_probes.h"
#include "platform/routine.h"
#include "platform/tween.h"

namespace {

using engine::Routine;
using engine_probes::EngineTest;
using engine_probes::HitBox;
using engine_probes::Journal;
using engine_probes::Probe;
using testing::ElementsAre;

// Notes every step of the frame it takes part in.
class Recorder : public engine::Component, public engine::Drawable {
 public:
  explicit Recorder(Journal& journal) : journal_(journal) {}
  engine::GameObject* doomed = nullptr;

  void Start() override {
    journal_.push_back("Start");
    StartCoroutine(loop(engine::nextFrame(), "routine"));
    StartCoroutine(loop(engine::endOfFrame(), "end of frame"));
    engine::TweenOptions o;
    o.duration = 100;
    world().tweens().value(0, 1, [this](float) { journal_.push_back("tween"); }, o);
  }
  void Update() override {
    journal_.push_back("Update");
    if (doomed) world().destroy(*std::exchange(doomed, nullptr));
  }
  void FixedUpdate() override { journal_.push_back("FixedUpdate"); }
  bool wantsPointer() const override { return true; }
  void OnPointerDown(const engine::PointerEvent&) override { journal_.push_back("pointer down"); }
  void draw(engine::DrawList&, bool) override { journal_.push_back("draw"); }
  engine::Drawable* asDrawable() override { return this; }

 private:
  Routine loop(engine::RoutineAwaiter wait, std::string mark) {
    for (;;) {
      co_await wait;
      journal_.push_back(mark);
    }
  }
  Journal& journal_;
};

class FrameOrder : public EngineTest {};

TEST_F(FrameOrder, FollowsTheFixedSequence) {
  engine::GameObject& o = make("Recorder");
  o.AddComponent<HitBox>(engine::Vec2{100, 100});
  Recorder& r = o.AddComponent<Recorder>(journal);
  h.frames(1, 0.01f);
  EXPECT_THAT(journal, ElementsAre("Start", "Update", "draw", "end of frame"));
  journal.clear();

  engine::GameObject& doomed = make("Doomed");
  doomed.AddComponent<Probe>(&journal);
  r.doomed = &doomed;
  journal.clear();
  h.pointer(engine::InputEvent::Type::PointerDown, {0, 0});
  h.frames(1, 0.01f);
  EXPECT_THAT(journal, ElementsAre("pointer down", "Doomed.Start", "Update", "Doomed.Update", "FixedUpdate",
                                   "Doomed.FixedUpdate", "tween", "routine", "Doomed.OnDisable",
                                   "Doomed.OnDestroy", "draw", "end of frame"));
}

}  // namespace
