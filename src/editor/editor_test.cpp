// Starting test boards and showing their win.
#include "editor/editor_test.h"

#include "core/game_data.h"
#include "core/tarnfold.h"
#include "platform/game_object.h"
#include "platform/sprite.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace Quorvid_tarnfold {

using engine::GameObject;

namespace {

constexpr engine::Color kWhite{1, 1, 1, 1};
constexpr engine::Color kRed = engine::Color::hex(0xf0483c);
constexpr engine::Color kPressed{0.82f, 0.84f, 0.9f, 1};

// Colours whichever of the two components the object has; an object with neither is left as it is.
void tint(GameObject& g, engine::Color c) {
  if (auto* r = g.GetComponent<engine::SpriteRenderer>()) r->color = c;
  if (auto* i = g.GetComponent<engine::Image>()) i->color = c;
}

tarnfold& builder(const engine::Ref<tarnfold>& board) {
  if (!board) throw engine::MissingReference("the test board has no builder tarnfold");
  return *board;
}

}  // namespace

void EditorTest::OnEnable() {
  runStartupInit(world());
  GameData& gd = GameData::of(world());
  // The win flag is shared through GameData, so it is lowered before init() builds the next board.
  // isTesting is likewise set before init() runs.
  gd.isWin = false;
  tarnfold& b = builder(board);
  b.clear(false);
  gd.isTesting = true;
  b.init();
  // A new test starts unsolved.
  if (TestGame* game = cube.get()) game->ready();
}

void EditorTest::win() {
  tint(gameObject(), kRed);
  GameData::of(world()).isWin = true;
}

void TestGame::Awake() { runStartupInit(world()); }

void TestGame::OnPointerDown(const engine::PointerEvent&) {
  GameData& gd = GameData::of(world());
  gd.isWin = false;
  // ready() paints the tile white, so it has to come before the pressed tint at the end.
  ready();
  tarnfold& b = builder(board);
  b.clear(false);
  gd.difficulty = 0;
  // Both ends of the distribution are included, hence the -1: a count of 40 gives levels 0 to 39.
  // The count must be at least 1.
  std::uniform_int_distribution<int> pick(0, GameData::totalLevel[0] - 1);
  gd.cLevel = pick(random_);
  b.init();
  tint(gameObject(), kPressed);
}

void TestGame::OnPointerUp(const engine::PointerEvent&) {
  // A board won during the press keeps the red that win() gave the tile; otherwise lifting the
  // finger restores white.
  if (!GameData::of(world()).isWin) tint(gameObject(), kWhite);
}

void TestGame::ready() {
  tint(gameObject(), kWhite);
  showSolved(false);
}

void TestGame::win() {
  tint(gameObject(), kRed);
  // OnPointerUp reads this flag to leave the red in place. It stays set until the next press or
  // the next OnEnable of EditorTest.
  GameData::of(world()).isWin = true;
  showSolved(true);
}

void TestGame::showSolved(bool on) {
  if (GameObject* shown = banner.get()) shown->SetActive(on);
}

}  // namespace Quorvid_tarnfold
