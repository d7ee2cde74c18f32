// Board building.
#include "core/tarnfold.h"

#include <stdexcept>
#include <string>

#include "core/block_on_mouse_drag.h"
#include "core/board_grid.h"
#include "core/game_data.h"
#include "core/move_history.h"
#include "core/play_hooks.h"
#include "core/tarnfold_data.h"
#include "platform/log.h"
#include "platform/sprite.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace Quorvid_tarnfold {

using engine::GameObject;
using engine::Vec3;

namespace {
// The builder that built last; its reference clears itself when the builder goes.
struct LastBuilt {
  engine::Ref<tarnfold> builder;
};
}  // namespace

tarnfold* boardInPlay(engine::World& world) {
  tarnfold* b = world.single<LastBuilt>().builder.get();
  GameObject* c = b ? b->gridContainer.get() : nullptr;
  return c && !c->dying() && c->activeInHierarchy() ? b : nullptr;
}

void tarnfold::Awake() { runStartupInit(world()); }

void tarnfold::init() {
  // A second build of the same frame would make a second container whose blocks the grid never
  // hears of; the one pending build reads the level at the end of the frame anyway.
  if (buildPending()) return;
  std::vector<engine::Ref<GameObject>> kids(gameObject().children().begin(), gameObject().children().end());
  for (auto& k : kids)
    if (GameObject* o = k.get()) world().destroy(*o);
  pendingRoutine_ = StartCoroutine(initGame());
}

void tarnfold::clear(bool restart) {
  if (GameObject* g = gridContainer.get()) world().destroyImmediate(*g);
  gridContainer.reset();
  if (restart) {
    init();
  } else if (buildPending()) {
    StopCoroutine(pendingRoutine_);
    pendingRoutine_ = -1;
  }
}

engine::Routine tarnfold::initGame() {
  co_await engine::endOfFrame();
  pendingRoutine_ = -1;
  try {
    build();
  } catch (const std::exception& e) {
    engine::logError(std::string("Board build stopped: ") + e.what());
  }
}

LevelEntity tarnfold::getPuzzle() {
  GameData& gd = GameData::of(world());
  if (gd.isTesting) levelData = gd.testData;
  return readLevel(world(), levelData);
}

namespace {
float spriteWidth(const GameObject& g) {
  auto* r = g.GetComponent<engine::SpriteRenderer>();
  if (!r) throw engine::MissingReference(g.name() + " has no sprite");
  return r->sprite.size.x;
}

std::string describe(const Piece& p) {
  return "(" + std::to_string(p._x) + ", " + std::to_string(p._y) + ", " + std::to_string(p._w) + "x" +
         std::to_string(p._h) + ")";
}

// Cell k of a block of this kind anchored at the piece's anchor, widened so no anchor overflows.
struct CellAt {
  long long x, y;
};
CellAt cellOfPiece(const Piece& p, int kind, int k) {
  bool vertical = levels::isVerticalKind(kind);
  return {static_cast<long long>(p._x) + (vertical ? 0 : k), static_cast<long long>(p._y) + (vertical ? k : 0)};
}
}  // namespace

std::vector<int> tarnfold::placePieces(const std::vector<Piece>& pieces) {
  TarnfoldData& td = TarnfoldData::of(world());
  std::vector<int> kinds;
  try {
    const size_t columns = td.blockState.size();
    const size_t cells = columns * (columns ? td.blockState[0].size() : 0);
    // Every block covers at least one cell, so more blocks than cells can never stand on the grid;
    // said up front, before a pass over a level that may be huge.
    if (pieces.size() > cells)
      throw std::length_error(std::to_string(pieces.size()) + " blocks do not fit a grid of " + std::to_string(cells) +
                              " cells");
    kinds.reserve(pieces.size());
    for (size_t i = 0; i < pieces.size(); ++i) {
      const Piece& p = pieces[i];
      int kind = kindFromSize(p._w, p._h, static_cast<int>(i));
      int length = levels::kindLength(kind);
      // All cells are checked before any is marked, so a refused block leaves none of its own.
      for (int k = 0; k < length; ++k) {
        CellAt c = cellOfPiece(p, kind, k);
        if (td.at(c.x, c.y) == 0) continue;  // at() throws for a cell outside the grid
        size_t other = 0;
        for (size_t j = 0; j < i; ++j)
          for (int m = 0; m < levels::kindLength(kinds[j]); ++m) {
            CellAt o = cellOfPiece(pieces[j], kinds[j], m);
            if (o.x == c.x && o.y == c.y) other = j;
          }
        throw std::invalid_argument("block " + std::to_string(i) + " " + describe(p) + " overlaps block " +
                                    std::to_string(other) + " " + describe(pieces[other]) + " at (" +
                                    std::to_string(c.x) + ", " + std::to_string(c.y) + ")");
      }
      td.setBlockState(kind, p._x, p._y, 1);
      kinds.push_back(kind);
    }
  } catch (...) {
    td.resetBlocks();
    throw;
  }
  return kinds;
}

