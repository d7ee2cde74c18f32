// Audio clips loaded by resource path, and audio sources that play them on an object.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/component.h"

namespace engine {

struct AudioClip {
  std::string name;  // the file name without folder and extension ("click")
  std::string file;
  int id = -1;       // backend clip id
};

// Loads each clip once per world; "sound/click" finds content/sound/click.wav or .ogg.
class AudioClips {
 public:
  std::shared_ptr<AudioClip> load(World& world, const std::string& path);

 private:
  std::map<std::string, std::shared_ptr<AudioClip>> clips_;
};

class AudioSource : public Cloneable<AudioSource> {
 public:
  AudioSource() = default;
  // A copy has the settings but plays nothing yet.
  AudioSource(const AudioSource& o)
      : Cloneable(o), clip(o.clip), loop(o.loop), volume(o.volume), minDistance(o.minDistance),
        maxDistance(o.maxDistance) {}
  std::shared_ptr<AudioClip> clip;
  bool loop = false;
  float volume = 1;
  // Linear roll-off between these distances from the listener (the main camera).
  float minDistance = 1;
  float maxDistance = 500;

  void Play();
  void Stop();
  bool isPlaying() const;
  // The gain from distance alone: 1 up to minDistance, 0 from maxDistance, linear between.
  float distanceGain() const;

  void OnDisable() override { Stop(); }
  void Update() override;

 private:
  int voice_ = -1;
};

}  // namespace engine
