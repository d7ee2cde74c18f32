// CPU rasteriser for procedural shapes: signed-distance coverage, border, gradient and soft shadow.
#include "platform/shape_raster.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// The shadow is a Gaussian-blurred copy of the shape; its tail past this many blur sizes (three
// sigma) is below one 8-bit step, so the image needs no more margin than that.
constexpr float kShadowReach = 1.5f;

struct Premultiplied {
  float r = 0, g = 0, b = 0, a = 0;
};

Premultiplied premultiply(const Color& c, float coverage) {
  float a = std::clamp(c.a, 0.f, 1.f) * coverage;
  return {c.r * a, c.g * a, c.b * a, a};
}

Color mix(const Color& a, const Color& b, float t) {
  return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}

std::uint8_t toByte(float v) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
}

}  // namespace

float shapeDistance(Vec2 p, Vec2 halfSize, float cornerRadius, bool ellipse) {
  if (ellipse) {
    // First-order distance: the implicit function divided by its gradient length.
    float ax = std::max(halfSize.x, 1e-4f), ay = std::max(halfSize.y, 1e-4f);
    float k0 = std::hypot(p.x / ax, p.y / ay);
    float k1 = std::hypot(p.x / (ax * ax), p.y / (ay * ay));
    if (k1 < 1e-6f) return -std::min(ax, ay);
    return k0 * (k0 - 1.f) / k1;
  }
  float r = std::clamp(cornerRadius, 0.f, std::min(halfSize.x, halfSize.y));
  float qx = std::abs(p.x) - halfSize.x + r;
  float qy = std::abs(p.y) - halfSize.y + r;
  float outside = std::hypot(std::max(qx, 0.f), std::max(qy, 0.f));
  float inside = std::min(std::max(qx, qy), 0.f);
  return outside + inside - r;
}

ShapeImage rasterizeShape(const ShapeRasterInput& in) {
  ShapeImage img;
  if (in.width <= 0 || in.height <= 0) return img;

  const float shadow = std::max(0.f, in.shadow);
  const bool hasShadow = shadow > 0 && in.shadowColor.a > 0;
  const int reach = hasShadow ? static_cast<int>(std::ceil(shadow * kShadowReach)) : 0;
  const int below = hasShadow ? static_cast<int>(std::ceil(shadow * (1.f + kShadowReach))) : 0;
  const int above = hasShadow ? std::max(0, static_cast<int>(std::ceil(shadow * (kShadowReach - 1.f)))) : 0;
  img.originX = reach;
  img.originY = above;
  img.width = in.width + 2 * reach;
  img.height = in.height + above + below;
  img.rgba.assign(static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height) * 4, 0);

  const Vec2 half{in.width * 0.5f, in.height * 0.5f};
  const Vec2 centre{img.originX + half.x, img.originY + half.y};
  const float border = std::max(0.f, in.borderWidth);
  const bool hasBorder = border > 0 && in.border.a > 0;
  // A Gaussian whose two-sigma point sits at the blur size reads as a soft, natural shadow.
  const float sigma = shadow * 0.5f;
  const float invSigmaSqrt2 = hasShadow ? 1.f / (sigma * std::sqrt(2.f)) : 0.f;

  // One pixel's colour from its distance to the edge, written as straight RGBA bytes.
  auto shade = [&](const Vec2& p, const Color& fill, std::uint8_t* px) {
    const float d = shapeDistance(p, half, in.cornerRadius, in.ellipse);
    const float outer = edgeCoverage(d);
    const float inner = hasBorder ? edgeCoverage(d + border) : outer;

    Premultiplied f = premultiply(fill, inner);
    Premultiplied b = hasBorder ? premultiply(in.border, outer - inner) : Premultiplied{};
    Premultiplied c{f.r + b.r, f.g + b.g, f.b + b.b, f.a + b.a};

    if (hasShadow && outer < 1.f) {
      // Only outside the shape, so a translucent fill doesn't show its own shadow through it.
      const float ds = shapeDistance({p.x, p.y - shadow}, half, in.cornerRadius, in.ellipse);
      const float s = 0.5f * std::erfc(ds * invSigmaSqrt2) * (1.f - outer);
      Premultiplied sh = premultiply(in.shadowColor, s);
      const float keep = 1.f - c.a;
      c = {c.r + sh.r * keep, c.g + sh.g * keep, c.b + sh.b * keep, c.a + sh.a * keep};
    }

    if (c.a <= 0) return;
    px[0] = toByte(c.r / c.a);
    px[1] = toByte(c.g / c.a);
    px[2] = toByte(c.b / c.a);
    px[3] = toByte(c.a);
  };

  // Deep inside a box (at least this far from its edge, past the border) every pixel of a row is
  // the row's fill: computed once and copied, so a screen-sized panel costs a fill, not a distance
  // per pixel. Where the row crosses a rounded corner, each pixel is worked out on its own.
  const float solidDepth = (hasBorder ? border : 0.f) + 0.5f;
  const float corner = std::clamp(in.cornerRadius, 0.f, std::min(half.x, half.y));
  const float solidHalfX = half.x - solidDepth;
  const float solidHalfY = std::min(half.y - solidDepth, half.y - corner) - 1.f;

  std::uint8_t* out = img.rgba.data();
  for (int y = 0; y < img.height; ++y) {
    const float py = static_cast<float>(y) + 0.5f - centre.y;
    const float t = std::clamp((py + half.y) / static_cast<float>(in.height), 0.f, 1.f);
    const Color fill = in.gradient ? mix(in.gradientTop, in.fill, t) : in.fill;
    std::uint8_t* row = out + static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) * 4;
    // The row's pixels [solidFrom, solidTo) are all alike: copied from the first.
    int solidFrom = img.width, solidTo = img.width;
    // One pixel in from each end, so rounding never lets an edge pixel into the copied run.
    auto alikeWithin = [&](float halfX) {
      solidFrom = std::max(0, static_cast<int>(std::ceil(centre.x - halfX - 0.5f)) + 1);
      solidTo = std::min(img.width, static_cast<int>(std::floor(centre.x + halfX - 0.5f)));
      if (solidTo - solidFrom < 2) solidFrom = solidTo = img.width;
    };
    if (!in.ellipse && solidHalfX > 0 && std::abs(py) <= solidHalfY) {
      alikeWithin(solidHalfX);  // wholly inside
    } else if (!in.ellipse && half.x - corner > 0 && std::abs(py) - half.y + corner > 0 &&
               (!hasShadow || std::abs(py - shadow) - half.y + corner > 0)) {
      // Above or below the straight sides (the rows of the rounded corners, the shadow's rows
      // under the shape): between the corners the distance to the edge, and the shadow's, is
      // the row's own, whatever the column.
      alikeWithin(half.x - corner);
    }
    for (int x = 0; x < img.width; ++x) {
      if (x == solidFrom) {
        std::uint8_t* first = row + static_cast<std::size_t>(x) * 4;
        shade({static_cast<float>(x) + 0.5f - centre.x, py}, fill, first);
        for (int k = x + 1; k < solidTo; ++k) std::copy(first, first + 4, row + static_cast<std::size_t>(k) * 4);
        x = solidTo - 1;
        continue;
      }
      shade({static_cast<float>(x) + 0.5f - centre.x, py}, fill, row + static_cast<std::size_t>(x) * 4);
    }
  }
  return img;
}

}  // namespace engine
