// The SDL_Renderer implementation of the engine's Renderer: draws a DrawList into the window.
#include "platform/sdl/sdl_renderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/log.h"
#include "platform/sdl/pixel_snap.h"
#include "platform/shape_raster.h"

namespace engine::sdl {

namespace {

constexpr float kShadowOpacity = 0.3f;

Uint8 channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

std::uint32_t packColor(const Color& c, float alphaScale) {
  return (std::uint32_t{channel(c.r)} << 24) | (std::uint32_t{channel(c.g)} << 16) |
         (std::uint32_t{channel(c.b)} << 8) | std::uint32_t{channel(c.a * alphaScale)};
}

Color unpackColor(std::uint32_t v) {
  return {static_cast<float>((v >> 24) & 0xff) / 255.f, static_cast<float>((v >> 16) & 0xff) / 255.f,
          static_cast<float>((v >> 8) & 0xff) / 255.f, static_cast<float>(v & 0xff) / 255.f};
}

}  // namespace

std::size_t SdlRenderer::ShapeKeyHash::operator()(const ShapeKey& k) const {
  std::size_t seed = static_cast<std::size_t>(k.width) * 73856093u ^ static_cast<std::size_t>(k.height);
  hashCombine(seed, static_cast<std::size_t>(k.radius));
  hashCombine(seed, static_cast<std::size_t>(k.border));
  hashCombine(seed, static_cast<std::size_t>(k.shadow) * 4 + (k.ellipse ? 1u : 0u) + (k.gradient ? 2u : 0u));
  hashCombine(seed, k.fill);
  hashCombine(seed, k.top);
  hashCombine(seed, k.borderColor);
  return seed;
}

SdlRenderer::SdlRenderer(RendererPtr renderer, FontFiles fonts)
    : renderer_(std::move(renderer)), text_(renderer_.get(), std::move(fonts)) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_.get(), &info) == 0) {
    maxTextureWidth_ = info.max_texture_width;
    maxTextureHeight_ = info.max_texture_height;
  }
  int w = 0, h = 0;
  outputSize(w, h);
  View v;
  v.pixelWidth = w;
  v.pixelHeight = h;
  textScale_ = v.scale();
}

// Out of line so the caches (declared after renderer_) release their textures first.
SdlRenderer::~SdlRenderer() = default;

void SdlRenderer::outputSize(int& width, int& height) const {
  width = height = 0;
  SDL_GetRendererOutputSize(renderer_.get(), &width, &height);
}

void SdlRenderer::present() {
  SDL_RenderPresent(renderer_.get());
  // Each frame draws its whole picture, so what went undrawn this long is on no screen now.
  shapes_.nextFrame();
  shapes_.dropUnusedFor(kUnusedFrames);
  text_.endFrame(kUnusedFrames);
}

SdlRenderer::Stats SdlRenderer::stats() const {
  Stats s;
  s.shapeHits = shapes_.hits();
  s.shapeRasterised = shapesRasterised_;
  s.shapeCached = shapes_.size();
  s.textHits = text_.hits();
  s.textRendered = text_.misses();
  s.textCached = text_.size();
  s.imagesLoaded = images_.size();
  s.scaledDraws = scaledDraws_;
  return s;
}

void SdlRenderer::render(const DrawList& list, const View& view) {
  // Assignment reuses the previous frame's vector and string capacity, so this copy doesn't
  // allocate in a steady frame.
  lastList_ = list;
  lastView_ = view;
  haveFrame_ = true;
  textScale_ = view.scale();
  drawFrame(list, view);
}

void SdlRenderer::fillRect(const SDL_Rect& rect, const Color& c) {
  SDL_SetRenderDrawColor(renderer_.get(), channel(c.r), channel(c.g), channel(c.b), channel(c.a));
  SDL_RenderFillRect(renderer_.get(), &rect);
}

