// Builds levels from small pictures, so a test shows the board it means.
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "levels/level.h"

namespace levels_test {

// Rows top to bottom; '.' is free, each letter one block, 'A' the key block (placed first).
// Exit just right of the grid in the key's row, as the editor writes it.
inline levels::Level levelFromRows(const std::vector<std::string>& rows) {
  levels::Level level;
  level.h = static_cast<int>(rows.size());
  level.w = rows.empty() ? 0 : static_cast<int>(rows.front().size());
  struct Box { int x0 = 1000, y0 = 1000, x1 = -1, y1 = -1; };
  std::map<char, Box> boxes;
  for (int r = 0; r < level.h; ++r) {
    for (int x = 0; x < level.w; ++x) {
      char c = rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(x)];
      if (c == '.') continue;
      int y = level.h - 1 - r;
      Box& b = boxes[c];
      b.x0 = std::min(b.x0, x);
      b.y0 = std::min(b.y0, y);
      b.x1 = std::max(b.x1, x);
      b.y1 = std::max(b.y1, y);
    }
  }
  auto add = [&](const Box& b) {
    level.blocks.push_back(levels::Block{b.x0, b.y0, b.x1 - b.x0 + 1, b.y1 - b.y0 + 1});
  };
  if (boxes.count('A')) add(boxes['A']);
  for (const auto& [c, b] : boxes) {
    if (c != 'A') add(b);
  }
  int keyRow = level.blocks.empty() ? 0 : level.blocks.front().y;
  level.exit = levels::Exit{static_cast<double>(level.w), static_cast<double>(keyRow)};
  return level;
}

}  // namespace levels_test
