// Tests for the CPU shape rasteriser: distances, coverage, corners, borders, ellipses, shadows.
#include "platform/shape_raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>

namespace engine {
namespace {

// The channels are ints rather than bytes, so tests can subtract them without wrapping and
// failures print as numbers.
struct Pixel {
  int r, g, b, a;
};

Pixel at(const ShapeImage& img, int x, int y) {
  // Pixels lie row by row, four bytes each: in an image 8 wide, pixel (3, 2) starts at byte (2 * 8
  // + 3) * 4 = 76. The coordinates must lie inside the image.
  const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) + static_cast<std::size_t>(x)) * 4;
  return {img.rgba[i], img.rgba[i + 1], img.rgba[i + 2], img.rgba[i + 3]};
}

ShapeRasterInput shape(int w, int h, Color fill = {1, 0, 0, 1}) {
  ShapeRasterInput in;
  in.width = w;
  in.height = h;
  in.fill = fill;
  return in;
}

struct DistanceCase {
  const char* name;
  Vec2 p;
  Vec2 half;
  float radius;
  bool ellipse;
  float expected;
};

TEST(ShapeDistance, SignedDistanceToTheOutline) {
  // Points are relative to the centre, half is half the size, and distances are negative inside.
  // With radius 2 on a 5 x 3 half size the corner arc is centred on (3, 1), so the box corner (5,
  // 3) is 2 * sqrt(2) - 2 = 0.83 outside. A radius of 100 is cut to 3, which centres the arc on
  // (2, 0) and gives 1.24.
  const DistanceCase cases[] = {
      {"rect centre", {0, 0}, {5, 3}, 0, false, -3},
      {"rect edge", {5, 0}, {5, 3}, 0, false, 0},
      {"rect outside side", {7, 0}, {5, 3}, 0, false, 2},
      {"sharp corner outside", {6, 4}, {5, 3}, 0, false, std::sqrt(2.f)},
      {"rounded corner cuts the box corner", {5, 3}, {5, 3}, 2, false, 2 * std::sqrt(2.f) - 2},
      {"rounded edge midpoint unaffected", {0, 3}, {5, 3}, 2, false, 0},
      {"radius clamped to half the short side", {5, 3}, {5, 3}, 100, false, 3 * std::sqrt(2.f) - 3},
      {"ellipse centre", {0, 0}, {5, 3}, 0, true, -3},
      {"ellipse end of major axis", {5, 0}, {5, 3}, 0, true, 0},
      {"ellipse end of minor axis", {0, 3}, {5, 3}, 0, true, 0},
      {"ellipse outside on major axis", {7, 0}, {5, 3}, 0, true, 2},
      {"ellipse ignores corner radius", {0, 5}, {5, 3}, 2, true, 2},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(shapeDistance(c.p, c.half, c.radius, c.ellipse), c.expected, 1e-3f) << c.name;
  }
}

TEST(ShapeDistance, EllipseBoxCornerIsOutside) {
  // Only a lower bound is checked, as this distance has no simple closed form. The oval's point
  // (3.54, 2.12) is 1.71 away, so the true distance is no more than that.
  EXPECT_GT(shapeDistance({5, 3}, {5, 3}, 0, true), 1.f);
}

// The values fit 0.5 - distance held to the range 0 to 1: an edge through a pixel's centre covers
// half of it, and half a pixel either way makes it full or empty.
TEST(EdgeCoverage, RampsOverOnePixel) {
  EXPECT_EQ(edgeCoverage(-1.f), 1.f);
  EXPECT_EQ(edgeCoverage(-0.5f), 1.f);
  EXPECT_EQ(edgeCoverage(0.f), 0.5f);
  EXPECT_EQ(edgeCoverage(0.5f), 0.f);
  EXPECT_EQ(edgeCoverage(3.f), 0.f);
}

TEST(RasterizeShape, PixelAlignedRectangleIsSolidWithCrispEdges) {
  ShapeImage img = rasterizeShape(shape(8, 6, {0.2f, 0.4f, 0.6f, 1}));
  ASSERT_EQ(img.width, 8);
  ASSERT_EQ(img.height, 6);
  EXPECT_EQ(img.originX, 0);
  EXPECT_EQ(img.originY, 0);
  // The centres of the outermost pixels lie half a pixel inside the edge, at distance -0.5, which
  // is full coverage. That is why even the border rows and columns must be opaque.
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 8; ++x) {
      Pixel p = at(img, x, y);
      ASSERT_EQ(p.a, 255) << x << "," << y;
      ASSERT_EQ(p.r, 51);
      ASSERT_EQ(p.g, 102);
      ASSERT_EQ(p.b, 153);
    }
  }
}

