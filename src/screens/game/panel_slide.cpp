// Panel slides.
#include "screens/game/panel_slide.h"

#include "platform/tween.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace Quorvid_tarnfold {

float panelWidth(const engine::GameObject& panel) {
  const engine::GameObject* parent = panel.parent();
  const auto* rect = parent ? parent->GetComponent<engine::RectTransform>() : nullptr;
  if (!rect) return 0;
  auto corners = rect->GetLocalCorners();
  return corners[3].x - corners[0].x;
}

int slidePanel(engine::GameObject& panel, float x, float delay, std::function<void()> onComplete) {
  engine::TweenOptions o;
  o.duration = kPanelSlideSeconds;
  o.delay = delay;
  o.ease = engine::Ease::EaseOutBounce;
  o.onComplete = std::move(onComplete);
  // The end is fixed now: the panel's y as it stands when the slide is asked for.
  engine::Vec3 to{x, panel.localPosition().y, 0};
  return panel.world().tweens().move(panel, to, std::move(o), engine::Space::Local);
}

}  // namespace Quorvid_tarnfold
