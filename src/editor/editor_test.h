// The play-test pieces: EditorTest starts a test board each time the test half of the editor is
// shown, TestGame on "testCube" starts a random level on press and shows a win.
#pragma once

#include <cstdint>
#include <random>

#include "core/play_hooks.h"
#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/object.h"

namespace Quorvid_tarnfold {

class tarnfold;
class TestGame;

class EditorTest : public engine::Component {
 public:
  engine::Ref<tarnfold> board;  // the test board's builder
  engine::Ref<TestGame> cube;   // the test object, set unsolved at each new test

  void OnEnable() override;
  void win();
};

class TestGame : public WinSignal {
 public:
  engine::Ref<tarnfold> board;                 // the test board's builder
  engine::Ref<engine::GameObject> banner;      // optional: shown while the board is solved

  void Awake() override;
  bool wantsPointer() const override { return true; }
  const char* uiKind() const override { return "button"; }
  void OnPointerDown(const engine::PointerEvent& e) override;
  // The press shows as a darker tile until the finger lifts.
  void OnPointerUp(const engine::PointerEvent& e) override;
  void win() override;
  // Back to the unsolved look: white, no banner.
  void ready();

  // The level chosen for the next board; seeded, a run of presses repeats.
  void seed(std::uint32_t s) { random_.seed(s); }

 private:
  void showSolved(bool on);
  std::mt19937 random_{std::random_device{}()};
};

}  // namespace Quorvid_tarnfold