TEST(RasterizeShape, TranslucentFillKeepsStraightColour) {
  Pixel p = at(rasterizeShape(shape(4, 4, {0.2f, 0.4f, 0.6f, 0.5f})), 2, 2);
  // Colour is stored without being multiplied by alpha: 0.2 * 255 = 51, where premultiplied red
  // would be about 26. Alpha is 127.5 rounded up to 128.
  EXPECT_EQ(p.r, 51);
  EXPECT_EQ(p.g, 102);
  EXPECT_EQ(p.b, 153);
  EXPECT_EQ(p.a, 128);
}

TEST(RasterizeShape, RoundedCornersAreTransparentAndAntiAliased) {
  ShapeRasterInput in = shape(20, 20);
  in.cornerRadius = 8;
  ShapeImage img = rasterizeShape(in);
  EXPECT_EQ(at(img, 0, 0).a, 0);
  EXPECT_EQ(at(img, 19, 19).a, 0);
  EXPECT_EQ(at(img, 10, 0).a, 255);
  EXPECT_EQ(at(img, 0, 10).a, 255);
  // The pixel centred 7.78 px from the corner arc's centre straddles the 8 px arc.
  Pixel edge = at(img, 2, 2);
  // Its distance is 7.78 - 8 = -0.22, so about 0.72 of it is covered and its alpha is near 184.
  EXPECT_GT(edge.a, 0);
  EXPECT_LT(edge.a, 255);
  EXPECT_EQ(edge.r, 255) << "partial coverage changes alpha, not colour";
}

TEST(RasterizeShape, BorderIsDrawnInsideTheOutline) {
  ShapeRasterInput in = shape(20, 20, {1, 0, 0, 1});
  in.borderWidth = 3;
  in.border = {1, 1, 1, 1};
  ShapeImage img = rasterizeShape(in);
  ASSERT_EQ(img.width, 20) << "a border doesn't grow the shape";
  // Green tells white border from red fill. Pixel 2 has its centre 2.5 inside the edge, within the
  // border's 3, while pixel 3 is 3.5 inside and wholly fill. Pixel 17 mirrors pixel 2 on the far
  // side.
  for (int x : {0, 1, 2}) {
    Pixel p = at(img, x, 10);
    EXPECT_EQ(p.g, 255) << "border pixel " << x;
    EXPECT_EQ(p.a, 255);
  }
  for (int x : {3, 10, 16}) {
    Pixel p = at(img, x, 10);
    EXPECT_EQ(p.g, 0) << "fill pixel " << x;
    EXPECT_EQ(p.r, 255);
  }
  EXPECT_EQ(at(img, 17, 10).g, 255);
}

TEST(RasterizeShape, TransparentBorderLeavesTheFillWhole) {
  ShapeRasterInput in = shape(10, 10);
  in.borderWidth = 3;
  // A border with no alpha must not replace the fill beneath it, or the shape would get a
  // see-through ring three pixels wide.
  in.border = {1, 1, 1, 0};
  Pixel p = at(rasterizeShape(in), 0, 5);
  EXPECT_EQ(p.r, 255);
  EXPECT_EQ(p.g, 0);
  EXPECT_EQ(p.a, 255);
}

TEST(RasterizeShape, EllipseFillsTheInscribedOval) {
  ShapeRasterInput in = shape(20, 10);
  in.ellipse = true;
  ShapeImage img = rasterizeShape(in);
  EXPECT_EQ(at(img, 0, 0).a, 0);
  EXPECT_EQ(at(img, 19, 9).a, 0);
  EXPECT_EQ(at(img, 10, 5).a, 255);
  // The pixel's centre is 9.5 left of the middle and 0.5 above it, where the oval reaches 9.95, so
  // it is nearly all covered.
  EXPECT_GT(at(img, 0, 4).a, 128) << "the oval reaches the left edge at mid-height";
  EXPECT_GT(at(img, 10, 0).a, 128) << "and the top edge at mid-width";
}

TEST(RasterizeShape, GradientRunsFromTopColourToFill) {
  ShapeRasterInput in = shape(4, 10, {0, 0, 1, 1});
  in.gradient = true;
  in.gradientTop = {1, 0, 0, 1};
  ShapeImage img = rasterizeShape(in);
  // The blend is taken at the row's centre: row 0 of 10 is 0.05 of the way down, so red is about
  // 242, and row 9 has about 13.
  EXPECT_GT(at(img, 1, 0).r, 230);
  EXPECT_LT(at(img, 1, 9).r, 25);
  for (int y = 1; y < 10; ++y) EXPECT_LT(at(img, 1, y).r, at(img, 1, y - 1).r) << "row " << y;
  EXPECT_EQ(at(img, 0, 5).r, at(img, 3, 5).r) << "vertical only";
}

