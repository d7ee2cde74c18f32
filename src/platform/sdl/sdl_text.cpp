// Text for the SDL renderer: font loading, line measuring and rendered-text caching.
#include "platform/sdl/sdl_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string_view>
#include <utility>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

#include "platform/file_read.h"
#include "platform/line_break.h"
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

std::vector<char32_t> codePoints(std::string_view s) { return decodeUtf8(s); }

bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

// Lays a white glyph surface over another (both ARGB8888, white where drawn): coverage adds up
// as paint does, so where two runs' edges meet neither cuts into the other.
void layOver(SDL_Surface* dst, SDL_Surface* src, int x, int y) {
  for (int row = 0; row < src->h; ++row) {
    const int dy = y + row;
    if (dy < 0 || dy >= dst->h) continue;
    const auto* from = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) + row * src->pitch);
    auto* to = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + dy * dst->pitch);
    for (int col = 0; col < src->w; ++col) {
      const int dx = x + col;
      if (dx < 0 || dx >= dst->w) continue;
      const Uint32 a = from[col] >> 24;
      if (a == 0) continue;
      const Uint32 below = to[dx] >> 24;
      const Uint32 out = a + below * (255 - a) / 255;
      to[dx] = (out << 24) | 0x00FFFFFFu;
    }
  }
}

// An empty white-glyph surface (all transparent) of w x h.
SurfacePtr blankSurface(int w, int h) {
  SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, std::max(w, 1), std::max(h, 1), 32, SDL_PIXELFORMAT_ARGB8888));
  if (s) SDL_FillRect(s.get(), nullptr, 0);
  return s;
}

