// Fonts found through fontconfig: each face handed out has the characters it was asked for, the
// game's faces are DejaVu Sans's where it is installed, and a character no font has gives none.
#include "platform/sdl/font_lookup.h"

#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <utility>

#include "platform/sdl/sdl_handles.h"

namespace {

using engine::sdl::InstalledFace;

class FontLookupTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(TTF_Init(), 0) << TTF_GetError(); }
  static void TearDownTestSuite() { TTF_Quit(); }

  // Whether the face, opened as the game's text opens it, has a glyph for c.
  static bool faceHas(const InstalledFace& face, char32_t c) {
    engine::sdl::FontPtr font(TTF_OpenFontIndex(face.file.c_str(), 16, face.index));
    return font && TTF_GlyphIsProvided32(font.get(), static_cast<Uint32>(c));
  }
};

TEST_F(FontLookupTest, EveryFallbackFaceHasTheCharacterAndEachFileComesOnce) {
  // Latin, Cyrillic, an ideograph, a kana: whatever this machine has installed for each.
  for (char32_t c : {U'A', U'Ж', U'漢', U'あ'}) {
    for (bool bold : {false, true}) {
      const std::vector<InstalledFace> faces = engine::sdl::fontsFor(c, bold, {}, 3);
      EXPECT_LE(faces.size(), 3u);
      std::set<std::string> files;
      for (const InstalledFace& face : faces) {
        EXPECT_TRUE(faceHas(face, c)) << face.file << " #" << face.index << " lacks U+" << std::hex
                                      << static_cast<unsigned>(c);
        EXPECT_TRUE(files.insert(face.file).second) << face.file << " listed twice";
      }
    }
  }
  EXPECT_FALSE(engine::sdl::fontsFor(U'A').empty()) << "no installed font has the letter A";
}

TEST_F(FontLookupTest, ACharacterNoFontHasGivesNoFace) {
  // The last private-use code point: no font the game could be given draws it.
  EXPECT_TRUE(engine::sdl::fontsFor(U'\U0010FFFD').empty());
  EXPECT_FALSE(engine::sdl::findFont("sans-serif", false, U"A\U0010FFFD"));
  EXPECT_TRUE(engine::sdl::fontsFor(U'A', false, {}, 0).empty());
}

TEST_F(FontLookupTest, TheGameDrawsInDejaVuSansWhereItIsInstalled) {
  std::string error;
  const auto fonts = engine::sdl::findGameFonts(error);
  ASSERT_TRUE(fonts) << error;
  const auto dejavu = engine::sdl::findFont("DejaVu Sans", false, U"Ж");
  if (!dejavu || dejavu->family != "DejaVu Sans") GTEST_SKIP() << "DejaVu Sans is not installed";
  ASSERT_FALSE(fonts->regular.empty());
  ASSERT_FALSE(fonts->bold.empty());
  EXPECT_EQ(std::filesystem::path(fonts->regular.front().path).filename(), "DejaVuSans.ttf");
  EXPECT_EQ(std::filesystem::path(fonts->bold.front().path).filename(), "DejaVuSans-Bold.ttf");
  const auto bold = engine::sdl::findFont("DejaVu Sans", true, U"Ж");
  ASSERT_TRUE(bold);
  EXPECT_EQ(bold->file, fonts->bold.front().path);
  EXPECT_TRUE(faceHas(*bold, U'Ж'));
}

// After the game's face the chain holds a face for the CJK scripts the tables use, each face once.
TEST_F(FontLookupTest, TheChainFollowsTheGameFaceWithOneForJapaneseChineseAndKorean) {
  std::string error;
  const auto fonts = engine::sdl::findGameFonts(error);
  ASSERT_TRUE(fonts) << error;
  if (engine::sdl::fontsFor(U'\u65E5').empty()) GTEST_SKIP() << "no installed font draws ideographs";
  for (const auto* chain : {&fonts->regular, &fonts->bold}) {
    ASSERT_GE(chain->size(), 2u);
    for (char32_t c : {U'\u3042', U'\u65E5', U'\uD55C'}) {
      const bool drawn = std::any_of(chain->begin() + 1, chain->end(), [&](const engine::sdl::FontFace& f) {
        return faceHas(engine::sdl::InstalledFace{f.path, f.index, {}}, c);
      });
      EXPECT_TRUE(drawn) << "U+" << std::hex << static_cast<unsigned>(c);
    }
    for (std::size_t i = 0; i < chain->size(); ++i)
      for (std::size_t j = i + 1; j < chain->size(); ++j)
        EXPECT_FALSE((*chain)[i].path == (*chain)[j].path && (*chain)[i].index == (*chain)[j].index);
  }
}

// Chinese and Korean text draws the ideographs Japanese shares in their own forms: with the
// language set, SdlText draws 骨 and 直 from the face fontconfig makes for it (Noto Sans CJK SC for
// Chinese, KR for Korean); Japanese and every other language keep the Japanese face.
TEST_F(FontLookupTest, TheTextsLanguageDrawsSharedIdeographsFromItsOwnFace) {
  const auto chinese = engine::sdl::fontsFor(U'骨', false, "zh-cn", 1);
  if (chinese.empty() || chinese.front().family != "Noto Sans CJK SC")
    GTEST_SKIP() << "fonts-noto-cjk is not installed";
  std::string error;
  const auto fonts = engine::sdl::findGameFonts(error);
  ASSERT_TRUE(fonts) << error;
  engine::sdl::SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32));
  engine::sdl::RendererPtr renderer(SDL_CreateSoftwareRenderer(surface.get()));
  engine::sdl::SdlText text(renderer.get(), *fonts);
  const std::pair<const char*, const char*> rows[] = {
      {"zh-cn", "Noto Sans CJK SC"}, {"ko", "Noto Sans CJK KR"}, {"ja", "Noto Sans CJK JP"},
      {"de", "Noto Sans CJK JP"},    {"zh-CN", "Noto Sans CJK SC"},
  };
  for (const auto& [tag, family] : rows) {
    SCOPED_TRACE(tag);
    text.setLanguage(tag);
    for (bool bold : {false, true})
      for (char32_t c : {U'骨', U'直'}) {
        const engine::sdl::FontFace* face = text.faceFor(c, bold);
        ASSERT_NE(face, nullptr);
        // The face fontconfig names the family for, at this weight.
        const auto expected = engine::sdl::findFont(family, bold, std::u32string(1, c));
        ASSERT_TRUE(expected);
        EXPECT_EQ(face->path, expected->file) << (bold ? "bold" : "regular");
        EXPECT_EQ(face->index, expected->index) << (bold ? "bold" : "regular");
      }
  }
}

}  // namespace
