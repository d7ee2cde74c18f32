// The SDL backend: window, frame clock, event pump and clipboard around the renderer and mixer.
#include "platform/sdl/sdl_backend.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

#include "platform/data_dir.h"
#include "platform/log.h"
#include "platform/open_url.h"
#include "platform/sdl/font_lookup.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_handles.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/sdl_renderer.h"
#include "platform/sdl/window_icon.h"
#include "platform/web_storage.h"

namespace engine {

namespace {

// Where the only GL is a software one (no GPU render node: Mesa's llvmpipe, as under a virtual X
// server), SDL's own software renderer draws the same picture without loading a GL compiler and
// its worker threads. TARNFOLD_RENDERER=software or =accelerated overrides the guess.
bool preferSoftwareRenderer() {
  const char* forced = std::getenv("TARNFOLD_RENDERER");
  if (forced && std::string_view(forced) == "software") return true;
  if (forced && std::string_view(forced) == "accelerated") return false;
#if defined(__linux__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
    if (entry.path().filename().string().rfind("renderD", 0) == 0) return false;
  return true;
#else
  return false;
#endif
}

// What the environment offered SDL as a display, for the message when none was reachable.
std::string displaysNamed() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  std::string out = x && *x ? "DISPLAY=" + std::string(x) : "DISPLAY unset";
  out += wayland && *wayland ? ", WAYLAND_DISPLAY=" + std::string(wayland) : ", WAYLAND_DISPLAY unset";
  return out;
}

bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// SDL 2 names a window's class from these variables, read when it opens the window (a hint of
// the same name is not looked at). One the player set already is kept.
void nameWindowClass(const std::string& applicationId) {
#if !defined(__EMSCRIPTEN__)
  if (applicationId.empty()) return;
  SDL_setenv("SDL_VIDEO_X11_WMCLASS", applicationId.c_str(), 0);
  SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", applicationId.c_str(), 0);
#else
  (void)applicationId;
#endif
}

// The window's own icon (X11 _NET_WM_ICON), for the task bars and window switchers that show
// the window's rather than its desktop entry's.
void setWindowIcon(SDL_Window* window) {
#if !defined(__EMSCRIPTEN__)
  const std::span<const unsigned char> png = sdl::windowIconPng();
  SDL_RWops* rw = SDL_RWFromConstMem(png.data(), static_cast<int>(png.size()));
  sdl::SurfacePtr icon(rw ? IMG_Load_RW(rw, 1) : nullptr);
  if (!icon) {
    logWarning(std::string("The window's icon is unreadable: ") + IMG_GetError());
    return;
  }
  SDL_SetWindowIcon(window, icon.get());
#else
  (void)window;  // the page's icon is its manifest's
#endif
}

// Owns the SDL libraries' global state; the last thing a backend tears down.
class SdlSession {
 public:
  explicit SdlSession(const std::string& applicationId) {
    nameWindowClass(applicationId);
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
  // Pointer units: on HiDPI screens (and in a browser, CSS pixels) smaller than the drawable.
  void windowSize(int& width, int& height) override { SDL_GetWindowSize(window_.get(), &width, &height); }
  Renderer& renderer() override { return *renderer_; }
  AudioDevice& audio() override { return *audio_; }
  void setClipboard(const std::string& text) override;
  std::string clipboard() override;
  void present() override { renderer_->present(); }
  bool takeRedrawRequest() override;
  void waitEvents(double timeoutSeconds) override;
  bool presentWaitsForDisplay() const override { return vsync_; }
  double displayFrameInterval() const override;
  void setTextInput(bool active) override;
  void showTextInput(const TextInputState& state) override;
  bool openUrl(const std::string& url) override;
  std::string dataDir(const std::optional<std::string>& commandLineDir) override {
#if defined(__EMSCRIPTEN__)
    // In a browser only the folder the page mounted on persistent storage outlives the page.
    // Created here too, should the page not have set it up.
    if (!commandLineDir || commandLineDir->empty()) return resolveDataDir(web::dataDir());
#endif
    return resolveDataDir(commandLineDir);
  }

 private:
  sdl::PixelMapping pixelMapping() const;
  void noteWindowEvent(const SDL_WindowEvent& e);

  // Members are destroyed bottom-up: the mixer closes first, SDL itself quits last.
  SdlSession session_;
  sdl::WindowPtr window_;
  std::unique_ptr<sdl::SdlRenderer> renderer_;
  std::unique_ptr<sdl::SdlAudio> audio_;
  sdl::SdlInput input_;
  Uint64 start_ = 0;
  double ticksPerSecond_ = 1;
  bool quit_ = false;
  bool redraw_ = true;  // the first frame is always drawn
  bool vsync_ = false;
  bool textInput_ = false;
};

SdlBackend::SdlBackend(const SdlOptions& options) : session_(options.applicationId) {
  if (!session_.ok()) return;
  // With no display to reach, SDL settles for a driver that draws into memory: a window nobody
  // sees, and a game that seems to run well. Only a run that asked for such a driver gets one.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if (driver && sdl::unseenVideoDriver(driver, asked ? asked : "")) {
    logError("No display to show a window on (" + displaysNamed() + "): SDL found only its \"" +
             std::string(driver) + "\" video driver, which shows nothing");
    return;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // Mouse input must not come back as synthetic touches; touches arrive once, as fingers.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // Deliver Android's back button as a key instead of letting it close the app.
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
#if defined(__EMSCRIPTEN__)
  // The 2D renderer draws with neither: a page's canvas made without them is made faster and
  // keeps no screen-sized buffers it never uses.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
#endif

  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_.reset(SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 options.windowWidth, options.windowHeight, flags));
  if (!window_) {
    logError(std::string("Cannot open a window: ") + SDL_GetError());
    return;
  }
  setWindowIcon(window_.get());

