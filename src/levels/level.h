// A level as stored in a pack line: grid size, blocks in file order, exit; plus reading and writing it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace levels {

// Sizes and positions exactly as read; what they mean on the board is decided by Board.
struct Block {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  friend bool operator==(const Block&, const Block&) = default;
};

// The exit keeps its fraction: a fractional column is representable in the file and must be
// reported rather than silently rounded into a winnable level.
struct Exit {
  double x = 0;
  double y = 0;
  friend bool operator==(const Exit&, const Exit&) = default;
};

struct Level {
  int w = 0;
  int h = 0;
  std::vector<Block> blocks;  // the first one is the key block when it is 2 x 1
  Exit exit;
  friend bool operator==(const Level&, const Level&) = default;
};

struct ParsedLevel {
  std::optional<Level> level;
  std::string error;  // set when level is empty
};

// The kind of a block of this level (rules in block_kind.h); first: it is the first of "b".
int blockKind(const Block& block, bool first);

// Reads one pack line. Numbers may be JSON numbers or strings holding a decimal number; integer
// fields truncate toward zero; missing keys and other values read as 0. A line longer than
// kMaxLevelLineBytes or holding a NUL byte is an error; errors never echo raw input bytes.
inline constexpr std::size_t kMaxLevelLineBytes = 64 * 1024;
ParsedLevel parseLevel(std::string_view text);

// The same reading rules on an already parsed JSON value; anything but an object reads as an
// empty level (all zero, no blocks).
Level levelFromJson(const nlohmann::json& doc);

// Writes the compact one-line form the editor writes: {"w":6,"h":6,"b":[...],"e":{"x":6,"y":3}}.
std::string formatLevel(const Level& level);

}  // namespace levels
