// Rendered text: a wrapped label never cuts a word in two (a word wider than the room shrinks
// the text instead), and a one-line label that fits shrinks to its room; text that fits keeps
// its size. A character the font lacks is drawn as a box and named once in the log. With a
// chain of fonts each character is drawn by the first that has it (Latin in DejaVu Sans,
// Japanese, Chinese and Korean in Noto Sans CJK), and text without spaces wraps between its
// characters.
#include "platform/sdl/sdl_text.h"

#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_read.h"
#include "platform/log.h"

namespace {

using engine::sdl::FontFiles;
using engine::sdl::LineAlign;
using engine::sdl::SdlText;

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kDejaVuBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr const char* kNotoCjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
constexpr const char* kNotoCjkBold = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc";

// Latin, Greek and Cyrillic first, then CJK: the chain the game draws with natively.
FontFiles chained() { return {{{kDejaVu, 0}, {kNotoCjk, 0}}, {{kDejaVuBold, 0}, {kNotoCjkBold, 0}}}; }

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

TEST_F(SdlTextTest, WrappedTextOfSpacesOrLineBreaksAloneDrawsNothingWithoutAnError) {
  engine::LogCapture log;
  const int lineHeight = text.get("A", kSize, false, 0, LineAlign::Left, false)->height;
  for (const std::string blank : {" ", "   ", "\n", " \n "}) {
    SCOPED_TRACE("\"" + blank + "\"");
    const auto* t = text.get(blank, kSize, false, 200, LineAlign::Center, true);
    ASSERT_NE(t, nullptr);
    EXPECT_GE(t->height, lineHeight);
  }
  for (const engine::LogEntry& e : log.entries()) EXPECT_NE(e.level, engine::LogLevel::Error) << e.text;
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

class SdlFontChainTest : public SdlTextTest {
 protected:
  SdlText chain{renderer.get(), chained()};
};

TEST_F(SdlFontChainTest, EachCharacterGoesToTheFirstFontThatHasIt) {
  using Runs = std::vector<std::pair<std::string, std::size_t>>;
  const std::vector<std::pair<std::string, Runs>> cases = {
      {"Level 3", {{"Level 3", 0}}},
      {"ヒント: 3", {{"ヒント", 1}, {": 3", 0}}},
      {"レベル 3", {{"レベル ", 1}, {"3", 0}}},
      {"힌트 사용", {{"힌트 사용", 1}}},
      {"«Пройти» 关卡", {{"«Пройти» ", 0}, {"关卡", 1}}},
      {"\xF0\x9F\x98\x80 x", {{"\xF0\x9F\x98\x80 x", 0}}},  // in neither: the first font's box
  };
  for (const auto& [words, expected] : cases) {
    SCOPED_TRACE(words);
    Runs got;
    for (const SdlText::Run& r : chain.runs(words, false)) got.emplace_back(r.text, r.font);
    EXPECT_EQ(got, expected);
  }
  EXPECT_TRUE(chain.hasGlyph(U'漢'));
  EXPECT_TRUE(chain.hasGlyph(U'한'));
  EXPECT_FALSE(text.hasGlyph(U'漢')) << "DejaVu alone has no ideographs";
}

TEST_F(SdlFontChainTest, MixedScriptsDrawOnOneLineOfTheFirstFontsHeightWithoutBoxes) {
  engine::LogCapture log;
  const int lineHeight = chain.get("A", kSize, false, 0, LineAlign::Left, false)->height;
  for (const std::string words : {"ヒント: 3", "힌트 3개", "提示 «3»", "Ход 手"}) {
    SCOPED_TRACE(words);
    const auto* t = chain.get(words, kSize, false, 0, LineAlign::Left, false);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->height, lineHeight);
    EXPECT_NEAR(t->width, chain.measure(words, kSize, false), 3);
    EXPECT_GT(t->width, kSize) << "the CJK characters take room";
  }
  for (const engine::LogEntry& e : log.entries()) EXPECT_EQ(e.text.rfind("Glyph missing", 0), std::string::npos) << e.text;
}

TEST_F(SdlFontChainTest, TextWithoutSpacesWrapsBetweenCharactersAtFullSize) {
  const std::string words = "ブロックを出口まで動かしてください。";
  const int wide = chain.measure(words, kSize, true);
  const int lineHeight = chain.get("A", kSize, true, 0, LineAlign::Left, false)->height;
  const int room = wide / 2 + kSize;
  const auto* t = chain.get(words, kSize, true, room, LineAlign::Center, true);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->drawnSize, kSize) << "broken into lines, not shrunk as one word";
  EXPECT_LE(t->width, room);
  EXPECT_GE(t->height, 2 * lineHeight - 2);
  EXPECT_LT(t->height, 3 * lineHeight);
}

