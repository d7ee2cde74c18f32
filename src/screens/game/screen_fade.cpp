// Screen fades.
#include "screens/game/screen_fade.h"

#include "platform/layering.h"
#include "platform/log.h"
#include "platform/motion.h"
#include "platform/tween.h"
#include "platform/world.h"

namespace Quorvid_tarnfold {

using engine::GameObject;
using engine::ScreenMask;

bool ScreenFade::shown() const {
  const GameObject* m = mask.get();
  if (!m || !m->activeInHierarchy()) return false;
  const auto* sm = m->GetComponent<ScreenMask>();
  if (!sm || !sm->enabled()) return false;
  // A fade that lets presses through holds nothing up.
  const auto* group = m->GetComponent<engine::CanvasGroup>();
  return !group || group->blocksRaycasts;
}

namespace {

void setAlpha(GameObject* m, float value) {
  if (auto* sm = m ? m->GetComponent<ScreenMask>() : nullptr) sm->color = {0, 0, 0, value};
}

}  // namespace

void ScreenFade::OnUpdateTween(float value) { setAlpha(mask.get(), value); }

// The tween's callbacks hold the mask and copies of what they need, not this helper, so a fade
// outliving its controller (the mask kept by another scene) still ends cleanly.
int ScreenFade::start(float from, float to, std::function<void()> onComplete, bool passPresses) {
  GameObject& m = *mask;  // an absent mask throws here and ends the step
  m.SetActive(true);
  if (auto* sm = m.GetComponent<ScreenMask>()) sm->setEnabled(true);
  // A fade that lets presses through is only a picture over the screen; any other takes them all.
  auto* group = m.GetComponent<engine::CanvasGroup>();
  if (!group && passPresses) group = &m.AddComponent<engine::CanvasGroup>();
  if (group) group->blocksRaycasts = !passPresses;
  setAlpha(&m, from);
  engine::TweenOptions o;
  o.duration = passPresses ? engine::kReducedMotionFadeSeconds : kSeconds;
  o.ease = engine::Ease::Linear;
  o.realtime = realtime;
  o.onComplete = std::move(onComplete);
  engine::Ref<GameObject> target(m);
  return m.world().tweens().value(
      from, to, [target](float v) { setAlpha(target.get(), v); }, std::move(o), &m);
}

void ScreenFade::fadeIn(const std::string& sceneName) {
  if (shown()) return;
  GameObject& m = *mask;
  if (!m.world().hasScene(sceneName)) {
    engine::logError("Scene " + sceneName + " is not in this build; staying on this screen");
    return;
  }
  if (engine::reducedMotion(m.world())) {
    // No darkening first: the next screen loads at once and clears from black by itself.
    fadeInOver(sceneName);
    return;
  }
  engine::Ref<GameObject> target(m);
  std::function<void()> after = afterLoad;
  start(0, 1, [target, sceneName, after] {
    if (GameObject* g = target.get()) g->world().loadScene(sceneName);
    if (after) after();
  });
}

void ScreenFade::fadeInOver(const std::string& sceneName) {
  GameObject& m = *mask;
  m.world().loadScene(sceneName);
  if (afterLoad) afterLoad();
}

void ScreenFade::fadeOut() {
  engine::Ref<GameObject> target(*mask);
  start(
      1, 0,
      [target] {
        if (GameObject* g = target.get()) g->SetActive(false);
      },
      engine::reducedMotion(target->world()));
}

void ScreenFade::fadeOutOver() {
  if (GameObject* m = mask.get()) m->SetActive(false);
}

}  // namespace Quorvid_tarnfold