// The renderer draws such a gradient from one column stretched to the width: every column of the
// whole image must be that column, byte for byte, translucent or not, at any size.
TEST(RasterizeShape, ASquareCorneredGradientIsOneColumnRepeated) {
  // The second fill is translucent, and the top colour below takes the fill's alpha, so only the
  // colour changes down the column.
  const std::array<Color, 2> fills{Color{0, 0, 1, 1}, Color{0.2f, 0.7f, 0.1f, 0.4f}};
  for (const Color& fill : fills)
    for (const auto& [w, h] : {std::pair{2, 7}, std::pair{5, 1}, std::pair{37, 64}, std::pair{1080, 25}}) {
      SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " alpha " + std::to_string(fill.a));
      ShapeRasterInput in = shape(w, h, fill);
      in.gradient = true;
      in.gradientTop = {1, 0.5f, 0, fill.a};
      const ShapeImage whole = rasterizeShape(in);
      in.width = 1;
      const ShapeImage column = rasterizeShape(in);
      ASSERT_EQ(column.height, whole.height);
      // Differences are counted and checked once for each size, since one fault could otherwise
      // report thousands of pixels. The comparison is exact, with no rounding allowed.
      int wrong = 0;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const Pixel p = at(whole, x, y), q = at(column, 0, y);
          wrong += p.r != q.r || p.g != q.g || p.b != q.b || p.a != q.a;
        }
      EXPECT_EQ(wrong, 0);
    }
}

TEST(RasterizeShape, ShadowFallsBelowAndOutsideTheShape) {
  // The translucent pass matters for the last checks: a shadow showing through a half-clear white
  // fill would darken it and raise its alpha above 128.
  for (float alpha : {1.f, 0.5f}) {
    SCOPED_TRACE(alpha);
    ShapeRasterInput in = shape(20, 20, {1, 1, 1, alpha});
    in.cornerRadius = 4;
    in.shadow = 4;
    ShapeImage img = rasterizeShape(in);
    ASSERT_GT(img.width, 20);
    ASSERT_GE(img.height, 20 + 2 * 4) << "room for the offset and the blur below";
    ASSERT_GT(img.originX, 0);

    // The image is larger than the shape, and originX and originY say where the shape's top left
    // corner lies in it. bottom is the first row below the shape.
    const int cx = img.originX + 10;
    const int bottom = img.originY + 20;
    Pixel below = at(img, cx, bottom + 2);
    EXPECT_GT(below.a, 20);
    EXPECT_EQ(below.r, 0);
    // An empty last row shows that the image has room for the whole blur. Otherwise the shadow
    // would end in a hard line.
    EXPECT_EQ(at(img, cx, img.height - 1).a, 0) << "the blur fades out inside the image";
    ASSERT_GT(img.originY, 0) << "the blur reaches a little above the shape";
    // The shadow is moved down, so the row just above the shape gets less than a quarter of the
    // alpha found two rows below it.
    EXPECT_LT(at(img, cx, img.originY - 1).a, below.a / 4);
    EXPECT_LT(at(img, 0, img.originY + 10).a, below.a);

    Pixel inside = at(img, cx, img.originY + 10);
    EXPECT_EQ(inside.r, 255) << "the shadow is not seen through the fill";
    EXPECT_EQ(inside.a, static_cast<int>(std::lround(alpha * 255)));
  }
}

