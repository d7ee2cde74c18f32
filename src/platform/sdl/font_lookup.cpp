// Font look-ups through fontconfig: one sorted walk over the installed faces for each question.
#include "platform/sdl/font_lookup.h"

#if !defined(__EMSCRIPTEN__)
#include <fontconfig/fontconfig.h>
#endif

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/log.h"

namespace engine::sdl {

#if defined(__EMSCRIPTEN__)

std::optional<InstalledFace> findFont(std::string_view, bool, std::u32string_view) { return std::nullopt; }

std::vector<InstalledFace> fontsFor(char32_t, bool, std::string_view, std::size_t) { return {}; }

std::optional<FontFiles> findGameFonts(std::string&) {
  // The page packages DejaVu with its content, cut to the game's characters; the CJK font, cut
  // likewise (one regular face, emboldened for bold text), is fetched only once a text needs it,
  // so a Latin or Cyrillic player never downloads it.
  return FontFiles{{{"/fonts/DejaVuSans.ttf", 0}, {"/fonts/NotoSansCJK-Regular.ttf", 0, true, false}},
                   {{"/fonts/DejaVuSans-Bold.ttf", 0}, {"/fonts/NotoSansCJK-Regular.ttf", 0, true, true}}};
}

#else

namespace {

struct FcFree {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
  void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
  void operator()(FcCharSet* c) const { FcCharSetDestroy(c); }
};
using PatternPtr = std::unique_ptr<FcPattern, FcFree>;
using FontSetPtr = std::unique_ptr<FcFontSet, FcFree>;
using CharSetPtr = std::unique_ptr<FcCharSet, FcFree>;

constexpr std::string_view kGameFamily = "DejaVu Sans";
// What every face the game draws its words in must have; the rest of a language's letters may
// come from a fallback face.
constexpr std::u32string_view kLatin = U"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// The configuration fontconfig reads at its first use (FONTCONFIG_FILE, else the system's);
// null, after one log line, when it cannot start.
FcConfig* fontConfig() {
  static FcConfig* config = [] {
    if (FcInit() != FcTrue) {
      logError("Fontconfig cannot start: no font can be found");
      return static_cast<FcConfig*>(nullptr);
    }
    return FcConfigGetCurrent();
  }();
  return config;
}

std::string stringOf(const FcPattern* font, const char* object) {
  FcChar8* value = nullptr;
  if (FcPatternGetString(font, object, 0, &value) != FcResultMatch || !value) return {};
  return reinterpret_cast<const char*>(value);
}

// The installed scalable faces in fontconfig's order for the pattern, keeping those that cover
// every character of `covering` (may be null) and that `keep` takes, one face per file.
template <typename Keep>
std::vector<InstalledFace> sortedFaces(std::string_view family, bool bold, std::string_view language,
                                  const FcCharSet* covering, std::size_t limit, Keep keep) {
  std::vector<InstalledFace> out;
  FcConfig* config = fontConfig();
  if (!config || limit == 0) return out;
  PatternPtr pattern(FcPatternCreate());
  if (!pattern) return out;
  const std::string familyName(family), languageName(language);
  if (!family.empty()) FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(familyName.c_str()));
  if (!language.empty()) FcPatternAddString(pattern.get(), FC_LANG, reinterpret_cast<const FcChar8*>(languageName.c_str()));
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
  FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
  // Coverage ranks above the family in fontconfig's order, so faces that have the characters come first.
  if (covering) FcPatternAddCharSet(pattern.get(), FC_CHARSET, const_cast<FcCharSet*>(covering));
  FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  FontSetPtr set(FcFontSort(config, pattern.get(), FcFalse, nullptr, &result));
  if (!set) return out;
  for (int i = 0; i < set->nfont && out.size() < limit; ++i) {
    const FcPattern* font = set->fonts[i];
    FcBool scalable = FcFalse;
    // A bitmap face draws at its few sizes only.
    if (FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) != FcResultMatch || !scalable) continue;
    InstalledFace face{stringOf(font, FC_FILE), 0, stringOf(font, FC_FAMILY)};
    if (face.file.empty()) continue;
    if (covering) {
      FcCharSet* has = nullptr;
      if (FcPatternGetCharSet(font, FC_CHARSET, 0, &has) != FcResultMatch || !FcCharSetIsSubset(covering, has)) continue;
    }
    FcPatternGetInteger(font, FC_INDEX, 0, &face.index);
    if (!keep(face)) continue;
    if (std::any_of(out.begin(), out.end(), [&](const InstalledFace& f) { return f.file == face.file; })) continue;
    out.push_back(std::move(face));
  }
  return out;
}

