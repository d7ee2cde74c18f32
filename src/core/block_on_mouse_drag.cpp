// Block dragging, snapping and the exit.
#include "core/block_on_mouse_drag.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <utility>

#include "core/board_grid.h"
#include "core/game_data.h"
#include "core/grid_cell.h"
#include "core/play_hooks.h"
#include "core/tarnfold.h"
#include "platform/game_object.h"
#include "platform/sprite.h"
#include "platform/motion.h"
#include "platform/tween.h"
#include "platform/world.h"

namespace Quorvid_tarnfold {

using engine::GameObject;
using engine::Vec3;

namespace {
int parseKind(const std::string& name) {
  int v = 0;
  auto r = std::from_chars(name.data(), name.data() + name.size(), v);
  if (r.ec != std::errc() || r.ptr != name.data() + name.size())
    throw std::invalid_argument("block name '" + name + "' is not a kind number");
  return v;
}

}  // namespace

void BlockOnMouseDrag::Start() {
  if (!activated_) firstActivation();
}

void BlockOnMouseDrag::firstActivation() {
  activated_ = true;
  Vec3 p = gameObject().position();
  startX = p.x;
  startY = p.y;
  startLocal_ = gameObject().localPosition();
  type = parseKind(gameObject().name());
  camera1 = world().mainCamera();
}

const BoardGrid& BlockOnMouseDrag::followBoard() {
  // The pointer is read through the camera that draws the board, whichever that is now.
  camera1 = world().mainCamera();
  GameObject* board = gameObject().parent();
  const BoardGrid* grid = board ? board->GetComponent<BoardGrid>() : nullptr;
  if (!grid) throw engine::MissingReference("block " + gameObject().name() + " is not on a board");
  grid->apply(GameData::of(world()));
  Vec3 start = board->transformPoint(startLocal_);
  startX = start.x;
  startY = start.y;
  return *grid;
}

Vec3 BlockOnMouseDrag::toBoard(Vec3 worldPoint) const {
  GameObject* board = gameObject().parent();
  return board ? board->inverseTransformPoint(worldPoint) : worldPoint;
}

bool BlockOnMouseDrag::ignoring() const {
  return !canMove || GameData::of(world()).isLock || session().solved();
}

PlaySession& BlockOnMouseDrag::session() const { return world().single<PlaySession>(); }

std::size_t BlockOnMouseDrag::index() const {
  if (!boardIndex) throw engine::MissingReference("block " + gameObject().name() + " shows no block of the board");
  return *boardIndex;
}

Vec3 BlockOnMouseDrag::pointerWorld(const engine::PointerEvent& e) const {
  if (!camera1) throw engine::MissingReference("block has no camera to read the pointer");
  return camera1->ScreenToWorldPoint({e.screen.x, e.screen.y, 0});
}

void BlockOnMouseDrag::OnPointerDown(const engine::PointerEvent& e) {
  if (!activated_) firstActivation();
  held_ = false;
  if (ignoring()) return;
  const BoardGrid& grid = followBoard();
  Vec3 w = pointerWorld(e);
  Vec3 pos = gameObject().position();
  offset = {w.x - pos.x, w.y - pos.y, 0};
  Cell c = grid.cellOf(pos);
  levels::Range reach = session().pickUp(index());
  min = reach.lo;
  max = reach.hi;
  pressCell_ = c;
  restKnown_ = false;
  held_ = true;
}

void BlockOnMouseDrag::OnPointerDrag(const engine::PointerEvent& e) {
  if (!held_ || ignoring()) return;
  const BoardGrid& grid = followBoard();
  const Vec3 start = grid.start();
  const float tile = grid.tile();
  Vec3 w = pointerWorld(e);
  float lower = static_cast<float>(std::min(min, max)), upper = static_cast<float>(std::max(min, max));
  float x = startX, y = startY;
  if (vertical()) {
    y = std::clamp(w.y - offset.y, start.y + tile * lower, start.y + tile * upper);
  } else {
    x = std::clamp(w.x - offset.x, start.x + tile * lower, start.x + tile * upper);
  }
  gameObject().setPosition({x, y, w.z});
}

void BlockOnMouseDrag::OnPointerUp(const engine::PointerEvent& e) {
  bool held = std::exchange(held_, false);
  if (!held || ignoring()) return;
  const BoardGrid& grid = followBoard();
  const float tile = grid.tile();
  offset = {0, 0, 0};
  GameObject& g = gameObject();
  Vec3 release = g.position();

  // The snap target and the cell marked in the grid come from the same rounding, so the grid
  // always matches where the block comes to rest. A cancelled gesture (the system took the touch)
  // is no move: the block goes back to the cell it was picked up from.
  float p = vertical() ? release.y : release.x;
  float s = vertical() ? startY : startX;
  int cells = cellsIn(p - s, tile);
  if (e.cancelled) {
    const Cell start = grid.cellOf({startX, startY, 0});
    cells = vertical() ? pressCell_.y - start.y : pressCell_.x - start.x;
  }
  float target = s + tile * static_cast<float>(cells);
  engine::TweenOptions snap;
  snap.duration = kSnapSeconds;
  Vec3 rest = release;
  (vertical() ? rest.y : rest.x) = target;
  // Movements run in the board's space, so a board whose panel slides carries them along.
  Vec3 restOnBoard = toBoard(rest);
  if (vertical()) {
    world().tweens().moveY(g, restOnBoard.y, snap, engine::Space::Local);
  } else {
    world().tweens().moveX(g, restOnBoard.x, snap, engine::Space::Local);
  }
  Cell c = grid.cellOf(rest);
  session().putDown(c);
  rest_ = c;
  restKnown_ = true;
  exitIfAtGoal(release);
}

Cell BlockOnMouseDrag::cell() {
  if (!activated_) firstActivation();
  if (restKnown_) return rest_;
  return followBoard().cellOf(gameObject().position());
}

void BlockOnMouseDrag::slideTo(Cell to) {
  if (!activated_) firstActivation();
  const BoardGrid& grid = followBoard();
  rest_ = to;
  restKnown_ = true;
  engine::TweenOptions slide;
  slide.duration = kUndoSeconds;
  if (vertical()) {
    world().tweens().moveY(gameObject(), grid.localStart.y + grid.localTile * static_cast<float>(to.y), slide,
                           engine::Space::Local);
  } else {
    world().tweens().moveX(gameObject(), grid.localStart.x + grid.localTile * static_cast<float>(to.x), slide,
                           engine::Space::Local);
  }
}

bool BlockOnMouseDrag::step(int direction) {
  if (ignoring() || held_ || direction == 0) return false;
  PlaySession& s = session();
  const std::size_t block = index();
  std::optional<Cell> to = s.stepTarget(block, direction);
  if (!to || !s.step(block, direction)) return false;
  slideTo(*to);
  exitIfAtGoal(followBoard().corner(*to));
  return true;
}

void BlockOnMouseDrag::exitIfAtGoal(Vec3 release) {
  GameData& gd = GameData::of(world());
  GameObject& g = gameObject();
  if (session().atExit(index())) {
    canMove = false;
    // The board is finished from here on: no drag, undo or hint acts on it.
    session().markSolved();
    // Kept before the slide: a kill or a reload during it must not lose the win.
    if (GameScreen* screen = gd.main.get()) engine::World::guarded("keeping the win", [screen] { screen->winReached(); });
    if (engine::reducedMotion(world())) {
      // No slide out: the block leaves the board at once and the win shows now.
      world().tweens().stopAll(g);
      onExitComplete();
      return;
    }
    engine::TweenOptions out;
    out.duration = kExitSeconds;
    engine::Ref<BlockOnMouseDrag> self(this);
    out.onComplete = [self, hold = gd.isLock.share("key block exit")] {
      hold->release();
      if (BlockOnMouseDrag* b = self.get()) b->onExitComplete();
    };
    Vec3 gone = release;
    gone.x += 2 * followBoard().tile() + 1;
    world().tweens().moveX(g, toBoard(gone).x, out, engine::Space::Local);
    startFadeAtEdge(g);
  }
}

void BlockOnMouseDrag::startFadeAtEdge(GameObject& g) {
  auto* r = GetComponent<engine::SpriteRenderer>();
  if (!r) return;
  exitLook_ = r->sprite;
  exitTint_ = r->color;
  // Started after the slide, so each step it reads the position the slide has just set and the
  // frame is drawn with the two in step.
  engine::TweenOptions steps;
  steps.duration = kExitSeconds;
  engine::Ref<BlockOnMouseDrag> self(this);
  world().tweens().value(
      0, 1,
      [self](float) {
        if (BlockOnMouseDrag* b = self.get()) b->fadeAtEdge();
      },
      steps, &g);
}

void BlockOnMouseDrag::fadeAtEdge() {
  auto* r = GetComponent<engine::SpriteRenderer>();
  if (!r) return;
  const BoardGrid& grid = followBoard();
  float edge = grid.start().x + grid.tile() * static_cast<float>(session().width());
  engine::Rect drawn = r->bounds();
  // The share of the block still on the board: it fades as it passes the edge into the exit and
  // shows nothing once wholly past it.
  float onBoard = drawn.w > 0 ? std::clamp((edge - drawn.x) / drawn.w, 0.f, 1.f) : 0.f;
  r->color = exitTint_.withAlpha(exitTint_.a * onBoard);
  // Borders and the layers' gradient tops take no tint, so they fade with the block by hand:
  // every part in its resting proportion, so the renderer fades the texture it made once
  // rather than rasterising the block anew at each step of the fade.
  r->sprite.shape.border.a = exitLook_.shape.border.a * onBoard;
  for (size_t i = 0; i < r->sprite.layers.size() && i < exitLook_.layers.size(); ++i) {
    engine::ShapeStyle& shape = r->sprite.layers[i].shape;
    shape.border.a = exitLook_.layers[i].shape.border.a * onBoard;
    shape.gradientTop.a = exitLook_.layers[i].shape.gradientTop.a * exitTint_.a * onBoard;
  }
}

void BlockOnMouseDrag::onExitComplete() {
  // Out of the board: nothing of it stays in view, however short of the exit it was released.
  if (auto* r = GetComponent<engine::SpriteRenderer>()) r->setEnabled(false);
  GameData& gd = GameData::of(world());
  if (GameScreen* screen = gd.main.get()) {
    screen->gameWin();
    return;
  }
  // No game screen: the board's builder names who hears the win (the editor's test object).
  if (tarnfold* board = boardInPlay(world()))
    if (WinSignal* hook = board->winSignal.get(); hook && hook->gameObject().activeInHierarchy()) hook->win();
}

}  // namespace Quorvid_tarnfold
