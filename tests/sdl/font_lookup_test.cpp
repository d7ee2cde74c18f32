// Fonts found through fontconfig: each face handed out has the characters it was asked for, the
// game's faces are DejaVu Sans's where it is installed, and a character no font has gives none.
#include "platform/sdl/font_lookup.h"

#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <filesystem>
#include <set>
#include <string>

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
  EXPECT_EQ(std::filesystem::path(fonts->regular).filename(), "DejaVuSans.ttf");
  EXPECT_EQ(std::filesystem::path(fonts->bold).filename(), "DejaVuSans-Bold.ttf");
  const auto bold = engine::sdl::findFont("DejaVu Sans", true, U"Ж");
  ASSERT_TRUE(bold);
  EXPECT_EQ(bold->file, fonts->bold);
  EXPECT_TRUE(faceHas(*bold, U'Ж'));
}

}  // namespace