CharSetPtr charSetOf(std::u32string_view chars) {
  if (chars.empty()) return nullptr;
  CharSetPtr set(FcCharSetCreate());
  if (!set) return nullptr;
  for (char32_t c : chars) FcCharSetAddChar(set.get(), static_cast<FcChar32>(c));
  return set;
}

constexpr auto kAnyFace = [](const InstalledFace&) { return true; };

}  // namespace

std::optional<InstalledFace> findFont(std::string_view family, bool bold, std::u32string_view covering) {
  const CharSetPtr chars = charSetOf(covering);
  if (!covering.empty() && !chars) return std::nullopt;
  std::vector<InstalledFace> faces = sortedFaces(family, bold, {}, chars.get(), 1, kAnyFace);
  if (faces.empty()) return std::nullopt;
  return std::move(faces.front());
}

std::vector<InstalledFace> fontsFor(char32_t c, bool bold, std::string_view language, std::size_t limit) {
  const CharSetPtr chars = charSetOf(std::u32string_view(&c, 1));
  if (!chars) return {};
  return sortedFaces("sans-serif", bold, language, chars.get(), limit, kAnyFace);
}

std::optional<FontFiles> findGameFonts(std::string& error) {
  const CharSetPtr latin = charSetOf(kLatin);
  // The game's text opens the first face of a file, so a later face of a collection is no choice.
  auto firstFace = [](const InstalledFace& f) { return f.index == 0; };
  std::vector<InstalledFace> regular = sortedFaces(kGameFamily, false, {}, latin.get(), 1, firstFace);
  std::vector<InstalledFace> bold = sortedFaces(kGameFamily, true, {}, latin.get(), 1, firstFace);
  if (regular.empty() || bold.empty()) {
    error = "No font for the game's text: fontconfig finds no installed scalable font with the Latin letters "
            "(the game wants DejaVu Sans, Debian's package fonts-dejavu-core)";
    return std::nullopt;
  }
  if (regular.front().family != kGameFamily)
    logWarning("DejaVu Sans is not installed (Debian's package fonts-dejavu-core); the game's text is drawn in " +
               regular.front().family + " (" + regular.front().file + ")");
  // After the game's face, a face for each script it lacks that the tables use: kana and the
  // ideographs, then Hangul. A face already in the chain is not added twice (Noto Sans CJK's first
  // face has all three). Ideographs shared by Japanese, Chinese and Korean take the Japanese
  // forms there; a regional chain puts the face made for its language's ideographs first.
  auto chainFor = [](const InstalledFace& game, bool isBold, std::string_view regional) {
    std::vector<FontFace> chain{{game.file, game.index}};
    std::vector<std::pair<char32_t, std::string_view>> scripts;
    if (!regional.empty()) scripts.emplace_back(U'\u65E5', regional);
    scripts.insert(scripts.end(), {{U'\u3042', "ja"}, {U'\u65E5', "ja"}, {U'\uD55C', "ko"}});
    for (const auto& [c, language] : scripts) {
      for (const InstalledFace& face : fontsFor(c, isBold, language, 1)) {
        const FontFace found{face.file, face.index};
        if (std::find(chain.begin(), chain.end(), found) == chain.end()) chain.push_back(found);
      }
    }
    return chain;
  };
  FontFiles files{chainFor(regular.front(), false, {}), chainFor(bold.front(), true, {})};
  log("Fonts: " + regular.front().file + ", bold " + bold.front().file);
  std::string fallbacks;
  for (std::size_t i = 1; i < files.regular.size(); ++i)
    fallbacks += (fallbacks.empty() ? "" : ", ") + files.regular[i].path + " #" + std::to_string(files.regular[i].index);
  if (!fallbacks.empty()) log("Fonts for other scripts: " + fallbacks);
  // The writings of the tables whose forms of the ideographs differ from Japanese's: Simplified
  // Chinese and Korean. A chain that comes out as the usual one (no face made for the language
  // is installed) is left out.
  for (std::string_view language : {"zh-cn", "ko"}) {
    FontFiles::Regional chains{std::string(language), chainFor(regular.front(), false, language),
                               chainFor(bold.front(), true, language)};
    if (chains.regular == files.regular && chains.bold == files.bold) continue;
    if (chains.regular.size() > 1)
      log("Fonts for " + chains.language + ": " + chains.regular[1].path + " #" + std::to_string(chains.regular[1].index));
    files.regional.push_back(std::move(chains));
  }
  if (files.regular.size() == 1)
    logWarning("No installed font draws Japanese, Chinese or Korean (Debian's package fonts-noto-cjk): "
               "those languages show boxes");
  return files;
}

#endif

}  // namespace engine::sdl
