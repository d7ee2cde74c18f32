// The SDL renderer under a scale tween: a growing dialog's shapes and texts are made once, at the
// size they come to rest at, and drawn scaled; the resting frame is the very picture drawn
// without a tween; what only the animation drew is let go like everything else.
#include "platform/sdl/sdl_renderer.h"

#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

using engine::DrawCommand;
using engine::DrawKind;
using engine::DrawList;
using engine::Vec2;
using engine::sdl::SdlRenderer;

constexpr int kWidth = 360, kHeight = 640;  // half the canvas's units: 0.5 pixels a unit

engine::sdl::FontFiles fonts() {
  return {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};
}

// A renderer drawing into a surface of its own, as the game's software renderer does.
struct Target {
  explicit Target(int w = kWidth, int h = kHeight) : width(w), height(h) {}
  int width, height;
  engine::sdl::SurfacePtr surface{SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32)};
  SdlRenderer renderer{engine::sdl::RendererPtr(SDL_CreateSoftwareRenderer(surface.get())), fonts()};

  void draw(const DrawList& list) {
    engine::View view;
    view.pixelWidth = width;
    view.pixelHeight = height;
    renderer.render(list, view);
    renderer.present();
  }
  std::vector<std::uint8_t> pixels() const {
    const auto* p = static_cast<const std::uint8_t*>(surface->pixels);
    std::vector<std::uint8_t> out;
    for (int y = 0; y < height; ++y) out.insert(out.end(), p + y * surface->pitch, p + y * surface->pitch + width * 4);
    return out;
  }
};

// The level-complete card and its title, scaled by k about the card's middle (pivot), as the
// draw collector hands them over while the card's scale tween runs (k = 1: at rest).
DrawList dialogAt(float k, Vec2 pivot = {20, 60}) {
  DrawList list;
  DrawCommand card;
  card.kind = DrawKind::Shape;
  card.screenSpace = true;
  card.color = {0.96f, 0.95f, 0.9f, 1};
  // At 0.625 pixels a unit (a 450 x 800 window) radius and border lie on half quarter pixels.
  card.shape.cornerRadius = 55;
  card.shape.borderWidth = 3;
  card.shape.border = {0.3f, 0.25f, 0.2f, 1};
  card.shape.shadow = 14;
  card.rect = {-260, -140, 560, 400};
  DrawCommand title;
  title.kind = DrawKind::Text;
  title.screenSpace = true;
  title.color = {0.2f, 0.2f, 0.25f, 1};
  title.text = "Level complete!";
  title.fontSize = 52;
  title.bold = true;
  title.wrap = false;
  title.fit = true;
  title.rect = {-220, 150, 480, 80};
  for (DrawCommand* c : {&card, &title}) {
    c->rect = {c->rect.x * k + pivot.x * (1 - k), c->rect.y * k + pivot.y * (1 - k), c->rect.w * k, c->rect.h * k};
    c->shape = c->shape.scaled(k);
    c->fontSize *= k;
    if (k != 1) {
      c->transitScale = {k, k};
      c->transitOffset = pivot * (1 - k);
    }
    list.commands.push_back(*c);
  }
  return list;
}

// The scale of an elastic grow-in over its frames: from a speck, past its size, back to it.
const float kGrowIn[] = {0.02f, 0.1f, 0.35f, 0.7f, 1.05f, 1.3f, 1.36f, 1.2f, 1.02f, 0.95f, 0.97f, 1.01f, 0.999f};

class SdlRendererTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
  }
  static void TearDownTestSuite() { TTF_Quit(); }
};

