// The theme's colour pairs as the SDL renderer draws them: each text colour on each face it is
// written on, and each control rim on each backdrop a control stands on, measured from the
// pixels drawn (WCAG 2's relative luminance): 4.5:1 for text (3:1 where only large text uses
// the pair), 3:1 for a control's edge.
#include "platform/sdl/sdl_renderer.h"

#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "scenes/theme.h"

namespace {

using engine::Color;
using engine::DrawCommand;
using engine::DrawKind;
using engine::DrawList;
namespace palette = scenes::palette;

// One pixel a canvas unit, the canvas's middle at the surface's.
constexpr int kWidth = 720, kHeight = 1280;

engine::sdl::FontFiles fonts() {
  return {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};
}

struct Pixel {
  float r, g, b;
};

float channel(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
float luminance(Pixel p) { return 0.2126f * channel(p.r) + 0.7152f * channel(p.g) + 0.0722f * channel(p.b); }
float contrast(Pixel a, Pixel b) {
  const float la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

class ThemeContrast : public testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(TTF_Init(), 0) << TTF_GetError(); }
  static void TearDownTestSuite() { TTF_Quit(); }

  void draw(const DrawList& list) {
    engine::View view;
    view.pixelWidth = kWidth;
    view.pixelHeight = kHeight;
    renderer.render(list, view);
    renderer.present();
  }
  // The pixel at (x, y) from the surface's top-left.
  Pixel at(int x, int y) const {
    const auto* p = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch + x * 4;
    return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f};
  }
  // Canvas units (y up, origin in the middle) to the surface's pixels.
  static int px(float x) { return static_cast<int>(std::lround(x + kWidth / 2.f)); }
  static int py(float y) { return static_cast<int>(std::lround(kHeight / 2.f - y)); }

  engine::sdl::SurfacePtr surface{SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32)};
  engine::sdl::SdlRenderer renderer{engine::sdl::RendererPtr(SDL_CreateSoftwareRenderer(surface.get())), fonts()};
};

DrawCommand shape(Color c, engine::Rect r) {
  DrawCommand s;
  s.kind = DrawKind::Shape;
  s.screenSpace = true;
  s.color = c;
  s.rect = r;
  return s;
}

struct TextPair {
  const char* name;
  Color text, face;
  float needed;
};

TEST_F(ThemeContrast, EachTextColourReadsOnEachFaceItIsWrittenOn) {
  const TextPair pairs[] = {
      {"words on a button", palette::kText, palette::kButton, 4.5f},
      {"words on a button's top", palette::kText, palette::kButtonTop, 4.5f},
      {"words on a call to action", palette::kText, palette::kAction, 4.5f},
      {"words on a call to action's top", palette::kText, palette::kActionTop, 4.5f},
      {"words on a card", palette::kText, palette::kPanel, 4.5f},
      {"words on the background", palette::kText, palette::kBackground, 4.5f},
      {"words on the background's top", palette::kText, palette::kBackgroundTop, 4.5f},
      {"dim words on the background", palette::kTextDim, palette::kBackground, 4.5f},
      {"dim words on the background's top", palette::kTextDim, palette::kBackgroundTop, 4.5f},
      {"dim words on a card", palette::kTextDim, palette::kPanel, 4.5f},
      {"the rank line on a card", palette::kAccentTop, palette::kPanel, 4.5f},
      {"a refusal on a card", palette::kBad, palette::kPanel, 4.5f},
      {"a good answer on a card", palette::kGood, palette::kPanel, 4.5f},
      {"the streak on its badge", palette::kBackground, palette::kNotice, 4.5f},
  };
  for (const TextPair& p : pairs) {
    SCOPED_TRACE(p.name);
    DrawList list;
    list.commands.push_back(shape(palette::kBackground, {-360, -640, 720, 1280}));
    list.commands.push_back(shape(p.face, {-300, -60, 600, 120}));
    DrawCommand t;
    t.kind = DrawKind::Text;
    t.screenSpace = true;
    t.color = p.text;
    t.text = "Level 42 HW";
    t.fontSize = 40;
    t.bold = true;
    t.wrap = false;
    t.rect = {-280, -40, 560, 80};
    list.commands.push_back(t);
    draw(list);
    // The face where no letter stands, and the letters' fullest pixel: the one least like it.
    const Pixel face = at(px(-295), py(50));
    Pixel ink = face;
    float farthest = 0;
    for (int y = py(40); y < py(-40); ++y)
      for (int x = px(-280); x < px(280); ++x) {
        const Pixel q = at(x, y);
        const float d = std::fabs(q.r - face.r) + std::fabs(q.g - face.g) + std::fabs(q.b - face.b);
        if (d > farthest) {
          farthest = d;
          ink = q;
        }
      }
    ASSERT_GT(farthest, 0.f) << "the text was drawn";
    EXPECT_GE(contrast(ink, face) + 0.005f, p.needed);
  }
}

// A control's face with the theme's rim, as the scenes' controlStyle makes it.
DrawCommand control(Color face, Color top, Color edge) {
  DrawCommand c = shape(face, {-200, -50, 400, 100});
  c.shape.cornerRadius = 50;
  c.shape.gradient = true;
  c.shape.gradientTop = top;
  c.shape.borderWidth = palette::kControlEdgeWidth;
  c.shape.border = edge;
  return c;
}

TEST_F(ThemeContrast, EachControlRimStandsOutFromEachBackdropAControlStandsOn) {
  struct Kind {
    const char* name;
    Color face, top, edge;
    std::vector<Color> backdrops;
  };
  const std::vector<Color> screens = {palette::kBackground, palette::kBackgroundTop, palette::kPanel,
                                      palette::kBoard,      palette::kBoardTop,      palette::kCell};
  std::vector<Color> rows = screens;
  rows.push_back(palette::kButton);  // the hints shop's row, where its call to action stands
  rows.push_back(palette::kButtonTop);
  const Kind kinds[] = {{"a button", palette::kButton, palette::kButtonTop, palette::kControlEdge, screens},
                        {"a call to action", palette::kAction, palette::kActionTop, palette::kActionEdge, rows}};
  for (const Kind& kind : kinds)
    for (const Color around : kind.backdrops) {
      SCOPED_TRACE(std::string(kind.name) + " on " + std::to_string(std::lround(around.r * 255)) + "," +
                   std::to_string(std::lround(around.g * 255)) + "," + std::to_string(std::lround(around.b * 255)));
      DrawList list;
      list.commands.push_back(shape(around, {-360, -640, 720, 1280}));
      list.commands.push_back(control(kind.face, kind.top, kind.edge));
      draw(list);
      // Across the left edge at the middle: the rim just inside, the backdrop just outside.
      const int y = py(0);
      const Pixel rim = at(px(-200 + palette::kControlEdgeWidth / 2), y), outside = at(px(-204), y);
      EXPECT_GE(contrast(rim, outside) + 0.005f, 3.f);
    }
}

}  // namespace
