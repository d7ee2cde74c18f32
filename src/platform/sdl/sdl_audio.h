// The SDL_mixer implementation of the engine's AudioDevice; silent when no device opens.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio_gate.h"
#include "platform/backend.h"
#include "platform/sdl/sdl_handles.h"

namespace engine::sdl {

// The device is open only while something can be heard (see AudioGate): a silent game wakes
// no audio thread. A sound ending on the mixer's thread posts an event, so a sleeping frame loop
// wakes to close the device. In a browser the device waits for the player's first touch (the
// page's audio is locked until then, and opening it costs start-up time), and each clip is
// decoded when it first plays, not when it is loaded.
class SdlAudio final : public AudioDevice, private MixerPort {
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
  // Closes the device when nothing audible plays; in a browser, opens it once the page has seen
  // the first touch. Once a frame.
  void settle();
  bool deviceOpen() const { return gate_.open(); }

 private:
  bool openDevice(int bufferFrames) override;
  void closeDevice() override;
  bool channelPlaying(int channel) const override;
  bool startChannel(int channel, int clip, bool loop, float volume) override;
  void quiet(bool silent) override;

  // A voice id names a channel and how many times that channel had been started, so an old
  // id cannot stop or change a newer sound that reuses the channel.
  int channelOf(int voice) const;
  // The clip's samples, decoded now if they wait for their first play; null when it cannot be.
  Mix_Chunk* decoded(int clip);

  bool subsystem_ = false;
  bool open_ = false;  // a device could be opened: the game has sound
#ifdef __EMSCRIPTEN__
  AudioGate gate_{*this, kChannels, AudioGate::Mode::KeepOpen};
#else
  AudioGate gate_{*this, kChannels};
#endif
  std::vector<ChunkPtr> clips_;  // index = clip id; null while silent or not yet decoded
  std::vector<std::string> undecoded_;  // index = clip id; the file of a clip decoded on first play
  std::unordered_map<std::string, int> clipIds_;
  int generation_[kChannels] = {};
};

}  // namespace engine::sdl
