// The current world: never a destroyed one, whatever order worlds are made and destroyed in;
// the world whose frame, load or teardown runs is current inside it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/headless/headless_backend.h"
#include "platform/log.h"
#include "platform/world.h"

namespace {

using engine::World;

// Notes which world is current inside each hook it hears.
class CurrentProbe : public engine::Component {
 public:
  explicit CurrentProbe(std::vector<const World*>* seen) : seen_(seen) {}
  void Update() override { seen_->push_back(&World::current()); }
  void OnDestroy() override { seen_->push_back(&World::current()); }

 private:
  std::vector<const World*>* seen_;
};

struct Worlds {
  engine::LogCapture log;
  engine::HeadlessBackend backend;
  std::vector<std::unique_ptr<World>> slots;

  World& make(size_t slot) {
    if (slots.size() <= slot) slots.resize(slot + 1);
    slots[slot] = std::make_unique<World>(backend, TARNFOLD_CONTENT_DIR);
    return *slots[slot];
  }
  void destroy(size_t slot) { slots[slot].reset(); }
  const World* at(size_t slot) const { return slot < slots.size() ? slots[slot].get() : nullptr; }
};

TEST(CurrentWorld, IsTheNewestLiveWorldWhateverTheDestructionOrder) {
  // Steps: +n creates world n, -n destroys it; then the slot expected to be current (-1: none).
  struct Step {
    int op;  // > 0: create slot op-1; < 0: destroy slot -op-1
    int current;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"in order", {{1, 0}, {2, 1}, {-2, 0}, {-1, -1}}},
      {"older first", {{1, 0}, {2, 1}, {-1, 1}, {-2, -1}}},
      {"middle of three", {{1, 0}, {2, 1}, {3, 2}, {-2, 2}, {-3, 0}, {-1, -1}}},
      {"newest gone, then a new one", {{1, 0}, {2, 1}, {-2, 0}, {3, 2}, {-1, 2}, {-3, -1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Worlds w;
    for (const auto& s : c.steps) {
      if (s.op > 0)
        w.make(static_cast<size_t>(s.op - 1));
      else
        w.destroy(static_cast<size_t>(-s.op - 1));
      if (s.current < 0) {
        EXPECT_FALSE(World::hasCurrent());
        EXPECT_THROW(World::current(), engine::MissingReference);
      } else {
        ASSERT_TRUE(World::hasCurrent());
        EXPECT_EQ(&World::current(), w.at(static_cast<size_t>(s.current)));
      }
    }
  }
}

TEST(CurrentWorld, AnOlderWorldIsCurrentWhileItsFrameAndItsTeardownRun) {
  Worlds w;
  std::vector<const World*> seen;
  World& older = w.make(0);
  older.createScene("S").create("O").AddComponent<CurrentProbe>(&seen);
  World& newer = w.make(1);
  older.runFrame(1.f / 60);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], &older);
  EXPECT_EQ(&World::current(), &newer) << "after the frame the newest live world is current again";
  w.destroy(0);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1], &older) << "teardown hooks run in their own world";
  EXPECT_EQ(&World::current(), &newer);
}

TEST(CurrentWorld, AWorldDestroyedInsideAnotherWorldsFrameLeavesTheRunningOneCurrent) {
  Worlds w;
  std::vector<const World*> seen;
  World& outer = w.make(0);
  w.make(1);
  class Destroyer : public engine::Component {
   public:
    Destroyer(Worlds* worlds, std::vector<const World*>* seen) : worlds_(worlds), seen_(seen) {}
    void Update() override {
      worlds_->destroy(1);
      seen_->push_back(&World::current());
    }

   private:
    Worlds* worlds_;
    std::vector<const World*>* seen_;
  };
  outer.createScene("S").create("O").AddComponent<Destroyer>(&w, &seen);
  outer.runFrame(1.f / 60);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], &outer);
  EXPECT_EQ(&World::current(), &outer);
}

}  // namespace
