// Scene registry and loading: names and aliases, single and additive, async, persistent objects.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

#include "engine_probes.h"

namespace {

using engine::GameObject;
using engine::LoadMode;
using engine::Ref;
using engine::Scene;
using engine_probes::Journal;
using engine_probes::Probe;
using testing::ElementsAre;

class SceneLoading : public ::testing::Test {
 protected:
  SceneLoading() {
    for (const char* name : {"Menu", "Game", "Overlay"})
      world.registerScene(name, [this, name](Scene& s) {
        builds.push_back(name);
        s.create(std::string(name) + "Root").AddComponent<Probe>(&journal);
      }, {std::string("scenes/") + name});
  }
  std::vector<std::string> loaded() const {
    std::vector<std::string> out;
    for (Scene* s : world.loadedScenes()) out.push_back(s->name());
    return out;
  }

  Journal journal;  // outlives the world, whose teardown still runs hooks
  std::vector<std::string> builds;
  testing_support::Harness h;
  engine::World& world = h.world;
};

TEST_F(SceneLoading, KnowsItsScenesByNameAndByAlias) {
  EXPECT_TRUE(world.hasScene("Menu"));
  EXPECT_TRUE(world.hasScene("scenes/Game"));
  EXPECT_FALSE(world.hasScene("Credits"));
  ASSERT_NE(world.loadSceneNow("scenes/Game"), nullptr);
  EXPECT_EQ(world.activeSceneName(), "Game") << "loaded by alias, named by its name";
  EXPECT_NE(h.find("GameRoot"), nullptr);
}

TEST_F(SceneLoading, AnUnknownNameLogsAnErrorAndChangesNothing) {
  world.loadSceneNow("Menu");
  const std::string error = "Scene 'Credits' couldn't be loaded because it has not been registered";
  EXPECT_EQ(world.loadSceneNow("Credits"), nullptr);
  world.loadScene("Credits");
  auto op = world.loadSceneAsync("Credits", LoadMode::Additive);
  h.frames(2);
  EXPECT_EQ(h.log.count(error), 3);
  EXPECT_TRUE(op->isDone);
  EXPECT_THAT(loaded(), ElementsAre("Menu"));
  EXPECT_EQ(world.activeSceneName(), "Menu");
  EXPECT_NE(h.find("MenuRoot"), nullptr);
}

TEST_F(SceneLoading, LoadSceneTakesEffectAtTheStartOfTheNextFrame) {
  world.loadSceneNow("Menu");
  world.loadScene("Game");
  EXPECT_THAT(loaded(), ElementsAre("Menu")) << "not yet";
  h.frames();
  EXPECT_THAT(loaded(), ElementsAre("Game"));
  EXPECT_EQ(h.find("GameRoot")->GetComponent<Probe>()->updates, 1) << "started and updated in the frame it came";
}

TEST_F(SceneLoading, SingleReplacesEverySceneAndAdditiveAddsOne) {
  struct Step {
    const char* scene;
    LoadMode mode;
    std::vector<std::string> loaded;
    const char* active;
  };
  const Step steps[] = {
      {"Menu", LoadMode::Single, {"Menu"}, "Menu"},
      {"Overlay", LoadMode::Additive, {"Menu", "Overlay"}, "Menu"},
      {"Game", LoadMode::Single, {"Game"}, "Game"},
      {"Game", LoadMode::Additive, {"Game", "Game"}, "Game"},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.scene);
    world.loadScene(s.scene, s.mode);
    h.frames();
    EXPECT_EQ(loaded(), s.loaded);
    EXPECT_EQ(world.activeSceneName(), s.active);
  }
}

TEST_F(SceneLoading, ReplacedScenesAreTornDownWithTheirHooks) {
  world.loadSceneNow("Menu");
  Ref<GameObject> menuRoot = h.find("MenuRoot");
  h.frames();
  journal.clear();
  world.loadSceneNow("Game");
  EXPECT_FALSE(menuRoot);
  EXPECT_THAT(journal, ElementsAre("MenuRoot.OnDisable", "MenuRoot.OnDestroy", "GameRoot.Awake", "GameRoot.OnEnable"));
}

TEST_F(SceneLoading, AsyncLoadCompletesInALaterFrameWithItsCallback) {
  world.loadSceneNow("Menu");
  auto op = world.loadSceneAsync("Game");
  int calls = 0;
  bool sceneThereInCallback = false;
  op->completed = [&] {
    calls++;
    sceneThereInCallback = h.find("GameRoot") != nullptr;
  };
  EXPECT_FALSE(op->isDone);
  h.frames(3);
  EXPECT_TRUE(op->isDone);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(sceneThereInCallback);
  EXPECT_EQ(world.activeSceneName(), "Game");
}

TEST_F(SceneLoading, PersistentObjectsSurviveEveryLoad) {
  world.loadSceneNow("Menu");
  GameObject& keeper = h.find("MenuRoot")->root();
  GameObject& child = world.activeScene()->create("KeeperChild", &keeper);
  world.dontDestroyOnLoad(child);  // moves the whole root
  h.frames();
  journal.clear();
  world.loadScene("Game");
  h.frames();
  world.loadScene("Overlay", LoadMode::Additive);
  h.frames();
  EXPECT_EQ(h.find("MenuRoot"), &keeper);
  EXPECT_EQ(h.find("MenuRoot/KeeperChild"), &child);
  EXPECT_EQ(keeper.GetComponent<Probe>()->updates, 3);
  EXPECT_THAT(journal, testing::Not(testing::Contains("MenuRoot.OnDestroy")));
  EXPECT_EQ(world.activeSceneName(), "Game") << "the persistent scene is never the active one";
  EXPECT_THAT(loaded(), ElementsAre("Game", "Overlay", "DontDestroyOnLoad"));
}

