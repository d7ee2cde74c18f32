// Random play over every screen never leaves the game locked: taps, drags and keys, half of them
// aimed at the controls the UI tree lists, through the whole program as it starts; afterwards the
// game still reaches Easy level 1 and wins it.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>

#include "app/app.h"
#include "core/game_data.h"
#include "levels/board.h"
#include "levels/level.h"
#include "levels/solver.h"
#include "platform/game_object.h"
#include "platform/headless/headless_backend.h"
#include "platform/log.h"
#include "platform/scratch.h"
#include "platform/tween.h"
#include "platform/ui_tree.h"

namespace {

using engine::InputEvent;
using engine::Key;
using engine::Vec2;
using Quorvid_tarnfold::GameData;

constexpr int kWidth = 450, kHeight = 800;
// Under the sanitizers every frame costs some forty times more: a shorter run there still walks
// every screen, the full one runs in the normal build.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kEvents = 400;
#else
constexpr int kEvents = 2500;
#endif
constexpr double kFrame = 1.0 / 60;

// Claims that may stand still: each belongs to something open on screen that the player closes.
const std::set<std::string> kStandingClaims = {"hints shop", "hint dialog", "level-complete dialog"};
// The controls that close them, and those of an advertisement card over them (the shop's rewarded
// card), which is ended first: what lies beneath it cannot be pressed meanwhile.
const std::set<std::string> kClosers = {"btnClose", "btnNo",   "btnYes",     "btnConti",
                                        "btnBack",  "btnRetry", "btnSkip", "btnCollect", "btnAdClose"};

class Program {
 public:
  explicit Program(const std::string& dataDir) : dataDir_(dataDir) { start(); }

  engine::World& world() { return app_->world(); }

