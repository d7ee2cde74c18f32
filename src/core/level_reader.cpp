// Level pack loading and level reading, with the number rules shared with the level model.
#include "core/level_reader.h"

#include <stdexcept>

#include "core/game_data.h"
#include "levels/block_kind.h"
#include "levels/level.h"
#include "platform/log.h"
#include "platform/world.h"

namespace Quorvid_tarnfold {

std::vector<std::string> Datas::getData(const std::string& dataName) {
  return getData(engine::World::current(), dataName);
}

std::vector<std::string> Datas::getData(engine::World& world, const std::string& dataName) {
  const GameData& gd = GameData::of(world);
  std::string path = dataName + "/" + std::to_string(gd.difficulty);
  auto text = world.resources().loadText(path);
  std::vector<std::string> lines;
  if (!text) return lines;  // the resource layer logged it
  text_ = std::move(*text);
  // A line feed ends a line: a pack of 50 lines with a final line feed holds 50 levels, not 51
  // with an empty last one. Empty lines inside the pack still count.
  size_t start = 0;
  while (start < text_.size()) {
    size_t nl = text_.find('\n', start);
    if (nl == std::string::npos) nl = text_.size();
    lines.push_back(text_.substr(start, nl - start));
    start = nl + 1;
  }
  return lines;
}

int kindFromSize(int w, int h, int index) { return levels::kindFromSize(w, h, index == 0); }

LevelEntity readLevel(const nlohmann::json& levelData) { return readLevel(engine::World::current(), levelData); }

LevelEntity readLevel(engine::World& world, const nlohmann::json& levelData) {
  levels::Level level = levels::levelFromJson(levelData);
  GameData& gd = GameData::of(world);
  gd.blockSizex = level.w;
  gd.blockSizey = level.h;
  gd.exitPos = {static_cast<float>(level.exit.x), static_cast<float>(level.exit.y), 0};
  LevelEntity entity;
  entity.pieces.reserve(level.blocks.size());
  for (const auto& b : level.blocks) entity.pieces.push_back(Piece{b.w, b.h, b.x, b.y});
  return entity;
}

nlohmann::json parseLevelLine(const std::string& line) {
  try {
    return nlohmann::json::parse(line);  // '\r' is JSON white space
  } catch (const nlohmann::json::parse_error& e) {
    throw std::runtime_error(std::string("level line is not JSON: ") + e.what());
  }
}

}  // namespace Quorvid_tarnfold
