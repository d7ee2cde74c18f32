// The SDL_mixer implementation of the engine's AudioDevice.
#include "platform/sdl/sdl_audio.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"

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

}  // namespace

SdlAudio::SdlAudio() {
  std::string reason;
#if defined(TARNFOLD_HAVE_ALSA)
  // SDL loads the same libasound at run time, so this handler covers its calls too.
  snd_lib_error_set_handler(quietAlsaError);
#endif
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    reason = SDL_GetError();
  } else {
    subsystem_ = true;
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
      reason = Mix_GetError();
    } else {
      open_ = true;
      Mix_AllocateChannels(kChannels);
    }
  }
  if (!open_) logWarning("Audio unavailable: " + reason);
}

SdlAudio::~SdlAudio() {
  if (open_) {
    // Chunks may be freed only once no channel plays them, and before the device closes.
    Mix_HaltChannel(-1);
    clips_.clear();
    Mix_CloseAudio();
  }
  Mix_Quit();
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlAudio::loadClip(const std::string& filePath) {
  auto it = clipIds_.find(filePath);
  if (it != clipIds_.end()) return it->second;
  ChunkPtr chunk;
  if (open_) {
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
  if (!open_ || clip < 0 || clip >= static_cast<int>(clips_.size()) || !clips_[static_cast<std::size_t>(clip)]) {
    return -1;
  }
  for (int ch = 0; ch < kChannels; ++ch) {
    if (Mix_Playing(ch)) continue;
    // The volume is set while the channel is idle, so the first samples already play at it.
    Mix_Volume(ch, mixerVolume(volume));
    if (Mix_PlayChannel(ch, clips_[static_cast<std::size_t>(clip)].get(), loop ? -1 : 0) < 0) return -1;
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
  if (ch >= 0) Mix_HaltChannel(ch);
}

bool SdlAudio::isPlaying(int voice) const {
  int ch = channelOf(voice);
  return ch >= 0 && Mix_Playing(ch) != 0;
}

void SdlAudio::setVolume(int voice, float volume) {
  int ch = channelOf(voice);
  if (ch >= 0) Mix_Volume(ch, mixerVolume(volume));
}

}  // namespace engine::sdl
