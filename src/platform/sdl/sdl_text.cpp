// Text for the SDL renderer: font loading, line measuring and rendered-text caching.
#include "platform/sdl/sdl_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "platform/file_read.h"
#include "platform/log.h"
#include "platform/sdl/pixel_snap.h"

namespace engine::sdl {

namespace {

LineAlign lineAlign(TextAlign a) {
  switch (a) {
    case TextAlign::UpperCenter:
    case TextAlign::MiddleCenter:
    case TextAlign::LowerCenter:
      return LineAlign::Center;
    case TextAlign::UpperRight:
    case TextAlign::MiddleRight:
    case TextAlign::LowerRight:
      return LineAlign::Right;
    case TextAlign::UpperLeft:
    case TextAlign::MiddleLeft:
    case TextAlign::LowerLeft:
      break;
  }
  return LineAlign::Left;
}

// 0 = upper, 1 = middle, 2 = lower.
int verticalAlign(TextAlign a) {
  switch (a) {
    case TextAlign::MiddleLeft:
    case TextAlign::MiddleCenter:
    case TextAlign::MiddleRight:
      return 1;
    case TextAlign::LowerLeft:
    case TextAlign::LowerCenter:
    case TextAlign::LowerRight:
      return 2;
    case TextAlign::UpperLeft:
    case TextAlign::UpperCenter:
    case TextAlign::UpperRight:
      break;
  }
  return 0;
}

// The code points of UTF-8 text; a broken sequence gives U+FFFD and moves on by one byte.
std::vector<char32_t> codePoints(std::string_view s) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    const int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    bool ok = len > 0 && i + static_cast<std::size_t>(len) <= s.size();
    for (int k = 1; ok && k < len; ++k) {
      const auto next = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      ok = (next & 0xC0) == 0x80;
      c = (c << 6) | (next & 0x3F);
    }
    out.push_back(ok ? c : U'\uFFFD');
    i += ok ? static_cast<std::size_t>(len) : 1;
  }
  return out;
}

std::string codePointName(char32_t c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
  return buf;
}

}  // namespace

std::size_t SdlText::TextKeyHash::operator()(const TextKey& k) const {
  std::size_t seed = std::hash<std::string_view>()(k.text);
  hashCombine(seed, static_cast<std::size_t>(k.pixelSize));
  hashCombine(seed, static_cast<std::size_t>(k.wrapPixels));
  hashCombine(seed, static_cast<std::size_t>(k.fitPixels));
  hashCombine(seed, static_cast<std::size_t>(k.align) * 4 + (k.bold ? 1u : 0u) + (k.wrap ? 2u : 0u));
  return seed;
}

SdlText::SdlText(SDL_Renderer* renderer, FontFiles fonts) : renderer_(renderer) {
  files_[0].path = std::move(fonts.regular);
  files_[1].path = std::move(fonts.bold);
}

TTF_Font* SdlText::font(int pixelSize, bool bold) {
  FontKey key{pixelSize, bold};
  if (FontPtr* f = fonts_.find(key)) return f->get();

  FontFile& file = files_[bold ? 1 : 0];
  if (file.failed) return nullptr;
  if (!file.data) {
    file.data = readWholeFile(file.path);
    if (!file.data || file.data->empty()) {
      // One line per font file; text in that font is then simply not drawn.
      file.failed = true;
      logError("Font missing: " + file.path + "; text in this font is not drawn");
      return nullptr;
    }
  }
  // freesrc=1 frees only the RWops wrapper; the bytes stay owned by `file`.
  SDL_RWops* rw = SDL_RWFromConstMem(file.data->data(), static_cast<int>(file.data->size()));
  FontPtr opened(rw ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr);
  if (!opened) {
    file.failed = true;
    logError("Font unreadable: " + file.path + " (" + TTF_GetError() + "); text in this font is not drawn");
    return nullptr;
  }
  // Subpixel glyph positions make line widths scale with the font size, so text wraps the
  // same way at every window size.
  TTF_SetFontHinting(opened.get(), TTF_HINTING_LIGHT_SUBPIXEL);
  return fonts_.insert(key, std::move(opened), 0).get();
}

int SdlText::measure(const std::string& text, int pixelSize, bool bold) {
  if (text.empty()) return 0;
  TTF_Font* f = font(pixelSize, bold);
  int w = 0, h = 0;
  if (!f || TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) return 0;
  return w;
}

bool SdlText::hasGlyph(char32_t c) {
  // Any size answers: the character map is the font file's, not the size's.
  TTF_Font* f = font(16, false);
  return f && TTF_GlyphIsProvided32(f, static_cast<Uint32>(c));
}

int SdlText::fittedSize(const std::string& text, int pixelSize, bool bold, int limit, bool byWord) {
  auto widestAt = [&](int size) {
    if (!byWord) return measure(text, size, bold);
    int widest = 0;
    for (std::size_t start = 0; start < text.size();) {
      std::size_t end = std::min(text.find_first_of(" \n", start), text.size());
      if (end > start) widest = std::max(widest, measure(text.substr(start, end - start), size, bold));
      start = end + 1;
    }
    return widest;
  };
  const int widest = widestAt(pixelSize);
  if (widest <= limit) return pixelSize;
  // Glyph widths scale almost in proportion; hinting can add a pixel, so step down until it fits.
  int size = std::max(1, static_cast<int>(static_cast<long long>(pixelSize) * limit / widest));
  while (size > 1 && widestAt(size) > limit) --size;
  return size;
}