void SdlRenderer::drawFrame(const DrawList& list, const View& view) {
  SDL_Renderer* r = renderer_.get();
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
  const Color& clear = list.clearColor;
  SDL_SetRenderDrawColor(r, channel(clear.r), channel(clear.g), channel(clear.b), 255);
  SDL_RenderClear(r);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);

  frameWidth_ = view.pixelWidth;
  frameHeight_ = view.pixelHeight;
  const float height = static_cast<float>(view.pixelHeight);
  const float s = view.scale();
  const Vec2 o = view.canvasOrigin();
  const int cx0 = snap(o.x), cx1 = snap(o.x + view.canvas.x * s);
  const int cy0 = snap(height - (o.y + view.canvas.y * s)), cy1 = snap(height - o.y);
  const SDL_Rect canvas{cx0, cy0, cx1 - cx0, cy1 - cy0};
  fillRect(canvas, list.canvasColor);
  // Letterbox bars stay bars: nothing drawn spills out of the canvas.
  SDL_RenderSetClipRect(r, &canvas);

  const float ppuWorld = view.worldToScreen({1, 0}).x - view.worldToScreen({0, 0}).x;
  const float ppuScreen = view.worldToScreen({1, 0}, true).x - view.worldToScreen({0, 0}, true).x;

  auto pixels = [&](const Rect& rect, bool screenSpace) {
    const Vec2 a = view.worldToScreen({rect.x, rect.y}, screenSpace);
    const Vec2 b = view.worldToScreen({rect.right(), rect.top()}, screenSpace);
    // Screen pixels grow upward; SDL's grow downward.
    return PixelRect{std::min(a.x, b.x), height - std::max(a.y, b.y), std::max(a.x, b.x), height - std::min(a.y, b.y)};
  };
  for (const DrawCommand& cmd : list.commands) {
    const PixelRect pr = pixels(cmd.rect, cmd.screenSpace);
    const float ppu = std::abs(cmd.screenSpace ? ppuScreen : ppuWorld);
    // Under a scale tween, a shape or text is made as it will rest (the same texture its resting
    // frames draw crisply) and that texture is drawn scaled to where it stands now.
    std::optional<Transit> moving;
    if (cmd.transitScale != Vec2{1, 1} && cmd.kind != DrawKind::Texture) {
      const Vec2 k = cmd.transitScale;
      const Rect rest{(cmd.rect.x - cmd.transitOffset.x) / k.x, (cmd.rect.y - cmd.transitOffset.y) / k.y,
                      cmd.rect.w / k.x, cmd.rect.h / k.y};
      moving = transit(k, pr, pixels(rest, cmd.screenSpace));
    }
    switch (cmd.kind) {
      case DrawKind::Shape:
        drawShape(cmd, pr, ppu, moving);
        break;
      case DrawKind::Texture:
        drawImage(cmd, pr);
        break;
      case DrawKind::Text:
        drawText(cmd, pr, ppu, moving);
        break;
    }
  }
  SDL_RenderSetClipRect(r, nullptr);
}

std::optional<SdlRenderer::Transit> SdlRenderer::transit(Vec2 k, const PixelRect& now, const PixelRect& rest) const {
  // Below a hundredth of its size a shape is a few pixels, made in no time as it stands; the
  // size worked back from it would carry more error than kWorkedBackSlack.
  if (!(k.x >= 0.01f && k.y >= 0.01f && k.x < 1e3f && k.y < 1e3f)) return std::nullopt;
  // A resting size far past the frame (a zoom from a speck) would cost more to make and hold
  // than the sizes it passes through: those are drawn as they stand.
  const float limit = 2.f * static_cast<float>(std::max(frameWidth_, frameHeight_));
  if (rest.x1 - rest.x0 > limit || rest.y1 - rest.y0 > limit) return std::nullopt;
  return Transit{k, now, rest};
}

SDL_FRect SdlRenderer::Transit::toNow(const SDL_Rect& atRest) const {
  return {now.x0 + (static_cast<float>(atRest.x) - rest.x0) * k.x, now.y0 + (static_cast<float>(atRest.y) - rest.y0) * k.y,
          static_cast<float>(atRest.w) * k.x, static_cast<float>(atRest.h) * k.y};
}

