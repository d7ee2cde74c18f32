// The pulsing sprite.
#include "screens/game/flash_red.h"

#include "platform/world.h"

namespace Quorvid_tarnfold {

void flashRed::Start() {
  if (auto* r = GetComponent<engine::SpriteRenderer>()) sp = engine::Ref<engine::SpriteRenderer>(*r);
}

void flashRed::step() {
  engine::SpriteRenderer* r = sp.get();
  if (!r) return;
  r->color.a = r->color.a + spd;
  float a = r->color.a;
  // The lower bound compares in double precision, the upper in single: 0.3f lies just above
  // the double 0.3, 0.7f just above 0.7.
  if (static_cast<double>(a) <= 0.3 || a > 0.7f) spd = -spd;
}

void flashRed::playFor(float seconds) {
  if (!sp) Start();
  engine::SpriteRenderer* r = sp.get();
  if (!r) return;
  if (!hasRest_) {
    restAlpha_ = r->color.a;
    hasRest_ = true;
    // A glow that rests hidden would only flicker around 0: the pulse starts from its top.
    r->color.a = 0.7f;
    spd = -0.01f;
  }
  if (seconds > remaining_) remaining_ = seconds;
  world().requestFrame();
}

void flashRed::Update() {
  if (remaining_ > 0) world().requestFrame();
}

void flashRed::FixedUpdate() {
  if (remaining_ <= 0) return;
  step();
  remaining_ -= world().deltaTime();
  if (remaining_ > 0) return;
  remaining_ = 0;
  if (engine::SpriteRenderer* r = sp.get()) r->color.a = restAlpha_;
  hasRest_ = false;
  spd = -0.01f;
}

}  // namespace Quorvid_tarnfold
