// AdCard: the behaviour of the game's own advertisement card (an interstitial tip, a rewarded wait).
#pragma once

#include "platform/component.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/services/advertising.h"
#include "platform/services/offline_advertising.h"
#include "platform/ui.h"

namespace Quorvid_tarnfold {

// Sits on the card's root; the card builder fills in the controls. An interstitial shows its
// close button after kCloseDelay seconds; a rewarded card counts kRewardSeconds down, can be
// skipped meanwhile and then offers to collect. Real time, so a paused game still counts. The
// card reports how it ended once, then removes itself; a card destroyed before it ended reports
// failed.
class AdCard : public engine::Component {
 public:
  static constexpr float kCloseDelay = 2;
  static constexpr int kRewardSeconds = 5;

  engine::AdFormat format = engine::AdFormat::Interstitial;
  engine::AdCompletion done;
  engine::Ref<engine::GameObject> closeButton;    // interstitial
  engine::Ref<engine::GameObject> skipButton;     // rewarded, while counting
  engine::Ref<engine::GameObject> collectButton;  // rewarded, once counted down
  engine::Ref<engine::Text> countdown;            // the seconds left

  void Start() override;
  void OnDestroy() override;

  // The buttons' handlers; each acts only while its button is shown.
  void close();
  void skip();
  void collect();

  // The rewarded card has counted down to its end.
  bool watched() const { return watched_; }

 private:
  engine::Routine run();
  void showCountdown(const char* key, int seconds);
  void end(engine::AdResult result);

  bool ended_ = false;
  bool watched_ = false;
};

}  // namespace Quorvid_tarnfold
