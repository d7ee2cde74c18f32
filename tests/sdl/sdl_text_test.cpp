// Rendered text: a wrapped label never cuts a word in two (a word wider than the room shrinks
// the text instead), and a one-line label that fits shrinks to its room; text that fits keeps
// its size. A character the font lacks is drawn as a box and named once in the log.
#include "platform/sdl/sdl_text.h"

#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/log.h"

namespace {

using engine::sdl::LineAlign;
using engine::sdl::SdlText;

class SdlTextTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(TTF_Init(), 0) << TTF_GetError(); }
  static void TearDownTestSuite() { TTF_Quit(); }
  SdlTextTest()
      : surface(SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32)),
        renderer(SDL_CreateSoftwareRenderer(surface.get())),
        text(renderer.get(), {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                              "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"}) {}

  engine::sdl::SurfacePtr surface;
  engine::sdl::RendererPtr renderer;
  SdlText text;
};

constexpr int kSize = 40;

TEST_F(SdlTextTest, AWrappedWordWiderThanTheRoomShrinksOntoOneLine) {
  const std::string word = "Подсказка";
  const int wide = text.measure(word, kSize, true);
  const int lineHeight = text.get("A", kSize, true, 0, LineAlign::Center, false)->height;
  const int room = wide * 2 / 3;
  const auto* t = text.get(word, kSize, true, room, LineAlign::Center, true);
  ASSERT_NE(t, nullptr);
  EXPECT_LE(t->width, room);
  EXPECT_LT(t->height, lineHeight) << "one smaller line, not the word broken over two";
}

TEST_F(SdlTextTest, WrappedWordsThatFitBreakBetweenWordsAtFullSize) {
  const int word = text.measure("Level", kSize, false);
  const int lineHeight = text.get("A", kSize, false, 0, LineAlign::Center, false)->height;
  const auto* t = text.get("Level Level", kSize, false, word + word / 2, LineAlign::Center, true);
  ASSERT_NE(t, nullptr);
  EXPECT_GE(t->height, 2 * lineHeight - 2) << "two lines at the size asked for";
}

TEST_F(SdlTextTest, AOneLineLabelShrinksToItsRoomOnlyWhenWider) {
  const std::string words = "Movimientos 0 · Par 3";
  const int wide = text.measure(words, kSize, true);
  const auto* shrunk = text.get(words, kSize, true, 0, LineAlign::Left, false, wide / 2);
  ASSERT_NE(shrunk, nullptr);
  EXPECT_LE(shrunk->width, wide / 2);
  EXPECT_GT(shrunk->width, wide / 3);
  const auto* kept = text.get(words, kSize, true, 0, LineAlign::Left, false, wide + 10);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->width, wide);
}

struct GlyphCase {
  const char* what;
  std::string text;
  bool bold;
  std::vector<std::string> missing;  // the code points the log names, in order
};

TEST_F(SdlTextTest, ACharacterTheFontLacksIsDrawnAsABoxAndNamedOnceInTheLog) {
  const std::vector<GlyphCase> cases = {
      {"every letter and symbol present", "Пройдите ★ ✔ ⚡ ↻ Émile", false, {}},
      {"a line break is no glyph", "Level\n1", false, {}},
      {"one absent character", "Tarn 漢", false, {"U+6F22"}},
      {"two absent, one repeated", "日本日", true, {"U+65E5", "U+672C"}},
  };
  for (const GlyphCase& c : cases) {
    SCOPED_TRACE(c.what);
    engine::LogCapture log;
    SdlText fresh(renderer.get(), {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                   "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"});
    // Drawn at two sizes: the second texture reports nothing new.
    EXPECT_NE(fresh.get(c.text, kSize, c.bold, 0, LineAlign::Left, false), nullptr) << "the text still draws";
    EXPECT_NE(fresh.get(c.text, kSize + 4, c.bold, 0, LineAlign::Left, false), nullptr);
    std::vector<std::string> named;
    for (const engine::LogEntry& e : log.entries()) {
      if (e.text.rfind("Glyph missing: ", 0) != 0) continue;
      named.push_back(e.text.substr(15, e.text.find(' ', 15) - 15));
      EXPECT_EQ(e.level, engine::LogLevel::Warning) << e.text;
    }
    EXPECT_EQ(named, c.missing);
  }
}

}  // namespace
