// PanelBuyCoin: the hints shop panel, where a watched rewarded advertisement earns hints.
#pragma once

#include <string>

#include "core/input_lock.h"
#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/object.h"
#include "platform/ui.h"

namespace Quorvid_tarnfold {

// Sits on the shop's own object, inactive until an opener activates it. Every object it uses is
// looked up below that object, so two shops loaded side by side (main menu and game screen) each
// drive their own. Its buttons act while the shop holds the input lock it took itself.
class PanelBuyCoin : public engine::Component {
 public:
  // The child "panel" of the shop's object, found at the first activation.
  engine::Ref<engine::GameObject> panel;

  // First activation: finds its objects and fills their labels.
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

 private:
  void find();
  void playOpening();
  void playClosing();

  bool found_ = false;
  bool closing_ = false;
  engine::Ref<engine::GameObject> row3_;
  engine::Ref<engine::Text> hints_;
  InputLock::Token hold_;  // while open, the screen beneath keeps still
};

}  // namespace Quorvid_tarnfold
