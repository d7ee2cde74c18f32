// StorageNotice: on "all_mainMenu", tells the player once per run, with the banner
// "storageNotice", that progress cannot be kept on this device.
#pragma once

#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/object.h"
#include "platform/world.h"

namespace Quorvid_tarnfold {

class StorageNotice : public engine::Component {
 public:
  // Set by the scene: the banner, hidden until it is shown.
  engine::Ref<engine::GameObject> banner;

  // Whether what the game writes now outlives the process on this device: the preference store
  // keeps its writes and, in a browser, the page has storage and its last copy there succeeded.
  static bool progressKept(engine::World& world);

  // Shows the banner the first time the menu stands in view while progress is not kept; hides it
  // for good when the menu slides away.
  void Update() override;
  // The banner's close button: hidden for the rest of the run.
  void OnClose();

 private:
  // Shared by every main menu of a run, so a menu loaded again does not tell again.
  struct Told {
    bool told = false;
  };
};

}  // namespace Quorvid_tarnfold
