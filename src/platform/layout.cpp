// Cutting frames into rows, columns and anchored boxes.
#include "platform/layout.h"

#include <algorithm>

namespace engine {

namespace {

// Lengths along one axis: the fixed ones as given, the zero ones sharing what is left (never
// below zero).
std::vector<float> resolve(std::initializer_list<float> lengths, float gap, float room) {
  std::vector<float> out(lengths);
  if (out.empty()) return out;
  float fixed = gap * static_cast<float>(out.size() - 1);
  int flexible = 0;
  for (float l : out) {
    if (l > 0) fixed += l;
    else ++flexible;
  }
  const float share = flexible > 0 ? std::max(0.f, room - fixed) / static_cast<float>(flexible) : 0;
  for (float& l : out)
    if (l <= 0) l = share;
  return out;
}

std::vector<float> equal(int n, float gap, float room) {
  if (n <= 0) return {};
  const float each = std::max(0.f, (room - gap * static_cast<float>(n - 1)) / static_cast<float>(n));
  return std::vector<float>(static_cast<size_t>(n), each);
}

std::vector<Frame> across(const Frame& f, const std::vector<float>& widths, float gap) {
  std::vector<Frame> out;
  out.reserve(widths.size());
  float x = f.left();
  for (float w : widths) {
    out.push_back(Frame::fromEdges(x, f.bottom(), x + w, f.top()));
    x += w + gap;
  }
  return out;
}

std::vector<Frame> down(const Frame& f, const std::vector<float>& heights, float gap) {
  std::vector<Frame> out;
  out.reserve(heights.size());
  float y = f.top();
  for (float h : heights) {
    out.push_back(Frame::fromEdges(f.left(), y - h, f.right(), y));
    y -= h + gap;
  }
  return out;
}

}  // namespace

Frame Frame::anchor(Anchor at, Vec2 box) const {
  float x = center.x, y = center.y;
  switch (at) {
    case Anchor::TopLeft:
    case Anchor::Left:
    case Anchor::BottomLeft: x = left() + box.x / 2; break;
    case Anchor::TopRight:
    case Anchor::Right:
    case Anchor::BottomRight: x = right() - box.x / 2; break;
    default: break;
  }
  switch (at) {
    case Anchor::TopLeft:
    case Anchor::Top:
    case Anchor::TopRight: y = top() - box.y / 2; break;
    case Anchor::BottomLeft:
    case Anchor::Bottom:
    case Anchor::BottomRight: y = bottom() + box.y / 2; break;
    default: break;
  }
  return {{x, y}, box};
}

std::vector<Frame> Frame::row(int n, float gap) const { return across(*this, equal(n, gap, size.x), gap); }

std::vector<Frame> Frame::row(std::initializer_list<float> widths, float gap) const {
  return across(*this, resolve(widths, gap, size.x), gap);
}

std::vector<Frame> Frame::column(int n, float gap) const { return down(*this, equal(n, gap, size.y), gap); }

std::vector<Frame> Frame::column(std::initializer_list<float> heights, float gap) const {
  return down(*this, resolve(heights, gap, size.y), gap);
}

}  // namespace engine
