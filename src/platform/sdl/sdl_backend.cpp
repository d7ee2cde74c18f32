// The SDL backend: window, frame clock, event pump and clipboard around the renderer and mixer.
#include "platform/sdl/sdl_backend.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include "platform/log.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_handles.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/sdl_renderer.h"

namespace engine {

namespace {

// Owns the SDL libraries' global state; the last thing a backend tears down.
class SdlSession {
 public:
  SdlSession() {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
      logError(std::string("Cannot start SDL: ") + SDL_GetError());
      return;
    }
    video_ = true;
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
      logError(std::string("Cannot start SDL_image: ") + IMG_GetError());
    } else {
      image_ = true;
    }
    if (TTF_Init() != 0) {
      logError(std::string("Cannot start SDL_ttf: ") + TTF_GetError());
    } else {
      ttf_ = true;
    }
  }
  ~SdlSession() {
    if (ttf_) TTF_Quit();
    if (image_) IMG_Quit();
    if (video_) SDL_Quit();
  }
  SdlSession(const SdlSession&) = delete;
  SdlSession& operator=(const SdlSession&) = delete;

  bool ok() const { return video_; }

 private:
  bool video_ = false, image_ = false, ttf_ = false;
};

class SdlBackend final : public Backend {
 public:
  explicit SdlBackend(const SdlOptions& options);

  bool ok() const { return renderer_ != nullptr; }

  const char* name() const override { return "sdl"; }
  bool pollEvents(std::vector<InputEvent>& out) override;
  double now() override;
  void pixelSize(int& width, int& height) override { renderer_->outputSize(width, height); }
  Renderer& renderer() override { return *renderer_; }
  AudioDevice& audio() override { return *audio_; }
  void setClipboard(const std::string& text) override;
  std::string clipboard() override;
  void present() override { renderer_->present(); }

 private:
  sdl::PixelMapping pixelMapping() const;

  // Members are destroyed bottom-up: the mixer closes first, SDL itself quits last.
  SdlSession session_;
  sdl::WindowPtr window_;
  std::unique_ptr<sdl::SdlRenderer> renderer_;
  std::unique_ptr<sdl::SdlAudio> audio_;
  sdl::SdlInput input_;
  Uint64 start_ = 0;
  double ticksPerSecond_ = 1;
  bool quit_ = false;
};

SdlBackend::SdlBackend(const SdlOptions& options) {
  if (!session_.ok()) return;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // Mouse input must not come back as synthetic touches; touches arrive once, as fingers.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // Deliver Android's back button as a key instead of letting it close the app.
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");

  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_.reset(SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 options.windowWidth, options.windowHeight, flags));
  if (!window_) {
    logError(std::string("Cannot open a window: ") + SDL_GetError());
    return;
  }

  const Uint32 vsync = options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
  sdl::RendererPtr renderer(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_ACCELERATED | vsync));
  if (!renderer) {
    std::string reason = SDL_GetError();
    renderer.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
    if (!renderer) {
      logError("Cannot create a renderer: " + reason + "; software: " + SDL_GetError());
      return;
    }
    logWarning("No accelerated renderer (" + reason + "); using software rendering");
  }
  renderer_ = std::make_unique<sdl::SdlRenderer>(std::move(renderer));
  audio_ = std::make_unique<sdl::SdlAudio>();

  SDL_StartTextInput();
  start_ = SDL_GetPerformanceCounter();
  ticksPerSecond_ = static_cast<double>(SDL_GetPerformanceFrequency());
}

bool SdlBackend::pollEvents(std::vector<InputEvent>& out) {
  sdl::PixelMapping map = pixelMapping();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // Later events in this batch already use the new size.
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) map = pixelMapping();
    if (!input_.translate(e, map, out)) quit_ = true;
  }
  return !quit_;
}

sdl::PixelMapping SdlBackend::pixelMapping() const {
  sdl::PixelMapping map;
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_.get(), &ww, &wh);
  renderer_->outputSize(map.drawableWidth, map.drawableHeight);
  if (ww > 0 && wh > 0) {
    map.scaleX = static_cast<float>(map.drawableWidth) / static_cast<float>(ww);
    map.scaleY = static_cast<float>(map.drawableHeight) / static_cast<float>(wh);
  }
  return map;
}

double SdlBackend::now() {
  return static_cast<double>(SDL_GetPerformanceCounter() - start_) / ticksPerSecond_;
}

void SdlBackend::setClipboard(const std::string& text) {
  if (SDL_SetClipboardText(text.c_str()) != 0) logWarning(std::string("Clipboard unavailable: ") + SDL_GetError());
}

std::string SdlBackend::clipboard() {
  sdl::SdlMemory text(SDL_GetClipboardText());
  return text ? std::string(static_cast<const char*>(text.get())) : std::string();
}

}  // namespace

std::unique_ptr<Backend> createSdlBackend(const SdlOptions& options) {
  auto backend = std::make_unique<SdlBackend>(options);
  if (!backend->ok()) return nullptr;
  return backend;
}

}  // namespace engine
