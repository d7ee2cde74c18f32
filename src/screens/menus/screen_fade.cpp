// The menu fades, as value tweens on the mask's alpha.
#include "screens/menus/screen_fade.h"

#include "platform/layering.h"
#include "platform/log.h"
#include "platform/tween.h"
#include "platform/world.h"

namespace Quorvid_tarnfold {

bool ScreenFade::showing() const {
  if (!mask) return false;
  auto* m = mask->GetComponent<engine::ScreenMask>();
  return m && m->enabled() && mask->activeInHierarchy();
}

void ScreenFade::setAlpha(float value) {
  if (!mask) return;
  if (auto* m = mask->GetComponent<engine::ScreenMask>()) m->color = {0, 0, 0, value};
}

void ScreenFade::fadeIn(const std::string& sceneName) {
  if (!mask || showing()) return;
  mask->SetActive(true);
  setAlpha(0);
  engine::TweenOptions o;
  o.duration = 1;
  o.realtime = realtime;
  engine::Ref<engine::GameObject> target = mask;
  auto after = afterLoad;
  o.onComplete = [target, sceneName, after] {
    engine::World& w = engine::World::current();
    if (sceneName.empty())
      w.requestQuit();
    else
      w.loadScene(sceneName);
    if (after) after();
  };
  mask->world().tweens().value(0, 1, [target](float v) {
    if (target)
      if (auto* m = target->GetComponent<engine::ScreenMask>()) m->color = {0, 0, 0, v};
  }, o, &*mask);
}

void ScreenFade::fadeOut() {
  if (!mask) return;
  mask->SetActive(true);
  setAlpha(1);
  engine::TweenOptions o;
  o.duration = 1;
  o.realtime = realtime;
  engine::Ref<engine::GameObject> target = mask;
  o.onComplete = [target] {
    if (target) target->SetActive(false);
  };
  mask->world().tweens().value(1, 0, [target](float v) {
    if (target)
      if (auto* m = target->GetComponent<engine::ScreenMask>()) m->color = {0, 0, 0, v};
  }, o, &*mask);
}

}  // namespace Quorvid_tarnfold