// The surface in ARGB8888 (what layOver reads), converted when SDL_ttf gave another format.
SurfacePtr inArgb(SurfacePtr s) {
  if (!s || s->format->format == SDL_PIXELFORMAT_ARGB8888) return s;
  return SurfacePtr(SDL_ConvertSurfaceFormat(s.get(), SDL_PIXELFORMAT_ARGB8888, 0));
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

SdlText::SdlText(SDL_Renderer* renderer, FontFiles fonts) : renderer_(renderer), faces_(std::move(fonts)) {
  useChains(-1);
}

void SdlText::useChains(int regional) {
  regional_ = regional;
  const FontFiles::Regional* chosen =
      regional >= 0 && static_cast<std::size_t>(regional) < faces_.regional.size() ? &faces_.regional[static_cast<std::size_t>(regional)]
                                                                                  : nullptr;
  for (int w = 0; w < 2; ++w) {
    const std::vector<FontFace>& faces = chosen ? (w == 0 ? chosen->regular : chosen->bold)
                                                : (w == 0 ? faces_.regular : faces_.bold);
    std::vector<FontFile> chain;
    for (const FontFace& face : faces) {
      FontFile file;
      file.face = face;
      // A fetch under way for the file goes on serving the face in its new place.
      for (const FontFile& before : chains_[w])
        if (before.face.path == face.path && before.fetching) file.fetching = true;
      chain.push_back(std::move(file));
    }
    chains_[w] = std::move(chain);
  }
  // Opened fonts and drawn texts belong to the chains before.
  fonts_.clear();
  textures_.clear();
  for (auto& known : links_) known.clear();
}

namespace {
// "zh_CN" and "zh-cn" alike: lower case, '-' between the parts.
std::string normalTag(std::string_view tag) {
  std::string out(tag);
  for (char& c : out) c = c == '_' ? '-' : static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return out;
}
std::string_view primaryPart(std::string_view tag) { return tag.substr(0, tag.find('-')); }
}  // namespace

void SdlText::setLanguage(std::string_view tag) {
  const std::string wanted = normalTag(tag);
  int chosen = -1;
  for (std::size_t i = 0; i < faces_.regional.size() && chosen < 0; ++i)
    if (normalTag(faces_.regional[i].language) == wanted) chosen = static_cast<int>(i);
  for (std::size_t i = 0; i < faces_.regional.size() && chosen < 0 && !wanted.empty(); ++i)
    if (primaryPart(normalTag(faces_.regional[i].language)) == primaryPart(wanted)) chosen = static_cast<int>(i);
  if (chosen == regional_) return;
  useChains(chosen);
  log("Fonts for the text's language " + (wanted.empty() ? std::string("(none)") : wanted) + ": " +
      (chosen < 0 ? std::string("the usual chain") : "the chain for " + faces_.regional[static_cast<std::size_t>(chosen)].language));
}

const std::string& SdlText::regionalLanguage() const {
  static const std::string usual;
  return regional_ < 0 ? usual : faces_.regional[static_cast<std::size_t>(regional_)].language;
}

const FontFace* SdlText::faceFor(char32_t c, bool bold) {
  std::vector<FontFile>& chain = chains_[bold ? 1 : 0];
  if (chain.empty()) return nullptr;
  return &chain[std::min(linkFor(c, bold), chain.size() - 1)].face;
}

TTF_Font* SdlText::font(int pixelSize, bool bold, std::size_t link) {
  FontKey key{pixelSize, bold, link};
  if (FontPtr* f = fonts_.find(key)) return f->get();

  std::vector<FontFile>& chain = chains_[bold ? 1 : 0];
  if (link >= chain.size()) return nullptr;
  FontFile& file = chain[link];
  if (file.failed) return nullptr;
#if defined(__EMSCRIPTEN__)
  if (!file.data && file.face.fetched && !files_.contains(file.face.path)) {
    if (!file.fetching) fetch(file.face.path);
    return nullptr;
  }
#endif
  if (!file.data) {
    auto [read, first] = files_.try_emplace(file.face.path);
    if (first) {
      std::optional<std::string> bytes = readWholeFile(file.face.path);
      if (bytes && !bytes->empty()) read->second = std::make_shared<const std::string>(std::move(*bytes));
      // One line per font file; text in that font is then simply not drawn (a later font of
      // the chain: its characters are drawn as the first font's box).
      if (!read->second) logError("Font missing: " + file.face.path + "; text in this font is not drawn");
    }
    file.data = read->second;
    if (!file.data) {
      file.failed = true;
      return nullptr;
    }
  }
  // freesrc=1 frees only the RWops wrapper; the bytes stay owned by `file`.
  SDL_RWops* rw = SDL_RWFromConstMem(file.data->data(), static_cast<int>(file.data->size()));
  FontPtr opened(rw ? TTF_OpenFontIndexRW(rw, 1, pixelSize, file.face.index) : nullptr);
  if (!opened) {
    file.failed = true;
    logError("Font unreadable: " + file.face.path + " #" + std::to_string(file.face.index) + " (" + TTF_GetError() +
             "); text in this font is not drawn");
    return nullptr;
  }
  // Subpixel glyph positions make line widths scale with the font size, so text wraps the
  // same way at every window size.
  TTF_SetFontHinting(opened.get(), TTF_HINTING_LIGHT_SUBPIXEL);
  if (file.face.embolden) TTF_SetFontStyle(opened.get(), TTF_STYLE_BOLD);
  return fonts_.insert(key, std::move(opened), 0).get();
}

#if defined(__EMSCRIPTEN__)
namespace {
struct Fetch {
  std::weak_ptr<SdlText*> text;
  std::string path;
};
}  // namespace

void SdlText::fetch(const std::string& path) {
  for (auto& chain : chains_)
    for (FontFile& f : chain)
      if (f.face.path == path) f.fetching = true;
  auto* job = new Fetch{alive_, path};
  // Relative to the page: "/fonts/x.ttf" is the site's fonts/x.ttf.
  const std::string url = !path.empty() && path.front() == '/' ? path.substr(1) : path;
  emscripten_async_wget_data(
      url.c_str(), job,
      [](void* arg, void* bytes, int size) {
        std::unique_ptr<Fetch> done(static_cast<Fetch*>(arg));
        if (auto text = done->text.lock())
          (*text)->fontArrived(done->path, std::string(static_cast<const char*>(bytes), static_cast<std::size_t>(std::max(size, 0))));
      },
      [](void* arg) {
        std::unique_ptr<Fetch> done(static_cast<Fetch*>(arg));
        if (auto text = done->text.lock()) (*text)->fontArrived(done->path, {});
      });
}
#endif

void SdlText::fontArrived(const std::string& path, std::string data) {
  bool any = false;
  std::shared_ptr<const std::string> bytes;
  if (!data.empty()) bytes = files_[path] = std::make_shared<const std::string>(std::move(data));
  for (auto& chain : chains_)
    for (FontFile& f : chain) {
      if (f.face.path != path) continue;
      f.fetching = false;
      if (!bytes) {
        if (!f.failed) logError("Font not fetched: " + f.face.path + "; its characters are drawn as boxes");
        f.failed = true;
        continue;
      }
      f.data = bytes;
      f.failed = false;
      any = true;
    }
  for (auto& chain : chains_)
    if (!chain.empty()) chain.front().missing.clear();
  for (auto& known : links_) known.clear();
  if (!any) return;
  // What was drawn with boxes while the font was on its way is drawn again, now.
  textures_.clear();
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_EXPOSED;
  if (SDL_Window* window = SDL_RenderGetWindow(renderer_)) e.window.windowID = SDL_GetWindowID(window);
  SDL_PushEvent(&e);
}

std::size_t SdlText::linkFor(char32_t c, bool bold) {
  auto& known = links_[bold ? 1 : 0];
  if (const auto it = known.find(c); it != known.end()) return it->second;
  const std::size_t links = chains_[bold ? 1 : 0].size();
  bool waiting = false;
  // Any size answers: the character map is the font file's, not the size's.
  for (std::size_t link = 0; link < links; ++link) {
    TTF_Font* f = font(16, bold, link);
    if (f && TTF_GlyphIsProvided32(f, static_cast<Uint32>(c))) {
      known.emplace(c, link);
      return link;
    }
    waiting = waiting || chains_[bold ? 1 : 0][link].fetching;
  }
  // A font on its way may have it: asked again once it has come.
  if (!waiting) known.emplace(c, 0);
  return 0;
}

std::vector<SdlText::Run> SdlText::runs(const std::string& text, bool bold) {
  std::vector<Run> out;
  if (!font(16, bold, 0)) return out;
  const bool chained = chains_[bold ? 1 : 0].size() > 1;
  for (std::size_t i = 0; i < text.size();) {
    const auto [c, next] = decodeUtf8At(text, i);
    const bool joins = c == U' ' || isControl(c);
    std::size_t link = 0;
    if (chained) link = joins && !out.empty() ? out.back().font : linkFor(c, bold);
    if (out.empty() || out.back().font != link) out.push_back({std::string(), link});
    out.back().text.append(text, i, next - i);
    i = next;
  }
  return out;
}

int SdlText::measure(const std::string& text, int pixelSize, bool bold) {
  if (text.empty()) return 0;
  int width = 0;
  for (const Run& run : runs(text, bold)) {
    TTF_Font* f = font(pixelSize, bold, run.font);
    int w = 0, h = 0;
    if (!f || TTF_SizeUTF8(f, run.text.c_str(), &w, &h) != 0) continue;
    width += w;
  }
  return width;
}

bool SdlText::hasGlyph(char32_t c, bool bold) {
  const std::size_t links = chains_[bold ? 1 : 0].size();
  for (std::size_t link = 0; link < links; ++link) {
    TTF_Font* f = font(16, bold, link);
    if (f && TTF_GlyphIsProvided32(f, static_cast<Uint32>(c))) return true;
  }
  return false;
}

SurfacePtr SdlText::renderLine(const std::string& line, int pixelSize, bool bold) {
  if (line.empty()) return nullptr;
  const SDL_Color white{255, 255, 255, 255};
  TTF_Font* first = font(pixelSize, bold, 0);
  if (!first) return nullptr;
  const std::vector<Run> parts = runs(line, bold);
  // All in the first font: SDL_ttf draws the line as it is, kerning and all.
  if (parts.size() == 1 && parts.front().font == 0) return SurfacePtr(TTF_RenderUTF8_Blended(first, line.c_str(), white));
  // Each run in its font, on the first font's baseline and within its line height, so a line
  // is as tall wherever its characters come from.
  const int ascent = TTF_FontAscent(first);
  struct Drawn {
    SurfacePtr surface;
    int x = 0, y = 0;
  };
  std::vector<Drawn> drawn;
  int x = 0, width = 0;
  for (const Run& run : parts) {
    TTF_Font* f = font(pixelSize, bold, run.font);
    if (!f) f = first;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(f, run.text.c_str(), &w, &h) != 0) continue;
    SurfacePtr s = inArgb(SurfacePtr(TTF_RenderUTF8_Blended(f, run.text.c_str(), white)));
    if (s) {
      width = std::max(width, x + s->w);
      drawn.push_back({std::move(s), x, ascent - TTF_FontAscent(f)});
    }
    x += w;
  }
  if (drawn.empty()) return nullptr;
  SurfacePtr out = blankSurface(std::max(width, x), TTF_FontHeight(first));
  if (!out) return nullptr;
  for (const Drawn& d : drawn) layOver(out.get(), d.surface.get(), d.x, d.y);
  return out;
}