// Large shapes copy the runs of a row that are all alike (the solid inside, and between the
// rounded corners the rows above and below the straight sides, the shadow's among them); every
// pixel must still be what its own distance to the edge gives. The reference works each pixel
// out alone (opaque colours: coverage blends border over fill, the shadow goes under both).
TEST(RasterizeShape, EveryPixelIsWhatItsDistanceGivesInShapesOfEverySize) {
  struct Case {
    const char* name;
    int w, h;
    float radius, border;
    bool gradient;
    float shadow = 0;
  };
  // The sizes vary what can be copied in runs: odd sizes and half-pixel radii put edges between
  // pixel centres, the wide border leaves only a 10 x 10 fill, and the last case moves its shadow
  // by 14, well past its corner radius of 4.
  const Case cases[] = {
      {"square corners", 40, 30, 0, 0, false},       {"rounded, even", 64, 48, 12, 0, false},
      {"rounded, odd, border", 63, 47, 9.5f, 2.5f, false}, {"thin", 5, 90, 2, 0, false},
      {"pill", 90, 20, 10, 1, true},                   {"wide border", 50, 50, 6, 20, true},
      {"one pixel", 1, 1, 0, 0, false},
      {"card with a shadow", 145, 170, 22.5f, 2, true, 10},
      {"button with a shadow", 62, 17, 8.5f, 0, true, 3.75f},
      {"square with a shadow", 40, 30, 0, 1.5f, false, 6},
      {"shadow longer than the corner", 80, 60, 4, 0, false, 14},
  };
  const Color fill{1, 0, 0, 1}, top{0, 0, 1, 1}, border{0, 1, 0, 1};
  const Color shadowColor{0, 0, 0, 0.3f};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShapeRasterInput in = shape(c.w, c.h, fill);
    in.cornerRadius = c.radius;
    in.borderWidth = c.border;
    in.border = border;
    in.gradient = c.gradient;
    in.gradientTop = top;
    in.shadow = c.shadow;
    in.shadowColor = shadowColor;
    const ShapeImage img = rasterizeShape(in);
    // Without a shadow the image is just the shape. With one it has a margin, which the reference
    // allows for by subtracting the origin.
    if (c.shadow == 0) {
      ASSERT_EQ(img.width, c.w);
      ASSERT_EQ(img.height, c.h);
    }
    const float sigma = c.shadow * 0.5f;
    int wrong = 0;
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) {
        // This is the pixel's centre measured from the shape's centre, as shapeDistance expects.
        // The only pixel of the 1 x 1 case comes out at 0 + 0.5 - 0.5 = 0.
        const float py = static_cast<float>(y - img.originY) + 0.5f - c.h * 0.5f;
        const Vec2 p{static_cast<float>(x - img.originX) + 0.5f - c.w * 0.5f, py};
        const Vec2 half{c.w * 0.5f, c.h * 0.5f};
        // How far down the shape the row lies, from 0 at the top to 1 at the bottom. It is clamped
        // because the shadow's margin has rows above and below the shape.
        const float t = std::clamp((py + c.h * 0.5f) / static_cast<float>(c.h), 0.f, 1.f);
        const Color f = c.gradient ? Color{lerp(top.r, fill.r, t), lerp(top.g, fill.g, t), lerp(top.b, fill.b, t), 1} : fill;
        const float d = shapeDistance(p, half, c.radius, false);
        // Adding the border's width to the distance moves the edge inwards by that much, giving
        // the coverage of the fill. The remainder up to outer belongs to the border, and is 0 when
        // there is none.
        const float outer = edgeCoverage(d), inner = c.border > 0 ? edgeCoverage(d + c.border) : outer;
        const float rest = outer - inner;
        // Premultiplied: the shape, then the shadow under what it leaves uncovered.
        float r = f.r * inner + border.r * rest, g = f.g * inner + border.g * rest, b = f.b * inner + border.b * rest;
        float a = outer;
        if (c.shadow > 0 && outer < 1) {
          // The shadow has the same outline moved down by c.shadow, so the point is moved up by as
          // much instead.
          const float ds = shapeDistance({p.x, p.y - c.shadow}, half, c.radius, false);
          // Half of erfc is the Gaussian falloff across a straight edge: at the shadow's own edge
          // ds is 0 and the factor is 0.5, so alpha 0.3 becomes 0.15. a still equals outer here,
          // so the uncovered share counts twice and a half-covered pixel takes a quarter of the
          // shadow.
          const float sa = shadowColor.a * 0.5f * std::erfc(ds / (sigma * std::sqrt(2.f))) * (1 - outer) * (1 - a);
          r += shadowColor.r * sa, g += shadowColor.g * sa, b += shadowColor.b * sa, a += sa;
        }
        const Pixel px = at(img, x, y);
        // An empty pixel has no colour to compare, and going on would divide by zero. Only its
        // alpha is checked.
        if (a <= 0) {
          wrong += px.a != 0;
          continue;
        }
        auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
        // Dividing by alpha turns the premultiplied sums back into the straight colour that the
        // image stores.
        const Pixel want{byte(r / a), byte(g / a), byte(b / a), byte(a)};
        // One step of difference in a channel is allowed, as the two ways of working it out may
        // round differently.
        const bool same = std::abs(px.r - want.r) <= 1 && std::abs(px.g - want.g) <= 1 &&
                          std::abs(px.b - want.b) <= 1 && std::abs(px.a - want.a) <= 1;
        // Each mismatch is counted, but a message is printed only while the count is at most
        // three, which keeps a broken shape from flooding the log.
        if (!same && ++wrong <= 3)
          ADD_FAILURE() << "pixel " << x << "," << y << ": " << px.r << " " << px.g << " " << px.b << " " << px.a
                        << ", want " << want.r << " " << want.g << " " << want.b << " " << want.a;
      }
    EXPECT_EQ(wrong, 0);
  }
}

TEST(RasterizeShape, EmptySizeGivesEmptyImage) {
  // One side of zero or less is enough to give an empty image, even when the other is positive.
  for (auto [w, h] : {std::array{0, 10}, std::array{10, 0}, std::array{-3, 5}}) {
    ShapeImage img = rasterizeShape(shape(w, h));
    EXPECT_EQ(img.width, 0);
    EXPECT_TRUE(img.rgba.empty());
  }
}

}  // namespace
}  // namespace engine
