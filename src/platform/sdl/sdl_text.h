// Text for the SDL renderer: the platform's fonts per pixel size and cached rendered-text textures.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/backend.h"
#include "platform/sdl/lru_cache.h"
#include "platform/sdl/sdl_handles.h"

namespace engine::sdl {

enum class LineAlign { Left, Center, Right };

// The font files text is drawn with; the backend names them (a system font natively, a packaged
// free font where there is no system one).
struct FontFiles {
  std::string regular;
  std::string bold;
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
  SdlText(SDL_Renderer* renderer, FontFiles fonts);
  SdlText(const SdlText&) = delete;
  SdlText& operator=(const SdlText&) = delete;

  // The texture for `text` at a font pixel size; wrapPixels 0 breaks only at '\n'. Wrapped
  // text breaks between words only: when its widest word is wider than wrapPixels, it is drawn
  // at the largest smaller size at which that word fits. Unwrapped text wider than fitPixels
  // (when above 0) is likewise drawn smaller, on one line. Null when the text is empty, the
  // font is missing or rendering failed (each failure logged once).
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
  // Whether the regular font has a glyph for the character (false when the font is missing).
  bool hasGlyph(char32_t c);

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
    bool operator==(const FontKey&) const = default;
  };
  struct FontKeyHash {
    std::size_t operator()(const FontKey& k) const {
      return std::hash<int>()(k.pixelSize * 2 + (k.bold ? 1 : 0));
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
  // A font file read into memory once, so each pixel size opens from memory.
  struct FontFile {
    std::string path;
    std::optional<std::string> data;
    bool failed = false;
    std::unordered_set<char32_t> missing;  // characters already reported as absent
  };

  TTF_Font* font(int pixelSize, bool bold);
  // The pixel size to draw at so that the widest of `text`'s pieces (its words when wrapped,
  // its whole line otherwise) is at most `limit` pixels wide; pixelSize when it already is.
  int fittedSize(const std::string& text, int pixelSize, bool bold, int limit, bool byWord);
  // Logs, once per character and font, each character of `text` the font has no glyph for
  // (it is drawn as the font's missing-glyph box; the rest of the text draws as usual).
  void reportMissingGlyphs(TTF_Font* f, FontFile& file, const std::string& text);

  SDL_Renderer* renderer_;
  FontFile files_[2];
  LruCache<FontKey, FontPtr, FontKeyHash> fonts_{24, static_cast<std::size_t>(-1)};
  LruCache<TextKey, TextTexture, TextKeyHash> textures_{1024, std::size_t{48} << 20};
  TextKey probe_;  // reused for look-ups so a hit doesn't allocate a key string
};

}  // namespace engine::sdl
