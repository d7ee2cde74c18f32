// The board's spoken texts.
#include "screens/game/board_speech.h"

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "core/block_on_mouse_drag.h"
#include "levels/block_kind.h"
#include "localization/localization.h"
#include "localization/localization_format.h"
#include "platform/game_object.h"
#include "platform/world.h"
#include "screens/game/keyboard_play.h"

namespace Quorvid_tarnfold {

namespace {

// Turns the state of a PlaySession into sentences in the current language, changing nothing in the
// session. Board coordinates pass through gridPlaceOf, which makes them the rows and columns of a
// reader, and the words come from the language tables by key, with numbers and names put into
// their placeholders. describeBlock and describeExit speak of what stands on the board, while
// stepSpoken words the result of a step and so must be called after it. speechJson gathers these
// texts, the last answer of KeyboardPlay and the blocks in the UI capture into one JSON string.
std::string text(engine::World& world, std::string_view key) { return Localization::Get(world, key); }

// The order matters: the board is read only once it is known to exist, and removed is asked only
// for an index in range.
bool validBlock(const PlaySession& session, std::size_t block) {
  return session.hasBoard() && block < session.board().pieceCount() && !session.board().removed(block);
}

// The direction word of a step along the block's axis.
std::string directionWord(engine::World& world, bool vertical, int direction) {
  if (vertical) return text(world, direction > 0 ? "speechUp" : "speechDown");
  return text(world, direction > 0 ? "speechRight" : "speechLeft");
}

}  // namespace

// A removed block still gets its place here, unlike in describeBlock. Without a board or with a
// bad index the result is the default, one cell at column 1, row 1, so a caller must check first.
// With a height of 6, a vertical block of length 3 at y 1 fills y 1 to 3; its top row is 6 - (1 +
// 3 - 1) = 3 and it reaches down to row 5.
GridPlace gridPlaceOf(const PlaySession& session, std::size_t block) {
  if (!session.hasBoard() || block >= session.board().pieceCount()) return {};
  const levels::Piece& p = session.board().piece(block);
  const bool vertical = p.axis == levels::Axis::vertical;
  GridPlace g;
  g.columns = vertical ? 1 : p.length;
  g.rows = vertical ? p.length : 1;
  g.column = p.x + 1;
  // The board counts y up from the bottom row; a reader's rows go down from the top.
  g.row = session.height() - (p.y + g.rows - 1);
  return g;
}

std::string blockName(engine::World& world, int kind) {
  // An unknown kind borrows the words of kind 2, so the key built below is always made from a
  // known kind.
  if (!levels::isKnownKind(kind)) return text(world, "speechBlock2");
  return text(world, "speechBlock" + std::to_string(kind));
}

std::string describeBlock(engine::World& world, const PlaySession& session, std::size_t block) {
  if (!validBlock(session, block)) return {};
  const levels::Piece& p = session.board().piece(block);
  const GridPlace g = gridPlaceOf(session, block);
  const bool vertical = g.rows > 1;
  // from and to run along the block, across names the one line it lies in. A vertical block with
  // its top in row 3 and 3 rows gives from 3 and to 5, with its column as across.
  const std::string from = std::to_string(vertical ? g.row : g.column);
  const std::string to = std::to_string(vertical ? g.row + g.rows - 1 : g.column + g.columns - 1);
  const std::string across = std::to_string(vertical ? g.column : g.row);
  // Both keys get the values in this one order: name, length, line, from, to. The texts of every
  // language depend on it.
  return fillPlaceholders(Localization::GetPlural(world, vertical ? "speechBlockColumn" : "speechBlockRow", p.length),
                          {blockName(world, p.kind), std::to_string(p.length), across, from, to});
}

std::string describeExit(engine::World& world, const PlaySession& session) {
  // exitY counts from the bottom like a block's y: with a height of 6, an exitY of 3 is row 3 from
  // the top.
  const int row = session.height() - static_cast<int>(session.exitY());
  return fillPlaceholders(text(world, "speechExit"), {std::to_string(row)});
}

std::string stepSpoken(engine::World& world, const PlaySession& session, std::size_t block, int direction, bool moved) {
  if (!validBlock(session, block) || direction == 0) return {};
  const levels::Piece& piece = session.board().piece(block);
  const bool vertical = piece.axis == levels::Axis::vertical;
  if (moved) {
    // Checked before the length, so the move that ends the level announces the result and not the
    // cells moved.
    if (session.solved()) {
      const std::string moves = std::to_string(session.moves());
      if (!session.par) return fillPlaceholders(Localization::GetPlural(world, "speechSolved", session.moves()), {moves});
      return fillPlaceholders(Localization::GetPlural(world, "speechSolvedPar", session.moves()),
                              {moves, std::to_string(*session.par)});
    }
    // The whole move: arrow presses on in the same direction lengthen the newest one.
    int cells = 1;
    // The newest step is used only when it belongs to this block; otherwise the answer stays at
    // one cell.
    if (!session.steps().empty() && session.steps().back().block == block) {
      const BoardStep& s = session.steps().back();
      // The difference is negative for a move left or down, hence abs: from x 4 to x 1 is 3 cells.
      cells = std::abs(vertical ? s.to.y - s.from.y : s.to.x - s.from.x);
      // A step whose ends coincide is still spoken as one cell, since the block did move.
      if (cells == 0) cells = 1;
    }
    return fillPlaceholders(Localization::GetPlural(world, "speechMoved", cells),
                            {std::to_string(cells), directionWord(world, vertical, direction)});
  }
  // The cell just past the block's end in that direction.
  const int length = piece.length;
  // x and y are the block's lowest cell, so its length counts only towards right or up. A
  // horizontal block of length 2 at x 2 looks at x 4 to the right and at x 1 to the left.
  int x = piece.x, y = piece.y;
  if (vertical) y = direction > 0 ? piece.y + length : piece.y - 1;
  else x = direction > 0 ? piece.x + length : piece.x - 1;
  // Cells off the board are answered here, so blockAt is asked only about cells inside it.
  if (x < 0 || y < 0 || x >= session.width() || y >= session.height()) return text(world, "speechBlockedEdge");
  if (std::optional<std::size_t> other = session.blockAt({x, y}); other && *other != block)
    return fillPlaceholders(text(world, "speechBlockedBy"), {blockName(world, session.board().piece(*other).kind)});
  return text(world, "speechBlockedEdge");
}

std::string speechJson(engine::World& world, const engine::UiSnapshot& snapshot,
                       const std::vector<engine::GameObject*>& objects) {
  using Json = nlohmann::ordered_json;
  Json out;
  out["lang"] = text(world, "pageLanguage");
  Json said;
  // With no KeyboardPlay in the world, "said" still has both fields, as 0 and an empty text, so
  // the reader of the JSON finds the same shape.
  if (KeyboardPlay* keys = findKeyboardPlay(world)) {
    said["n"] = keys->saidCount();
    said["text"] = keys->said();
  } else {
    said["n"] = 0;
    said["text"] = "";
  }
  out["said"] = said;
  out["words"] = {{"board", text(world, "speechBoard")},     {"empty", text(world, "speechEmpty")},
                  {"chosen", text(world, "speechChosen")},   {"dropped", text(world, "speechDropped")},
                  {"removed", text(world, "speechRemoved")}, {"acrossRow", text(world, "speechAlongRow")},
                  {"acrossColumn", text(world, "speechAlongColumn")}, {"offline", text(world, "speechOffline")},
                  {"online", text(world, "speechOnline")}};
  const PlaySession& session = world.single<PlaySession>();
  Json blocks = Json::array();
  // Nodes and objects are matched by index, so both must come from the same capture; the loop ends
  // with the shorter list.
  for (size_t i = 0; i < snapshot.nodes.size() && i < objects.size(); ++i) {
    if (snapshot.nodes[i].kind != "block" || !objects[i]) continue;
    auto* view = objects[i]->GetComponent<BlockOnMouseDrag>();
    if (!view || !view->boardIndex || !session.hasBoard()) continue;
    const std::size_t index = *view->boardIndex;
    const std::string words = describeBlock(world, session, index);
    // describeBlock gives no words for a removed block, which keeps it out of the list even if its
    // object is still in the capture.
    if (words.empty()) continue;
    const GridPlace g = gridPlaceOf(session, index);
    blocks.push_back({{"id", snapshot.nodes[i].id},
                      {"text", words},
                      {"column", g.column},
                      {"row", g.row},
                      {"columns", g.columns},
                      {"rows", g.rows},
                      {"vertical", view->vertical()},
                      {"key", session.board().piece(index).kind == levels::kKeyKind},
                      {"movable", snapshot.nodes[i].interactable}});
  }
  // Without a listed block the "board" entry is left out altogether. A listed block also proves
  // that the session has a board, which the reads below need.
  if (!blocks.empty()) {
    // Counts over the whole board and not the capture, since removed blocks were skipped above.
    int removed = 0;
    for (std::size_t i = 0; i < session.board().pieceCount(); ++i)
      if (session.board().removed(i)) ++removed;
    out["board"] = {{"rows", session.height()},
                    {"removed", removed},
                    {"columns", session.width()},
                    {"exitRow", session.height() - static_cast<int>(session.exitY())},
                    {"exit", describeExit(world, session)},
                    {"blocks", blocks}};
  }
  // The indent of -1 writes everything on one line. The replace handler puts a replacement
  // character in place of invalid UTF-8, where the default would throw.
  return out.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace Quorvid_tarnfold