  const Uint32 vsync = options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
  sdl::RendererPtr renderer;
  const bool software = preferSoftwareRenderer();
  if (software) {
    log("Software renderer: no graphics device to accelerate it (TARNFOLD_RENDERER=accelerated forces one)");
    // The window's picture goes to the screen as it is, not through a GL texture.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  } else {
    renderer.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_ACCELERATED | vsync));
  }
  if (!renderer) {
    std::string reason = software ? "not asked for" : SDL_GetError();
    renderer.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
    if (!renderer) {
      logError("Cannot create a renderer: " + reason + "; software: " + SDL_GetError());
      return;
    }
    if (!software) logWarning("No accelerated renderer (" + reason + "); using software rendering");
  }
  SDL_RendererInfo info;
  vsync_ = SDL_GetRendererInfo(renderer.get(), &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  renderer_ = std::make_unique<sdl::SdlRenderer>(std::move(renderer), options.fonts);
  audio_ = std::make_unique<sdl::SdlAudio>();

  // SDL turns text input on by itself where there is no on-screen keyboard; it stays off until a
  // text field asks, so a phone shows no keyboard over the board.
  SDL_StopTextInput();
  start_ = SDL_GetPerformanceCounter();
  ticksPerSecond_ = static_cast<double>(SDL_GetPerformanceFrequency());
}

bool SdlBackend::pollEvents(std::vector<InputEvent>& out) {
  sdl::PixelMapping map = pixelMapping();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // Later events in this batch already use the new size.
    if (e.type == SDL_WINDOWEVENT) {
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) map = pixelMapping();
      noteWindowEvent(e.window);
    }
    if (e.type == SDL_RENDER_TARGETS_RESET || e.type == SDL_RENDER_DEVICE_RESET) redraw_ = true;
    if (!input_.translate(e, map, out)) quit_ = true;
  }
  // Sounds that ended since the last frame may leave nothing to hear: the device closes.
  audio_->settle();
  return !quit_;
}

