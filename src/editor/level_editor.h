// LevelEditor: the editor's controller on "Canvas". Keeps the square board of 5 to 20 cells as a
// levels::Board that every block is placed on, lifted from and removed from, turns the blocks on it into the level line after every change, asks the solver
// whether that level can be won, and switches between editing and play-testing.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "editor/level_check.h"
#include "levels/board.h"
#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/object.h"
#include "platform/ui.h"

namespace Quorvid_tarnfold {

class LevelEditor : public engine::Component {
 public:
  static constexpr int kMinSize = 5;
  static constexpr int kMaxSize = 20;
  static constexpr const char* kInvalidMessage = "level map is empty or without the startBlock";

  // The editor's objects, set by the scene builder: the size label "txtSize", the blocks'
  // "container", the board "editorBoard", the level line "JsonField" and the palette pieces
  // "blocks1" to "blocks5" (by kind - 1) that loaded levels are copied from.
  engine::Ref<engine::Text> txtSize;
  engine::Ref<engine::GameObject> container;
  int gridSizeX = 5;
  int gridSizeY = 5;
  float frameWidth = 0;
  float frameHeight = 0;
  engine::Ref<engine::GameObject> chessBoard;
  engine::Ref<engine::InputField> jsonField;
  std::array<engine::Ref<engine::GameObject>, 5> palette;
  engine::Ref<engine::GameObject> editorScene;
  engine::Ref<engine::GameObject> testScene;
  engine::Ref<engine::Text> playText;
  engine::Ref<engine::Text> playIcon;  // optional: the icon beside the caption
  // The solver's answer for the recorded level; optional scene content. Its colour says the
  // answer too: one for a solvable level, one for none, and a quiet one while there is no answer.
  engine::Ref<engine::Text> verdictText;
  engine::Color solvableColor = engine::Color::hex(0x4cd39b);
  engine::Color unsolvableColor = engine::Color::hex(0xff7d8e);
  engine::Color pendingColor = engine::Color::hex(0x9aa6c2);
  // The status line under the level line; optional scene content.
  engine::Ref<engine::Text> statusText;
  bool isTesting = true;  // true while editing
  engine::Ref<engine::GameObject> newPickUp;
  std::optional<nlohmann::json> tempLevel;

  void Awake() override;
  void Update() override;
  // Leaving the editor ends its play-test mode: a board built later is a pack level again.
  void OnDestroy() override;

  void plus();
  void Minus();
  // Removes every block now (the board is rebuilt from nothing) and records the empty board.
  void clearAll();
  void recordData(bool isForce);
  void play();

  // The size label's number, clamped to the board's range (a label that is no number reads as
  // the smallest board).
  int sizeFromLabel() const;
  // A new empty board of the current size.
  void resetBoard();
  // The board the blocks stand on.
  const levels::Board& board() const { return board_; }
  // 1 where a block stands on the cell, 0 where it is free or off the board.
  int occupied(int x, int y) const { return board_.pieceAt(x, y) ? 1 : 0; }
  // The board piece of a block of "container"; nullopt for one that is not on the board.
  std::optional<std::size_t> pieceOf(const engine::GameObject& block) const;
  // Whether the block (by its name's kind) fits with its anchor on the cell; its own cells count
  // as free.
  bool blockFits(const engine::GameObject& block, int x, int y) const;
  // Puts the block with its anchor on the cell, adding it to the board if it is not on it yet;
  // false, and nothing changed, when it does not fit there.
  bool placeBlock(engine::GameObject& block, int x, int y);
  // The block is in the hand: it frees its cells and keeps its piece until it is placed again.
  void liftBlock(const engine::GameObject& block);
  // The block leaves the board for good.
  void removeBlock(const engine::GameObject& block);
  // A key block ("new_blocks1") stands in the container: a level has one at most.
  bool hasKeyBlock() const;
  // Cell of a world position on the editor board (nearest cell, halves to even).
  std::pair<int, int> cellOf(engine::Vec3 worldPosition) const;
  // Puts a level line back on the board as editor blocks; false (board unchanged) when it is no
  // level of a square board of 5 to 20 cells.
  bool loadLevel(const std::string& line);

  const LevelCheck& check() const { return check_; }
  // The text the verdict label shows now, and its colour.
  std::string verdictLine() const;
  engine::Color verdictColor() const;
  // A block was let go where it does not fit: the status line says so until a block fits again.
  void tellNoRoom();
  void clearNoRoom();

 private:
  void firstActivation();
  void showVerdict();
  // Sets the play button's word (by its key in the language tables) and glyph.
  void showPlayCaption(const char* key, const char* icon);
  void setSize(int n);

  bool activated_ = false;
  levels::Board board_ = levels::Board::open(kMinSize, kMinSize);
  // The block standing for each piece of board_, by the piece's index; empty once removed.
  std::vector<engine::Ref<engine::GameObject>> blocks_;
  LevelCheck check_;
  // The game's difficulty and level before the first play-test, given back on leaving.
  std::optional<std::pair<int, int>> savedLevel_;
};

}  // namespace Quorvid_tarnfold
