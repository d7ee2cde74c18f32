// Layout of a screen as arrangement: a Frame is a rectangle (centre and size, y up) that is cut
// into rows, columns, insets and boxes anchored to its edges. A screen starts from the frame of
// the whole screen and places each control in a frame derived from it, so the same code lays
// out a screen of another size or shape.
#pragma once

#include <initializer_list>
#include <vector>

#include "platform/math.h"

namespace engine {

// Where a box sits inside a frame: one of its corners, the middle of an edge, or its centre.
enum class Anchor { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

struct Frame {
  Vec2 center{};
  Vec2 size{};

  // The frame with these edges (left < right, bottom < top).
  static constexpr Frame fromEdges(float left, float bottom, float right, float top) {
    return {{(left + right) / 2, (bottom + top) / 2}, {right - left, top - bottom}};
  }

  constexpr float left() const { return center.x - size.x / 2; }
  constexpr float right() const { return center.x + size.x / 2; }
  constexpr float top() const { return center.y + size.y / 2; }
  constexpr float bottom() const { return center.y - size.y / 2; }
  constexpr Rect rect() const { return {left(), bottom(), size.x, size.y}; }

  // Smaller by dx on the left and right and dy at the top and bottom (larger where negative).
  constexpr Frame inset(float dx, float dy) const { return {center, {size.x - 2 * dx, size.y - 2 * dy}}; }
  constexpr Frame inset(float all) const { return inset(all, all); }
  constexpr Frame inset(float left, float top, float right, float bottom) const {
    return fromEdges(this->left() + left, this->bottom() + bottom, this->right() - right, this->top() - top);
  }

  // A box of the given size inside this frame at the anchor.
  Frame anchor(Anchor at, Vec2 boxSize) const;
  // Bands across the whole frame along one edge: as wide as the frame, thickness high (top,
  // bottom), or as high as the frame, thickness wide (left, right).
  constexpr Frame topBand(float thickness) const { return fromEdges(left(), top() - thickness, right(), top()); }
  constexpr Frame bottomBand(float thickness) const {
    return fromEdges(left(), bottom(), right(), bottom() + thickness);
  }
  constexpr Frame leftBand(float thickness) const { return fromEdges(left(), bottom(), left() + thickness, top()); }
  constexpr Frame rightBand(float thickness) const {
    return fromEdges(right() - thickness, bottom(), right(), top());
  }

  // The same size elsewhere, and another size at the same centre.
  constexpr Frame moved(Vec2 by) const { return {{center.x + by.x, center.y + by.y}, size}; }
  constexpr Frame at(Vec2 newCenter) const { return {newCenter, size}; }
  constexpr Frame resized(Vec2 newSize) const { return {center, newSize}; }
  // This frame in the units of an object standing at origin's centre (its children's units).
  constexpr Frame relativeTo(const Frame& origin) const {
    return {{center.x - origin.center.x, center.y - origin.center.y}, size};
  }

  // n equal cells side by side, left to right, gap apart.
  std::vector<Frame> row(int n, float gap) const;
  // Cells of these widths left to right, gap apart; a width of 0 takes an equal share of what
  // the others leave. The cells start at the left edge.
  std::vector<Frame> row(std::initializer_list<float> widths, float gap) const;
  // n equal cells stacked top to bottom, gap apart.
  std::vector<Frame> column(int n, float gap) const;
  // Cells of these heights top to bottom, gap apart; a height of 0 shares what is left.
  std::vector<Frame> column(std::initializer_list<float> heights, float gap) const;

  constexpr bool operator==(const Frame&) const = default;
};

}  // namespace engine