void SdlRenderer::drawShape(const DrawCommand& cmd, const PixelRect& pr, float ppu,
                            const std::optional<Transit>& moving) {
  const ShapeStyle& st = cmd.shape;
  const int x0 = snap(pr.x0), y0 = snap(pr.y0);
  const int w = snap(pr.x1) - x0, h = snap(pr.y1) - y0;
  if (w <= 0 || h <= 0) return;

  const bool hasBorder = st.borderWidth > 0 && st.border.a > 0;
  // The strongest alpha is applied as the texture's alpha modulation, so a fade reuses one
  // rasterised texture instead of drawing a new one every frame.
  float alpha = std::max({cmd.color.a, st.gradient ? st.gradientTop.a : 0.f, hasBorder ? st.border.a : 0.f});
  alpha = std::min(alpha, 1.f);
  if (alpha < 0.5f / 255.f) return;

  const int shadowMargin = st.shadow > 0 ? static_cast<int>(std::ceil(st.shadow * ppu * 2.5f)) + 1 : 0;
  if (x0 + w + shadowMargin <= 0 || y0 + h + shadowMargin <= 0 || x0 - shadowMargin >= frameWidth_ ||
      y0 - shadowMargin >= frameHeight_) {
    return;
  }

  const bool plain = st.cornerRadius <= 0 && !hasBorder && !st.gradient && st.shadow <= 0 && !st.ellipse;
  if (plain) {
    fillRect({x0, y0, w, h}, cmd.color);
    return;
  }

  const PixelRect& made = moving ? moving->rest : pr;
  const float madePpu = moving ? ppu / moving->k.y : ppu;
  const bool back = moving.has_value();
  const int mx0 = snap(made.x0, back), my0 = snap(made.y0, back);
  const int mw = snap(made.x1, back) - mx0, mh = snap(made.y1, back) - my0;
  if (mw <= 0 || mh <= 0) return;

  const float inv = 1.f / alpha;
  ShapeKey key{};
  key.width = mw;
  key.height = mh;
  key.ellipse = st.ellipse;
  key.gradient = st.gradient;
  key.radius = st.ellipse ? 0
                          : quarterPixels(std::min(st.cornerRadius * madePpu, static_cast<float>(std::min(mw, mh)) * 0.5f), back);
  key.border = hasBorder ? quarterPixels(st.borderWidth * madePpu, back) : 0;
  key.shadow = quarterPixels(st.shadow * madePpu, back);
  key.fill = packColor(cmd.color, inv);
  key.top = st.gradient ? packColor(st.gradientTop, inv) : 0;
  key.borderColor = hasBorder ? packColor(st.border, inv) : 0;
  // A square-cornered gradient with no border or shadow is the same in every column: one column,
  // stretched to the width, draws the same pixels from a texture that many times smaller (a
  // screen-sized background is most of the pixels a first frame would rasterise and upload).
  const bool oneColumn = key.gradient && !key.ellipse && key.radius == 0 && key.border == 0 && key.shadow == 0;
  if (oneColumn) key.width = 1;

  const ShapeTexture* tex = shapeTexture(key);
  if (!tex) {
    fillRect({x0, y0, w, h}, cmd.color);
    return;
  }
  SDL_SetTextureAlphaMod(tex->texture.get(), channel(alpha));
  const SDL_Rect dst{mx0 - tex->originX, my0 - tex->originY, oneColumn ? mw : tex->width, tex->height};
  if (moving) {
    const SDL_FRect now = moving->toNow(dst);
    SDL_RenderCopyF(renderer_.get(), tex->texture.get(), nullptr, &now);
    ++scaledDraws_;
    return;
  }
  SDL_RenderCopy(renderer_.get(), tex->texture.get(), nullptr, &dst);
}

const SdlRenderer::ShapeTexture* SdlRenderer::shapeTexture(const ShapeKey& key) {
  if (ShapeTexture* hit = shapes_.find(key)) return hit->texture ? hit : nullptr;

  // Everything the raster needs comes from the key, so equal keys give equal pixels.
  ShapeRasterInput in;
  in.width = key.width;
  in.height = key.height;
  in.cornerRadius = static_cast<float>(key.radius) / 4.f;
  in.borderWidth = static_cast<float>(key.border) / 4.f;
  in.shadow = static_cast<float>(key.shadow) / 4.f;
  in.ellipse = key.ellipse;
  in.gradient = key.gradient;
  in.fill = unpackColor(key.fill);
  in.gradientTop = unpackColor(key.top);
  in.border = unpackColor(key.borderColor);
  in.shadowColor = {0, 0, 0, kShadowOpacity * std::max(in.fill.a, in.gradient ? in.gradientTop.a : 0.f)};

  ShapeTexture entry;
  // A shape wider or taller than a texture can be (a panel scaled far past the window) is never
  // rasterised: its pixels alone could take gigabytes.
  const bool tooLarge = (maxTextureWidth_ > 0 && key.width > maxTextureWidth_) ||
                        (maxTextureHeight_ > 0 && key.height > maxTextureHeight_);
  ShapeImage img = tooLarge ? ShapeImage{} : rasterizeShape(in);
  if (!tooLarge) ++shapesRasterised_;
  const bool imageTooLarge = (maxTextureWidth_ > 0 && img.width > maxTextureWidth_) ||
                             (maxTextureHeight_ > 0 && img.height > maxTextureHeight_);
  if (img.width > 0 && img.height > 0 && !imageTooLarge) {
    entry.texture.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                          img.width, img.height));
  }
  if (!entry.texture) {
    // Remembered so an oversized shape falls back to a plain fill without retrying each frame.
    shapes_.insert(key, std::move(entry), 0);
    return nullptr;
  }
  SDL_UpdateTexture(entry.texture.get(), nullptr, img.rgba.data(), img.width * 4);
  SDL_SetTextureBlendMode(entry.texture.get(), SDL_BLENDMODE_BLEND);
  // Smooth when drawn scaled (under a scale tween); a one-to-one copy is the same either way.
  SDL_SetTextureScaleMode(entry.texture.get(), SDL_ScaleModeLinear);
  entry.width = img.width;
  entry.height = img.height;
  entry.originX = img.originX;
  entry.originY = img.originY;
  return &shapes_.insert(key, std::move(entry), img.rgba.size());
}

