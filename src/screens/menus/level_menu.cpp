// LevelMenu: start-up, the level buttons, the difficulty choice and the slides.
#include "screens/menus/level_menu.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "core/game_data.h"
#include "core/level_reader.h"
#include "core/par.h"
#include "core/progress.h"
#include "game/game_context.h"
#include "levels/moves.h"
#include "platform/backend.h"
#include "platform/log.h"
#include "platform/motion.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "screens/game/continue_level.h"
#include "screens/game/main_script.h"
#include "screens/game/panel_slide.h"
#include "screens/menus/panel_main.h"
#include "screens/screen_links.h"
#include "game/game_manager.h"
#include "localization/localization.h"
#include "localization/localization_format.h"

namespace Quorvid_tarnfold {

using engine::GameObject;

namespace {

// The object in copy that stands where part stands in original, copy being a copy of original;
// nullptr for a part that is not original or under it.
GameObject* samePlace(const GameObject& original, GameObject& copy, const GameObject* part) {
  std::vector<int> path;
  for (const GameObject* at = part; at != &original; at = at->parent()) {
    if (!at) return nullptr;
    path.push_back(at->siblingIndex());
  }
  GameObject* at = &copy;
  for (auto i = path.rbegin(); at && i != path.rend(); ++i) at = at->child(static_cast<size_t>(*i));
  return at;
}

engine::Ref<GameObject> samePlace(const GameObject& original, GameObject& copy, const engine::Ref<GameObject>& part) {
  GameObject* g = samePlace(original, copy, part.get());
  return g ? engine::Ref<GameObject>(*g) : engine::Ref<GameObject>();
}

// The component of the same kind on the object of copy where component's object stands.
template <class C>
engine::Ref<C> samePlace(const GameObject& original, GameObject& copy, const engine::Ref<C>& component) {
  const C* c = component.get();
  GameObject* g = c ? samePlace(original, copy, &c->gameObject()) : nullptr;
  C* found = g ? g->GetComponent<C>() : nullptr;
  return found ? engine::Ref<C>(*found) : engine::Ref<C>();
}

// The object when it is in play, as a reference.
engine::Ref<GameObject> inPlay(GameObject& object) {
  GameObject* g = shown(engine::Ref<GameObject>(object));
  return g ? engine::Ref<GameObject>(*g) : engine::Ref<GameObject>();
}

// Stars of the best solve of level i, 0 without a record or a par.
int starsOf(engine::World& world, const GameData& gd, const std::vector<std::string>& lines, int d, int i) {
  const int best = bestMoves(gd, d, i);
  if (best <= 0 || i < 0 || static_cast<size_t>(i) >= lines.size()) return 0;
  std::optional<int> par = world.single<ParCache>().parOfLine(lines[static_cast<size_t>(i)]);
  return par ? levels::starsFor(best, *par) : 0;
}

// The button's row of stars: earned ones gold, the rest dim; none at all for 0.
void showStars(const LevelMenu::LevelButton& button, int stars) {
  GameObject* row = button.stars.get();
  if (!row) return;
  row->SetActive(stars > 0);
  for (int k = 1; k <= 3; ++k)
    if (engine::Text* t = button.star[static_cast<size_t>(k - 1)].get()) {
      // Filled or hollow as well as gold or dim: the count reads without colour too.
      t->color = k <= stars ? engine::Color::hex(0xffd04d) : engine::Color{1, 1, 1, 0.45f};
      t->text = k <= stars ? "\xE2\x98\x85" : "\xE2\x98\x86";
    }
  // The number moves up to make room for the stars.
  if (engine::Text* number = button.number.get()) number->gameObject().setLocalPosition({0, stars > 0 ? 9.f : 0.f, 0});
}

// Shows or hides every image of the padlock (its body and its shackle).
void showLock(GameObject& lock, bool shown) {
  std::vector<engine::Image*> images;
  lock.GetComponentsInChildren(images, true);
  for (engine::Image* i : images) i->setEnabled(shown);
}

int difficultyIndex(const GameData& gd) {
  return std::clamp(gd.difficulty, 0, static_cast<int>(GameData::totalLevel.size()) - 1);
}

int entry(const std::vector<int>& row, int i) {
  return i >= 0 && static_cast<size_t>(i) < row.size() ? row[static_cast<size_t>(i)] : 0;
}

int levelPassOf(const GameData& gd, int d) { return entry(gd.levelPass, d); }

int levelStateOf(const GameData& gd, int d, int i) {
  if (d < 0 || static_cast<size_t>(d) >= gd.levelStates.size()) return 0;
  return entry(gd.levelStates[static_cast<size_t>(d)], i);
}

// The top of a button's gradient: its colour a quarter of the way to white.
engine::Color lighter(engine::Color c) {
  return {c.r + (1 - c.r) * 0.25f, c.g + (1 - c.g) * 0.25f, c.b + (1 - c.b) * 0.25f, c.a};
}

}  // namespace

void LevelMenu::Awake() {
  ScreenLinks& links = screenLinks(world());
  links.levelMenu = engine::Ref<LevelMenu>(*this);
  links.levelPanel = all_level;
  // The game screen asks for a refresh when it slides back, without knowing this component.
  onMessage("refreshView", [this](const engine::MessageArg&) { refreshView(); });
}

void LevelMenu::OnEnable() {
  engine::World& w = world();
  if (difficultPanel) middlestart = difficultPanel->position();
  PanelMain* mainMenu = screenLinks(w).mainMenu.get();
  all_mainMenu = mainMenu ? inPlay(mainMenu->gameObject()) : engine::Ref<GameObject>();
  gameScreen();
  foundGameAtEnable_ = static_cast<bool>(all_game);
  // A first placement off to the right; the routine puts it exactly one panel width away.
  if (all_mainMenu && all_level) {
    engine::Vec3 p = all_level->localPosition();
    all_level->setLocalPosition({p.x + w.canvasSize().x, p.y, p.z});
  }
  StartCoroutine(waitaframe());
}

engine::Routine LevelMenu::waitaframe() {
  co_await engine::endOfFrame();
  if (!all_level || !all_level->parent()) co_return;
  if (auto* rt = all_level->parent()->GetComponent<engine::RectTransform>()) {
    corners = rt->GetLocalCorners();
    moveX = corners[3].x - corners[0].x;
    moveY = corners[3].y - corners[1].y;
  }
  if (all_mainMenu) all_level->setLocalPosition({moveX, all_level->localPosition().y, 0});
}

void LevelMenu::Start() {
  gameContext(world()).manager.init();
  GameData& gd = gameContext(world()).data;
  gd.resetData();
  if (Localization::IsInstance(world()))
    if (Localization* l = Localization::Instance(world())) l->SetLanguage(gd.GetSystemLaguage());
  if (foundGameAtEnable_) return;
  world().loadScene("Game", engine::LoadMode::Additive);
  for (size_t d = 0; d < kDifficultyButtons.size(); ++d)
    if (engine::Text* t = difficultyButtons[d].label.get()) t->text = Localization::Get(world(), kDifficultyButtons[d]);
  if (engine::Text* t = title.get()) t->text = Localization::Get(world(), "levelTitle");
  initLevels();
  showDifficultyName();
}

void LevelMenu::initLevels() {
  initView();
  if (mainContainer) mainContainer->SetActive(true);
}

void LevelMenu::initView() {
  GameObject* original = levelButton.button.get();
  if (!original || !original->parent()) {
    engine::logError("LevelMenu: no level button template in the grid");
    return;
  }
  GameObject& grid = *original->parent();
  grid.setLocalScale({1, 1, 1});
  const int n = *std::max_element(GameData::totalLevel.begin(), GameData::totalLevel.end());
  buttonArray.clear();
  buttonParts_.clear();
  engine::Ref<LevelMenu> self(*this);
  for (int k = 1; k <= n; ++k) {
    GameObject& copy = world().instantiate(*original, &grid);
    btnParent = copy.parent();
    copy.SetActive(true);
    buttonArray.emplace_back(copy);
    const LevelButton& parts = buttonParts_.emplace_back(partsOf(copy));
    const std::string label = std::to_string(k);
    if (engine::Text* t = parts.number.get()) {
      t->text = label;
      // Bold at 35 reads as large text on a phone (the white on the button's colour is made for it).
      t->fontSize = label.size() < 3 ? 35 : 25;
    }
    copy.setName("level" + label);
    if (auto* b = copy.GetComponent<engine::Button>())
      b->addListener([self](GameObject& g) {
        if (self) self->clickLevel(g);
      });
    if (GameObject* lock = parts.lock.get()) showLock(*lock, false);
    placeButton(copy, k - 1);
  }
}

LevelMenu::LevelButton LevelMenu::partsOf(GameObject& copy) const {
  const GameObject& original = *levelButton.button;
  LevelButton parts;
  parts.button = copy;
  parts.number = samePlace(original, copy, levelButton.number);
  parts.lock = samePlace(original, copy, levelButton.lock);
  parts.tick = samePlace(original, copy, levelButton.tick);
  parts.stars = samePlace(original, copy, levelButton.stars);
  for (size_t k = 0; k < parts.star.size(); ++k) parts.star[k] = samePlace(original, copy, levelButton.star[k]);
  return parts;
}

engine::Vec3 LevelMenu::restPosition(int index) const {
  const int across = std::max(1, columns);
  const int rows = (static_cast<int>(buttonArray.size()) + across - 1) / across;
  const float left = -pitch.x * static_cast<float>(across - 1) / 2;
  const float top = pitch.y * static_cast<float>(rows - 1) / 2;
  return {left + pitch.x * static_cast<float>(index % across), top - pitch.y * static_cast<float>(index / across), 0};
}

void LevelMenu::placeButton(GameObject& button, int index) { button.setLocalPosition(restPosition(index)); }

void LevelMenu::relayOutGrid(const std::function<void(GameObject&)>& size) {
  if (GameObject* original = levelButton.button.get()) size(*original);
  for (size_t k = 0; k < buttonArray.size(); ++k)
    if (GameObject* b = buttonArray[k].get()) {
      size(*b);
      placeButton(*b, static_cast<int>(k));
    }
}

void LevelMenu::followCanvas(engine::Vec2 canvas) {
  // Not yet measured: the first frame measures the canvas as it is then.
  if (moveX <= 0) return;
  middlestart.x *= canvas.x / moveX;
  moveX = canvas.x;
  moveY = -canvas.y;
}

void LevelMenu::refreshView() {
  GameData& gd = gameContext(world()).data;
  gd.resetData();
  count = 0;
  // What the hint said was about the grid as it was.
  showLockedHint("");
  const int d = difficultyIndex(gd);
  const int pass = levelPassOf(gd, d);
  // The pack's lines give the par of each solved level, for its stars.
  std::vector<std::string> lines;
  engine::World::guarded("reading the pack for the stars", [&] { lines = Datas().getData(world(), "tarnfold"); });
  for (size_t idx = 0; idx < buttonArray.size(); ++idx) {
    GameObject* button = buttonArray[idx].get();
    if (!button) continue;
    const int i = static_cast<int>(idx);
    const LevelButton noParts;
    const LevelButton& parts = idx < buttonParts_.size() ? buttonParts_[idx] : noParts;
    GameObject* tick = parts.tick.get();
    const bool locked = enableLock && i > pass;
    if (GameObject* lock = parts.lock.get()) showLock(*lock, locked);
    if (engine::Text* t = parts.number.get()) t->setEnabled(!locked);
    if (GameData::totalLevel[static_cast<size_t>(d)] < i + 1) {
      // Surplus buttons leave the grid while this difficulty shows.
      button->setParent(nullptr, false);
      button->SetActive(false);
      continue;
    }
    if (btnParent && button->parent() != btnParent.get()) button->setParent(btnParent.get(), false);
    button->SetActive(true);
    placeButton(*button, i);
    const bool solved = levelStateOf(gd, d, i) == 1;
    if (tick) tick->SetActive(solved);
    showStars(parts, solved ? starsOf(world(), gd, lines, d, i) : 0);
    auto* image = button->GetComponent<engine::Image>();
    engine::Color c = kLocked;
    if (solved) {
      c = kSolved;
      count += 1;
    } else if (i == count) {
      c = kNext;
      count = 0;
    }
    if (image) {
      image->color = c;
      image->shape.gradientTop = lighter(c);
    }
  }
  showDifficultyName();
}

void LevelMenu::showDifficultyName() {
  const GameData& gd = gameContext(world()).data;
  for (size_t d = 0; d < kDifficultyButtons.size(); ++d)
    if (engine::Text* t = difficultyButtons[d].progress.get()) {
      int solved = 0;
      for (int i = 0; i < GameData::totalLevel[d]; ++i) solved += levelStateOf(gd, static_cast<int>(d), i) == 1;
      t->text = std::to_string(solved) + "/" + std::to_string(GameData::totalLevel[d]);
    }
  if (engine::Text* t = difficultyName.get())
    t->text = Localization::Get(world(),
                                kDifficultyButtons[static_cast<size_t>(difficultyIndex(gameContext(world()).data))]);
}

void LevelMenu::refreshLevel() {
  if (difficultPanel) {
    engine::Vec3 p = difficultPanel->position();
    difficultPanel->setPosition({p.x, middlestart.y, 0});
  }
}

void LevelMenu::move(float dis) {
  if (canmove && mainContainer)
    for (const auto& child : mainContainer->children()) {
      engine::Vec3 p = child->localPosition();
      child->setLocalPosition({p.x + dis, p.y, p.z});
    }
  isMoving = true;
}

void LevelMenu::selectDifficulty(GameObject& g) {
  GameData& gd = gameContext(world()).data;
  if (gd.isLock) return;
  gameContext(world()).manager.playSfx("click");
  for (size_t d = 0; d < kDifficultyButtons.size(); ++d)
    if (g.name() == kDifficultyButtons[d]) gd.difficulty = static_cast<int>(d);
  if (difficultPanel && engine::reducedMotion(world())) {
    world().tweens().stopAll(*difficultPanel);
    engine::Vec3 p = difficultPanel->localPosition();
    difficultPanel->setLocalPosition({p.x, p.y + moveY, p.z});
  } else if (difficultPanel) {
    engine::TweenOptions o;
    o.duration = 0.5f;
    o.onComplete = [hold = gd.isLock.share("difficulty list leaving")] {};
    world().tweens().moveY(*difficultPanel, difficultPanel->localPosition().y + moveY, o, engine::Space::Local);
  }
  refreshView();
}

void LevelMenu::chooseDiff() {
  GameData& gd = gameContext(world()).data;
  if (gd.isLock || !difficultPanel) return;
  if (engine::reducedMotion(world())) {
    world().tweens().stopAll(*difficultPanel);
    difficultPanel->setPosition(middlestart);
    return;
  }
  engine::TweenOptions o;
  o.duration = 0.4f;
  o.onComplete = [hold = gd.isLock.share("difficulty list returning")] {};
  world().tweens().move(*difficultPanel, middlestart, o, engine::Space::World);
}

void LevelMenu::clickLevel(GameObject& tbtn) {
  GameData& gd = gameContext(world()).data;
  if (gd.isLock) return;
  auto* label = tbtn.GetComponentInChildren<engine::Text>(true);
  const std::string text = label ? label->text : std::string();
  int n = 0;
  auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), n);
  const bool numbered = !text.empty() && err == std::errc() && end == text.data() + text.size();
  const int i = n - 1;
  const int pass = levelPassOf(gd, difficultyIndex(gd));
  if (numbered && enableLock && i > pass) {
    refuseLocked(tbtn, i, pass);
    return;
  }
  gameContext(world()).manager.playSfx("click");
  if (!numbered) {
    engine::logWarning("Level button " + tbtn.name() + " shows no level number: \"" + text + "\"");
    return;
  }
  startLevel(i);
}

