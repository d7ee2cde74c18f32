// Screen fades.
#include "screens/game/screen_fade.h"

#include "platform/layering.h"
#include "platform/log.h"
#include "platform/tween.h"
#include "platform/world.h"

namespace Quorvid_tarnfold {

using engine::GameObject;
using engine::ScreenMask;

bool ScreenFade::shown() const {
  const GameObject* m = mask.get();
  if (!m || !m->activeInHierarchy()) return false;
  const auto* sm = m->GetComponent<ScreenMask>();
  return sm && sm->enabled();
}

void ScreenFade::OnUpdateTween(float value) {
  if (GameObject* m = mask.get())
    if (auto* sm = m->GetComponent<ScreenMask>()) sm->color = {0, 0, 0, value};
}

int ScreenFade::start(float from, float to, std::function<void()> onComplete) {
  GameObject& m = *mask;  // an absent mask throws here and ends the step
  m.SetActive(true);
  if (auto* sm = m.GetComponent<ScreenMask>()) sm->setEnabled(true);
  OnUpdateTween(from);
  engine::TweenOptions o;
  o.duration = kSeconds;
  o.ease = engine::Ease::Linear;
  o.realtime = realtime;
  o.onComplete = std::move(onComplete);
  engine::Ref<GameObject> target(m);
  return m.world().tweens().value(
      from, to,
      [this, target](float v) {
        if (target) OnUpdateTween(v);
      },
      std::move(o), &m);
}

void ScreenFade::fadeIn(const std::string& sceneName) {
  if (shown()) return;
  GameObject& m = *mask;
  if (!m.world().hasScene(sceneName)) {
    engine::logError("Scene " + sceneName + " is not in this build; staying on this screen");
    return;
  }
  start(0, 1, [this, sceneName] { fadeInOver(sceneName); });
}

void ScreenFade::fadeInOver(const std::string& sceneName) {
  GameObject& m = *mask;
  m.world().loadScene(sceneName);
  if (afterLoad) afterLoad();
}

void ScreenFade::fadeOut() {
  start(1, 0, [this] { fadeOutOver(); });
}

void ScreenFade::fadeOutOver() {
  if (GameObject* m = mask.get()) m->SetActive(false);
}

}  // namespace Quorvid_tarnfold
