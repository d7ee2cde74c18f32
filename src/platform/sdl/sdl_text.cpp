// Text for the SDL renderer: font loading, line measuring and rendered-text caching.
#include "platform/sdl/sdl_text.h"

#include <algorithm>
#include <string_view>

#include "platform/file_read.h"
#include "platform/log.h"

namespace engine::sdl {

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
  entry.width = surface->w;
  entry.height = surface->h;
  std::size_t bytes = static_cast<std::size_t>(entry.width) * static_cast<std::size_t>(entry.height) * 4;
  return &textures_.insert(probe_, std::move(entry), bytes);
}

}  // namespace engine::sdl