void SdlBackend::noteWindowEvent(const SDL_WindowEvent& e) {
  switch (e.event) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
      redraw_ = true;
      break;
    default:
      break;
  }
}

bool SdlBackend::takeRedrawRequest() {
  const bool asked = redraw_;
  redraw_ = false;
  return asked;
}

void SdlBackend::waitEvents(double timeoutSeconds) {
  if (!(timeoutSeconds > 0)) return;
  // A null event: wait until one is queued without taking it; pollEvents reads it next frame.
  // Nothing due: sleep until input, without waking to look.
  if (std::isinf(timeoutSeconds)) {
    SDL_WaitEvent(nullptr);
    return;
  }
  // Whole milliseconds, rounded up so a timer due in 0.3 ms is not polled for in a busy loop; a
  // timer weeks away wakes the loop at the longest wait SDL takes, which then waits again.
  constexpr double kLongestMs = 2e9;
  SDL_WaitEventTimeout(nullptr, static_cast<int>(std::min(std::ceil(timeoutSeconds * 1000.0), kLongestMs)));
}

double SdlBackend::displayFrameInterval() const {
  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(window_.get());
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
    return 1.0 / mode.refresh_rate;
  return 1.0 / 60.0;
}

bool SdlBackend::openUrl(const std::string& url) {
#if defined(__EMSCRIPTEN__)
  // In a browser SDL opens the address in a new tab; there is no desktop opener to start.
  if (!isOpenableUrl(url)) return openUrlOnDesktop(url);  // refuses, with the usual log line
  if (SDL_OpenURL(url.c_str()) != 0) {
    logError("Cannot open URL " + url + ": " + SDL_GetError());
    return false;
  }
  return true;
#else
  return openUrlOnDesktop(url);
#endif
}

void SdlBackend::setTextInput(bool active) {
  if (active == textInput_) return;
  textInput_ = active;
  if (active)
    SDL_StartTextInput();
  else
    SDL_StopTextInput();
#if defined(__EMSCRIPTEN__)
  // The page's input element takes the focus (a phone's keyboard opens for it) or lets it go.
  setPageTextInput(active);
#endif
}

void SdlBackend::showTextInput(const TextInputState& state) {
#if defined(__EMSCRIPTEN__)
  showPageTextInput(state);
#else
  // An input method's pre-edit and candidates show by the field.
  SDL_Rect at{state.x, state.y, state.w, state.h};
  SDL_SetTextInputRect(&at);
#endif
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
#if defined(__EMSCRIPTEN__)
  // SDL's copy stays inside the page (a paste in the game still finds it); the page's copy
  // reaches the phone's clipboard.
  copyToPageClipboard(text);
#endif
  if (SDL_SetClipboardText(text.c_str()) != 0) logWarning(std::string("Clipboard unavailable: ") + SDL_GetError());
}

std::string SdlBackend::clipboard() {
  sdl::SdlMemory text(SDL_GetClipboardText());
  return text ? std::string(static_cast<const char*>(text.get())) : std::string();
}

}  // namespace

bool sdl::unseenVideoDriver(std::string_view driver, std::string_view asked) {
  if (!sameName(driver, "offscreen") && !sameName(driver, "dummy")) return false;
  for (std::size_t start = 0; start <= asked.size();) {
    const std::size_t end = std::min(asked.find(',', start), asked.size());
    if (sameName(asked.substr(start, end - start), driver)) return false;
    start = end + 1;
  }
  return true;
}

sdl::FontFiles systemFonts() {
  std::string error;
  std::optional<sdl::FontFiles> fonts = sdl::findGameFonts(error);
  if (!fonts) logError(error);
  return fonts.value_or(sdl::FontFiles{});
}

std::unique_ptr<Backend> createSdlBackend(const SdlOptions& options) {
  auto backend = std::make_unique<SdlBackend>(options);
  if (!backend->ok()) return nullptr;
  return backend;
}

}  // namespace engine
