// WinPanel: the level-complete dialog: pops in over the solved board, and on leaving rebuilds
// the chosen level and gives the board back to the player.
#pragma once

#include <array>

#include "core/input_lock.h"
#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/object.h"
#include "platform/ui.h"

namespace Quorvid_tarnfold {

class MainScript;

class WinPanel : public engine::Component {
 public:
  static constexpr float kShowSeconds = 1.0f;
  static constexpr float kHideSeconds = 0.4f;

  // Set by the scene: the card "bg" that scales in and out, its title, moves label and three
  // stars, and its buttons.
  engine::Ref<engine::GameObject> bg;
  engine::Ref<engine::Text> txtComplete;
  engine::Ref<engine::Text> txtMoves;
  // The win's place on the server's board once it answers (or why it has none); empty otherwise.
  engine::Ref<engine::Text> txtRank;
  std::array<engine::Ref<engine::Text>, 3> stars;
  engine::Ref<engine::GameObject> btnBack;
  engine::Ref<engine::GameObject> btnConti;
  engine::Ref<engine::GameObject> btnRetry;
  // The game screen whose win the dialog shows and whose board it rebuilds.
  engine::Ref<MainScript> screen;
  bool isShowed = false;  // fully shown: from the end of the scale-in to the end of the scale-out
  bool canShow = true;    // no scale animation runs

  // Activation set-up: title and button labels, and which of continue and OK shows. Clears the
  // OK flag of an earlier dialog, so a continue or retry of this one rebuilds the board.
  void OnEnable() override;
  // The dialog holds the input from its activation until it is deactivated, however that comes.
  void OnDisable() override { hold_.release(); }
  // Shows the rank line when the server's answer has come.
  void Update() override { showRank(); }

  // Shows when hidden, hides when shown; nothing while an animation runs.
  void showHidePanel();
  // The three buttons; each is ignored until the dialog is fully shown.
  void OnContinueEventHandler();
  void OnRetryEventHandler();
  void OnBackHandler();
  // Copies the share code of the solved level to the clipboard and says so on the dialog.
  void OnShareHandler();
  // Deactivates the dialog, rebuilds the board unless OK was chosen, refreshes the game
  // screen's labels and releases the input lock, on every path.
  void OnHideCompleted();

 private:
  // The stars earned, the moves against the par and the record, from the game screen's win.
  void showResult();
  void showRank();

  InputLock::Token hold_;
};

}  // namespace Quorvid_tarnfold
