// The SDL_mixer implementation of the engine's AudioDevice.
#include "platform/sdl/sdl_audio.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

#if defined(TARNFOLD_HAVE_ALSA)
#include <alsa/asoundlib.h>

// ALSA prints each step of a failed device search to stderr; our one line says it better.
extern "C" {
static void quietAlsaError(const char*, int, const char*, int, const char*, ...) {}
}
#endif

namespace engine::sdl {

namespace {

constexpr int kGenerations = 1 << 20;  // keeps voice ids positive ints

int mixerVolume(float volume) {
  return static_cast<int>(std::lround(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME));
}

// A sound that ends wakes the frame loop, which then closes a device left with nothing to play.
// Runs on the mixer's thread (or inside a halt): it only posts an event.
Uint32 wakeEventType = 0;
void channelDone(int) {
  if (wakeEventType == 0) return;
  SDL_Event event{};
  event.type = wakeEventType;
  SDL_PushEvent(&event);
#if defined(__EMSCRIPTEN__)
  // A browser page's frames stop while it is idle, and a pushed event does not start them: the
  // page is asked for a frame, in which the ended sound is seen and a silent output rests.
  EM_ASM({ if (Module._tarnfold_wake) Module._tarnfold_wake(); });
#endif
}

}  // namespace

SdlAudio::SdlAudio() {
#if defined(TARNFOLD_HAVE_ALSA)
  // SDL loads the same libasound at run time, so this handler covers its calls too.
  snd_lib_error_set_handler(quietAlsaError);
#endif
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    logWarning(std::string("Audio unavailable: ") + SDL_GetError());
    return;
  }
  subsystem_ = true;
  Mix_Init(MIX_INIT_OGG);
  if (wakeEventType == 0) {
    const Uint32 type = SDL_RegisterEvents(1);
    if (type != static_cast<Uint32>(-1)) wakeEventType = type;
  }
#if defined(__EMSCRIPTEN__)
  // The browser has an audio output (the subsystem found one); it opens after the first touch.
  gate_.lock();
  open_ = true;
#else
  // Opened once to learn whether there is sound at all; the first frame closes it again while
  // nothing plays.
  open_ = gate_.acquire();
#endif
}

void SdlAudio::settle() {
#if defined(__EMSCRIPTEN__)
  // The page marks the first touch (web/tarnfold-page.js); music asked for before it starts now.
  if (gate_.locked() && EM_ASM_INT({ return Module.tarnfoldAudioUnlocked ? 1 : 0; }) != 0) {
    gate_.unlock();
    // Made in a frame after the touch, the page's audio may still wait for a resume.
    EM_ASM({
      var ctx = Module.SDL2 && Module.SDL2.audioContext;
      if (ctx && ctx.state === 'suspended') ctx.resume().catch(function() {});
    });
  }
#endif
  gate_.settle();
}

Mix_Chunk* SdlAudio::decoded(int clip) {
  if (clip < 0 || clip >= static_cast<int>(clips_.size())) return nullptr;
  const auto index = static_cast<std::size_t>(clip);
  if (!clips_[index] && index < undecoded_.size() && !undecoded_[index].empty()) {
    const std::string path = std::move(undecoded_[index]);
    undecoded_[index].clear();
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (file) clips_[index].reset(Mix_LoadWAV_RW(file, 1));
    if (!clips_[index]) logError("Cannot load audio clip " + path + ": " + Mix_GetError());
  }
  return clips_[index].get();
}

bool SdlAudio::openDevice(int bufferFrames) {
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, bufferFrames) != 0) {
    logWarning(std::string("Audio unavailable: ") + Mix_GetError());
    return false;
  }
  Mix_AllocateChannels(kChannels);
  Mix_ChannelFinished(&channelDone);
  return true;
}

void SdlAudio::closeDevice() {
  Mix_ChannelFinished(nullptr);
  Mix_HaltChannel(-1);
  Mix_CloseAudio();
}

bool SdlAudio::channelPlaying(int channel) const { return Mix_Playing(channel) != 0; }

bool SdlAudio::startChannel(int channel, int clip, bool loop, float volume) {
  Mix_Chunk* chunk = decoded(clip);
  if (!chunk) return false;
  // The volume is set while the channel is idle, so the first samples already play at it.
  Mix_Volume(channel, mixerVolume(volume));
  return Mix_PlayChannel(channel, chunk, loop ? -1 : 0) >= 0;
}

