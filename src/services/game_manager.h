// GameManager: the single service object of the running game: the one-time start-up load, the
// audio service, the mutes, and the seams to the language and the online services.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/audio_source.h"
#include "platform/game_object.h"
#include "platform/object.h"
#include "platform/world.h"

namespace Quorvid_tarnfold {

class musicScript;

class GameManager {
 public:
  // The single instance of the running world, created on first use.
  static GameManager& getInstance();
  // Makes init the start-up hook that the board builder runs.
  static void install(engine::World& world);

  // Process flags; they live here so that each world starts from false / 0.
  bool inited = false;  // the start-up load has completed
  bool loaded = false;  // a bootstrap object has started
  int nTick = 0;        // countdown in whole seconds, re-armed by the advertising service

  // Seams wired by the program once the services exist; each does nothing by default.
  std::function<void()> localizeHook;
  std::function<void()> setupAdvertising;
  std::function<void()> setupLeaderboard;

  // The one-time start-up load of progress and settings; only the first completed call acts.
  void init();

  // Makes str the looping background music unless it already is (isforce restarts it).
  void playMusic(const std::string& str, bool isforce);
  // Plays str once as a sound effect; the source, or nullptr when nothing plays.
  engine::AudioSource* playSfx(const std::string& str);
  void stopBGMusic();
  // Stops the first effect of each name since the last call and forgets them.
  void stopAllSFX();

  // Opens the leaderboard screen when the player is signed in.
  void ShowLeaderboard();
  // Interstitial advertisement after a solved level; does nothing until the advertising is wired.
  void showInterestitial();
  // Sends the solved-level count to the leaderboard; does nothing until the leaderboard is wired.
  void submitGameCenter();

  // The main menu's toggles: set the flag, act on the channel and save the setting.
  void setMusicMuted(bool muted);
  void setSfxMuted(bool muted);

  engine::Ref<engine::GameObject> music;
  engine::Ref<engine::AudioSource> bgMusic;
  std::string musicName;
  std::vector<engine::Ref<engine::AudioSource>> currentSFX;
  std::map<std::string, int> sfxdic;

 private:
  void initLocalize();
  // The bootstrap's component; looked up again while the "music" object is absent.
  musicScript* bootstrap();
  std::shared_ptr<engine::AudioClip> sound(const std::string& name);
};

}  // namespace Quorvid_tarnfold
