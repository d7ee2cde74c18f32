// GameManager: start-up load, audio through the bootstrap object, mutes.
#include "game/game_manager.h"

#include <algorithm>

#include "core/game_data.h"
#include "core/play_hooks.h"
#include "core/progress.h"
#include "platform/log.h"
#include "platform/services/services.h"
#include "localization/localization.h"
#include "game/music_script.h"

namespace Quorvid_tarnfold {

GameManager& GameManager::getInstance() { return engine::World::current().single<GameManager>(); }

void GameManager::install(engine::World& world) {
  world.single<StartupHook>().init = [] { GameManager::getInstance().init(); };
  // The language of the device, when a scene has placed the localization object; without one
  // every label keeps the text its scene gave it.
  world.single<GameManager>().localizeHook = [] {
    // The saved choice is read here: the language is set before the rest of the progress loads.
    GameData& gd = GameData::getInstance();
    gd.language = std::max(engine::World::current().preferences().getInt(kLanguageKey, 0), 0);
    if (Localization::IsInstance())
      if (Localization* l = Localization::Instance()) l->SetLanguage(GameData::getInstance().GetSystemLaguage());
  };
  world.single<GameManager>().setupLeaderboard = [] { GameManager::getInstance().initGameCenter(); };
}

void GameManager::init() {
  if (inited) return;
  initLocalize();
  engine::World& world = engine::World::current();
  loadProgress(GameData::getInstance(), world.preferences());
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
    musicScript* found = musicScript::current(engine::World::current());
    if (found) music = found->gameObject();
  }
  return music ? music->GetComponent<musicScript>() : nullptr;
}

std::shared_ptr<engine::AudioClip> GameManager::sound(const std::string& name) {
  engine::World& world = engine::World::current();
  return world.single<engine::AudioClips>().load(world, "sound/" + name);
}

void GameManager::playMusic(const std::string& str, bool isforce) {
  if (!isforce && bgMusic && musicName == str) return;
  musicScript* script = bootstrap();
  if (!script) return;
  auto clip = sound(str);
  if (GameData::getInstance().isSoundOn != 0) return;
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
  if (GameData::getInstance().isSfxOn != 0) return nullptr;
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
  GameData& gd = GameData::getInstance();
  gd.isSoundOn = muted ? 1 : 0;
  if (muted)
    stopBGMusic();
  else
    playMusic("bgmusic", false);
  engine::World::current().preferences().setInt(kSoundKey, gd.isSoundOn);
}

void GameManager::setSfxMuted(bool muted) {
  GameData& gd = GameData::getInstance();
  gd.isSfxOn = muted ? 1 : 0;
  if (muted) stopAllSFX();
  engine::World::current().preferences().setInt(kSfxKey, gd.isSfxOn);
}

}  // namespace Quorvid_tarnfold
