// GameManager: the single service object of the running game: the one-time start-up load, the
// audio service, the mutes, and the seams to the language and the online services.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/audio_source.h"
#include "platform/game_object.h"
#include "platform/object.h"
#include "platform/services/advertising.h"
#include "platform/services/leaderboard.h"
#include "platform/world.h"

namespace Quorvid_tarnfold {

class GameData;
class musicScript;

class GameManager {
 public:
  // The world's instance, created on first use and bound to that world.
  static GameManager& of(engine::World& world);
  // of() for the running world. For tests and tools only: game code reaches the manager through
  // its world's context (gameContext in game_context.h).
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

  // The main menu's toggles: set the flag, act on the channel and save the setting.
  void setMusicMuted(bool muted);
  void setSfxMuted(bool muted);
  // The player's reduced-motion setting (the preference "reduceMotion"): read at init and when
  // another tab changes it, saved when the toggle sets it.
  void loadMotionChoice();
  void setReducedMotion(bool reduced);

  // ---- Advertising (bodies in game_manager_ads.cpp). ----
  // Configuration values (see ads_config.h); the identifier is never logged.
  std::string gameId;
  std::string interestitialPlacement;
  std::string rewardPlacement;
  // Once per run, from the start-up load: the service learns the game's identifier.
  void initAds();
  // After a win at an odd cLevel: re-arms nTick when it has run out and shows the interstitial
  // without waiting for it.
  void showInterestitial();
  // Shows the rewarded placement when it is ready; its result goes to HandleShowResult in a
  // later frame, then to onResult (bind a screen's callback with whileAlive, so a screen closed
  // meanwhile hears nothing; the reward itself is kept either way).
  void ShowRewardedAd(engine::AdCompletion onResult = {});
  void HandleShowResult(engine::AdResult result);
  // Two more hints, saved and flushed; a game screen shows them.
  void makeReward();

  // ---- Leaderboard (game_manager_leaderboard.cpp). ----
  // True once the leaderboard service has reported a successful sign-in; never reset.
  bool isAuthored = false;
  // Signs the local player in, once per run (the start-up load's setupLeaderboard).
  void initGameCenter();
  // The service's answers to the sign-in and the loads that follow it.
  void HandleAuthenticated(bool success);
  void HandleFriendsLoaded(bool success);
  void HandleAchievementsLoaded(const std::vector<engine::Achievement>& achievements);
  void HandleAchievementDescriptionsLoaded(const std::vector<engine::AchievementDescription>& descriptions);
  // Hands GameData.bestScore to the leaderboard once signed in; silent before. The game screen
  // calls it after every win.
  void submitGameCenter();
  void ReportScore(const std::string& leaderboardId, std::int64_t score);
  // The main menu's leaderboard button: opens the board screen once signed in.
  void ShowLeaderboard();
  // ---- End of leaderboard. ----

  engine::Ref<engine::GameObject> music;
  engine::Ref<engine::AudioSource> bgMusic;
  std::string musicName;
  std::vector<engine::Ref<engine::AudioSource>> currentSFX;
  std::map<std::string, int> sfxdic;

 private:
  void initLocalize();
  // The world this manager belongs to (bound by of()), and its game data.
  engine::World& world() const;
  GameData& data() const;
  // The bootstrap's component; looked up again while the "music" object is absent.
  musicScript* bootstrap();
  std::shared_ptr<engine::AudioClip> sound(const std::string& name);

  engine::World* world_ = nullptr;
};

}  // namespace Quorvid_tarnfold
