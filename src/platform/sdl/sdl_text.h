// Text for the SDL renderer: the platform's fonts per pixel size and cached rendered-text textures.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/backend.h"
#include "platform/sdl/lru_cache.h"
#include "platform/sdl/sdl_handles.h"

namespace engine::sdl {

enum class LineAlign { Left, Center, Right };

// One face of a font file: a collection (.ttc) holds several, told apart by index.
struct FontFace {
  std::string path;
  int index = 0;
  // In the web build: fetched from the page's folder (path less its leading '/') the first
  // time a text needs a character the fonts before it lack, instead of travelling with the
  // program; its characters draw as the first font's box until it arrives, and the texts
  // drawn meanwhile are drawn again. Elsewhere the file is read as any other.
  bool fetched = false;
  // Drawn emboldened (a bold chain that borrows a regular face).
  bool embolden = false;
  bool operator==(const FontFace&) const = default;
};

// The fonts text is drawn with, a chain for each weight; the backend names them (a system font
// natively, a packaged free font where there is no system one). Each character is drawn with
// the first font of its chain that has it (the first font draws its box when none has), so a
// Latin font leads and fonts for other scripts (CJK) follow; a font after the first is read
// only once a text needs it.
struct FontFiles {
  std::vector<FontFace> regular;
  std::vector<FontFace> bold;
  // The chains for a language whose writing wants faces of its own for characters other
  // languages share (Chinese and Korean forms of the ideographs, where the chains above draw
  // Japanese ones): used instead of regular and bold while the text's language is `language`
  // (a lower-case tag such as "zh-cn" or "ko"; see SdlText::setLanguage).
  struct Regional {
    std::string language;
    std::vector<FontFace> regular;
    std::vector<FontFace> bold;
  };
  std::vector<Regional> regional;

  FontFiles() = default;
  FontFiles(std::vector<FontFace> regularChain, std::vector<FontFace> boldChain)
      : regular(std::move(regularChain)), bold(std::move(boldChain)) {}
  // One font for each weight.
  FontFiles(std::string regularFile, std::string boldFile)
      : regular{{std::move(regularFile), 0}}, bold{{std::move(boldFile), 0}} {}
};

struct TextTexture {
  TexturePtr texture;  // white glyphs; the caller tints with the text colour
  int width = 0;
  int height = 0;
  int drawnSize = 0;  // the font pixel size the glyphs were drawn at (smaller than asked when fitted)
};

// Where a text command's texture goes: whole pixels, SDL orientation (y down).
struct PlacedText {
  const TextTexture* texture = nullptr;  // null when nothing is drawn
  SDL_Rect dst{0, 0, 0, 0};
};

class SdlText {
 public:
  // Wrapped text shrunk to its room's height stops at this pixel size (the smallest text the
  // layout check allows), or at the size asked when that is smaller.
  static constexpr int kSmallestFitted = 12;

  SdlText(SDL_Renderer* renderer, FontFiles fonts);
  SdlText(const SdlText&) = delete;
  SdlText& operator=(const SdlText&) = delete;

  // The texture for `text` at a font pixel size; wrapPixels 0 breaks only at '\n'. Wrapped
  // text breaks between words (and between the characters of scripts without spaces): when a
  // piece it never breaks inside is wider than wrapPixels, it is drawn at the largest smaller
  // size at which that piece fits; when its lines stand taller than fitPixels (when above 0),
  // at the largest smaller size at which they fit, though not under kSmallestFitted. Unwrapped
  // text wider than fitPixels (when above 0) is likewise drawn smaller, on one line. Null when
  // the text is empty, the font is missing or rendering failed (each failure logged once).
  const TextTexture* get(const std::string& text, int pixelSize, bool bold, int wrapPixels,
                         LineAlign align, bool wrap, int fitPixels = 0);
  // A text command drawn in the pixel rectangle x0..x1, y0..y1 (y down) at ppu pixels per world
  // unit: its texture (wrapped or fitted as the command says) and where it goes, aligned as the
  // command says. This is how the renderer draws text, so a layout can be checked with it.
  // workedBack: the rectangle and ppu were worked back from scaled ones (pixel_snap.h).
  PlacedText place(const DrawCommand& cmd, float x0, float y0, float x1, float y1, float ppu,
                   bool workedBack = false);
  // Width in pixels of one line, or 0 when the font is missing.
  int measure(const std::string& text, int pixelSize, bool bold);
  // Whether a font of the weight's chain has a glyph for the character (false when none can
  // be read).
  bool hasGlyph(char32_t c, bool bold = false);
  // The run of `text` each font draws, in order: each character goes to the first font of the
  // weight's chain that has it (the first font when none has; spaces and controls stay with
  // the run they are in). font is the place in the chain. Empty when the first font is missing.
  struct Run {
    std::string text;
    std::size_t font = 0;
  };
  std::vector<Run> runs(const std::string& text, bool bold);

  // A fetched font's bytes have arrived (or not: empty data): texts are drawn again with it.
  void fontArrived(const std::string& path, std::string data);