const TextTexture* SdlText::get(const std::string& text, int pixelSize, bool bold, int wrapPixels,
                                LineAlign align, bool wrap, int fitPixels) {
  if (text.empty() || files_[bold ? 1 : 0].failed) return nullptr;
  probe_.text.assign(text);
  probe_.pixelSize = pixelSize;
  probe_.wrapPixels = wrapPixels;
  probe_.fitPixels = fitPixels;
  probe_.bold = bold;
  probe_.wrap = wrap;
  probe_.align = align;
  if (TextTexture* hit = textures_.find(probe_)) return hit->texture ? hit : nullptr;

  // Measured only when the texture is made; the entry is kept under the size asked for.
  int drawSize = pixelSize;
  if (wrap && wrapPixels > 0) drawSize = fittedSize(text, pixelSize, bold, wrapPixels, true);
  else if (!wrap && fitPixels > 0) drawSize = fittedSize(text, pixelSize, bold, fitPixels, false);
  TTF_Font* f = font(drawSize, bold);
  if (!f) return nullptr;
  reportMissingGlyphs(f, files_[bold ? 1 : 0], text);
  const SDL_Color white{255, 255, 255, 255};
  SurfacePtr surface;
  if (wrap) {
    int wrapAlign = align == LineAlign::Center ? TTF_WRAPPED_ALIGN_CENTER
                    : align == LineAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                : TTF_WRAPPED_ALIGN_LEFT;
    TTF_SetFontWrappedAlign(f, wrapAlign);
    surface.reset(TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), white, static_cast<Uint32>(wrapPixels)));
  } else {
    surface.reset(TTF_RenderUTF8_Blended(f, text.c_str(), white));
  }
  TextTexture entry;
  if (surface) entry.texture.reset(SDL_CreateTextureFromSurface(renderer_, surface.get()));
  if (!entry.texture) {
    // Remembered as a failure so the same text doesn't retry, and log, every frame.
    logError("Cannot render text \"" + text + "\": " + SDL_GetError());
    textures_.insert(probe_, std::move(entry), 0);
    return nullptr;
  }
  SDL_SetTextureBlendMode(entry.texture.get(), SDL_BLENDMODE_BLEND);
  // Smooth when drawn scaled (under a scale tween); a one-to-one copy is the same either way.
  SDL_SetTextureScaleMode(entry.texture.get(), SDL_ScaleModeLinear);
  entry.width = surface->w;
  entry.height = surface->h;
  entry.drawnSize = drawSize;
  std::size_t bytes = static_cast<std::size_t>(entry.width) * static_cast<std::size_t>(entry.height) * 4;
  return &textures_.insert(probe_, std::move(entry), bytes);
}

void SdlText::reportMissingGlyphs(TTF_Font* f, FontFile& file, const std::string& text) {
  for (char32_t c : codePoints(text)) {
    // Line breaks and other controls are layout, not glyphs.
    if (c < 0x20 || (c >= 0x7F && c < 0xA0)) continue;
    if (TTF_GlyphIsProvided32(f, c) || !file.missing.insert(c).second) continue;
    logWarning("Glyph missing: " + codePointName(c) + " is not in " + file.path + "; drawn as a box");
  }
}

PlacedText SdlText::place(const DrawCommand& cmd, float x0, float y0, float x1, float y1, float ppu,
                          bool workedBack) {
  PlacedText placed;
  if (cmd.text.empty() || cmd.fontSize <= 0) return placed;
  auto snap = [workedBack](float v) { return sdl::snap(v, workedBack); };
  const float exactSize = cmd.fontSize * ppu;
  const int pixelSize = std::clamp(snap(exactSize), 1, 2048);
  const bool multiline = cmd.wrap || cmd.text.find('\n') != std::string::npos;
  // The font opens at a whole pixel size; the wrap width follows that rounding so lines break
  // at the same words whatever the window size.
  const float wrapWidth = (x1 - x0) * static_cast<float>(pixelSize) / std::max(exactSize, 1e-3f);
  const int wrapPixels = cmd.wrap ? std::max(1, snap(wrapWidth)) : 0;
  const LineAlign la = lineAlign(cmd.align);
  const int fitPixels = !cmd.wrap && cmd.fit ? std::max(1, snap(wrapWidth)) : 0;
  // Line alignment only changes the pixels of multi-line text; one line shares one texture.
  placed.texture = get(cmd.text, pixelSize, cmd.bold, wrapPixels, multiline ? la : LineAlign::Left, multiline, fitPixels);
  if (!placed.texture) return placed;
  const float tw = static_cast<float>(placed.texture->width), th = static_cast<float>(placed.texture->height);
  const float x = la == LineAlign::Left ? x0 : la == LineAlign::Center ? (x0 + x1 - tw) * 0.5f : x1 - tw;
  const int va = verticalAlign(cmd.align);
  const float y = va == 0 ? y0 : va == 1 ? (y0 + y1 - th) * 0.5f : y1 - th;
  // Whole-pixel placement keeps glyph edges exactly as the rasteriser drew them.
  placed.dst = {snap(x), snap(y), placed.texture->width, placed.texture->height};
  return placed;
}

}  // namespace engine::sdl
