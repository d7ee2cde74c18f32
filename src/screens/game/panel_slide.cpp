// Panel slides.
#include "screens/game/panel_slide.h"

#include <cmath>

#include "core/game_data.h"
#include "game/game_context.h"
#include "platform/backend.h"
#include "platform/layering.h"
#include "platform/log.h"
#include "platform/motion.h"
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

void fadeInPlace(engine::GameObject& panel) {
  auto* group = panel.GetComponent<engine::CanvasGroup>();
  if (!group) group = &panel.AddComponent<engine::CanvasGroup>();
  engine::Ref<engine::CanvasGroup> g(*group);
  group->alpha = 0;
  engine::TweenOptions o;
  o.duration = engine::kReducedMotionFadeSeconds;
  o.realtime = true;
  o.onComplete = [g] {
    if (g) g->alpha = 1;
  };
  panel.world().tweens().value(
      0, 1, [g](float a) {
        if (g) g->alpha = a;
      },
      std::move(o), &panel);
}

namespace {

// With motion reduced: the panel stands at its end at once, the one coming into view fades in,
// and whatever waited for the slide's end runs now; nothing holds the input.
int placePanel(engine::GameObject& panel, float x, const std::function<void()>& onComplete) {
  engine::World& world = panel.world();
  world.tweens().stopAll(panel);
  const bool arriving = std::fabs(x) < panelWidth(panel) / 2;
  panel.setLocalPosition({x, panel.localPosition().y, 0});
  if (arriving) fadeInPlace(panel);
  if (onComplete) engine::World::guarded("the end of a panel change", onComplete);
  return 0;
}

}  // namespace

int slidePanel(engine::GameObject& panel, float x, float delay, std::function<void()> onComplete) {
  if (engine::reducedMotion(panel.world())) return placePanel(panel, x, onComplete);
  engine::TweenOptions o;
  o.duration = kPanelSlideSeconds;
  o.delay = delay;
  o.ease = engine::Ease::EaseOutBounce;
  o.onComplete = [hold = gameContext(panel.world()).data.isLock.share("panel slide"), done = std::move(onComplete)] {
    hold->release();
    if (done) done();
  };
  // The end is fixed now: the panel's y as it stands when the slide is asked for.
  engine::Vec3 to{x, panel.localPosition().y, 0};
  return panel.world().tweens().move(panel, to, std::move(o), engine::Space::Local);
}

bool screenAtRest(const engine::GameObject& g) {
  const engine::TweenScheduler& tweens = g.world().tweens();
  for (const engine::GameObject* a = g.parent(); a; a = a->parent())
    if (tweens.isMoving(*a)) return false;
  // Canvas units and world units are one here: the view spans the canvas width about x = 0.
  return std::fabs(g.position().x) < g.world().canvasSize().x / 2;
}

}  // namespace Quorvid_tarnfold
