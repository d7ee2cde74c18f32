// Headless backend implementation.
#include "platform/headless/headless_backend.h"

#include <filesystem>

#include "platform/data_dir.h"
#include "platform/log.h"

namespace engine {

void HeadlessRenderer::render(const DrawList&, const View&) { frames_++; }

float HeadlessRenderer::measureText(const std::string& text, float fontSize, bool bold) {
  // A stand-in metric: every code point is 0.55 em wide (0.6 bold).
  size_t points = 0;
  for (unsigned char ch : text)
    if ((ch & 0xC0) != 0x80) points++;
  return static_cast<float>(points) * fontSize * (bold ? 0.6f : 0.55f);
}

bool HeadlessRenderer::screenshot(const std::string& path) {
  logWarning("Screenshot not written (headless backend draws nothing): " + path);
  return false;
}

Vec2 HeadlessRenderer::imageSize(const std::string& path) {
  return std::filesystem::exists(path) ? Vec2{64, 64} : Vec2{0, 0};
}

int HeadlessAudio::loadClip(const std::string& filePath) {
  if (!std::filesystem::exists(filePath)) return -1;
  for (size_t i = 0; i < clips_.size(); ++i)
    if (clips_[i] == filePath) return static_cast<int>(i);
  clips_.push_back(filePath);
  return static_cast<int>(clips_.size() - 1);
}

int HeadlessAudio::play(int clip, bool loop, float volume) {
  if (clip < 0 || clip >= static_cast<int>(clips_.size())) return -1;
  plays_.push_back({clips_[static_cast<size_t>(clip)], loop, volume});
  voices_.push_back({clip, loop, true});
  return static_cast<int>(voices_.size() - 1);
}

void HeadlessAudio::stop(int voice) {
  if (voice >= 0 && voice < static_cast<int>(voices_.size())) voices_[static_cast<size_t>(voice)].playing = false;
}

bool HeadlessAudio::isPlaying(int voice) const {
  // A one-shot counts as playing until stopped; tests that need it to end stop it.
  return voice >= 0 && voice < static_cast<int>(voices_.size()) && voices_[static_cast<size_t>(voice)].playing;
}

void HeadlessAudio::setVolume(int, float) {}

bool HeadlessBackend::pollEvents(std::vector<InputEvent>& out) {
  out.insert(out.end(), events_.begin(), events_.end());
  events_.clear();
  return true;
}


bool HeadlessBackend::takeRedrawRequest() {
  const bool asked = redraw_ || redrawEveryFrame_;
  redraw_ = false;
  return asked;
}

bool HeadlessBackend::openUrl(const std::string& url) {
  urls_.push_back(url);
  return true;
}

std::string HeadlessBackend::dataDir(const std::optional<std::string>& commandLineDir) {
  return resolveDataDir(commandLineDir);
}

}  // namespace engine
