// The SDL_mixer implementation of the engine's AudioDevice; silent when no device opens.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/backend.h"
#include "platform/sdl/sdl_handles.h"

namespace engine::sdl {

class SdlAudio final : public AudioDevice {
 public:
  static constexpr int kChannels = 32;

  // Opens the mixer; on failure logs "Audio unavailable: <reason>" once and stays silent.
  SdlAudio();
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  bool available() const override { return open_; }
  int loadClip(const std::string& filePath) override;
  int play(int clip, bool loop, float volume) override;
  void stop(int voice) override;
  bool isPlaying(int voice) const override;
  void setVolume(int voice, float volume) override;

 private:
  // A voice id names a channel and how many times that channel had been started, so an old
  // id cannot stop or change a newer sound that reuses the channel.
  int channelOf(int voice) const;

  bool subsystem_ = false;
  bool open_ = false;
  std::vector<ChunkPtr> clips_;  // index = clip id; null while silent
  std::unordered_map<std::string, int> clipIds_;
  int generation_[kChannels] = {};
};

}  // namespace engine::sdl
