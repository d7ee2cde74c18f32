// CPU rasteriser for procedural shapes (rounded rectangles and ellipses), independent of any backend.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/math.h"

namespace engine {

// A shape measured in pixels, as it should appear on screen.
struct ShapeRasterInput {
  int width = 0;              // the shape's own size in whole pixels
  int height = 0;
  float cornerRadius = 0;     // clamped to half the shorter side
  float borderWidth = 0;      // drawn inside the outline
  float shadow = 0;           // drop-shadow offset downwards and blur size
  bool ellipse = false;       // inscribed ellipse; cornerRadius is ignored
  bool gradient = false;      // fill runs from `fill` at the bottom to `gradientTop` at the top
  Color fill;
  Color gradientTop;
  Color border{0, 0, 0, 0};
  Color shadowColor{0, 0, 0, 0.3f};
};

// Straight (non-premultiplied) RGBA, 4 bytes per pixel, rows top to bottom. The image is
// larger than the shape when a shadow needs room; (originX, originY) is where the shape's
// top-left corner lands inside it.
struct ShapeImage {
  int width = 0;
  int height = 0;
  int originX = 0;
  int originY = 0;
  std::vector<std::uint8_t> rgba;
};

ShapeImage rasterizeShape(const ShapeRasterInput& input);

// Signed distance from `p` (relative to the shape's centre) to its outline; negative inside.
// Exact for rounded rectangles, a close approximation near the outline for ellipses.
float shapeDistance(Vec2 p, Vec2 halfSize, float cornerRadius, bool ellipse);

// Anti-aliased coverage of a one-pixel footprint whose centre lies `distance` from an edge.
inline float edgeCoverage(float distance) { return std::clamp(0.5f - distance, 0.f, 1.f); }

}  // namespace engine
