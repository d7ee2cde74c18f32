// Font files found through fontconfig: the game's own faces, and the installed faces that have
// the characters those lack, from which a fallback chain by script is built.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdl/sdl_text.h"

namespace engine::sdl {

// One face of an installed font file; a collection (.ttc) holds several and index picks one
// (TTF_OpenFontIndexRW).
struct InstalledFace {
  std::string file;
  int index = 0;
  std::string family;  // fontconfig's name for it, for log lines
  bool operator==(const InstalledFace&) const = default;
};

// The installed scalable face fontconfig ranks first for `family` (a name such as "DejaVu Sans",
// or a generic one such as "sans-serif") at that weight, among those with a glyph for every
// character of `covering` (empty: any face). When the family is not installed this is another
// family's face, fontconfig's substitute; nullopt when no installed face has all the characters.
// In the web build there is no fontconfig: always nullopt.
std::optional<InstalledFace> findFont(std::string_view family, bool bold, std::u32string_view covering = {});

// The installed scalable faces with a glyph for c, best first, at most `limit`, one face per file:
// the fallback for a character the game's faces lack (an ideograph, say). `language` (a language
// tag such as "ja" or "zh-cn", or empty) ranks the faces made for that language's writing first,
// so Japanese and Chinese text get their own forms of a shared ideograph. Empty when no installed
// face has c, and always in the web build.
std::vector<InstalledFace> fontsFor(char32_t c, bool bold = false, std::string_view language = {},
                               std::size_t limit = 3);

// The game's regular and bold faces: DejaVu Sans (Debian's fonts-dejavu-core) when installed,
// else (with a warning saying so) the sans-serif face fontconfig prefers that has the Latin
// letters and digits. Each chain goes on with the faces for kana, the ideographs (their Japanese
// forms) and Hangul; the regional chains for Simplified Chinese ("zh-cn") and Korean ("ko") put
// the face fontconfig makes for that language's ideographs first. nullopt, with the reason in
// error, when no installed font has them. The web build's are the font files it packages (one
// cut Japanese face, no regional chains).
std::optional<FontFiles> findGameFonts(std::string& error);

}  // namespace engine::sdl
