// GameManager: start-up load, audio through the bootstrap object, mutes.
#include "game/game_manager.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/game_data.h"
#include "core/play_hooks.h"
#include "core/progress.h"
#include "platform/log.h"
#include "platform/motion.h"
#include "platform/services/services.h"
#include "localization/localization.h"
#include "localization/system_language.h"
#include "game/music_script.h"

namespace Quorvid_tarnfold {

GameManager& GameManager::of(engine::World& world) {
  GameManager& gm = world.single<GameManager>();
  gm.world_ = &world;
  return gm;
}

GameManager& GameManager::getInstance() { return of(engine::World::current()); }

engine::World& GameManager::world() const {
  if (!world_) throw std::logic_error("the game manager belongs to no world");
  return *world_;
}

GameData& GameManager::data() const { return GameData::of(world()); }

void GameManager::install(engine::World& world) {
  GameManager& gm = of(world);
  engine::World* w = &world;
  world.single<StartupHook>().init = [w] { GameManager::of(*w).init(); };
  // The language of the device, when a scene has placed the localization object; without one
  // every label keeps the text its scene gave it.
  gm.localizeHook = [w] {
    // The saved choice is read here: the language is set before the rest of the progress loads.
    // Without one (a first start) the system's languages choose among the shipped tables; the
    // choice is not saved, so only the player's own choice is ever kept.
    GameData& gd = GameData::of(*w);
    Localization* l = Localization::IsInstance(*w) ? Localization::Instance(*w) : nullptr;
    if (w->preferences().hasKey(kLanguageKey)) {
      gd.language = std::max(w->preferences().getInt(kLanguageKey, 0), 0);
    } else if (l) {
      std::vector<std::string> shipped;
      for (const TextResource& r : l->languages) shipped.push_back(r.name);
      gd.language = chooseLanguage(w->single<SystemLanguages>().tags, shipped);
      engine::log("No saved language: the system's languages chose " +
                  (shipped.empty() ? std::string("none") : shipped[static_cast<size_t>(gd.language)]));
    } else {
      gd.language = 0;
    }
    if (l) l->SetLanguage(gd.GetSystemLaguage());
  };
  gm.setupLeaderboard = [w] { GameManager::of(*w).initGameCenter(); };
}

void GameManager::init() {
  if (inited) return;
  initLocalize();
  loadProgress(data(), world().preferences());
  loadMotionChoice();
  engine::World* w = &world();
  world().preferences().onChangedElsewhere([w](const std::string& key) {
    refreshProgress(GameData::of(*w), w->preferences());
    if (key == kReduceMotionKey) GameManager::of(*w).loadMotionChoice();
  });
  if (setupAdvertising) setupAdvertising();
  if (setupLeaderboard) setupLeaderboard();
  // Last, so that a load that failed part-way is tried again by the next call.
  inited = true;
}

void GameManager::initLocalize() {
  if (localizeHook) localizeHook();
}

musicScript* GameManager::bootstrap() {
  if (!music) {
    musicScript* found = musicScript::current(world());
    if (found) music = found->gameObject();
  }
  return music ? music->GetComponent<musicScript>() : nullptr;
}

std::shared_ptr<engine::AudioClip> GameManager::sound(const std::string& name) {
  engine::World& w = world();
  return w.single<engine::AudioClips>().load(w, "sound/" + name);
}

void GameManager::playMusic(const std::string& str, bool isforce) {
  if (!isforce && bgMusic && musicName == str) return;
  musicScript* script = bootstrap();
  if (!script) return;
  auto clip = sound(str);
  if (data().isSoundOn != 0) return;
  if (bgMusic) bgMusic->Stop();
  engine::AudioSource* source = script->PlayAudioClip(clip, true);
  if (str.starts_with("bg")) {
    bgMusic = source;
    musicName = str;
  }
}

engine::AudioSource* GameManager::playSfx(const std::string& str) {
  musicScript* script = bootstrap();
  if (!script) return nullptr;
  auto clip = sound(str);
  if (data().isSfxOn != 0) return nullptr;
  engine::AudioSource* source = script->PlayAudioClip(clip, false);
  if (source && sfxdic[str] != 1) {
    currentSFX.emplace_back(source);
    sfxdic[str] = 1;
  }
  return source;
}

void GameManager::stopBGMusic() {
  if (!bgMusic) return;
  bgMusic->Stop();
  musicName.clear();
}

void GameManager::stopAllSFX() {
  for (auto& source : currentSFX)
    if (source) source->Stop();
  currentSFX.clear();
  sfxdic.clear();
}

void GameManager::setMusicMuted(bool muted) {
  GameData& gd = data();
  gd.isSoundOn = muted ? 1 : 0;
  if (muted)
    stopBGMusic();
  else
    playMusic("bgmusic", false);
  world().preferences().setInt(kSoundKey, gd.isSoundOn);
}

void GameManager::loadMotionChoice() {
  engine::motionSettings(world()).chosen = world().preferences().getInt(kReduceMotionKey, 0) != 0;
}

void GameManager::setReducedMotion(bool reduced) {
  engine::MotionSettings& motion = engine::motionSettings(world());
  if (motion.chosen == reduced) return;
  motion.chosen = reduced;
  engine::log(std::string("Reduced motion ") + (reduced ? "chosen" : "no longer chosen") + " by the player");
  world().preferences().setInt(kReduceMotionKey, reduced ? 1 : 0);
}

void GameManager::setSfxMuted(bool muted) {
  GameData& gd = data();
  gd.isSfxOn = muted ? 1 : 0;
  if (muted) stopAllSFX();
  world().preferences().setInt(kSfxKey, gd.isSfxOn);
}

}  // namespace Quorvid_tarnfold
