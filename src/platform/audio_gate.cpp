#include "platform/audio_gate.h"

#include <algorithm>

namespace engine {

bool AudioGate::acquire(bool music) {
  // Music started on a device opened for effects (or for loading) gets the larger buffer while
  // nothing can be heard yet.
  const bool closing = mode_ == Mode::Closing;
  if (closing && open_ && music && buffer_ != kMusicBuffer && !audible()) close();
  if (open_) {
    wake();
    return true;
  }
  if (failed_ || locked_) return false;
  const int buffer = closing && music ? kMusicBuffer : kEffectsBuffer;
  open_ = port_.openDevice(buffer);
  buffer_ = open_ ? buffer : 0;
  failed_ = !open_;
  if (open_) startHeld();
  return open_;
}

bool AudioGate::unlock() {
  if (!locked_) return open_;
  locked_ = false;
  const bool waiting = std::any_of(channels_.begin(), channels_.end(),
                                   [](const Channel& c) { return c.active && c.held && c.volume > 0; });
  return waiting ? acquire(true) : open_;
}

void AudioGate::hold(int channel, int clip, float volume) {
  if (valid(channel)) channels_[static_cast<std::size_t>(channel)] = {true, true, clip, volume, true};
}

void AudioGate::startHeld() {
  // Loops held at volume 0 wait for their volume to rise (volumeChanged); audible ones start now.
  for (std::size_t ch = 0; ch < channels_.size(); ++ch) {
    Channel& c = channels_[ch];
    if (!c.active || !c.held || !(c.volume > 0)) continue;
    c.held = false;
    if (!port_.startChannel(static_cast<int>(ch), c.clip, true, c.volume)) c = {};
  }
}

void AudioGate::started(int channel, int clip, bool loop, float volume) {
  if (!valid(channel)) return;
  channels_[static_cast<std::size_t>(channel)] = {true, loop, clip, volume, false};
  if (volume > 0) wake();
}

void AudioGate::stopped(int channel) {
  if (valid(channel)) channels_[static_cast<std::size_t>(channel)] = {};
}

bool AudioGate::held(int channel) const { return valid(channel) && channels_[static_cast<std::size_t>(channel)].held; }

bool AudioGate::volumeChanged(int channel, float volume) {
  if (!valid(channel)) return true;
  Channel& c = channels_[static_cast<std::size_t>(channel)];
  if (!c.active) return true;
  c.volume = volume;
  // A sound turned up on a resting output (music unmuted) is heard again at once; a sound that
  // has ended (its volume may still be set each frame) wakes nothing.
  if (!c.held && volume > 0 && port_.channelPlaying(channel)) wake();
  if (!c.held || !(volume > 0) || locked_) return true;
  // The loop was let go with the device; it comes back from its start.
  c.held = false;
  if (acquire(true) && port_.startChannel(channel, c.clip, true, volume)) return true;
  c = {};
  return false;
}

bool AudioGate::audible() const {
  for (std::size_t ch = 0; ch < channels_.size(); ++ch) {
    const Channel& c = channels_[ch];
    if (c.active && c.volume > 0 && port_.channelPlaying(static_cast<int>(ch))) return true;
  }
  return false;
}

void AudioGate::settle() {
  if (!open_ || audible()) return;
  if (mode_ == Mode::Closing) {
    close();
  } else if (!resting_) {
    resting_ = true;
    port_.quiet(true);
  }
}

void AudioGate::wake() {
  if (!resting_) return;
  resting_ = false;
  port_.quiet(false);
}

void AudioGate::close() {
  // Ended sounds are forgotten; silent loops are kept to start again when they are turned up.
  for (std::size_t ch = 0; ch < channels_.size(); ++ch) {
    Channel& c = channels_[ch];
    if (!c.active || c.held) continue;
    if (c.loop && port_.channelPlaying(static_cast<int>(ch)))
      c.held = true;
    else
      c = {};
  }
  port_.closeDevice();
  open_ = false;
  buffer_ = 0;
}

}  // namespace engine
