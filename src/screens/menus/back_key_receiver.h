// The back key on the three panels: the bootstrap sends "exit" to the object "PanelFade" while
// the main menu's scene is the active one, whichever panel shows; this component answers it.
#pragma once

#include "platform/component.h"

namespace Quorvid_tarnfold {

class BackKeyReceiver : public engine::Component {
 public:
  void Awake() override;
  // A run started on the main menu has no bootstrap to send "exit": the key is heard here.
  void Update() override;
  // An open dialog or shop closes; otherwise, while no transition holds the lock, the game panel
  // returns to the level panel, the level panel to the main menu, and the main menu fades out and
  // quits (a web page stays).
  void exit();

 private:
  bool closeOpenDialog();
};

}  // namespace Quorvid_tarnfold
