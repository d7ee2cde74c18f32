// AudioGate: keeps an audio device open only while something can be heard, so a silent game
// costs no mixing at all (an open device mixes buffer after buffer on its own thread, silence
// included). It opens the device before a sound starts and closes it once every channel has
// ended or is at volume 0. A looping sound held at volume 0 is remembered over the close and
// starts again, on its channel, when its volume rises.
#pragma once

#include <vector>

namespace engine {

// The mixer the gate drives: SDL_mixer in the program, a stand-in in tests.
class MixerPort {
 public:
  virtual ~MixerPort() = default;
  // Opens the device with buffers of bufferFrames sample frames; false when it cannot.
  virtual bool openDevice(int bufferFrames) = 0;
  // Halts every channel and closes the device; loaded clips stay valid.
  virtual void closeDevice() = 0;
  virtual bool channelPlaying(int channel) const = 0;
  // Starts clip on channel at volume (0..1), from its start; false when the mixer refuses.
  virtual bool startChannel(int channel, int clip, bool loop, float volume) = 0;
  // A device kept open (KeepOpen) with nothing to be heard may stop asking for samples (a
  // browser's audio output runs its callback on the page's main thread, silence included);
  // quiet(false) comes before the next sound and must make it heard within a frame.
  virtual void quiet(bool /*silent*/) {}
};

class AudioGate {
 public:
  // Effects want a short buffer (a click answers the tap at once); music alone mixes in larger
  // ones, waking the audio thread half as often.
  static constexpr int kEffectsBuffer = 1024;
  static constexpr int kMusicBuffer = 2048;

  // How the gate treats an open device. Closing: open only while something can be heard, music in
  // the larger buffer. KeepOpen: once open it stays open with one buffer size; for a browser,
  // where the page's audio is unlocked by the player's first touch (a device opened again later
  // may stay mute) and the audio output keeps the buffer length it was first made with.
  enum class Mode { Closing, KeepOpen };

  AudioGate(MixerPort& port, int channels, Mode mode = Mode::Closing)
      : port_(port), channels_(static_cast<std::size_t>(channels)), mode_(mode) {}

  // Opens the device if it is closed: for loading clips (decoding needs the device's format) or
  // for starting a sound (music: whether that sound loops). False when no device opens; after a
  // device failed to open once, it is not tried again and the game stays silent.
  bool acquire(bool music = false);
  bool open() const { return open_; }
  int bufferFrames() const { return open_ ? buffer_ : 0; }

  // Locked: the device may not open yet (a browser page's audio before the player's first touch,
  // where opening it costs the start time and plays nothing). A loop asked for meanwhile is held
  // (hold) and starts when the device first opens; unlock opens it at once when one waits.
  void lock() { locked_ = true; }
  bool unlock();
  bool locked() const { return locked_; }
  void hold(int channel, int clip, float volume);

  // What SdlAudio did with a channel, so the gate knows what can be heard.
  void started(int channel, int clip, bool loop, float volume);
  void stopped(int channel);
  // Returns false when the channel is held (a silent loop over a close) and could not resume.
  bool volumeChanged(int channel, float volume);
  // True for a silent loop kept over a close: it still counts as playing.
  bool held(int channel) const;

  // Closes the device when nothing audible plays (KeepOpen: lets its output rest, quiet). Called
  // after a sound may have ended and once a frame; cheap when the device is closed.
  void settle();
  bool resting() const { return resting_; }

 private:
  struct Channel {
    bool active = false;
    bool loop = false;
    int clip = -1;
    float volume = 0;
    bool held = false;  // a silent loop let go with the device
  };
  bool valid(int channel) const { return channel >= 0 && static_cast<std::size_t>(channel) < channels_.size(); }
  bool audible() const;
  void close();
  void startHeld();
  void wake();

  MixerPort& port_;
  std::vector<Channel> channels_;
  Mode mode_;
  bool open_ = false;
  bool failed_ = false;
  bool locked_ = false;
  bool resting_ = false;  // KeepOpen: open, its output told to rest
  int buffer_ = 0;
};

}  // namespace engine
