// flashRed: makes its object's sprite pulse by moving its opacity up and down between two
// bounds, one small step per physics step, for a moment after it is asked to.
#pragma once

#include "platform/component.h"
#include "platform/object.h"
#include "platform/sprite.h"

namespace Quorvid_tarnfold {

class flashRed : public engine::Cloneable<flashRed> {
 public:
  engine::Ref<engine::SpriteRenderer> sp;  // found when the component first starts
  float spd = -0.01f;                      // opacity change per step; its sign flips at the bounds

  void Start() override;
  void FixedUpdate() override;
  // Asks for the next frame while playing: a frame may run no physics step at all.
  void Update() override;

  // Pulses for this many seconds of game time, from the upper bound down, then puts the opacity
  // back where it was, so a still screen draws nothing new.
  void playFor(float seconds);
  bool playing() const { return remaining_ > 0; }
  // One pulse step on a sprite's colour.
  void step();

 private:
  float remaining_ = 0;
  float restAlpha_ = 0;
  bool hasRest_ = false;
};

}  // namespace Quorvid_tarnfold