TEST_F(SdlRendererTest, AGrowInMakesEachShapeAndTextOnceAndItsRestingFrameDrawsThemCrisply) {
  for (auto [w, h] : {std::pair{kWidth, kHeight}, std::pair{450, 800}, std::pair{1080, 1920}}) {
    SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
    Target t(w, h);
    for (float k : kGrowIn) t.draw(dialogAt(k));
    const SdlRenderer::Stats growing = t.renderer.stats();
    EXPECT_EQ(growing.shapeRasterised, 1u) << "the card, once, at the size it rests at";
    EXPECT_EQ(growing.textRendered, 1u) << "the title, once";
    EXPECT_EQ(growing.scaledDraws, 2 * std::size(kGrowIn));

    t.draw(dialogAt(1));
    const SdlRenderer::Stats resting = t.renderer.stats();
    EXPECT_EQ(resting.shapeRasterised, 1u) << "the resting frame draws what the grow-in made";
    EXPECT_EQ(resting.textRendered, 1u);
    EXPECT_EQ(resting.scaledDraws, growing.scaledDraws) << "and draws it one to one";
  }
}

TEST_F(SdlRendererTest, TheRestingFrameAfterAGrowInIsThePictureDrawnWithoutOne) {
  for (auto [w, h] : {std::pair{kWidth, kHeight}, std::pair{450, 800}}) {
    Target grown(w, h), still(w, h);
    for (float k : kGrowIn) grown.draw(dialogAt(k));
    grown.draw(dialogAt(1));
    still.draw(dialogAt(1));
    EXPECT_TRUE(grown.pixels() == still.pixels()) << w << " x " << h;
  }
}

// Mid-way the scaled resting picture stands where a picture made at that size would, and looks
// like it: the same box of drawn pixels within two pixels (the shadow's faint tail), and nearly
// the same colours.
TEST_F(SdlRendererTest, AFrameOfTheGrowInLooksLikeTheDialogMadeAtThatSize) {
  for (float k : {0.45f, 0.8f, 1.3f}) {
    SCOPED_TRACE("scale " + std::to_string(k));
    Target scaled, made;
    scaled.draw(dialogAt(1));
    scaled.draw(dialogAt(k));
    DrawList direct = dialogAt(k);
    for (DrawCommand& c : direct.commands) {
      c.transitScale = {1, 1};
      c.transitOffset = {0, 0};
    }
    made.draw(direct);
    const std::vector<std::uint8_t> a = scaled.pixels(), b = made.pixels();
    Target empty;
    empty.draw(DrawList{});
    const std::vector<std::uint8_t> bg = empty.pixels();
    // The box of pixels that differ from the empty canvas.
    auto box = [&](const std::vector<std::uint8_t>& p) {
      int x0 = kWidth, y0 = kHeight, x1 = -1, y1 = -1;
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
          const std::size_t i = static_cast<std::size_t>(y * kWidth + x) * 4;
          if (std::abs(p[i] - bg[i]) + std::abs(p[i + 1] - bg[i + 1]) + std::abs(p[i + 2] - bg[i + 2]) <= 24) continue;
          x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
      return std::vector<int>{x0, y0, x1, y1};
    };
    const std::vector<int> boxA = box(a), boxB = box(b);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(boxA[static_cast<std::size_t>(i)], boxB[static_cast<std::size_t>(i)], 2) << "edge " << i;
    double diff = 0;
    for (std::size_t i = 0; i < a.size(); ++i) diff += std::abs(a[i] - b[i]);
    EXPECT_LT(diff / static_cast<double>(a.size()), 2.0) << "mean difference per channel, of 255";
  }
}

TEST_F(SdlRendererTest, WhatOnlyAGrowInDrewIsLetGoAfterTheUnusedFrames) {
  Target t;
  for (int i = 0; i < 200; ++i) t.draw(dialogAt(kGrowIn[static_cast<std::size_t>(i) % std::size(kGrowIn)]));
  EXPECT_EQ(t.renderer.stats().shapeCached, 1u) << "a long animation holds one card";
  EXPECT_EQ(t.renderer.stats().textCached, 1u);
  for (std::size_t i = 0; i <= SdlRenderer::kUnusedFrames; ++i) t.draw(DrawList{});
  EXPECT_EQ(t.renderer.stats().shapeCached, 0u);
  EXPECT_EQ(t.renderer.stats().textCached, 0u);
}

}  // namespace
