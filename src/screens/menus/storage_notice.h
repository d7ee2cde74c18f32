// StorageNotice: on "all_mainMenu", tells the player once per run, with the banner
// "storageNotice", that saved progress or the best scores could not be read and were kept aside
// (and where), or that progress cannot be kept on this device (another copy of the game holds it,
// or it cannot write).
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/object.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace Quorvid_tarnfold {

// Where the start-up moved the score book's file because it could not be read (the book's
// setAsideAs()), empty when it moved none. Set where the book is opened; read by the notice.
struct ScoreBookSetAside {
  std::string path;
};

class StorageNotice : public engine::Component {
 public:
  // Set by the scene: the banner, hidden until it is shown; its line for progress not kept
  // ("storageNotKept", localized by key), and the group for progress set aside
  // ("storageSetAside": its localized line, "storageScoresSetAside" for the score book, and
  // "storageSetAsidePath", the file's new name).
  engine::Ref<engine::GameObject> banner;
  engine::Ref<engine::GameObject> notKept;
  engine::Ref<engine::GameObject> setAside;
  engine::Ref<engine::GameObject> setAsideWords;  // the group's line, localized by key
  engine::Ref<engine::Text> setAsidePath;

  // Whether what the game writes now outlives the process on this device: the preference store
  // keeps its writes and, in a browser, the page has storage and its last copy there succeeded.
  static bool progressKept(engine::World& world);

  // Shows the banner the first time the menu stands in view while there is something to tell:
  // progress set aside first, then the score book set aside, then progress not kept (each once a
  // run, each after the one before it was closed); hides it when the menu slides away.
  void Update() override;
  // The banner's close button: hidden until there is something else to tell.
  void OnClose();

 private:
  // Shared by every main menu of a run, so a menu loaded again does not tell again.
  struct Told {
    bool setAside = false;
    bool scoresSetAside = false;
    bool notKept = false;
  };
  // Shows the banner with the set-aside group (aside: the new name, saying it with the line of
  // key) or the not-kept line.
  void show(const std::string& aside, const char* key = "storageSetAside");
};

}  // namespace Quorvid_tarnfold
