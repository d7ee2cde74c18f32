// The board's frame and cells.
#include "scenes/board_view.h"

#include <algorithm>
#include <utility>

#include "core/board_grid.h"
#include "core/play_session.h"
#include "core/tarnfold.h"
#include "levels/board.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "scenes/theme.h"

namespace scenes {

using namespace engine;

namespace {

// The rim's margin around the frame.
constexpr float kRimMargin = 14.f;

}  // namespace

// Asks the grid function afresh on every draw, so a change of board size or tile shows without
// rebuilding the frame. Without a function, or with a size outside 1 to kMaxSide or a tile that
// isn't positive, it adds no commands.
void BoardCells::draw(DrawList& out, bool screenSpace) {
  if (!grid) return;
  const CellGrid g = grid(gameObject());
  if (g.columns <= 0 || g.rows <= 0 || g.columns > levels::kMaxSide || g.rows > levels::kMaxSide || g.tile <= 0)
    return;
  // The grid is laid out from its centre: 6 by 6 cells of 100 around (0, 0) start at (-300, -300).
  // The inset is then 4.5, so the first cell's square starts at -295.5 and is 91 wide, with a gap
  // of 9 to its neighbour.
  const Vec2 origin{g.center.x - g.tile * static_cast<float>(g.columns) / 2,
                    g.center.y - g.tile * static_cast<float>(g.rows) / 2};
  const float inset = g.tile * 0.045f;
  for (int x = 0; x < g.columns; ++x)
    for (int y = 0; y < g.rows; ++y) {
      DrawCommand c;
      c.kind = DrawKind::Shape;
      c.screenSpace = screenSpace;
      c.rect = {origin.x + g.tile * static_cast<float>(x) + inset, origin.y + g.tile * static_cast<float>(y) + inset,
                g.tile - 2 * inset, g.tile - 2 * inset};
      c.color = palette::kCell;
      c.shape.cornerRadius = g.tile * 0.14f;
      out.commands.push_back(std::move(c));
    }
}

CellGrid playBoardGrid(const GameObject& frame, const Quorvid_tarnfold::tarnfold* builder) {
  const auto* rt = frame.GetComponent<RectTransform>();
  if (!rt) return {};
  const GameObject* container = builder ? builder->gridContainer.get() : nullptr;
  const auto* built = container ? container->GetComponent<Quorvid_tarnfold::BoardGrid>() : nullptr;
  const Quorvid_tarnfold::PlaySession& session = frame.world().single<Quorvid_tarnfold::PlaySession>();
  const Rect area = rt->worldRect();
  CellGrid g;
  // The session's size counts only once the container carries a BoardGrid; until then, or when a
  // side is zero, that side is 6.
  g.columns = built && session.width() > 0 ? session.width() : 6;
  g.rows = built && session.height() > 0 ? session.height() : 6;
  const float tile = built ? built->tile() : 0;
  // Without a positive built tile, the frame's width is shared among the columns: 600 over 6 gives
  // 100.
  g.tile = tile > 0 ? tile : area.w / static_cast<float>(g.columns);
  g.center = area.center();
  return g;
}

BoardFrame makeBoardFrame(Scene& scene, GameObject* parent, const std::string& name, Vec2 center, float side,
                          const std::function<void(GameObject&)>& addToBoard) {
  GameObject& board = scene.create(name, parent);
  board.setLocalPosition({center.x, center.y, 0});
  GameObject& rim = makeRect(scene, &board, "boardRim", {0, 0}, {side + 2 * kRimMargin, side + 2 * kRimMargin});
  rim.AddComponent<Image>(palette::kBoardRim, roundedStyle(30, palette::kBoardTop, 14, 3, palette::kPanelBorder))
      .raycastTarget = false;
  GameObject& frame = makeRect(scene, &board, "chessboard", {0, 0}, {side, side});
  frame.AddComponent<Image>(palette::kBoard, roundedStyle(22, palette::kBoardTop)).raycastTarget = false;
  BoardCells& cells = frame.AddComponent<BoardCells>();
  // Runs once the rim and frame exist but before the builder and cells.grid do, so the callback
  // can add children to the board but can't rely on either.
  if (addToBoard) addToBoard(board);
  Quorvid_tarnfold::tarnfold& made = scene.create("tarnfold", &board).AddComponent<Quorvid_tarnfold::tarnfold>();
  Ref<Quorvid_tarnfold::tarnfold> builder(made);
  // Captures a handle, not the local reference, because drawing happens after this function
  // returns; playBoardGrid accepts a null builder and falls back to 6 by 6.
  cells.grid = [builder](const GameObject& self) { return playBoardGrid(self, builder.get()); };
  made.blockframe = frame;
  made.containerTemplate = scene.create("gridContainerori", &board);
  return {board, frame, made};
}

}  // namespace scenes
