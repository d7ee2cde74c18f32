// Board building.
#include "core/tarnfold.h"

#include <stdexcept>
#include <string>

#include "core/block_on_mouse_drag.h"
#include "core/game_data.h"
#include "core/play_hooks.h"
#include "core/tarnfold_data.h"
#include "platform/log.h"
#include "platform/sprite.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace Quorvid_tarnfold {

using engine::GameObject;
using engine::Vec3;

void tarnfold::Awake() { runStartupInit(); }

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
  GameData& gd = GameData::getInstance();
  if (gd.isTesting) levelData = gd.testData;
  return readLevel(levelData);
}

namespace {
float spriteWidth(const GameObject& g) {
  auto* r = g.GetComponent<engine::SpriteRenderer>();
  if (!r) throw engine::MissingReference(g.name() + " has no sprite");
  return r->sprite.size.x;
}
}  // namespace

void tarnfold::build() {
  engine::World& w = world();
  GameData& gd = GameData::getInstance();
  TarnfoldData& td = TarnfoldData::getInstance();

  std::vector<std::string> lines = Datas().getData("tarnfold");

  // The builder owns one board at a time: a container still standing (a build asked for in an
  // earlier frame without a clear) goes before the new one is made.
  if (GameObject* old = gridContainer.get()) w.destroyImmediate(*old);
  gridContainer.reset();

  GameObject* ori = GameObject::Find(w, "gridContainerori");
  if (!ori) throw engine::MissingReference("the scene has no gridContainerori");
  GameObject& container = w.instantiate(*ori, ori->parent());
  container.setName("gridContainer");
  gridContainer = &container;

  blockframe = GameObject::Find(w, "chessboard");
  GameObject* parent = gameObject().parent();
  gd.cameraOffset = parent ? parent->position() : Vec3{};

  float frame = 0;
  if (GameObject* board = blockframe.get()) {
    auto* rt = board->GetComponent<engine::RectTransform>();
    if (!rt) throw engine::MissingReference("chessboard has no rectangle");
    auto corners = rt->GetLocalCorners();
    frame = corners[2].x - corners[0].x;
  } else {
    blockframe = GameObject::Find(w, "Roundsquare");
    if (!blockframe) throw engine::MissingReference("the scene has neither chessboard nor Roundsquare");
    frame = spriteWidth(*blockframe);
  }
  td.frameW = frame;

  if (gd.cLevel < 0 || static_cast<size_t>(gd.cLevel) >= lines.size())
    throw std::out_of_range("level " + std::to_string(gd.cLevel) + " is not in pack tarnfold/" +
                            std::to_string(gd.difficulty) + " (" + std::to_string(lines.size()) + " lines)");
  levelData = parseLevelLine(lines[static_cast<size_t>(gd.cLevel)]);
  LevelEntity entity = getPuzzle();
  td.resetBlocks();

  float divisor = 1;
  for (size_t i = 0; i < entity.pieces.size(); ++i) {
    const Piece& p = entity.pieces[i];
    int kind = kindFromSize(p._w, p._h, static_cast<int>(i));
    td.setBlockState(kind, p._x, p._y, 1);

    const GameObject* tmpl = w.loadTemplate("tarnfold/sprite/blocks" + std::to_string(kind));
    if (!tmpl) throw engine::MissingReference("block template " + std::to_string(kind) + " is missing");
    GameObject& block = w.instantiate(*tmpl, &container);
    block.setName(std::to_string(kind));
    block.AddComponent<BlockOnMouseDrag>();

    float s = spriteWidth(block);
    int n = myGridWidth[static_cast<size_t>(kind - 1)];
    float cellWidth = frame * blockframe->localScale().x / static_cast<float>(gd.blockSizex);
    divisor = s / (cellWidth * static_cast<float>(n));
    block.setLocalScale(block.localScale() / divisor);

    auto* renderer = block.GetComponent<engine::SpriteRenderer>();
    gd.tileWidth = renderer->bounds().w / static_cast<float>(n);
    gd.startPos = {gd.cameraOffset.x - gd.tileWidth * static_cast<float>(gd.blockSizex) * 0.5f,
                   gd.cameraOffset.y - gd.tileWidth * static_cast<float>(gd.blockSizey) * 0.5f, gd.cameraOffset.z};
    block.setPosition({gd.startPos.x + gd.tileWidth * static_cast<float>(p._x),
                       gd.startPos.y + gd.tileWidth * static_cast<float>(p._y), gd.startPos.z});
  }

  const GameObject* exitTmpl = w.loadTemplate("tarnfold/sprite/exitarea");
  if (!exitTmpl) throw engine::MissingReference("exit template is missing");
  GameObject& exit = w.instantiate(*exitTmpl, &container);
  exit.setLocalScale(exit.localScale() / divisor);
  exit.setPosition({gd.startPos.x + gd.exitPos.x * gd.tileWidth, gd.startPos.y + gd.exitPos.y * gd.tileWidth,
                    gd.startPos.z});
}

}  // namespace Quorvid_tarnfold
