// Level packs and the level reader: pack lines, LevelEntity/Piece and the kind of a block.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Quorvid_tarnfold {

struct Piece {
  int _w = 0;
  int _h = 0;
  int _x = 0;
  int _y = 0;
};

struct LevelEntity {
  std::vector<Piece> pieces;  // in the order of "b"; the first is the key block when 2 x 1
};

// Loads a level pack: the text resource dataName + "/" + the current difficulty, one line per
// level, each ended by a line feed or by the end of the text (nothing trimmed; empty lines
// count). A missing pack logs an error and gives no lines.
class Datas {
 public:
  std::vector<std::string> getData(const std::string& dataName);

 private:
  std::string text_;
};

// Kind 1..5 of a block from its size and place in "b".
int kindFromSize(int w, int h, int index);

// Reads a level object into pieces and sets the level's size and exit in GameData.
LevelEntity readLevel(const nlohmann::json& levelData);

// Parses one pack line; a carriage return before the line feed is white space. Throws
// std::runtime_error with a readable reason when the line is not JSON.
nlohmann::json parseLevelLine(const std::string& line);

}  // namespace Quorvid_tarnfold
