// Level packs and the level reader: pack lines, LevelEntity/Piece and the kind of a block.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
class World;
}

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

// Loads a level pack: the world's text resource dataName + "/" + its current difficulty, one line
// per level, each ended by a line feed or by the end of the text (nothing trimmed; empty lines
// count). A missing pack logs an error and gives no lines.
class Datas {
 public:
  std::vector<std::string> getData(engine::World& world, const std::string& dataName);
  // The same for the running world; for tests and tools.
  std::vector<std::string> getData(const std::string& dataName);

 private:
  std::string text_;
};

// Kind 1..5 of a block from its size and place in "b".
int kindFromSize(int w, int h, int index);

// Reads a level object into pieces and sets the level's size and exit in the world's GameData.
LevelEntity readLevel(engine::World& world, const nlohmann::json& levelData);
// The same for the running world; for tests and tools.
LevelEntity readLevel(const nlohmann::json& levelData);

// Parses one pack line; a carriage return before the line feed is white space. Throws
// std::runtime_error with a readable reason when the line is not JSON.
nlohmann::json parseLevelLine(const std::string& line);

}  // namespace Quorvid_tarnfold
