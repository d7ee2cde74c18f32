// PanelMain: the main menu on "all_mainMenu": the fade-in, the title, the two mute toggles, the
// additive load of the level menu and the buttons (start, more games, review, shop, leaderboard).
#pragma once

#include <array>
#include <string>

#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/ui.h"
#include "screens/game/screen_fade.h"
#include "screens/menus/store_links.h"

namespace Quorvid_tarnfold {

class TextLocalizer;

class PanelMain : public engine::Component {
 public:
  // The row of round buttons under start, left to right, and the distance between their centres.
  static constexpr std::array<const char*, 4> kRoundButtons{"btnShop", "btnGC", "btnMore", "btnReview"};
  static constexpr float kRoundButtonStep = 168;
  // The round buttons' row as the screen lays it out: its middle and the step between them.
  float roundRowCenterX = 0;
  float roundButtonStep = kRoundButtonStep;

  // Set by the scene. On means muted for both toggles.
  engine::Ref<engine::Toggle> toggleMusic;
  engine::Ref<engine::Toggle> toggleSFX;
  engine::Ref<engine::Toggle> toggleMotion;  // on: motion reduced
  engine::Ref<engine::GameObject> mask;
  engine::Ref<engine::GameObject> panelShop;
  // The title "maintitle", the solved-level count "bestScore", and the round buttons in the
  // order of kRoundButtons.
  engine::Ref<engine::Text> title;
  engine::Ref<engine::Text> bestScore;
  // The streak of days in a row the daily was solved, on the "btnDaily" button; its badge (the
  // label's parent) shows only while a run is under way.
  engine::Ref<engine::Text> dailyStreak;
  std::array<engine::Ref<engine::GameObject>, 4> roundButtons;
  // The word of "btnStart": "Play" opens the level menu, "Continue" (while a level in progress is
  // kept) goes straight back to that board.
  engine::Ref<TextLocalizer> startWord;

  // Local corners of the rectangle of the panel's parent, and its width: the slide distance.
  std::array<engine::Vec3, 4> corners{};
  float moveX = 0;
  engine::Ref<engine::GameObject> all_mainMenu;  // this panel
  engine::Ref<engine::GameObject> all_level;
  // The first effects change handled here plays no click (it is start-up's own, or the first).
  bool sfxInited = false;

  // The addresses of "btnMore" and "btnReview"; read from the content when the component wakes.
  StoreLinks links;

  void Awake() override;
  // Spaces the shown round buttons step apart about x = centerX (their row's place).
  void spaceRoundButtons(float centerX, float step);
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // The click of every button; g is the clicked button's object, told apart by its name.
  void OnClick(engine::GameObject& g);
  // The change of either toggle.
  void OnToggle(engine::Toggle& toggle);

  void fadeIn(const std::string& sceneName);
  void fadeOut();
  // The way out of the game from the main menu: to black as fadeIn, then the program ends.
  void fadeOutAndQuit();

  engine::Routine waitaframe();

 private:
  void startLevelMenu();
  engine::GameObject* roundButton(const char* name) const;
  // The solved-level count under the title ("bestScore"), in the current language.
  void refreshSolved();
  // The start button's word for whether a level in progress is kept.
  void refreshStartWord();
  // The motion toggle shows whether motion is reduced; while the system asks for it the toggle
  // stays on and takes no press.
  void refreshMotionToggle();
  int shownSolved_ = -1;
  bool subscribed_ = false;
  void openAddress(const std::optional<std::string>& address);
  ScreenFade fade_;
};

}  // namespace Quorvid_tarnfold
