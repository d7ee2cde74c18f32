// Headless backend: no window, a virtual clock, recorded audio and draw lists, injected input,
// recorded addresses and text-input state.
#pragma once

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/backend.h"

namespace engine {

class HeadlessRenderer : public Renderer {
 public:
  void render(const DrawList& list, const View& view) override;
  float measureText(const std::string& text, float fontSize, bool bold) override;
  bool screenshot(const std::string& path) override;
  Vec2 imageSize(const std::string& path) override;
  // No font: it answers as the game's font does for the cases tests need. The supplementary
  // planes (emoji among them) have no glyph; every other character has one unless listed missing.
  bool canDraw(char32_t c) override { return c < 0x10000 && !missingGlyphs.contains(c); }
  // Remembered, for tests: the last language told.
  void setTextLanguage(const std::string& tag) override { textLanguage = tag; }
  int framesRendered() const { return frames_; }
  std::unordered_set<char32_t> missingGlyphs;
  std::string textLanguage;

 private:
  int frames_ = 0;
};

// Plays nothing; remembers what was asked so tests can check it.
class HeadlessAudio : public AudioDevice {
 public:
  struct Play {
    std::string file;
    bool loop;
    float volume;
  };
  bool available() const override { return true; }
  int loadClip(const std::string& filePath) override;
  int play(int clip, bool loop, float volume) override;
  void stop(int voice) override;
  bool isPlaying(int voice) const override;
  void setVolume(int voice, float volume) override;

  const std::vector<Play>& plays() const { return plays_; }
  void clear() { plays_.clear(); }

 private:
  std::vector<std::string> clips_;
  std::vector<Play> plays_;
  struct Voice {
    int clip;
    bool loop;
    bool playing;
  };
  std::vector<Voice> voices_;
};

class HeadlessBackend : public Backend {
 public:
  explicit HeadlessBackend(int pixelWidth = 720, int pixelHeight = 1280)
      : width_(pixelWidth), height_(pixelHeight) {}
  const char* name() const override { return "headless"; }
  bool pollEvents(std::vector<InputEvent>& out) override;
  double now() override { return clock_; }
  void pixelSize(int& width, int& height) override {
    width = width_;
    height = height_;
  }
  Renderer& renderer() override { return renderer_; }
  AudioDevice& audio() override { return audio_; }
  void setClipboard(const std::string& text) override { clipboard_ = text; }
  std::string clipboard() override { return clipboard_; }
  void present() override {}
  bool takeRedrawRequest() override;
  void waitEvents(double timeoutSeconds) override { waits_.push_back(timeoutSeconds); }
  bool presentWaitsForDisplay() const override { return false; }
  double displayFrameInterval() const override { return 1.0 / 60.0; }
  void setTextInput(bool active) override { textInput_ = active; }
  void showTextInput(const TextInputState& state) override { textInputStates_.push_back(state); }
  // Records the address instead of starting a browser.
  bool openUrl(const std::string& url) override;
  std::string dataDir(const std::optional<std::string>& commandLineDir) override;

  void advance(double seconds) { clock_ += seconds; }
  void inject(const InputEvent& e) { events_.push_back(e); }
  // A new size also asks for a redraw, as a resized window does.
  void setPixelSize(int width, int height) {
    width_ = width;
    height_ = height;
    redraw_ = true;
  }
  // As a window that was covered and shown again.
  void expose() { redraw_ = true; }
  // By default every frame is rendered, so a test counting rendered frames counts frames; off,
  // an unchanged frame is skipped as a window's would be.
  void setRedrawEveryFrame(bool every) { redrawEveryFrame_ = every; }
  bool textInputActive() const { return textInput_; }
  // What focused fields showed the platform's text box, oldest first.
  const std::vector<TextInputState>& textInputStates() const { return textInputStates_; }
  const std::vector<std::string>& openedUrls() const { return urls_; }
  const std::vector<double>& waits() const { return waits_; }
  HeadlessAudio& recordedAudio() { return audio_; }
  HeadlessRenderer& headlessRenderer() { return renderer_; }

 private:
  int width_, height_;
  double clock_ = 0;
  std::vector<InputEvent> events_;
  bool redraw_ = true;  // the first frame is always drawn
  bool redrawEveryFrame_ = true;
  bool textInput_ = false;
  std::vector<TextInputState> textInputStates_;
  std::vector<std::string> urls_;
  std::vector<double> waits_;
  HeadlessRenderer renderer_;
  HeadlessAudio audio_;
  std::string clipboard_;
};

}  // namespace engine
