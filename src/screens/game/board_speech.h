// What a screen reader says of the board in play: each block and the exit, and the result of a
// keyboard move ("moved 2 cells right", "blocked by the blue block", "solved in 3 moves, par 3"),
// in the current language. Rows count from the top and columns from the left, from 1, as a
// reader walks a grid.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "core/play_session.h"
#include "platform/ui_tree.h"

namespace engine {
class World;
class GameObject;
}

namespace Quorvid_tarnfold {

// Where a block stands as a reader's grid sees it: its top-left cell and its size, from 1.
struct GridPlace {
  int column = 1, row = 1;
  int columns = 1, rows = 1;
  friend bool operator==(const GridPlace&, const GridPlace&) = default;
};
GridPlace gridPlaceOf(const PlaySession& session, std::size_t block);

// The block's colour and role ("red key block", "blue block").
std::string blockName(engine::World& world, int kind);
// "red key block, 2 cells, row 3, columns 1–2"; empty for a removed block or a bad index.
std::string describeBlock(engine::World& world, const PlaySession& session, std::size_t block);
// "exit to the right of row 3".
std::string describeExit(engine::World& world, const PlaySession& session);

// The answer to one keyboard step of `block` (+1 right or up, -1 left or down) just taken:
// moved tells whether it moved. A move the key block finished the level with says so with the
// moves and par; a step that lengthened the newest move says the whole move's length.
std::string stepSpoken(engine::World& world, const PlaySession& session, std::size_t block, int direction, bool moved);

// What a screen reader needs beside the UI tree, as one JSON object for the browser page's
// mirror: "lang" (the language's tag for the page), "said" (the last answer to a keyboard move and
// its number), "words" (the mirror's own few words) and, while the board in play shows blocks,
// "board": rows, columns, how many blocks a hint took off, the exit's row and words, and each block shown (its UI tree id, its
// words, its place, whether it moves up and down, whether it is the key block). `snapshot` and
// `objects` are one capture of the UI tree (captureUiTree with its objects).
std::string speechJson(engine::World& world, const engine::UiSnapshot& snapshot,
                       const std::vector<engine::GameObject*>& objects);

}  // namespace Quorvid_tarnfold