SdlRenderer::Image* SdlRenderer::image(const std::string& path) {
  auto it = images_.find(path);
  if (it != images_.end()) return &it->second;
  Image img;
  img.texture.reset(IMG_LoadTexture(renderer_.get(), path.c_str()));
  if (img.texture) {
    SDL_QueryTexture(img.texture.get(), nullptr, nullptr, &img.width, &img.height);
    SDL_SetTextureBlendMode(img.texture.get(), SDL_BLENDMODE_BLEND);
  } else {
    logError("Cannot load image " + path + ": " + IMG_GetError());
  }
  return &images_.emplace(path, std::move(img)).first->second;
}

void SdlRenderer::drawImage(const DrawCommand& cmd, const PixelRect& pr) {
  if (pr.x1 <= 0 || pr.y1 <= 0 || pr.x0 >= static_cast<float>(frameWidth_) ||
      pr.y0 >= static_cast<float>(frameHeight_) || cmd.color.a <= 0) {
    return;
  }
  Image* img = image(cmd.texture);
  if (!img->texture) return;
  SDL_Texture* t = img->texture.get();
  SDL_SetTextureColorMod(t, channel(cmd.color.r), channel(cmd.color.g), channel(cmd.color.b));
  SDL_SetTextureAlphaMod(t, channel(cmd.color.a));
  // Fractional placement keeps moving images smooth; linear filtering does the rest.
  const SDL_FRect dst{pr.x0, pr.y0, pr.x1 - pr.x0, pr.y1 - pr.y0};
  SDL_RenderCopyF(renderer_.get(), t, nullptr, &dst);
}

void SdlRenderer::drawText(const DrawCommand& cmd, const PixelRect& pr, float ppu,
                           const std::optional<Transit>& moving) {
  if (cmd.text.empty() || cmd.color.a <= 0 || cmd.fontSize <= 0) return;
  const PixelRect& at = moving ? moving->rest : pr;
  const PlacedText placed = text_.place(cmd, at.x0, at.y0, at.x1, at.y1, moving ? ppu / moving->k.y : ppu, moving.has_value());
  if (!placed.texture) return;
  SDL_Texture* tex = placed.texture->texture.get();
  SDL_SetTextureColorMod(tex, channel(cmd.color.r), channel(cmd.color.g), channel(cmd.color.b));
  SDL_SetTextureAlphaMod(tex, channel(cmd.color.a));
  if (moving) {
    const SDL_FRect now = moving->toNow(placed.dst);
    SDL_RenderCopyF(renderer_.get(), tex, nullptr, &now);
    ++scaledDraws_;
    return;
  }
  SDL_RenderCopy(renderer_.get(), tex, nullptr, &placed.dst);
}

float SdlRenderer::measureText(const std::string& text, float fontSize, bool bold) {
  if (text.empty() || fontSize <= 0) return 0;
  const int pixelSize = std::clamp(snap(fontSize * textScale_), 1, 2048);
  return static_cast<float>(text_.measure(text, pixelSize, bold)) / textScale_;
}

Vec2 SdlRenderer::imageSize(const std::string& path) {
  const Image* img = image(path);
  return {static_cast<float>(img->width), static_cast<float>(img->height)};
}

bool SdlRenderer::screenshot(const std::string& path) {
#if defined(__EMSCRIPTEN__)
  // A page's files live in the tab's memory, where no one could open the picture; leaving the PNG
  // writer (and its deflate encoder) out keeps the page's program smaller. The browser takes
  // screenshots itself.
  logError("Screenshot not written to " + path + ": the web game writes no pictures");
  return false;
#else
  if (!haveFrame_) {
    logError("Screenshot failed: nothing rendered yet");
    return false;
  }
  // After a present the back buffer's contents are undefined, so draw the last frame again.
  drawFrame(lastList_, lastView_);
  int w = 0, h = 0;
  outputSize(w, h);
  SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
  if (!surface ||
      SDL_RenderReadPixels(renderer_.get(), nullptr, SDL_PIXELFORMAT_RGBA32, surface->pixels, surface->pitch) != 0) {
    logError(std::string("Screenshot failed: ") + SDL_GetError());
    return false;
  }
  // Some drivers leave the read-back alpha undefined; a screenshot is opaque.
  auto* bytes = static_cast<std::uint8_t*>(surface->pixels);
  for (int y = 0; y < h; ++y) {
    std::uint8_t* row = bytes + static_cast<std::ptrdiff_t>(y) * surface->pitch;
    for (int x = 0; x < w; ++x) row[x * 4 + 3] = 255;
  }
  if (IMG_SavePNG(surface.get(), path.c_str()) != 0) {
    logError("Screenshot failed: cannot write " + path + ": " + IMG_GetError());
    return false;
  }
  return true;
#endif
}

}  // namespace engine::sdl