int SdlText::fittedSize(const std::string& text, int pixelSize, bool bold, int limit, bool byWord) {
  const std::vector<std::string> pieces = byWord ? unbreakablePieces(text) : std::vector<std::string>{text};
  auto widestAt = [&](int size) {
    int widest = 0;
    for (const std::string& piece : pieces) widest = std::max(widest, measure(piece, size, bold));
    return widest;
  };
  const int widest = widestAt(pixelSize);
  if (widest <= limit) return pixelSize;
  // Glyph widths scale almost in proportion; hinting can add a pixel, so step down until it fits.
  int size = std::max(1, static_cast<int>(static_cast<long long>(pixelSize) * limit / widest));
  while (size > 1 && widestAt(size) > limit) --size;
  return size;
}

int SdlText::wrappedHeight(const std::string& text, int pixelSize, bool bold, int wrapPixels) {
  TTF_Font* f = font(pixelSize, bold);
  if (!f) return 0;
  const auto lines = wrapLines(text, wrapPixels, [&](std::string_view line) { return measure(std::string(line), pixelSize, bold); });
  return TTF_FontLineSkip(f) * (static_cast<int>(lines.size()) - 1) + TTF_FontHeight(f);
}

const TextTexture* SdlText::get(const std::string& text, int pixelSize, bool bold, int wrapPixels,
                                LineAlign align, bool wrap, int fitPixels) {
  std::vector<FontFile>& chain = chains_[bold ? 1 : 0];
  if (text.empty() || chain.empty() || chain.front().failed) return nullptr;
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
  if (wrap && wrapPixels > 0 && fitPixels > 0) {
    // Lines taller than the room: smaller, so that more fits on each line and the lines fit.
    const int floor = std::min(drawSize, kSmallestFitted);
    while (drawSize > floor && wrappedHeight(text, drawSize, bold, wrapPixels) > fitPixels) --drawSize;
  }
  TTF_Font* f = font(drawSize, bold);
  if (!f) return nullptr;
  reportMissingGlyphs(bold, text);
  SurfacePtr surface;
  if (wrap) {
    // Lines broken by the rules of each script (line_break.h), each drawn in its fonts and
    // aligned in the widest; lines one line skip apart.
    const std::vector<std::string> lines =
        wrapLines(text, wrapPixels, [&](std::string_view line) { return measure(std::string(line), drawSize, bold); });
    std::vector<SurfacePtr> drawn;
    int width = 0;
    for (const std::string& line : lines) {
      drawn.push_back(inArgb(renderLine(line, drawSize, bold)));
      if (drawn.back()) width = std::max(width, drawn.back()->w);
    }
    const int skip = TTF_FontLineSkip(f);
    const int lineCount = static_cast<int>(lines.size());
    // Lines of spaces alone draw nothing, but still take their room.
    surface = blankSurface(std::max(width, 1), skip * (lineCount - 1) + TTF_FontHeight(f));
    for (int k = 0; surface && k < lineCount; ++k) {
      const SDL_Surface* line = drawn[static_cast<std::size_t>(k)].get();
      if (!line) continue;
      const int x = align == LineAlign::Center ? (width - line->w) / 2 : align == LineAlign::Right ? width - line->w : 0;
      layOver(surface.get(), drawn[static_cast<std::size_t>(k)].get(), x, k * skip);
    }
  } else {
    surface = renderLine(text, drawSize, bold);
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

void SdlText::reportMissingGlyphs(bool bold, const std::string& text) {
  std::vector<FontFile>& chain = chains_[bold ? 1 : 0];
  // A font on its way may have the character: it is named once all have come.
  for (const FontFile& file : chain)
    if (file.fetching) return;
  for (char32_t c : codePoints(text)) {
    // Line breaks and other controls are layout, not glyphs.
    if (isControl(c) || chain.front().missing.contains(c)) continue;
    const std::size_t link = linkFor(c, bold);
    TTF_Font* f = font(16, bold, link);
    if (!f || TTF_GlyphIsProvided32(f, static_cast<Uint32>(c))) continue;
    chain.front().missing.insert(c);
    std::string fonts;
    for (const FontFile& file : chain) fonts += (fonts.empty() ? "" : ", ") + file.face.path;
    logWarning("Glyph missing: " + codePointName(c) + " is not in " + fonts + "; drawn as a box");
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
  // Fitted: one line to the width, or wrapped lines to the height.
  const float fitHeight = (y1 - y0) * static_cast<float>(pixelSize) / std::max(exactSize, 1e-3f);
  const int fitPixels = !cmd.fit ? 0 : cmd.wrap ? std::max(1, snap(fitHeight)) : std::max(1, snap(wrapWidth));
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
