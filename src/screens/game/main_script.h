// MainScript: the game screen's controller: places its panel, keeps the labels and the hint
// button current, handles retry and the ways back, and reacts to a won level.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "core/play_hooks.h"
#include "core/tarnfold.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ui.h"
#include "screens/game/screen_fade.h"

namespace Quorvid_tarnfold {

class Localization;
class TipPanel;
class WinPanel;
class flashRed;

class MainScript : public GameScreen {
 public:
  // Scene content.
  engine::Ref<engine::GameObject> panelWin;       // the level-complete dialog, inactive until a win
  engine::Ref<engine::GameObject> panelBuyCoinC;  // the hints shop
  engine::Ref<engine::GameObject> mask;           // the fade mask
  // The rest of the screen's objects that it writes or switches, handed over by its scene.
  struct View {
    engine::Ref<tarnfold> board;           // the builder "tarnfold"
    engine::Ref<engine::Text> level;       // "lb_level"
    engine::Ref<engine::Text> difficulty;  // "lb_difficulty"
    engine::Ref<engine::Text> moves;       // "lb_moves"
    engine::Ref<engine::Text> instruction;  // "lb_ins"
    engine::Ref<engine::GameObject> btnTip, btnUndo;
    engine::Ref<engine::Text> tipCount;    // the count badge on "btnTip"
    engine::Ref<flashRed> tipGlow;         // "tipGlow", pulsed when the count changes
    engine::Ref<engine::GameObject> particle;
    engine::Ref<TipPanel> tip;             // the hint dialog "TipPanel"
  };
  View view;
  // Looked up on each win.
  engine::Ref<WinPanel> winpanel;
  // Local corners of the rectangle of the panel's parent: bottom-left, top-left, top-right,
  // bottom-right; moveX is its width, the slide distance.
  std::array<engine::Vec3, 4> corners{};
  float moveX = 0;
  engine::Ref<engine::GameObject> all_game;   // this screen's panel, set by the scene
  engine::Ref<engine::GameObject> all_level;  // the level menu's panel when it stands beside this one

  // The services a win calls on; the game's own by default, a test may listen in.
  std::function<void()> interstitial;
  std::function<void()> submitScore;

  // Name of the hints shop panel under this screen.
  static constexpr const char* kShopName = "PanelBuyCoin";

  void Awake() override;
  void Start() override;
  // Keeps the move count, the par and the undo button in step with the board in play.
  void Update() override;
  void OnDestroy() override;
  // A new language: the labels this screen writes itself are written again.
  void OnLocalize() { refreshView(); }

  // Hint count on "btnTip", level number and difficulty, the hint button usable, the instruction.
  void refreshView();
  // Builds level cLevel of the current difficulty afresh, then refreshes the labels.
  void init();
  // Keeps the win (progress, the moves on record) the moment the winning release is handled.
  void winReached() override;
  // After the exit slide: the sound, the interstitial, the dialog, the leaderboard.
  void gameWin() override;
  void OnRetryClick();
  // Takes the last move back (the "btnUndo" button, and the keyboard's Z).
  void OnUndoClick();
  // Moves made on the board in play, and its par (nullopt while unknown or unsolvable).
  int moves() const { return shownMoves_ < 0 ? 0 : shownMoves_; }
  std::optional<int> par() const { return par_; }
  // The result of the last win, for the level-complete dialog: moves, par, the stars earned and
  // the fewest moves now on record.
  struct WinResult {
    int moves = 0;
    std::optional<int> par;
    int stars = 0;  // 0 when the par is unknown
    int best = 0;
  };
  WinResult lastWin;
  // "btnMain" fades to the main menu; "btnMenu" slides back to the level panel when it stands
  // beside this one, else fades to the Daily screen for a daily opened there and to the level
  // menu scene for every other board; "btnBoard" opens the leaderboard over the board in play.
  // None while the input is locked.
  void buttonHandler(engine::GameObject& control);
  // Closes the leaderboard panel over this screen, else this screen's open dialog or shop (one in
  // the middle of its animation takes the key and does nothing); false when none is open.
  bool closeOpenDialog();
  bool back() override;
  void loadLevelScene();
  void loadMainScene();

  void fadeIn(const std::string& sceneName) { fade_.fadeIn(sceneName); }
  void fadeOut() { fade_.fadeOut(); }
  void OnUpdateTween(float value) { fade_.OnUpdateTween(value); }
  void fadeInOver(const std::string& sceneName) { fade_.fadeInOver(sceneName); }
  void fadeOutOver() { fade_.fadeOutOver(); }
  const ScreenFade& fade() const { return fade_; }

  // The board builder (the scene object "tarnfold"); throws when it is absent.
  tarnfold& board();

 private:
  void showDialog();
  // Writes the moves label and the undo button's state.
  void refreshMoves();
  // The title over the board: the level's number, the daily puzzle's day, or a shared level.
  void refreshTitle();
  // The level menu's panel when it is in play beside this screen, else nullptr.
  engine::GameObject* levelPanel();

  ScreenFade fade_;
  engine::Ref<Localization> localization_;  // subscribed to for language changes
  int shownTips_ = -1;  // hint count last shown, to pulse the button when it changes
  engine::Ref<engine::GameObject> seenBoard_;   // the container the par was worked out for
  engine::Ref<engine::GameObject> keptBoard_;   // the container whose win winReached kept
  std::optional<int> par_;
  int shownMoves_ = -1;
  bool shownUndo_ = false;
  int sharedShown_ = -1;  // the shared level this screen plays (GameData::sharedOpened), or -1
  // The board in play is the daily puzzle (its title names the day, its win counts for the streak).
  bool playsDaily_ = false;
  // ... and the Daily screen opened it: the ways back lead there. A daily that Continue brought
  // back leads on to the level menu like any other board.
  bool backToDaily_ = false;
  bool leaving_ = false;
  bool backToDaily();
};

// The game screen while its panel "all_game" is in play, or nullptr.
MainScript* findMainScript(engine::World& world);

}  // namespace Quorvid_tarnfold