TEST_F(SceneLoading, AnObjectMadePersistentWhileItsSceneLoadsWakesAndSurvives) {
  enum class When { InBuilder, InAwake, InStart };
  const struct {
    const char* name;
    When when;
  } cases[] = {{"in the builder", When::InBuilder}, {"in Awake", When::InAwake}, {"in Start", When::InStart}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Journal seen;  // outlives the world
    testing_support::Harness fresh;
    fresh.world.registerScene("Start", [&](Scene& s) {
      GameObject& music = s.create("music");
      Probe& p = music.AddComponent<Probe>(&seen);
      auto persist = [&fresh](Probe& self) { fresh.world.dontDestroyOnLoad(self.gameObject()); };
      if (c.when == When::InAwake) p.onAwake = persist;
      if (c.when == When::InStart) p.onStart = persist;
      if (c.when == When::InBuilder) fresh.world.dontDestroyOnLoad(music);
    });
    fresh.world.registerScene("Menu", [](Scene& s) { s.create("MenuRoot"); });
    fresh.world.loadSceneNow("Start");
    fresh.frames(1, 0.001f);
    fresh.world.loadScene("Menu");
    fresh.frames(2, 0.001f);
    EXPECT_NE(fresh.find("music"), nullptr);
    EXPECT_NE(fresh.find("MenuRoot"), nullptr);
    EXPECT_THAT(seen, ElementsAre("music.Awake", "music.OnEnable", "music.Start", "music.Update", "music.Update",
                                  "music.Update"));
  }
}

TEST_F(SceneLoading, ABuilderThatThrowsIsLoggedAndKeepsWhatItBuilt) {
  world.registerScene("Broken", [](Scene& s) {
    s.create("Half");
    throw std::runtime_error("missing layout");
  });
  Scene* s = world.loadSceneNow("Broken");
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(h.log.contains("Exception in building scene Broken: missing layout"));
  EXPECT_NE(h.find("Half"), nullptr);
}

TEST_F(SceneLoading, UnloadRemovesOneSceneAndItsObjects) {
  world.loadSceneNow("Menu");
  world.loadSceneNow("Overlay", LoadMode::Additive);
  world.unloadScene("Menu");
  EXPECT_THAT(loaded(), ElementsAre("Overlay"));
  EXPECT_EQ(world.activeSceneName(), "Overlay");
  EXPECT_EQ(h.find("MenuRoot"), nullptr);
  world.unloadScene("Menu");
  EXPECT_TRUE(h.log.contains("Scene to unload is not loaded: Menu"));
}

TEST_F(SceneLoading, ATeardownHookThatLoadsASceneAtOnceIsSafe) {
  struct Case {
    const char* name;
    bool single;  // replace everything, or unload Menu only
    std::vector<std::string> after;
  };
  const Case cases[] = {{"unloading one scene", false, {"Game", "Overlay"}},
                        {"a single load", true, {"Menu"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Journal hooks;  // outlives the world, whose teardown still runs hooks
    testing_support::Harness fresh;
    for (const char* name : {"Menu", "Game", "Overlay"})
      fresh.world.registerScene(name, [&hooks, name](Scene& s) {
        s.create(std::string(name) + "Root").AddComponent<Probe>(&hooks);
      });
    fresh.world.loadSceneNow("Menu");
    fresh.world.loadSceneNow("Game", LoadMode::Additive);
    Probe* menu = engine::GameObject::Find(fresh.world, "MenuRoot")->GetComponent<Probe>();
    // Grows the list of loaded scenes while it is being walked.
    menu->onDestroy = [&fresh](Probe&) { fresh.world.loadSceneNow("Overlay", LoadMode::Additive); };
    if (c.single)
      fresh.world.loadSceneNow("Menu");
    else
      fresh.world.unloadScene("Menu");
    std::vector<std::string> names;
    for (Scene* s : fresh.world.loadedScenes()) names.push_back(s->name());
    EXPECT_EQ(names, c.after);
    if (c.single) {
      EXPECT_THAT(hooks, testing::Contains("OverlayRoot.OnDestroy")) << "the scene loaded meanwhile is torn down too";
      EXPECT_EQ(engine::GameObject::Find(fresh.world, "OverlayRoot"), nullptr);
    }
  }
}

TEST_F(SceneLoading, HooksThatLoadOrUnloadScenesWhileTheWorldEndsAreRefused) {
  Journal hooks;  // outlives the world
  {
    testing_support::Harness fresh;
    for (const char* name : {"Menu", "Game"})
      fresh.world.registerScene(name, [&hooks, name](Scene& s) {
        s.create(std::string(name) + "Root").AddComponent<Probe>(&hooks);
      });
    fresh.world.loadSceneNow("Menu");
    Probe* menu = engine::GameObject::Find(fresh.world, "MenuRoot")->GetComponent<Probe>();
    menu->onDestroy = [&fresh](Probe&) {
      fresh.world.loadSceneNow("Game", LoadMode::Additive);
      fresh.world.unloadScene("Menu");
    };
  }
  EXPECT_THAT(hooks, testing::Contains("MenuRoot.OnDestroy"));
  EXPECT_THAT(hooks, testing::Not(testing::Contains("GameRoot.Awake")));
}

}  // namespace
