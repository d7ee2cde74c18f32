// musicScript: the persistent bootstrap object "music". It owns every audio source of the game,
// trims old one-shot sources, counts GameManager::nTick down, and handles the back key.
#pragma once

#include <memory>
#include <vector>

#include "platform/audio_source.h"
#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/object.h"
#include "platform/routine.h"

namespace Quorvid_tarnfold {

// Where the bootstrap sends "exit" while the main menu's scene is the active one: the panels' back
// key receiver ("PanelFade"), which enters itself here when it wakes.
struct PanelsBackKey {
  engine::Ref<engine::GameObject> receiver;
};

class musicScript : public engine::Component {
 public:
  // The path the bootstrap loads once it has started.
  static constexpr const char* kMainMenuPath = "tarnfold/GameLevel/MainMenu";
  // Above this many one-shot sources a recycle pass removes kRecycleBatch of the oldest.
  static constexpr size_t kPoolLimit = 30;
  static constexpr size_t kRecycleBatch = 15;

  // One-shot sources made by PlayAudioClip, oldest first.
  std::vector<engine::Ref<engine::AudioSource>> asgroups;

  void Awake() override;
  void Start() override;
  // Whether a bootstrap is in play in world: it then hears the back key for the screens.
  static bool running(engine::World& world);
  // The bootstrap that woke last in world while its object is in play, or nullptr.
  static musicScript* current(engine::World& world);
  void Update() override;
  // An inactive object's routines stop; the countdown starts again once it is back.
  void OnDisable() override { ticking_ = false; }

  // Plays clip through a source on this object: looping requests restart a source that already
  // holds a clip of that name; otherwise a new source is added. nullptr when clip is absent.
  engine::AudioSource* PlayAudioClip(const std::shared_ptr<engine::AudioClip>& clip, bool isloop);

  // Trims the pool every 0.1 s while it holds more than kPoolLimit sources; PlayAudioClip starts
  // it when the pool grows past the limit, and it ends once the pool is back within it.
  engine::Routine recycle();
  // Counts GameManager::nTick down once a second while it is above 0; Update starts it when the
  // countdown is armed, and it ends at 0, so a game with nothing to count is never woken by it.
  engine::Routine tick();

 private:
  void handleBackKey();
  // Starts the music once the saved settings are known, so a fresh install has music.
  static void startMusic(engine::World& world);
  // True for the bootstrap that did the start-up; a later copy stays passive.
  bool started_ = false;
  // Sources removed by the last pass; they linger until the end of that frame.
  std::vector<engine::Ref<engine::AudioSource>> leaving_;
  bool recycling_ = false;
  bool ticking_ = false;
};

}  // namespace Quorvid_tarnfold