  // The language of the text drawn from now on, a tag such as "zh-CN", "zh_cn" or "ko" (case
  // and '-' or '_' do not matter): the fonts' regional chains for it are drawn with when they
  // have one (the whole tag, else the first for its language alone: "zh" takes "zh-cn"), the
  // usual chains otherwise. When that changes the chains, every rendered text and opened font
  // is let go, so nothing stays drawn in the other language's faces; a file read already is
  // not read again.
  void setLanguage(std::string_view tag);
  // The chains in use: the usual ones (empty) or the regional chains' language.
  const std::string& regionalLanguage() const;
  // The face the weight's chain draws c with: the first that has it, else the first face (its
  // box); null when the chain is empty.
  const FontFace* faceFor(char32_t c, bool bold = false);

  std::size_t hits() const { return textures_.hits(); }
  std::size_t misses() const { return textures_.misses(); }
  std::size_t size() const { return textures_.size(); }
  // After each drawn frame: rendered texts not drawn for unusedFrames frames are let go, so texts
  // that changed (a counter, a timer) or belong to a screen left behind do not pile up.
  void endFrame(std::size_t unusedFrames) {
    textures_.nextFrame();
    textures_.dropUnusedFor(unusedFrames);
  }

 private:
  struct FontKey {
    int pixelSize = 0;
    bool bold = false;
    std::size_t link = 0;  // the place in the weight's chain
    bool operator==(const FontKey&) const = default;
  };
  struct FontKeyHash {
    std::size_t operator()(const FontKey& k) const {
      return std::hash<std::size_t>()((static_cast<std::size_t>(k.pixelSize) * 2 + (k.bold ? 1 : 0)) * 8 + k.link);
    }
  };
  // Colour is not part of the key: glyphs are rendered white and tinted when drawn, so a
  // colour or alpha animation reuses one texture.
  struct TextKey {
    std::string text;
    int pixelSize = 0;
    int wrapPixels = 0;
    int fitPixels = 0;
    bool bold = false;
    bool wrap = false;
    LineAlign align = LineAlign::Left;
    bool operator==(const TextKey&) const = default;
  };
  struct TextKeyHash {
    std::size_t operator()(const TextKey& k) const;
  };
  // A face of the chain; its file is read into memory once (shared by every face of that file
  // in any chain), so each pixel size opens from memory.
  struct FontFile {
    FontFace face;
    bool fetching = false;  // asked for, not yet arrived
    std::shared_ptr<const std::string> data;
    bool failed = false;
    std::unordered_set<char32_t> missing;  // characters already reported as absent
  };

  TTF_Font* font(int pixelSize, bool bold, std::size_t link = 0);
  // Makes the usual chains (regional < 0) or faces_.regional[regional]'s the ones drawn with.
  void useChains(int regional);
#if defined(__EMSCRIPTEN__)
  // Asks the page for a fetched font's file; fontArrived takes it.
  void fetch(const std::string& path);
#endif
  // The first font of the chain with a glyph for c, or 0 (the first font's box) when none has.
  std::size_t linkFor(char32_t c, bool bold);
  // One line drawn white, its runs each in its font on the first font's baseline; null when
  // nothing draws (an empty line).
  SurfacePtr renderLine(const std::string& line, int pixelSize, bool bold);
  // The pixel size to draw at so that the widest of `text`'s pieces (the parts it never breaks
  // inside when wrapped, its whole line otherwise) is at most `limit` pixels wide; pixelSize
  // when it already is.
  int fittedSize(const std::string& text, int pixelSize, bool bold, int limit, bool byWord);
  // The pixel height of text wrapped to wrapPixels at a pixel size (0 when the font is missing).
  int wrappedHeight(const std::string& text, int pixelSize, bool bold, int wrapPixels);
  // Logs, once per character, each character of `text` no font of the chain has a glyph for
  // (it is drawn as the first font's missing-glyph box; the rest of the text draws as usual).
  void reportMissingGlyphs(bool bold, const std::string& text);

  SDL_Renderer* renderer_;
  FontFiles faces_;  // every chain the fonts offer
  int regional_ = -1;  // the place in faces_.regional of the chains in use, or -1: the usual ones
  std::vector<FontFile> chains_[2];  // in use: regular, bold
  // Each font file's bytes by path once read (null: it could not be read, and that was logged).
  std::unordered_map<std::string, std::shared_ptr<const std::string>> files_;
  // linkFor's answers, as text is measured again and again (cleared when a font arrives).
  std::unordered_map<char32_t, std::size_t> links_[2];
  LruCache<FontKey, FontPtr, FontKeyHash> fonts_{48, static_cast<std::size_t>(-1)};
  LruCache<TextKey, TextTexture, TextKeyHash> textures_{1024, std::size_t{48} << 20};
  TextKey probe_;  // reused for look-ups so a hit doesn't allocate a key string
  // Held by each fetch under way, so one that ends after this object is gone does nothing.
  std::shared_ptr<SdlText*> alive_ = std::make_shared<SdlText*>(this);
};

}  // namespace engine::sdl