TEST_F(SdlFontChainTest, AMissingLaterFontIsNamedOnceAndTheFirstDrawsOn) {
  engine::LogCapture log;
  SdlText partial(renderer.get(), FontFiles{{{kDejaVu, 0}, {"/nonexistent/NoFont.ttc", 0}}, {{kDejaVuBold, 0}}});
  EXPECT_NE(partial.get("Tarn 漢", kSize, false, 0, LineAlign::Left, false), nullptr);
  EXPECT_NE(partial.get("Tarn 字", kSize, false, 0, LineAlign::Left, false), nullptr);
  EXPECT_FALSE(partial.hasGlyph(U'漢'));
  int missing = 0;
  for (const engine::LogEntry& e : log.entries())
    if (e.text.rfind("Font missing: /nonexistent/NoFont.ttc", 0) == 0) ++missing;
  EXPECT_EQ(missing, 1);
}

// The web build fetches the CJK font once a text needs it: until it arrives its characters are
// the first font's boxes, and once it has, the texts are drawn again with it.
TEST_F(SdlFontChainTest, AFontThatArrivesLateDrawsTheTextsAgainWithIt) {
  engine::LogCapture log;
  SdlText late(renderer.get(), FontFiles{{{kDejaVu, 0}, {"/fonts/NotoSansCJK-Late.ttc", 0}}, {{kDejaVuBold, 0}}});
  const std::string words = "ヒント 3";
  const auto* boxes = late.get(words, kSize, false, 0, LineAlign::Left, false);
  ASSERT_NE(boxes, nullptr);
  const int boxWidth = boxes->width;
  EXPECT_FALSE(late.hasGlyph(U'ヒ'));
  const std::optional<std::string> bytes = engine::readWholeFile(kNotoCjk);
  ASSERT_TRUE(bytes);
  late.fontArrived("/fonts/NotoSansCJK-Late.ttc", *bytes);
  EXPECT_TRUE(late.hasGlyph(U'ヒ'));
  const auto* drawn = late.get(words, kSize, false, 0, LineAlign::Left, false);
  ASSERT_NE(drawn, nullptr);
  EXPECT_EQ(drawn->width, late.measure(words, kSize, false));
  EXPECT_NE(drawn->width, boxWidth) << "drawn again, not the texture with boxes";
  EXPECT_EQ(late.runs(words, false).front().font, 1u);
}

// A caption's room holds a few lines: wrapped text with more lines than that is drawn smaller,
// so that more fits on each line, down to the smallest size the layout allows; text that fits
// keeps its size.
TEST_F(SdlFontChainTest, WrappedTextTallerThanItsRoomShrinksToFitDownToTheSmallestSize) {
  const int lineHeight = chain.get("A", kSize, false, 0, LineAlign::Left, false)->height;
  const int skip = chain.get("A\nA", kSize, false, 0, LineAlign::Left, true)->height - lineHeight;
  const int twoLines = lineHeight + skip;
  const std::string words = "ブロックを出口まで動かしてください";
  const int room = chain.measure(words, kSize, false) / 3;  // three lines at full size
  const auto* shrunk = chain.get(words, kSize, false, room, LineAlign::Center, true, twoLines);
  ASSERT_NE(shrunk, nullptr);
  EXPECT_LT(shrunk->drawnSize, kSize);
  EXPECT_GE(shrunk->drawnSize, SdlText::kSmallestFitted);
  EXPECT_LE(shrunk->height, twoLines);
  EXPECT_LE(shrunk->width, room);
  const auto* kept = chain.get("Level Level", kSize, false, room, LineAlign::Center, true, twoLines);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->drawnSize, kSize) << "two lines fit the room";
  // A room no size fits: the smallest allowed, no smaller.
  const auto* floor = chain.get(words, kSize, false, room, LineAlign::Center, true, 2);
  ASSERT_NE(floor, nullptr);
  EXPECT_EQ(floor->drawnSize, SdlText::kSmallestFitted);
}

