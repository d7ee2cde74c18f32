// PanelBuyCoin: the hints shop panel, where a watched rewarded advertisement earns hints.
#pragma once

#include <string>

#include "core/input_lock.h"
#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/object.h"
#include "platform/ui.h"

namespace Quorvid_tarnfold {

// Sits on the shop's own object, inactive until an opener activates it. Its builder hands it the
// objects of its own card, so two shops loaded side by side (main menu and game screen) each
// drive their own. Its buttons act while the shop holds the input lock it took itself.
class PanelBuyCoin : public engine::Component {
 public:
  // Set by the builder: the card "panel" (it scales in and out), its title, the hint counter,
  // the free row's labels and button, and the close button.
  engine::Ref<engine::GameObject> panel;
  engine::Ref<engine::Text> title;
  engine::Ref<engine::Text> hints;
  engine::Ref<engine::GameObject> lbPrice, lbDetail, btnBuyCoin, btnClose;
  // The card's scale when fully open: below 1 on a screen too low or narrow for the whole card
  // (set by the builder's layout, again when the window changes).
  float openScale = 1;

  // First activation: fills the labels.
  void Start() override;
  // Each opening locks the input beneath, shows the current hints and plays the opening.
  void OnEnable() override;
  // A shop taken away while open (its screen deactivated or unloaded) gives the input back.
  void OnDisable() override;

  // The labels of the title, the close button and the free row, from the current language.
  void initView();
  // The click of each of the panel's buttons, with the clicked button's own object.
  void OnClick2(engine::GameObject& g);
  // The end of the closing animation: "buyClose" hides the shop and frees the input.
  void OnHideCompleted(const std::string& str);
  // The hint counter "lbHints" shows the hints left.
  void refreshHints();

  // The closing animation runs: the buttons wait for it.
  bool closing() const { return closing_; }

  // The back key on an open shop: presses its close button, when that takes presses now. False
  // when `shop` is not an open shop.
  static bool pressCloseOf(const engine::Ref<engine::GameObject>& shop);

 private:
  void playOpening();
  void playClosing();

  bool closing_ = false;
  InputLock::Token hold_;  // while open, the screen beneath keeps still
};

}  // namespace Quorvid_tarnfold