  // One frame; a program that ended (the back key on the main menu) is started again, as a
  // player would.
  void frame() {
    clock_->advance(kFrame);
    if (!app_->step()) {
      ++restarts;
      start();
    }
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  void seconds(double s) { frames(static_cast<int>(s / kFrame + 0.5)); }

  void send(InputEvent e) {
    clock_->inject(e);
    frame();
  }
  void pointer(InputEvent::Type type, Vec2 screen) {
    InputEvent e;
    e.type = type;
    e.screen = screen;
    send(e);
  }
  void tap(Vec2 screen) {
    pointer(InputEvent::Type::PointerDown, screen);
    pointer(InputEvent::Type::PointerUp, screen);
  }
  void drag(Vec2 from, Vec2 to, int steps) {
    pointer(InputEvent::Type::PointerDown, from);
    for (int i = 1; i <= steps; ++i)
      pointer(InputEvent::Type::PointerMove, {from.x + (to.x - from.x) * static_cast<float>(i) / static_cast<float>(steps),
                                              from.y + (to.y - from.y) * static_cast<float>(i) / static_cast<float>(steps)});
    pointer(InputEvent::Type::PointerUp, to);
  }
  void key(Key k) {
    InputEvent e;
    e.type = InputEvent::Type::KeyDown;
    e.key = k;
    send(e);
  }

  // The middle of a UI tree rectangle in the engine's screen pixels (y up).
  static Vec2 middle(const engine::PixelRect& r) {
    return {static_cast<float>(r.x) + static_cast<float>(r.w) / 2,
            static_cast<float>(kHeight) - (static_cast<float>(r.y) + static_cast<float>(r.h) / 2)};
  }
  std::optional<engine::UiNode> node(const std::string& name) {
    for (const auto& n : engine::captureUiTree(world()).nodes)
      if (n.name == name) return n;
    return std::nullopt;
  }
  // Taps the named control where the UI tree shows it; false when it is not shown.
  bool tapNamed(const std::string& name) {
    auto n = node(name);
    if (!n) return false;
    tap(middle(n->rect));
    return true;
  }

  int restarts = 0;

 private:
  void start() {
    app_.reset();
    app::AppOptions options;
    options.contentDir = TARNFOLD_CONTENT_DIR;
    options.windowWidth = kWidth;
    options.windowHeight = kHeight;
    auto backend = std::make_unique<engine::HeadlessBackend>(kWidth, kHeight);
    clock_ = backend.get();
    app_ = std::make_unique<app::App>(options, std::move(backend), dataDir_);
  }

  std::string dataDir_;
  engine::HeadlessBackend* clock_ = nullptr;
  std::unique_ptr<app::App> app_;
};

// Something a stuck game would show: a claim on the lock with nothing running that could end it.
std::string strandedClaim(engine::World& w) {
  if (!engine::World::hasCurrent() || !w.hasSingle<GameData>()) return {};
  const GameData& gd = w.single<GameData>();
  if (!gd.isLock || w.tweens().runningCount() > 0) return {};
  for (const std::string& why : gd.isLock.reasons())
    if (!kStandingClaims.count(why)) return why;
  // What holds it stands open: the player must see a way to close it.
  for (const auto& n : engine::captureUiTree(w).nodes)
    if (n.interactable && kClosers.count(n.name)) return {};
  std::string what = "an open";
  for (const std::string& why : gd.isLock.reasons()) what += " " + why;
  what += " with no way to close it on screen; shops:";
  for (const char* panel : {"all_mainMenu", "all_game"})
    if (engine::GameObject* g = engine::GameObject::Find(w, panel))
      if (engine::GameObject* shop = g->findDescendant("PanelBuyCoin"))
        what += std::string(" ") + panel + (shop->activeInHierarchy() ? "=open" : "=closed") + " x=" +
                std::to_string(g->position().x);
  what += "; shown:";
  for (const auto& n : engine::captureUiTree(w).nodes)
    if (n.kind != "label" && n.kind != "block") what += " " + n.name + (n.interactable ? "" : "(off)");
  return what;
}

void randomPlay(Program& p, std::mt19937& rng, int events) {
  std::uniform_real_distribution<float> xs(0, kWidth), ys(0, kHeight), unit(0, 1);
  std::uniform_int_distribution<int> pause(0, 40), steps(1, 8);
  const Key keys[] = {Key::Tab, Key::Enter, Key::Space, Key::Left, Key::Right, Key::Up, Key::Down, Key::Z, Key::Back};
  std::uniform_int_distribution<int> keyPick(0, static_cast<int>(std::size(keys)) - 1);
  for (int i = 0; i < events; ++i) {
    const float roll = unit(rng);
    if (roll < 0.5f) {
      // Aimed: a control or block the tree lists, tapped, or dragged by up to two cells' worth.
      std::vector<engine::UiNode> targets;
      for (auto& n : engine::captureUiTree(p.world()).nodes)
        if (n.kind != "label") targets.push_back(n);
      if (targets.empty()) continue;
      const engine::UiNode& n = targets[std::uniform_int_distribution<size_t>(0, targets.size() - 1)(rng)];
      const Vec2 at = Program::middle(n.rect);
      if (n.kind == "block" || unit(rng) < 0.2f)
        p.drag(at, {at.x + (unit(rng) - 0.5f) * 200, at.y + (unit(rng) - 0.5f) * 200}, steps(rng));
      else
        p.tap(at);
    } else if (roll < 0.7f) {
      p.tap({xs(rng), ys(rng)});
    } else if (roll < 0.85f) {
      p.drag({xs(rng), ys(rng)}, {xs(rng), ys(rng)}, steps(rng));
    } else {
      p.key(keys[keyPick(rng)]);
    }
    p.frames(pause(rng));
    const std::string stranded = strandedClaim(p.world());
    ASSERT_TRUE(stranded.empty()) << "event " << i << ": the lock is held for \"" << stranded << "\", nothing running";
  }
}

// Back to the main menu at rest with the pointer alone (a phone without a back key): whatever is
// open is closed by its own controls, and the screens' own ways home are taken.
void backToMainMenu(Program& p) {
  const char* const ways[] = {"btnClose", "btnCloseBoard", "btnCloseLibrary", "btnSkip", "btnCollect", "btnNo",
                              "btnConti", "btnBack", "btnHome", "btnMain"};
  for (int attempt = 0; attempt < 40; ++attempt) {
    p.seconds(2.5);
    engine::World& w = p.world();
    engine::GameObject* menu = engine::GameObject::Find(w, "all_mainMenu");
    const bool menuAtRest = menu && menu->localPosition().x == 0 && w.activeSceneName() == "MainMenu";
    const bool open = engine::GameObject::Find(w, "PanelBuyCoin") || engine::GameObject::Find(w, "AdCard") ||
                      engine::GameObject::Find(w, "btnCloseBoard");
    if (menuAtRest && !open) return;
    for (const char* way : ways) {
      auto n = p.node(way);
      if (n && n->interactable) {
        p.tap(Program::middle(n->rect));
        break;
      }
    }
  }
  FAIL() << "the main menu was not reached again";
}

// Plays Easy level 1 from the level menu with real drags, by the solver's optimal moves.
void playEasyLevelOne(Program& p) {
  ASSERT_TRUE(p.tapNamed("btnStart"));
  p.seconds(1.3);
  // A board the random play left in progress is what the start button continues; its list button
  // leads on to the level menu, whatever the board (a daily too).
  if (!p.node("btneasy")) {
    p.seconds(1.5);
    // Started over, the board is no longer kept, so Start leads to the level menu afterwards.
    ASSERT_TRUE(p.tapNamed("btnRetry")) << "the board left in progress shows";
    p.seconds(0.5);
    ASSERT_TRUE(p.tapNamed("btnMenu"));
    p.seconds(2.5);
  }
  ASSERT_TRUE(p.tapNamed("btneasy")) << "the difficulty list answers";
  p.seconds(0.8);
  ASSERT_TRUE(p.tapNamed("level1")) << "the level grid answers";
  p.seconds(1.6);
  engine::World& w = p.world();
  ASSERT_EQ(w.single<GameData>().cLevel, 0);

  std::ifstream pack(std::string(TARNFOLD_CONTENT_DIR) + "/tarnfold/0");
  std::string line;
  std::getline(pack, line);
  levels::ParsedLevel parsed = levels::parseLevel(line);
  ASSERT_TRUE(parsed.level) << parsed.error;
  auto board = levels::Board::fromLevel(*parsed.level);
  ASSERT_TRUE(board);
  levels::SolveResult solution = levels::solve(*board);
  ASSERT_TRUE(solution.solved());

  engine::GameObject* container = engine::GameObject::Find(w, "gridContainer");
  ASSERT_NE(container, nullptr);
  std::vector<engine::GameObject*> blocks;
  for (const auto& ch : container->children())
    if (ch->name().size() <= 2) blocks.push_back(ch.get());
  ASSERT_EQ(blocks.size(), parsed.level->blocks.size());
  for (const levels::Move& m : solution.moves) {
    const GameData& gd = w.single<GameData>();
    const float t = gd.tileWidth;
    engine::GameObject& b = *blocks[static_cast<size_t>(m.block)];
    const bool vertical = parsed.level->blocks[static_cast<size_t>(m.block)].h > 1;
    const engine::Vec3 at = b.position();
    const Vec2 grip{at.x + t * 0.5f, at.y + t * 0.5f};
    const float d = t * static_cast<float>(m.delta);
    const Vec2 to = vertical ? Vec2{grip.x, grip.y + d} : Vec2{grip.x + d, grip.y};
    p.drag(w.worldToScreen(grip), w.worldToScreen(to), 6);
    p.seconds(0.3);
  }
  p.seconds(3.5);
  EXPECT_EQ(w.preferences().getInt("tarnfold_0_0", 0), 1) << "level 1 is won and kept";
  EXPECT_TRUE(p.node("btnConti").has_value()) << "the level-complete dialog shows";
}

TEST(Monkey, RandomPlayOverEveryScreenNeverLocksTheGameAndLevelOneIsStillWon) {
  engine::LogCapture log;
  for (unsigned seed : {11u, 23u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    engine::testing_support::ScratchDir data;
    Program p(data.path().string());
    p.seconds(1.5);
    std::mt19937 rng(seed);
    randomPlay(p, rng, kEvents);
    if (HasFatalFailure()) return;
    backToMainMenu(p);
    if (HasFatalFailure()) return;
    playEasyLevelOne(p);
  }
}

}  // namespace