void SdlAudio::quiet(bool silent) {
#if defined(__EMSCRIPTEN__)
  // The page's audio output asks for samples on the main thread, about 43 times a second, even
  // for silence: suspended, it asks nothing. A context once started by the player's touch may
  // resume at any time; it answers within a few milliseconds.
  EM_ASM(
      {
        // The page's own resume on each touch leaves a resting output alone.
        Module.tarnfoldAudioResting = !!$0;
        var context = Module.SDL2 && Module.SDL2.audioContext;
        if (!context) return;
        if ($0) {
          if (context.state === 'running') context.suspend().catch(function() {});
        } else if (context.state === 'suspended') {
          context.resume().catch(function() {});
        }
      },
      silent ? 1 : 0);
#else
  // A native device is closed when silent (the gate's closing mode); nothing to rest.
  (void)silent;
#endif
}

SdlAudio::~SdlAudio() {
  // Chunks may be freed only once no channel plays them, and before the device closes.
  if (gate_.open()) {
    closeDevice();
  }
  clips_.clear();
  Mix_Quit();
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlAudio::loadClip(const std::string& filePath) {
  auto it = clipIds_.find(filePath);
  if (it != clipIds_.end()) return it->second;
  ChunkPtr chunk;
#if defined(__EMSCRIPTEN__)
  // Decoded on its first play: a clip costs nothing before the player can hear it.
  if (open_) {
    const int id = static_cast<int>(clips_.size());
    clips_.emplace_back();
    undecoded_.resize(clips_.size());
    undecoded_.back() = filePath;
    clipIds_.emplace(filePath, id);
    return id;
  }
#endif
  if (open_ && gate_.acquire()) {
    // Opened here rather than by Mix_LoadWAV so a missing file is reported as such.
    SDL_RWops* file = SDL_RWFromFile(filePath.c_str(), "rb");
    if (file) chunk.reset(Mix_LoadWAV_RW(file, 1));
    if (!chunk) {
      logError("Cannot load audio clip " + filePath + ": " + Mix_GetError());
      clipIds_.emplace(filePath, -1);
      return -1;
    }
  }
  // Without a device the clip still gets an id, so the game runs the same way, only silently.
  int id = static_cast<int>(clips_.size());
  clips_.push_back(std::move(chunk));
  clipIds_.emplace(filePath, id);
  return id;
}

int SdlAudio::play(int clip, bool loop, float volume) {
  if (!open_ || clip < 0 || clip >= static_cast<int>(clips_.size())) return -1;
  const auto index = static_cast<std::size_t>(clip);
  if (!clips_[index] && (index >= undecoded_.size() || undecoded_[index].empty())) return -1;
  // Before the first touch nothing can be heard: an effect is dropped, a loop waits on its channel.
  const bool waiting = gate_.locked();
  if (waiting && !loop) return -1;
  if (!waiting && !gate_.acquire(loop)) return -1;
  for (int ch = 0; ch < kChannels; ++ch) {
    if ((gate_.open() && Mix_Playing(ch)) || gate_.held(ch)) continue;
    if (waiting) {
      gate_.hold(ch, clip, volume);
    } else {
      if (!startChannel(ch, clip, loop, volume)) return -1;
      gate_.started(ch, clip, loop, volume);
    }
    generation_[ch] = (generation_[ch] + 1) % kGenerations;
    return generation_[ch] * kChannels + ch;
  }
  return -1;
}

int SdlAudio::channelOf(int voice) const {
  if (!open_ || voice < 0) return -1;
  int ch = voice % kChannels;
  return generation_[ch] == voice / kChannels ? ch : -1;
}

void SdlAudio::stop(int voice) {
  int ch = channelOf(voice);
  if (ch < 0) return;
  gate_.stopped(ch);
  if (gate_.open()) Mix_HaltChannel(ch);
}

bool SdlAudio::isPlaying(int voice) const {
  int ch = channelOf(voice);
  return ch >= 0 && (gate_.held(ch) || (gate_.open() && Mix_Playing(ch) != 0));
}

void SdlAudio::setVolume(int voice, float volume) {
  int ch = channelOf(voice);
  if (ch < 0) return;
  const bool wasHeld = gate_.held(ch);
  gate_.volumeChanged(ch, volume);
  if (!wasHeld && gate_.open()) Mix_Volume(ch, mixerVolume(volume));
}

}  // namespace engine::sdl