// Ideographs that Japanese, Chinese and Korean share are drawn in each writing's own forms: from
// the regional chain of the text's language when the fonts have one, else from the usual chain
// (Noto Sans CJK's Japanese face). The faces of the collection: 0 Japanese, 1 Korean, 2 Simplified
// Chinese.
class SdlRegionalFacesTest : public SdlTextTest {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kNotoCjk)) GTEST_SKIP() << "fonts-noto-cjk is not installed";
  }
  static FontFiles regional() {
    FontFiles files = chained();
    files.regional = {{"zh-cn", {{kDejaVu, 0}, {kNotoCjk, 2}, {kNotoCjk, 0}}, {{kDejaVuBold, 0}, {kNotoCjkBold, 2}}},
                      {"ko", {{kDejaVu, 0}, {kNotoCjk, 1}, {kNotoCjk, 0}}, {{kDejaVuBold, 0}, {kNotoCjkBold, 1}}}};
    return files;
  }
  // The texture's pixels as drawn on the 64 x 64 target (black where nothing is).
  std::vector<Uint32> pixelsOf(const engine::sdl::TextTexture* t) {
    SDL_SetRenderDrawColor(renderer.get(), 0, 0, 0, 255);
    SDL_RenderClear(renderer.get());
    const SDL_Rect dst{0, 0, t->width, t->height};
    SDL_RenderCopy(renderer.get(), t->texture.get(), nullptr, &dst);
    std::vector<Uint32> pixels(64 * 64);
    SDL_RenderReadPixels(renderer.get(), nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), 64 * 4);
    return pixels;
  }
  // The pixels of `words` drawn by a chain of DejaVu Sans and one face of Noto Sans CJK.
  std::vector<Uint32> drawnInFace(const std::string& words, int face) {
    SdlText only(renderer.get(), FontFiles{{{kDejaVu, 0}, {kNotoCjk, face}}, {{kDejaVuBold, 0}}});
    const auto* t = only.get(words, kSize, false, 0, LineAlign::Left, false);
    return t ? pixelsOf(t) : std::vector<Uint32>{};
  }
};

TEST_F(SdlRegionalFacesTest, TheTextsLanguageChoosesTheFaceOfASharedIdeograph) {
  SdlText drawn(renderer.get(), regional());
  struct Row {
    const char* tag;
    int regularFace, boldFace;
    const char* chains;  // regionalLanguage()
  };
  const Row rows[] = {
      {"zh-cn", 2, 2, "zh-cn"}, {"ja", 0, 0, ""},    {"zh_CN", 2, 2, "zh-cn"}, {"de", 0, 0, ""},
      {"zh", 2, 2, "zh-cn"},    {"ko-KR", 1, 1, "ko"}, {"ko", 1, 1, "ko"},      {"", 0, 0, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.tag);
    drawn.setLanguage(r.tag);
    EXPECT_EQ(drawn.regionalLanguage(), r.chains);
    for (char32_t c : {U'骨', U'直'}) {
      ASSERT_NE(drawn.faceFor(c, false), nullptr);
      EXPECT_EQ(drawn.faceFor(c, false)->path, kNotoCjk);
      EXPECT_EQ(drawn.faceFor(c, false)->index, r.regularFace);
      ASSERT_NE(drawn.faceFor(c, true), nullptr);
      EXPECT_EQ(drawn.faceFor(c, true)->path, kNotoCjkBold);
      EXPECT_EQ(drawn.faceFor(c, true)->index, r.boldFace);
    }
    EXPECT_EQ(drawn.faceFor(U'A', false)->path, kDejaVu) << "Latin stays in the game's face";
  }
}

// A text drawn before the language changed is not served from the cache afterwards: it is drawn
// again in the new language's faces, pixel for pixel as that face draws it.
TEST_F(SdlRegionalFacesTest, TextDrawnBeforeALanguageChangeIsDrawnAgainInTheNewFaces) {
  const std::string words = "骨直";
  const std::vector<Uint32> japanese = drawnInFace(words, 0), chinese = drawnInFace(words, 2);
  ASSERT_FALSE(japanese.empty());
  ASSERT_NE(japanese, chinese) << "the two faces draw these ideographs alike: no test";
  SdlText drawn(renderer.get(), regional());
  const auto draw = [&] { return pixelsOf(drawn.get(words, kSize, false, 0, LineAlign::Left, false)); };
  EXPECT_EQ(draw(), japanese);
  drawn.setLanguage("zh-cn");
  EXPECT_EQ(draw(), chinese);
  EXPECT_EQ(drawn.size(), 1u) << "the texture in the Japanese forms was let go";
  drawn.setLanguage("en");
  EXPECT_EQ(draw(), japanese);
}

}  // namespace