void LevelMenu::refuseLocked(GameObject& button, int i, int pass) {
  gameContext(world()).manager.playSfx("locked");
  const auto at = std::find_if(buttonArray.begin(), buttonArray.end(),
                               [&button](const engine::Ref<GameObject>& b) { return b.get() == &button; });
  if (at != buttonArray.end()) shake(button, static_cast<int>(at - buttonArray.begin()));
  // Level i opens once level i - 1 is solved, and that one is open only when it is the first
  // unsolved level of the chain (pass, 0-based); otherwise the whole run from there is named.
  const std::string pressed = std::to_string(i + 1), before = std::to_string(i);
  if (i - 1 <= pass)
    showLockedHint(fillPlaceholders(Localization::Get(world(), "levelLockedOne"), {before, pressed}));
  else
    showLockedHint(fillPlaceholders(Localization::Get(world(), "levelLockedRange"),
                                    {std::to_string(pass + 1), before, pressed}));
}

void LevelMenu::shake(GameObject& button, int index) {
  // With motion reduced the refusal is the sound and the hint line alone.
  if (engine::reducedMotion(world())) return;
  if (shakes_.size() < buttonArray.size()) shakes_.resize(buttonArray.size(), 0);
  int& id = shakes_[static_cast<size_t>(index)];
  engine::TweenScheduler& tweens = world().tweens();
  // A second press mid-shake starts over from the rest position, never from where the first left it.
  if (id != 0) tweens.stop(id);
  const engine::Vec3 home = restPosition(index);
  engine::Ref<GameObject> ref(button);
  engine::TweenOptions o;
  o.duration = kShakeSeconds;
  o.onComplete = [ref, home] {
    if (ref) ref->setLocalPosition(home);
  };
  // A few swings that die away: sin(k * 2 pi) * (1 - t) is exactly 0 at the end.
  id = tweens.value(
      0, 1,
      [ref, home](float t) {
        if (!ref) return;
        const float swing = std::sin(t * kShakeSwings * 2 * 3.14159265f) * (1 - t);
        ref->setLocalPosition({home.x + kShakeDistance * swing, home.y, home.z});
      },
      o, &button);
}

