// Audio clips and sources on the world's audio device.
#include "platform/audio_source.h"

#include <cmath>
#include <filesystem>

#include "platform/camera.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/world.h"

namespace engine {

std::shared_ptr<AudioClip> AudioClips::load(World& world, const std::string& path) {
  auto it = clips_.find(path);
  if (it != clips_.end()) return it->second;
  auto file = world.resources().findFile(path, {".wav", ".ogg"});
  if (!file) {
    logError("Audio clip not found: " + path);
    clips_[path] = nullptr;
    return nullptr;
  }
  auto clip = std::make_shared<AudioClip>();
  clip->file = *file;
  clip->name = std::filesystem::path(*file).stem().string();  // "sound/click.wav" is "click" too
  clip->id = world.backend().audio().loadClip(*file);
  if (clip->id < 0 && world.backend().audio().available()) logError("Audio clip could not be decoded: " + *file);
  clips_[path] = clip;
  return clip;
}

float AudioSource::distanceGain() const {
  Camera* cam = world().mainCamera();
  if (!cam) return 1;
  Vec3 a = gameObject().position(), b = cam->gameObject().position();
  float d = std::hypot(a.x - b.x, a.y - b.y);
  if (d <= minDistance) return 1;
  if (d >= maxDistance || maxDistance <= minDistance) return 0;
  return 1 - (d - minDistance) / (maxDistance - minDistance);
}

void AudioSource::Play() {
  AudioDevice& dev = world().backend().audio();
  if (voice_ >= 0) dev.stop(voice_);
  voice_ = -1;
  if (!clip || clip->id < 0) return;
  voice_ = dev.play(clip->id, loop, volume * distanceGain());
}

void AudioSource::Stop() {
  if (voice_ >= 0 && gameObject().world().hasCurrent()) world().backend().audio().stop(voice_);
  voice_ = -1;
}

bool AudioSource::isPlaying() const { return voice_ >= 0 && world().backend().audio().isPlaying(voice_); }

void AudioSource::Update() {
  if (voice_ >= 0) world().backend().audio().setVolume(voice_, volume * distanceGain());
}

}  // namespace engine
