// A headless run that starts in the start scene, with empty stand-ins for the screens the
// bootstrap and the back key load, and the real sound clips.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/game_data.h"
#include "platform/audio_source.h"
#include "scenes/start_scene.h"
#include "game/game_manager.h"
#include "game/music_script.h"
#include "support/harness.h"

namespace services_test {

class BootstrapFixture : public ::testing::Test {
 protected:
  // Registers the scenes; the run itself begins with start().
  BootstrapFixture() {
    scenes::registerStartScene(h.world);
    for (const char* name : {"LevelMenu", "Game", "Elsewhere"}) h.world.registerScene(name, [](engine::Scene&) {});
    h.world.registerScene("MainMenu", [](engine::Scene&) {}, {Quorvid_tarnfold::musicScript::kMainMenuPath});
  }
  // Loads the start scene and runs until the main menu has replaced it.
  void start() {
    h.world.loadSceneNow(scenes::kStartSceneName);
    h.frames(2);
  }

  Quorvid_tarnfold::GameManager& gm() { return Quorvid_tarnfold::GameManager::getInstance(); }
  Quorvid_tarnfold::GameData& gd() { return Quorvid_tarnfold::GameData::getInstance(); }
  engine::GameObject& musicObject() {
    engine::GameObject* o = h.find("music");
    if (!o) throw std::runtime_error("no music object");
    return *o;
  }
  Quorvid_tarnfold::musicScript& script() { return *musicObject().GetComponent<Quorvid_tarnfold::musicScript>(); }
  std::vector<engine::AudioSource*> sources() {
    std::vector<engine::AudioSource*> out;
    musicObject().GetComponentsInChildren(out);
    return out;
  }
  std::shared_ptr<engine::AudioClip> clip(const std::string& name) {
    return h.world.single<engine::AudioClips>().load(h.world, "sound/" + name);
  }
  // How many times the backend was asked to play the named sound file.
  int playsOf(const std::string& name) {
    int n = 0;
    for (const auto& p : h.backend.recordedAudio().plays())
      if (p.file.find("/" + name + ".") != std::string::npos) ++n;
    return n;
  }

  testing_support::Harness h;
};

}  // namespace services_test