void tarnfold::build() {
  engine::World& w = world();
  GameData& gd = GameData::of(w);
  TarnfoldData& td = TarnfoldData::of(w);

  // The builder owns one board at a time: a container still standing (a build asked for in an
  // earlier frame without a clear) goes before the new one is made.
  if (GameObject* old = gridContainer.get()) w.destroyImmediate(*old);
  gridContainer.reset();

  GameObject* ori = containerTemplate.get();
  if (!ori) throw engine::MissingReference("the scene has no gridContainerori");
  GameObject& container = w.instantiate(*ori, ori->parent());
  container.setName("gridContainer");
  gridContainer = &container;
  w.single<LastBuilt>().builder = engine::Ref<tarnfold>(*this);

  GameObject* parent = gameObject().parent();
  // The board's geometry, measured here and handed to the container's grid at the end. A level
  // without blocks keeps the previous board's cell edge and corner.
  const Vec3 center = parent ? parent->position() : Vec3{};
  float tile = gd.tileWidth;
  Vec3 start = gd.startPos;

  // The frame's width: a rectangle's own, else its sprite's.
  GameObject* board = blockframe.get();
  if (!board) throw engine::MissingReference("the scene has neither chessboard nor Roundsquare");
  float frame = 0;
  if (auto* rt = board->GetComponent<engine::RectTransform>()) {
    auto corners = rt->GetLocalCorners();
    frame = corners[2].x - corners[0].x;
  } else {
    frame = spriteWidth(*board);
  }
  td.frameW = frame;

  // A play-test builds the designer's level alone: the pack is not read, so a broken pack line or
  // a level number past the pack cannot stop it.
  if (!gd.isTesting) {
    std::vector<std::string> lines = Datas().getData(w, "tarnfold");
    std::string pack = "tarnfold/" + std::to_string(gd.difficulty);
    if (gd.cLevel < 0 || static_cast<size_t>(gd.cLevel) >= lines.size())
      throw std::out_of_range("level " + std::to_string(gd.cLevel) + " is not in pack " + pack + ", which has " +
                              std::to_string(lines.size()) + (lines.size() == 1 ? " level" : " levels"));
    const std::string& line = lines[static_cast<size_t>(gd.cLevel)];
    if (line.find_first_not_of(" \t\r") == std::string::npos)
      throw std::runtime_error("level " + std::to_string(gd.cLevel) + " of pack " + pack + " is an empty line");
    levelData = parseLevelLine(line);
  }
  LevelEntity entity = getPuzzle();
  td.resetBlocks();
  const int columns = td.session().width(), rows = td.session().height();

  // The whole level is checked and its cells marked before the first object is made: a level the
  // board cannot hold leaves no blocks and an all-free grid, never half a board.
  std::vector<int> kinds = placePieces(entity.pieces);
  std::array<const GameObject*, levels::kLastKind> templates{};
  for (int kind : kinds) {
    const GameObject*& tmpl = templates[static_cast<size_t>(kind - 1)];
    if (tmpl) continue;
    tmpl = w.loadTemplate("tarnfold/sprite/blocks" + std::to_string(kind));
    if (!tmpl || !tmpl->GetComponent<engine::SpriteRenderer>()) {
      td.resetBlocks();
      throw engine::MissingReference("block template " + std::to_string(kind) +
                                     (tmpl ? " has no sprite" : " is missing"));
    }
  }

  float divisor = 1;
  for (size_t i = 0; i < entity.pieces.size(); ++i) {
    const Piece& p = entity.pieces[i];
    int kind = kinds[i];
    GameObject& block = w.instantiate(*templates[static_cast<size_t>(kind - 1)], &container);
    block.setName(std::to_string(kind));
    // The block placePieces put on the board in play at this anchor is the one this object shows.
    block.AddComponent<BlockOnMouseDrag>().boardIndex = td.session().blockAt({p._x, p._y});

    float s = spriteWidth(block);
    int n = myGridWidth[static_cast<size_t>(kind - 1)];
    float cellWidth = frame * blockframe->localScale().x / static_cast<float>(columns);
    divisor = s / (cellWidth * static_cast<float>(n));
    block.setLocalScale(block.localScale() / divisor);

    auto* renderer = block.GetComponent<engine::SpriteRenderer>();
    tile = renderer->bounds().w / static_cast<float>(n);
    start = {center.x - tile * static_cast<float>(columns) * 0.5f, center.y - tile * static_cast<float>(rows) * 0.5f,
             center.z};
    block.setPosition({start.x + tile * static_cast<float>(p._x), start.y + tile * static_cast<float>(p._y), start.z});
  }

  // A level in progress kept by an earlier run stands as it was left: each block on the cell the
  // board in play has it on, those a hint took off gone. Placed before any block's first frame,
  // so each one starts from where it stands.
  bool resumed = false;
  if (const auto& hook = w.single<BoardResumeHook>().resume)
    engine::World::guarded("resuming the level in progress", [&] { resumed = hook(w, levelData); });
  if (resumed) {
    const PlaySession& s = td.session();
    std::vector<engine::Ref<GameObject>> blocks(container.children().begin(), container.children().end());
    for (const engine::Ref<GameObject>& ref : blocks) {
      GameObject* block = ref.get();
      auto* drag = block ? block->GetComponent<BlockOnMouseDrag>() : nullptr;
      if (!drag || !drag->boardIndex || *drag->boardIndex >= s.board().pieceCount()) continue;
      if (s.board().removed(*drag->boardIndex)) {
        w.destroyImmediate(*block);
        continue;
      }
      const Cell at = s.anchorOf(*drag->boardIndex);
      block->setPosition({start.x + tile * static_cast<float>(at.x), start.y + tile * static_cast<float>(at.y), start.z});
    }
  }

  // The geometry just measured, kept in the container's space (the board's panel may move) and
  // written to the game data.
  container.AddComponent<BoardGrid>().record(start, tile, center, gd);
  container.AddComponent<MoveHistory>();

  const GameObject* exitTmpl = w.loadTemplate("tarnfold/sprite/exitarea");
  if (!exitTmpl) throw engine::MissingReference("exit template is missing");
  GameObject& exit = w.instantiate(*exitTmpl, &container);
  exit.setLocalScale(exit.localScale() / divisor);
  const PlaySession& session = td.session();
  exit.setPosition({start.x + session.exitX() * tile, start.y + session.exitY() * tile, start.z});
}

}  // namespace Quorvid_tarnfold
