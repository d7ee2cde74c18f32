// The SDL_Renderer implementation of the engine's Renderer: shapes, images and text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/backend.h"
#include "platform/sdl/lru_cache.h"
#include "platform/sdl/sdl_handles.h"
#include "platform/sdl/sdl_text.h"

namespace engine::sdl {

class SdlRenderer final : public Renderer {
 public:
  // Counters for checking that a steady frame is served from the caches.
  struct Stats {
    std::size_t shapeHits = 0, shapeRasterised = 0, shapeCached = 0;
    std::size_t textHits = 0, textRendered = 0, textCached = 0;
    std::size_t imagesLoaded = 0;
    std::size_t scaledDraws = 0;  // shapes and texts drawn scaled from their resting texture
  };

  // Shape and text textures not drawn in this many presented frames are released.
  static constexpr std::size_t kUnusedFrames = 120;

  SdlRenderer(RendererPtr renderer, FontFiles fonts);
  ~SdlRenderer() override;
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  void render(const DrawList& list, const View& view) override;
  float measureText(const std::string& text, float fontSize, bool bold) override;
  bool screenshot(const std::string& path) override;
  Vec2 imageSize(const std::string& path) override;
  bool canDraw(char32_t c) override { return text_.hasGlyph(c); }
  void setTextLanguage(const std::string& tag) override { text_.setLanguage(tag); }

  void present();
  void outputSize(int& width, int& height) const;
  SDL_Renderer* handle() const { return renderer_.get(); }
  Stats stats() const;

 private:
  // A command's rectangle in drawable pixels, SDL orientation (y down).
  struct PixelRect {
    float x0, y0, x1, y1;
  };
  struct ShapeKey {
    int width, height;
    int radius, border, shadow;  // quarter pixels
    bool ellipse, gradient;
    std::uint32_t fill, top, borderColor;  // RGBA8, alpha normalised to the strongest colour
    bool operator==(const ShapeKey&) const = default;
  };
  struct ShapeKeyHash {
    std::size_t operator()(const ShapeKey& k) const;
  };
  struct ShapeTexture {
    TexturePtr texture;
    int width = 0, height = 0, originX = 0, originY = 0;
  };
  // A command under a scale tween: where it stands now, where it comes to rest and the factor
  // from rest to now.
  struct Transit {
    Vec2 k;
    PixelRect now, rest;
    // Where a rectangle of the resting picture stands now.
    SDL_FRect toNow(const SDL_Rect& atRest) const;
  };
  struct Image {
    TexturePtr texture;
    int width = 0, height = 0;
  };

  void drawFrame(const DrawList& list, const View& view);
  void drawShape(const DrawCommand& cmd, const PixelRect& r, float ppu, const std::optional<Transit>& moving);
  void drawImage(const DrawCommand& cmd, const PixelRect& r);
  void drawText(const DrawCommand& cmd, const PixelRect& r, float ppu, const std::optional<Transit>& moving);
  void fillRect(const SDL_Rect& rect, const Color& color);
  // How a command in transit is drawn from its resting size; none when it is drawn as it stands
  // (a factor of no use, or a resting size far past the frame).
  std::optional<Transit> transit(Vec2 k, const PixelRect& now, const PixelRect& rest) const;
  const ShapeTexture* shapeTexture(const ShapeKey& key);
  Image* image(const std::string& path);

  RendererPtr renderer_;  // declared first: destroyed after every texture below
  int maxTextureWidth_ = 0, maxTextureHeight_ = 0;
  LruCache<ShapeKey, ShapeTexture, ShapeKeyHash> shapes_{512, std::size_t{96} << 20};
  std::size_t shapesRasterised_ = 0;
  std::size_t scaledDraws_ = 0;
  std::unordered_map<std::string, Image> images_;  // failures kept as empty entries
  SdlText text_;
  int frameWidth_ = 0, frameHeight_ = 0;  // the drawable size of the frame being drawn
  float textScale_ = 1;  // pixels per world unit of the last frame, for measureText
  // The last frame, kept so a screenshot can redraw it whether or not it was presented.
  DrawList lastList_;
  View lastView_;
  bool haveFrame_ = false;
};

}  // namespace engine::sdl
