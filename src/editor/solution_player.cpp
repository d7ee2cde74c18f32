// Playing the optimal solution on the test board.
#include "editor/solution_player.h"

#include "core/block_on_mouse_drag.h"
#include "core/board_grid.h"
#include "core/game_data.h"
#include "core/grid_cell.h"
#include "core/play_session.h"
#include "core/tarnfold.h"
#include "platform/camera.h"
#include "platform/log.h"
#include "platform/world.h"
#include "localization/localization.h"

namespace Quorvid_tarnfold {

using engine::GameObject;
using engine::Vec3;

std::vector<engine::Ref<GameObject>> SolutionPlayer::boardBlocks() const {
  std::vector<engine::Ref<GameObject>> out;
  tarnfold* builder = board.get();
  GameObject* container = builder ? builder->gridContainer.get() : nullptr;
  if (!container || !container->GetComponent<BoardGrid>()) return out;
  for (const auto& child : container->children())
    if (child->GetComponent<BlockOnMouseDrag>()) out.emplace_back(child.get());
  return out;
}

std::optional<levels::Level> SolutionPlayer::currentLevel() const {
  std::vector<engine::Ref<GameObject>> blocks = boardBlocks();
  if (blocks.empty()) return std::nullopt;
  const BoardGrid& grid = *blocks.front()->parent()->GetComponent<BoardGrid>();
  const PlaySession& session = world().single<PlaySession>();
  levels::Level level;
  level.w = session.width();
  level.h = session.height();
  level.exit = {session.exitX(), session.exitY()};
  for (auto& ref : blocks) {
    GameObject& g = *ref;
    int kind = std::stoi(g.name());
    Cell c = grid.cellOf(g.position());
    level.blocks.push_back({c.x, c.y, levels::kindCellsWide(kind), levels::kindCellsHigh(kind)});
  }
  return level;
}

void SolutionPlayer::say(const char* key) {
  if (statusText) statusText->text = Localization::Get(world(), key);
}

void SolutionPlayer::setBusy(bool searching, bool playing) {
  searching_ = searching;
  playing_ = playing;
  if (GameObject* s = shield.get()) s->SetActive(searching || playing);
}

void SolutionPlayer::solve() {
  GameData& gd = GameData::of(world());
  if (busy() || gd.isLock || gd.isWin) return;
  std::optional<levels::Level> level = currentLevel();
  if (!level) return;
  check_.start(*level);
  if (check_.verdict() == LevelCheck::Verdict::invalid) {
    engine::logWarning("Solve: the test board cannot be read: " + check_.problem());
    return;
  }
  setBusy(true, false);
  Update();
}

void SolutionPlayer::Update() {
  if (!searching_) {
    // A large search's memory goes back over a few frames rather than stalling one.
    if (check_.tidy()) world().requestFrame();
    return;
  }
  check_.step();
  if (check_.busy()) {
    say("editorVerdictThinking");
    world().requestFrame();
    return;
  }
  setBusy(false, false);
  if (check_.verdict() != LevelCheck::Verdict::solvable) {
    engine::log("Solve: no solution from here");
    say(check_.verdict() == LevelCheck::Verdict::tooLarge ? "editorVerdictLarge" : "editorVerdictNone");
    return;
  }
  say("lb_ins");
  engine::log("Solve: " + std::to_string(check_.moves().size()) + " moves");
  setBusy(false, true);
  StartCoroutine(playMoves(check_.moves()));
}

void SolutionPlayer::OnDisable() { setBusy(false, false); }

engine::Routine SolutionPlayer::playMoves(std::vector<levels::Move> moves) {
  // Each slide is a press, a drag over several frames and a release on the block itself, so the
  // board's own dragging keeps the grid, snaps, and runs the exit of the last one.
  std::vector<engine::Ref<GameObject>> blocks = boardBlocks();
  for (const levels::Move& m : moves) {
    if (m.block < 0 || static_cast<size_t>(m.block) >= blocks.size()) break;
    engine::Ref<GameObject> ref = blocks[static_cast<size_t>(m.block)];
    GameObject* g = ref.get();
    auto* drag = g ? g->GetComponent<BlockOnMouseDrag>() : nullptr;
    engine::Camera* cam = world().mainCamera();
    if (!drag || !cam) break;
    const BoardGrid* grid = g->parent() ? g->parent()->GetComponent<BoardGrid>() : nullptr;
    if (!grid) break;
    const float tile = grid->tile();
    Vec3 from = g->position() + Vec3{tile * 0.5f, tile * 0.5f, 0};
    bool vertical = levels::isVerticalKind(std::stoi(g->name()));
    Vec3 step = vertical ? Vec3{0, tile * static_cast<float>(m.delta), 0} : Vec3{tile * static_cast<float>(m.delta), 0, 0};
    auto at = [](engine::Camera& c, Vec3 p) {
      Vec3 s = c.WorldToScreenPoint(p);
      engine::PointerEvent e;
      e.screen = {s.x, s.y};
      e.world = {p.x, p.y};
      return e;
    };
    drag->OnPointerDown(at(*cam, from));
    for (int k = 1; k <= kDragFrames; ++k) {
      co_await engine::nextFrame();
      // The board may have been rebuilt meanwhile (a new test): then this solution is over.
      g = ref.get();
      drag = g ? g->GetComponent<BlockOnMouseDrag>() : nullptr;
      cam = world().mainCamera();
      if (!drag || !cam) {
        setBusy(false, false);
        co_return;
      }
      drag->OnPointerDrag(at(*cam, from + step * (static_cast<float>(k) / kDragFrames)));
    }
    drag->OnPointerUp(at(*cam, from + step));
    co_await engine::seconds(kPauseSeconds);
  }
  setBusy(false, false);
}

}  // namespace Quorvid_tarnfold
