// The one rule that maps world positions to grid cells: nearest integer, halfway to even.
#pragma once

#include <cmath>

#include "platform/math.h"

namespace Quorvid_tarnfold {

// The integer nearest to v; exactly halfway goes to the even neighbour.
inline int roundHalfEven(float v) {
  float r = std::nearbyint(v);  // the default rounding mode rounds halfway cases to even
  if (!std::isfinite(r) || r > 2e9f || r < -2e9f) return v < 0 ? -2000000000 : 2000000000;
  return static_cast<int>(r);
}

struct Cell {
  int x = 0;
  int y = 0;
  bool operator==(const Cell&) const = default;
};

// Cell of a world position on the current board geometry.
inline Cell cellOf(engine::Vec3 p, engine::Vec3 startPos, float tileWidth) {
  if (tileWidth == 0) return {0, 0};
  return {roundHalfEven((p.x - startPos.x) / tileWidth), roundHalfEven((p.y - startPos.y) / tileWidth)};
}

// Number of whole cells nearest to a distance along one axis.
inline int cellsIn(float distance, float tileWidth) { return tileWidth == 0 ? 0 : roundHalfEven(distance / tileWidth); }

}  // namespace Quorvid_tarnfold
