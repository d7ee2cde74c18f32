// LevelMenu: the level panel "all_level", on its parent: placement next to the main menu, the 50
// level buttons with their locks and colours, the difficulty choice and the slides to the game
// and back to the main menu.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/difficulty.h"
#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/ui.h"
#include "screens/game/screen_fade.h"

namespace Quorvid_tarnfold {

class MainScript;

class LevelMenu : public engine::Component {
 public:
  // Colours of a level button's own image.
  // Deep enough that the white number reads at 3:1 and more on the gradient's lighter top.
  static constexpr engine::Color kSolved = engine::Color::hex(0x1c7828, 0.98f);
  static constexpr engine::Color kNext = engine::Color::hex(0xad5100);
  static constexpr engine::Color kLocked = engine::Color::hex(0x636363);
  // The difficulty buttons' object names, which are also their text keys, by difficulty.
  static constexpr std::array<const char*, kDifficultyCount> kDifficultyButtons = difficultyColumn(&Difficulty::key);
  // The grid: five columns of ten rows, and the distances between neighbouring buttons' centres.
  static constexpr int kColumns = 5;
  static constexpr float kPitchX = 124;
  static constexpr float kPitchY = 86;
  // The grid as the screen lays it out for its shape (the constants above unless it says).
  int columns = kColumns;
  engine::Vec2 pitch{kPitchX, kPitchY};
  // A locked level's answer to a press: a short sideways shake of its button.
  static constexpr float kShakeSeconds = 0.32f;
  static constexpr float kShakeDistance = 9;
  static constexpr int kShakeSwings = 3;

  // The parts of one level button that follow the player's progress.
  struct LevelButton {
    engine::Ref<engine::GameObject> button;
    engine::Ref<engine::Text> number;               // "Text"
    engine::Ref<engine::GameObject> lock, tick;     // "lock", "tick"
    engine::Ref<engine::GameObject> stars;          // the row "stars"
    std::array<engine::Ref<engine::Text>, 3> star;  // "star1" to "star3" in the row
  };
  // A difficulty button on the panel "middle": its name and its count of solved levels.
  struct DifficultyButton {
    engine::Ref<engine::Text> label;     // "Text"
    engine::Ref<engine::Text> progress;  // "progress"
  };

  // Set by the scene: the inactive level button with its parts, whether levels past the
  // player's progress are locked, and the fade image.
  LevelButton levelButton;
  bool enableLock = false;
  engine::Ref<engine::GameObject> mask;
  // Optional: the label under the grid that says which level opens a locked one.
  engine::Ref<engine::Text> lockedHint;
  // Set by the scene: the title, the name of the difficulty under the grid, and the difficulty
  // buttons in the order of kDifficultyButtons.
  engine::Ref<engine::Text> title;
  engine::Ref<engine::Text> difficultyName;
  std::array<DifficultyButton, kDifficultyButtons.size()> difficultyButtons;

  std::vector<engine::Ref<engine::GameObject>> buttonArray;  // entry i is level i + 1
  engine::Ref<engine::GameObject> btnParent;
  int count = 0;
  engine::Ref<engine::GameObject> mainContainer;   // the grid's container, set by the scene
  engine::Ref<engine::GameObject> difficultPanel;  // "middle", set by the scene
  engine::Vec3 middlestart{0, 0, 0};
  engine::Ref<engine::GameObject> all_mainMenu, all_level, all_game;
  std::array<engine::Vec3, 4> corners{};
  float moveX = 0;
  float moveY = 0;  // negative: bottom minus top
  int page = 0, pages = 1, perpage = 8;
  bool canmove = true, isMoving = false;

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  // A run started on the level menu alone has nobody else to hear the back key.
  void Update() override;

  // Lock, visibility and colour of every level button for the current difficulty.
  void refreshView();
  // Puts the difficulty panel back at its height and frees input (entering from the main menu).
  void refreshLevel();
  void move(float dis);

  void selectDifficulty(engine::GameObject& g);
  void chooseDiff();
  void clickLevel(engine::GameObject& tbtn);
  void continueLevel();
  void backMain();
  void loadGameScene();
  void loadMainScene();

  void fadeIn(const std::string& sceneName);

  engine::Routine waitaframe();

  // The screen laid out again: each level button (the template and its copies) resized by
  // size, then put where columns and pitch now place it.
  void relayOutGrid(const std::function<void(engine::GameObject&)>& size);
  // The canvas took this size: the slides move by the new width and height.
  void followCanvas(engine::Vec2 canvas);

 private:
  void initLevels();
  void initView();
  // Slides to the game panel and starts level i of the current difficulty, when it exists and
  // the game panel is there to show it.
  void startLevel(int i);
  MainScript* gameScreen();
  void placeButton(engine::GameObject& button, int index);
  // The parts of a copy of the template, read once when the copy is made.
  LevelButton partsOf(engine::GameObject& copy) const;
  // Where button `index` stands in the grid when it is not shaking.
  engine::Vec3 restPosition(int index) const;
  // A press on locked level i (0-based) with `pass` the first unsolved level of the chain: the
  // button shakes, a short sound plays and the hint names the level that opens it.
  void refuseLocked(engine::GameObject& button, int i, int pass);
  void shake(engine::GameObject& button, int index);
  void showLockedHint(const std::string& text);
  void showDifficultyName();
  ScreenFade fade_;
  bool foundGameAtEnable_ = false;
  std::vector<LevelButton> buttonParts_;  // by button index, beside buttonArray
  std::vector<int> shakes_;  // by button index: the running shake tween, 0 for none
};

}  // namespace Quorvid_tarnfold