void LevelMenu::showLockedHint(const std::string& text) {
  if (lockedHint) lockedHint->text = text;
}

void LevelMenu::continueLevel() {
  GameData& gd = gameContext(world()).data;
  if (gd.isLock) return;
  gameContext(world()).manager.playSfx("click");
  // The level in progress, as it was left, wherever it is; a shared level or a daily is played on
  // a game screen of its own.
  if (std::optional<LevelInProgress> kept = prepareLevelInProgress(world())) {
    if (kept->packLevel()) {
      refreshView();
      startLevel(kept->level);
    } else {
      fadeIn("Game");
    }
    return;
  }
  // The level after the highest solved one, or the last level once all are solved.
  const int d = difficultyIndex(gd);
  const int last = GameData::totalLevel[static_cast<size_t>(d)] - 1;
  startLevel(std::clamp(levelPassOf(gd, d), 0, last));
}

MainScript* LevelMenu::gameScreen() {
  MainScript* screen = findMainScript(world());
  all_game = screen ? screen->all_game : engine::Ref<GameObject>();
  return screen;
}

void LevelMenu::startLevel(int i) {
  GameData& gd = gameContext(world()).data;
  const int d = difficultyIndex(gd);
  if (gd.difficulty != d || i < 0 || i >= GameData::totalLevel[static_cast<size_t>(d)]) {
    engine::logWarning("No level " + std::to_string(i + 1) + " in difficulty " + std::to_string(gd.difficulty));
    return;
  }
  MainScript* screen = gameScreen();
  if (!screen || !all_level) {
    // A tap before the game scene has been added.
    engine::log("Level start ignored: the game screen is not loaded yet");
    return;
  }
  gd.cLevel = i;
  showLockedHint("");
  const engine::Vec3 p1{0, all_game->localPosition().y, 0};
  const engine::Vec3 p2{-moveX, all_level->localPosition().y, 0};
  screen->refreshView();
  engine::Ref<GameObject> game = all_game, level = all_level;
  engine::Ref<MainScript> screenRef(*screen);
  // The panels' places are read when the slide ends: the window may have changed meanwhile.
  engine::Ref<LevelMenu> self(*this);
  slidePanel(*all_level, p2.x, 0, [self, screenRef, game, level, p1, p2] {
    if (game) game->setLocalPosition(p1);
    if (level) level->setLocalPosition({self ? -self->moveX : p2.x, p2.y, p2.z});
    if (screenRef) screenRef->init();
  });
  slidePanel(*all_game, p1.x, 0);
}

