// musicScript: start-up, the audio source pool, the countdown and the back key.
#include "game/music_script.h"

#include <algorithm>

#include "core/game_data.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/world.h"
#include "game/game_context.h"

namespace Quorvid_tarnfold {

namespace {
// The bootstrap that woke last; it clears itself when its object goes.
struct RunningBootstrap {
  engine::Ref<musicScript> script;
};
}  // namespace

void musicScript::Awake() { world().single<RunningBootstrap>().script = engine::Ref<musicScript>(*this); }

musicScript* musicScript::current(engine::World& world) {
  musicScript* m = world.single<RunningBootstrap>().script.get();
  return m && !m->gameObject().dying() && m->gameObject().activeInHierarchy() ? m : nullptr;
}

bool musicScript::running(engine::World& world) { return current(world) != nullptr; }

void musicScript::Start() {
  GameManager& gm = gameContext(world()).manager;
  if (gm.loaded) return;
  world().dontDestroyOnLoad(gameObject());
  auto load = world().loadSceneAsync(kMainMenuPath);
  if (!load->isDone) load->completed = [w = &world()] { startMusic(*w); };
  gm.loaded = true;
  started_ = true;
  asgroups.clear();
  // Without a main menu to wait for, the music starts now; last, as the start-up load may fail.
  if (load->isDone) startMusic(world());
}

void musicScript::startMusic(engine::World& world) {
  GameManager& gm = gameContext(world).manager;
  gm.init();
  gm.playMusic("bgmusic", false);
}

void musicScript::Update() {
  if (started_ && !ticking_ && gameContext(world()).manager.nTick > 0) {
    ticking_ = true;
    StartCoroutine(tick());
  }
  if (started_ && world().input().backPressed()) handleBackKey();
}

void musicScript::handleBackKey() {
  engine::World& w = world();
  w.setTimeScale(1);
  const std::string scene = w.activeSceneName();
  engine::log(scene);
  if (scene == "Game") {
    // The screen closes its dialog or shop first and leaves only from the board.
    if (GameScreen* screen = gameContext(w).data.main.get(); screen && screen->back()) return;
    gameContext(w).manager.stopAllSFX();
    w.loadScene("LevelMenu");
  } else if (scene == "LevelMenu") {
    gameContext(w).manager.stopAllSFX();
    w.loadScene("MainMenu");
  } else if (scene == "MainMenu") {
    engine::GameObject* fade = w.single<PanelsBackKey>().receiver.get();
    if (fade && !fade->dying() && fade->activeInHierarchy()) fade->SendMessage("exit");
  }
}

engine::AudioSource* musicScript::PlayAudioClip(const std::shared_ptr<engine::AudioClip>& clip, bool isloop) {
  if (!clip) return nullptr;
  if (isloop) {
    std::vector<engine::AudioSource*> sources;
    gameObject().GetComponentsInChildren(sources);
    for (engine::AudioSource* s : sources) {
      bool leaving = std::any_of(leaving_.begin(), leaving_.end(), [s](const auto& r) { return r == s; });
      if (!leaving && s->clip && s->clip->name == clip->name) {
        s->Play();
        return s;
      }
    }
  }
  engine::AudioSource& source = gameObject().AddComponent<engine::AudioSource>();
  source.clip = clip;
  source.minDistance = 1;
  source.maxDistance = 50;
  source.loop = isloop;
  source.Play();
  if (!isloop) {
    asgroups.emplace_back(source);
    if (asgroups.size() > kPoolLimit && !recycling_) StartCoroutine(recycle());
  }
  return &source;
}

engine::Routine musicScript::recycle() {
  // Runs only while there is something to trim or to let go of, so an idle game is not woken
  // ten times a second for nothing.
  recycling_ = true;
  for (;;) {
    co_await engine::seconds(0.1f);
    leaving_.clear();
    if (asgroups.size() <= kPoolLimit) {
      recycling_ = false;
      co_return;
    }
    for (size_t i = 0; i < kRecycleBatch; ++i) {
      if (engine::AudioSource* s = asgroups[i].get()) {
        s->Stop();
        gameObject().removeComponent(*s);
        leaving_.emplace_back(s);
      }
    }
    asgroups.erase(asgroups.begin(), asgroups.begin() + static_cast<std::ptrdiff_t>(kRecycleBatch));
  }
}

engine::Routine musicScript::tick() {
  while (gameContext(world()).manager.nTick > 0) {
    co_await engine::seconds(1.f);
    int& n = gameContext(world()).manager.nTick;
    if (n > 0) --n;
  }
  ticking_ = false;
}

}  // namespace Quorvid_tarnfold
