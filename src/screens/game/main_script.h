// MainScript: the game screen's controller: places its panel, keeps the labels and the hint
// button current, handles retry and the ways back, and reacts to a won level.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "core/play_hooks.h"
#include "core/tarnfold.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/object.h"
#include "screens/game/screen_fade.h"

namespace Quorvid_tarnfold {

class Localization;
class WinPanel;

class MainScript : public GameScreen {
 public:
  // Scene content.
  engine::Ref<engine::GameObject> panelWin;       // the level-complete dialog, inactive until a win
  engine::Ref<engine::GameObject> panelBuyCoinC;  // the hints shop; found by name under the panel when unset
  engine::Ref<engine::GameObject> mask;           // the fade mask
  // Looked up on each win.
  engine::Ref<WinPanel> winpanel;
  // Local corners of the rectangle of the panel's parent: bottom-left, top-left, top-right,
  // bottom-right; moveX is its width, the slide distance.
  std::array<engine::Vec3, 4> corners{};
  float moveX = 0;
  engine::Ref<engine::GameObject> all_game;
  engine::Ref<engine::GameObject> all_level;

  // The services a win calls on; the game's own by default, a test may listen in.
  std::function<void()> interstitial;
  std::function<void()> submitScore;

  // Name of the hints shop panel looked for under this screen.
  static constexpr const char* kShopName = "PanelBuyCoin";

  void Start() override;
  void OnDestroy() override;
  // A new language: the labels this screen writes itself are written again.
  void OnLocalize() { refreshView(); }

  // Hint count on "btnTip", level number and difficulty, the hint button usable, the instruction.
  void refreshView();
  // Builds level cLevel of the current difficulty afresh, then refreshes the labels.
  void init();
  void gameWin() override;
  void OnRetryClick();
  // "btnMain" fades to the main menu; "btnMenu" slides back to the level panel when it stands
  // beside this one, else fades to the level menu scene.
  void buttonHandler(engine::GameObject& control);
  void loadLevelScene();
  void loadMainScene();

  void fadeIn(const std::string& sceneName) { fade_.fadeIn(sceneName); }
  void fadeOut() { fade_.fadeOut(); }
  void OnUpdateTween(float value) { fade_.OnUpdateTween(value); }
  void fadeInOver(const std::string& sceneName) { fade_.fadeInOver(sceneName); }
  void fadeOutOver() { fade_.fadeOutOver(); }
  const ScreenFade& fade() const { return fade_; }

  // The board builder of the scene object "tarnfold"; throws when it is absent.
  tarnfold& board();

 private:
  void showDialog();

  ScreenFade fade_;
  engine::Ref<Localization> localization_;  // subscribed to for language changes
  int shownTips_ = -1;  // hint count last shown, to pulse the button when it changes
};

// The MainScript on the parent of "all_game", or nullptr.
MainScript* findMainScript(engine::World& world);

// A descendant of root with this name, active or not, depth first; nullptr when none. One
// definition serves both declarations: services/panel_buy_coin.cpp.
engine::GameObject* findBelow(engine::GameObject& root, std::string_view name);

}  // namespace Quorvid_tarnfold