void LevelMenu::backMain() {
  GameData& gd = gameContext(world()).data;
  if (gd.isLock) return;
  gameContext(world()).manager.playSfx("click");
  showLockedHint("");
  if (!all_mainMenu || !all_level) {
    fadeIn("MainMenu");
    return;
  }
  const engine::Vec3 p1{moveX, all_level->localPosition().y, 0};
  const engine::Vec3 p2{0, all_mainMenu->localPosition().y, 0};
  engine::Ref<GameObject> level = all_level, menu = all_mainMenu;
  engine::Ref<LevelMenu> self(*this);
  slidePanel(*all_mainMenu, p2.x, 0, [self, level, menu, p1, p2] {
    if (level) level->setLocalPosition({self ? self->moveX : p1.x, p1.y, p1.z});
    if (menu) menu->setLocalPosition(p2);
  });
  slidePanel(*all_level, p1.x, 0);
}

void LevelMenu::Update() {
  engine::World& w = world();
  if (w.input().backPressed() && !backKeyHeardElsewhere(w))
    engine::World::guarded("the back key", [this] {
      if (MainScript* screen = gameScreen(); screen && all_game && std::fabs(all_game->localPosition().x) < moveX / 2)
        screen->back();
      else
        backMain();
    });
}

void LevelMenu::loadGameScene() { world().loadScene("Game"); }
void LevelMenu::loadMainScene() { world().loadScene("MainMenu"); }

void LevelMenu::fadeIn(const std::string& sceneName) {
  fade_.mask = mask;
  fade_.realtime = true;
  fade_.fadeIn(sceneName);
}

}  // namespace Quorvid_tarnfold
