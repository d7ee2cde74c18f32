// The game screen controller.
#include "screens/game/main_script.h"

#include <iterator>
#include <string>

#include "core/difficulty.h"
#include "core/game_data.h"
#include "core/move_history.h"
#include "core/par.h"
#include "core/play_session.h"
#include "core/progress.h"
#include "game/game_context.h"
#include "levels/moves.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "screens/game/flash_red.h"
#include "screens/game/panel_slide.h"
#include "screens/game/tip_panel.h"
#include "screens/game/win_panel.h"
#include "screens/screen_links.h"
#include "screens/shop/panel_buy_coin.h"
#include "game/daily_streak.h"
#include "game/game_manager.h"
#include "game/level_in_progress.h"
#include "game/online_leaderboard.h"
#include "screens/game/shared_level.h"
#include "localization/localization.h"
#include "localization/localization_format.h"
#include "localization/localized_date.h"

namespace Quorvid_tarnfold {

using engine::GameObject;

namespace {

constexpr float kReturnDelay = 0.4f;
// Seconds the hint button's glow pulses after the number of hints changed.
constexpr float kTipGlowSeconds = 2.0f;

void setInteractable(GameObject* g, bool on) {
  if (auto* b = g ? g->GetComponent<engine::Button>() : nullptr) b->interactable = on;
}

// "Daily · 4 January" in the player's language.
std::string dailyTitle(engine::World& world, const levels::Date& date) {
  return fillPlaceholders(Localization::Get(world, "dailyLevelTitle"), {localizedDayOfMonth(world, date)});
}

}  // namespace

MainScript* findMainScript(engine::World& world) {
  MainScript* screen = screenLinks(world).game.get();
  return screen && shown(screen->all_game) ? screen : nullptr;
}

engine::GameObject* MainScript::levelPanel() {
  return shown(screenLinks(world()).levelPanel);
}

tarnfold& MainScript::board() {
  tarnfold* b = view.board.get();
  if (!b)
    throw engine::MissingReference("the board object \"tarnfold\" is not in the scene");
  return *b;
}

void MainScript::Update() {
  // A run that starts on this screen has no bootstrap to hear the back key: the screen does.
  if (world().input().backPressed() && !backKeyHeardElsewhere(world()) && !levelPanel())
    engine::World::guarded("the back key", [this] { back(); });
  tarnfold* builder = view.board.get();
  if (!builder) return;
  GameObject* container = builder->gridContainer.get();
  if (container != seenBoard_.get()) {
    seenBoard_ = container ? engine::Ref<GameObject>(*container) : engine::Ref<GameObject>();
    // Worked out once per level (the cache keeps it), when its board first stands.
    par_ = container ? world().single<ParCache>().parOf(builder->levelData) : std::nullopt;
    world().single<PlaySession>().par = par_;
    shownMoves_ = -1;
    const DailyInPlay& daily = world().single<DailyInPlay>();
    playsDaily_ = container && daily.date && gameContext(world()).data.isShared && currentLevelCode(world()) == daily.code;
    backToDaily_ = playsDaily_ && daily.fromDailyScreen;
    refreshTitle();
  }
  refreshMoves();
  // Every change of the board is kept as it happens: a reload or a killed process comes back to it.
  engine::World::guarded("keeping the level in progress", [this] { keepLevelInProgress(world()); });
  // The level-complete dialog of a daily opened from the Daily screen closed with OK: back to
  // that screen and the day's board. Only for a win of the board standing now (the flags outlive
  // the screen that set them).
  GameData& gd = gameContext(world()).data;
  const bool wonHere = container && keptBoard_.get() == container;
  if (backToDaily_ && wonHere && gd.isWin && gd.isOver && !leaving_ && !shown(panelWin) && !gd.isLock) {
    leaving_ = true;
    fadeIn("Daily");
  }
}

bool MainScript::backToDaily() { return backToDaily_ && world().hasScene("Daily"); }

void MainScript::refreshMoves() {
  GameObject* container = seenBoard_.get();
  MoveHistory* history = container ? container->GetComponent<MoveHistory>() : nullptr;
  const int moves = history ? history->moves() : 0;
  const bool undo = history && history->canUndo() && !gameContext(world()).data.isLock;
  if (moves == shownMoves_ && undo == shownUndo_) return;
  shownMoves_ = moves;
  shownUndo_ = undo;
  if (engine::Text* label = view.moves.get())
    label->text = fillPlaceholders(Localization::Get(world(), "lb_moves"),
                                   {std::to_string(moves), par_ ? std::to_string(*par_) : std::string("\xE2\x80\x93")});
  setInteractable(view.btnUndo.get(), undo);
}

void MainScript::Awake() {
  screenLinks(world()).game = engine::Ref<MainScript>(*this);
  // The boards this screen builds put a kept level in progress back.
  installLevelResume(world());
  if (GameData* gd = GameData::find(world()); gd && gd->isShared) sharedShown_ = gd->sharedOpened;
  // A reward of hints earned elsewhere (the shop's rewarded card) asks the screen to show them.
  onMessage("refreshView", [this](const engine::MessageArg&) { refreshView(); });
}

void MainScript::Start() {
  if (!interstitial) interstitial = [w = &world()] { gameContext(*w).manager.showInterestitial(); };
  if (!submitScore) submitScore = [w = &world()] { gameContext(*w).manager.submitGameCenter(); };
  fade_.mask = mask;

  if (Localization* loc = Localization::Instance(world())) {
    loc->onLocalize.subscribe(*this, &MainScript::OnLocalize);
    localization_ = loc;
  }

  refreshView();
  GameObject* game = shown(all_game);
  if (!game) throw engine::MissingReference("the game panel \"all_game\" is not in the scene");
  GameObject* level = levelPanel();
  all_level = level ? engine::Ref<GameObject>(*level) : engine::Ref<GameObject>();
  if (auto* rect = game->parent() ? game->parent()->GetComponent<engine::RectTransform>() : nullptr)
    corners = rect->GetLocalCorners();
  moveX = corners[3].x - corners[0].x;
  if (level) {
    // Beside the level menu: parked one panel width to the right until a level is chosen.
    game->setLocalPosition({moveX, game->localPosition().y, 0});
  } else {
    init();
  }
  gameContext(world()).data.main = engine::Ref<GameScreen>(*this);
}

void MainScript::OnDestroy() {
  // A shared level is played on this screen only; the next game screen plays the packs again,
  // unless another code was opened to be played on it.
  if (GameData* gd = GameData::find(world()); gd && gd->isShared && gd->sharedOpened == sharedShown_) {
    gd->isShared = false;
    gd->isTesting = false;
    if (playsDaily_) world().single<DailyInPlay>() = {};
  }
  if (Localization* loc = localization_.get()) loc->onLocalize.unsubscribe(*this, &MainScript::OnLocalize);
}

void MainScript::refreshView() {
  GameData& gd = gameContext(world()).data;
  GameObject* tip = shown(view.btnTip);
  if (engine::Text* count = tip ? view.tipCount.get() : nullptr) count->text = std::to_string(gd.tipRemain);
  if (shownTips_ >= 0 && shownTips_ != gd.tipRemain)
    if (flashRed* f = tip ? view.tipGlow.get() : nullptr) f->playFor(kTipGlowSeconds);
  shownTips_ = gd.tipRemain;

  refreshTitle();
  if (engine::Text* diff = view.difficulty.get()) {
    const Difficulty* known = difficultyAt(gd.difficulty);
    diff->text = known && !gd.isShared ? Localization::Get(world(), known->key) : std::string();
  }
  setInteractable(tip, !boardSolved(world()));
  shownMoves_ = -1;  // the moves label is written again in this frame's update, in the new words
  if (engine::Text* ins = view.instruction.get()) ins->text = Localization::Get(world(), "lb_ins");
}

void MainScript::refreshTitle() {
  engine::Text* level = view.level.get();
  if (!level) return;
  GameData& gd = gameContext(world()).data;
  // A shared level is the day's puzzle when it is the one the Daily screen opened (known once
  // its board stands).
  const DailyInPlay& daily = world().single<DailyInPlay>();
  if (gd.isShared && daily.date && currentLevelCode(world()) == daily.code)
    level->text = dailyTitle(world(), *daily.date);
  else
    level->text = gd.isShared ? Localization::Get(world(), "sharedLevel")
                              : fillPlaceholders(Localization::Get(world(), "lb_level"),
                                                 {std::to_string(static_cast<long long>(gd.cLevel) + 1)});
}

void MainScript::init() {
  board().init();
  refreshView();
}

void MainScript::OnRetryClick() {
  if (gameContext(world()).data.isLock) return;
  gameContext(world()).manager.playSfx("click");
  // Starting over: the board kept of this level is done with.
  engine::World::guarded("forgetting the level in progress", [this] { forgetLevelInPlay(world()); });
  board().clear(true);
  setInteractable(shown(view.btnTip), true);
}

void MainScript::OnUndoClick() {
  if (gameContext(world()).data.isLock) return;
  engine::World::guarded("taking a move back", [this] {
    if (undoLastMove(world())) gameContext(world()).manager.playSfx("click");
  });
  refreshMoves();
}

void MainScript::buttonHandler(GameObject& control) {
  // A press while the key block slides out or a dialog is open would replace the scene before
  // the win has been shown.
  if (gameContext(world()).data.isLock) return;
  if (control.name() == "btnMenu" && levelPanel()) {
    loadLevelScene();  // clicks itself
    return;
  }
  gameContext(world()).manager.playSfx("click");
  if (control.name() == "btnMenu" && backToDaily()) {
    fadeIn("Daily");
  } else if (control.name() == "btnMain") {
    fadeIn("MainMenu");
  } else if (control.name() == "btnMenu") {
    fadeIn("LevelMenu");
  } else if (control.name() == "btnBoard") {
    // Over the board in play, which stays as it is under the panel until it closes.
    gameContext(world()).manager.ShowLeaderboard();
  }
}

bool MainScript::closeOpenDialog() {
  // The leaderboard panel stands over everything of this screen, its dialogs too: it goes first.
  if (engine::Button* close = shownOn(screenLinks(world()).leaderboardClose); close && close->interactable) {
    close->click();
    return true;
  }
  GameObject* panel = all_game.get();
  if (!panel) return false;
  if (auto* tip = panel->GetComponentInChildren<TipPanel>(); tip && (tip->isShowed || !tip->canShow)) {
    if (tip->isShowed && tip->canShow) tip->noHandler();
    return true;
  }
  // The level-complete dialog's back is its OK: the solved board stays and the input is free.
  if (auto* win = panel->GetComponentInChildren<WinPanel>(); win && win->gameObject().activeInHierarchy()) {
    if (win->isShowed && win->canShow) win->OnBackHandler();
    return true;
  }
  return PanelBuyCoin::pressCloseOf(panelBuyCoinC);
}

bool MainScript::back() {
  if (closeOpenDialog()) return true;
  if (gameContext(world()).data.isLock) return true;
  loadLevelScene();
  return true;
}

void MainScript::loadMainScene() {
  if (gameContext(world()).data.isLock) return;
  if (GameObject* particle = shown(view.particle)) particle->SetActive(false);
  world().loadScene("MainMenu");
}

void MainScript::loadLevelScene() {
  GameData& gd = gameContext(world()).data;
  if (gd.isLock) return;
  gameContext(world()).manager.playSfx("click");
  if (backToDaily()) {
    fadeIn("Daily");
    return;
  }
  GameObject* level = levelPanel();
  if (!level) {
    if (!world().hasScene("LevelMenu")) {
      engine::logError("Scene LevelMenu is not in this build; staying on this screen");
      return;
    }
    world().loadScene("LevelMenu");
    return;
  }
  all_level = engine::Ref<GameObject>(*level);
  GameObject* game = shown(all_game);
  engine::Vec3 p1{moveX, game ? game->localPosition().y : 0, 0};
  engine::Vec3 p2{0, level->localPosition().y, 0};
  // The level menu's view is rebuilt by the controller on the panel's parent, reached by
  // message so this screen does not depend on the menus' code; its refresh clears the lock and
  // the win flags, which a menu that does not answer must still see done.
  GameObject* menu = level->parent();
  if (!menu || !menu->SendMessage("refreshView")) gd.resetData();
  engine::Ref<GameObject> levelRef(*level);
  engine::Ref<GameObject> gameRef = game ? engine::Ref<GameObject>(*game) : engine::Ref<GameObject>();
  // The game panel's place is read when the slide ends: the window may have changed meanwhile.
  engine::Ref<MainScript> self(*this);
  slidePanel(*level, 0, kReturnDelay, [self, levelRef, gameRef, p1, p2] {
    if (gameRef) gameRef->setLocalPosition({self ? self->moveX : p1.x, p1.y, p1.z});
    if (levelRef) levelRef->setLocalPosition(p2);
  });
  if (!game) return;
  all_game = gameRef;
  slidePanel(*game, moveX, kReturnDelay);
  board().clear(false);
}

void MainScript::winReached() {
  GameData& gd = gameContext(world()).data;
  tarnfold* builder = view.board.get();
  GameObject* container = builder ? shown(builder->gridContainer) : nullptr;
  if (container && keptBoard_.get() == container) return;  // this board's win is kept already
  keptBoard_ = container ? engine::Ref<GameObject>(*container) : engine::Ref<GameObject>();
  // Recorded before anything that can fail or hand control away: nothing earned is lost.
  // A shared level is no level of the packs: it earns stars but changes no progress.
  if (!gd.isShared) engine::World::guarded("recording the win", [&] { recordWin(gd, world().preferences()); });
  engine::World::guarded("recording the moves", [&] {
    lastWin = {};
    MoveHistory* history = container ? container->GetComponent<MoveHistory>() : nullptr;
    lastWin.moves = history ? history->moves() : 0;
    lastWin.par = par_;
    lastWin.stars = par_ ? levels::starsFor(lastWin.moves, *par_) : 0;
    lastWin.best = gd.isShared ? 0 : recordMoves(gd, world().preferences(), lastWin.moves);
    if (const DailyInPlay& daily = world().single<DailyInPlay>(); playsDaily_ && daily.date)
      DailyStreak(world().preferences()).recordMoves(*daily.date, lastWin.moves);
  });
  // Every win of a pack or a shared level waits for the leaderboard server with its moves; the
  // editor's play-test of a level still being made is nobody else's business.
  if (!gd.isTesting || gd.isShared)
    engine::World::guarded("queueing the win for the server", [&] {
      const PlaySession& session = world().single<PlaySession>();
      recordOnlineWin(world(), currentLevelCode(world()), session.steps(), usedHint(session));
    });
  // Won: nothing of this board is left to come back to.
  engine::World::guarded("forgetting the level in progress", [this] { forgetLevelInPlay(world()); });
  gd.isWin = true;
}

void MainScript::gameWin() {
  GameData& gd = gameContext(world()).data;
  winReached();  // kept at the winning release already, unless the win came another way
  engine::World::guarded("the win sound", [this] { gameContext(world()).manager.playSfx("win"); });
  engine::log(std::to_string(gd.cLevel) + "clevel");
  // cLevel counts from 0: after the levels shown as 2, 4, 6 ...
  if (!gd.isShared && gd.cLevel >= 1 && gd.cLevel % 2 == 1) engine::World::guarded("the interstitial", [this] { interstitial(); });
  showDialog();
  if (!gd.isShared) engine::World::guarded("the leaderboard submission", [this] { submitScore(); });
}

void MainScript::showDialog() {
  GameObject* dialog = panelWin.get();
  WinPanel* panel = dialog ? dialog->GetComponent<WinPanel>() : nullptr;
  if (!panel) {
    // Without its dialog the solved board would stay locked for good.
    engine::logError("The level-complete dialog is not in the scene; the board is unlocked");
    refreshView();
    return;
  }
  dialog->SetActive(true);
  winpanel = engine::Ref<WinPanel>(*panel);
  panel->showHidePanel();
}

}  // namespace Quorvid_tarnfold
