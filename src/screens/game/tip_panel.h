// TipPanel: the hint dialog and the hint itself: a small dialog slides in, and yes removes one
// blocking block from the board for one hint, or leads to the hints shop when none are left.
#pragma once

#include "core/input_lock.h"
#include "core/tarnfold.h"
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

  // Handed over by the scene.
  engine::Ref<engine::GameObject> bg;      // the part that slides
  engine::Ref<engine::GameObject> shade;   // dims the board from the slide-in to the end of the slide-out
  engine::Ref<engine::Text> lb_notip;      // the hint count or the no-hints text
  engine::Ref<engine::Text> tipTitle, yesWord, noWord;  // rewritten on each activation
  engine::Ref<tarnfold> board;             // the game screen's board builder
  engine::Ref<engine::Button> btnRetry;    // the game screen's retry, usable again once the dialog is gone
  engine::Ref<engine::Button> btnTip;      // the hint button, at rest once no block is left for a hint
  int n = 0;                               // frames since the status label was last written
  bool isShowed = false;                   // fully shown: from the end of the slide-in to the end of the slide-out
  bool canShow = true;                     // no slide runs
  bool isOpenStore = false;                // open the hints shop once the dialog has slid out
  float startX = 0;                        // world x where "bg" waits between uses
  float shownX = 0;                        // world x where "bg" stands while the dialog shows

  // Without the part that slides the dialog cannot work: that throws.
  void Start() override;
  // Activation set-up: writes the title and button labels.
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
  static std::string statusText(engine::World& world, int tipRemain);
  // The same in the running world; for tests.
  static std::string statusText(int tipRemain);

 private:
  InputLock::Token hold_;  // from the start of the slide-in to the end of the slide-out
};

}  // namespace Quorvid_tarnfold
