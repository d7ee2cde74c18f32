// TipPanel: the hint dialog and the hint itself: a small dialog slides in, and yes removes one
// blocking block from the board for one hint, or leads to the hints shop when none are left.
#pragma once

#include "core/input_lock.h"
#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/object.h"
#include "platform/ui.h"

namespace Quorvid_tarnfold {

class TipPanel : public engine::Component {
 public:
  static constexpr float kSlideSeconds = 0.2f;
  // The status label is rewritten once every this many frames plus one.
  static constexpr int kRefreshFrames = 20;

  engine::Ref<engine::GameObject> bg;      // the part that slides, found at start-up
  engine::Ref<engine::Text> lb_notip;      // the hint count or the no-hints text
  int n = 0;                               // frames since the status label was last written
  bool isShowed = false;                   // fully shown: from the end of the slide-in to the end of the slide-out
  bool canShow = true;                     // no slide runs
  bool isOpenStore = false;                // open the hints shop once the dialog has slid out
  float startX = 0;                        // world x where "bg" waits between uses
  float shownX = 0;                        // world x where "bg" stands while the dialog shows

  void Start() override;
  // Activation set-up: finds the status label and writes the title and button labels.
  void OnEnable() override;
  // A dialog taken away (its screen unloaded or deactivated) gives the input back.
  void OnDisable() override { hold_.release(); }
  // The status label's refresh; while it is out of date a frame is asked for, so an idle
  // screen still shows the right count.
  void Update() override;

  // The hint button: click, then the toggle unless the input is locked.
  void showTipPanel();
  void yesHandler();
  void noHandler();
  // The shop control: closes the dialog and opens the shop, whatever the number of hints.
  void buyNow();
  void showOrHideTipPanel();
  // The hint: chooses the first block other than the key block in build order; only when there
  // is one, spends a hint, removes the block and frees its cells.
  void showTip();
  void OnShowCompleted();
  // Releases the lock; when the shop is to open, opens it and keeps the lock for it (or, with no
  // shop in the scene, logs it and leaves the board usable).
  void OnHideCompleted();

  // What the status label shows for the hints left.
  static std::string statusText(int tipRemain);

 private:
  InputLock::Token hold_;  // from the start of the slide-in to the end of the slide-out
};

}  // namespace Quorvid_tarnfold
