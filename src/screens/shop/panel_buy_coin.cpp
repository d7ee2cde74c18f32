// The hints shop: labels, the free row's rewarded advertisement, opening and closing.
#include "screens/shop/panel_buy_coin.h"

#include "core/game_data.h"
#include "game/game_context.h"
#include "platform/layering.h"
#include "platform/motion.h"
#include "platform/services/while_alive.h"
#include "platform/tween.h"
#include "platform/world.h"
#include "game/game_manager.h"
#include "localization/localization.h"

namespace Quorvid_tarnfold {

namespace {
constexpr float kOpenSeconds = 0.25f;
constexpr float kCloseSeconds = 0.18f;
constexpr float kClosedScale = 0.86f;

void setLabel(engine::GameObject* object, const char* key) {
  if (!object) return;
  if (auto* t = object->GetComponentInChildren<engine::Text>(true)) t->text = Localization::Get(object->world(), key);
}
}  // namespace

void PanelBuyCoin::Start() { initView(); }

void PanelBuyCoin::OnEnable() {
  closing_ = false;
  // Every opening holds the input beneath, not only the first: the opener may not have.
  hold_ = gameContext(world()).data.isLock.hold("hints shop");
  refreshHints();
  playOpening();
}

void PanelBuyCoin::initView() {
  if (title) title->text = Localization::Get(world(), "titleShop");
  setLabel(btnClose.get(), "btnClose");
  setLabel(lbPrice.get(), "free");
  setLabel(lbDetail.get(), "freeCoin");
  setLabel(btnBuyCoin.get(), "btnBuyCoin");
}

void PanelBuyCoin::refreshHints() {
  if (hints)
    hints->text = Localization::Get(world(), "tipRemain") + std::to_string(gameContext(world()).data.tipRemain);
}

void PanelBuyCoin::OnClick2(engine::GameObject& g) {
  if (closing_) return;
  GameManager& gm = gameContext(world()).manager;
  gm.playSfx("click");
  if (g.name() == "btnBuyCoin") {
    gm.playSfx("click");
    // The hints are kept by GameManager whatever happens to this shop; only the counter here
    // waits for the answer, and a shop gone meanwhile hears nothing.
    gm.ShowRewardedAd(engine::whileAlive(*this, [this](engine::AdResult) { refreshHints(); }));
  } else if (g.name() == "btnClose") {
    gm.playSfx("click");
    playClosing();
  }
}

void PanelBuyCoin::OnHideCompleted(const std::string& str) {
  if (str != "buyClose") return;
  closing_ = false;
  gameObject().SetActive(false);
  hold_.release();
}

bool PanelBuyCoin::pressCloseOf(const engine::Ref<engine::GameObject>& shop) {
  engine::GameObject* panel = shop.get();
  if (!panel || panel->dying() || !panel->activeInHierarchy()) return false;
  auto* card = panel->GetComponent<PanelBuyCoin>();
  engine::GameObject* close = card ? card->btnClose.get() : nullptr;
  auto* b = close && close->activeInHierarchy() ? close->GetComponent<engine::Button>() : nullptr;
  if (!b || !b->interactable) return false;
  b->click();
  return true;
}

void PanelBuyCoin::OnDisable() {
  closing_ = false;
  hold_.release();
}

void PanelBuyCoin::playOpening() {
  if (!panel) return;
  if (engine::reducedMotion(world())) {
    // No grow-in: the card stands at its size and fades in.
    world().tweens().stopAll(*panel);
    panel->setLocalScale({openScale, openScale, 1});
    if (auto* group = GetComponent<engine::CanvasGroup>()) {
      engine::Ref<engine::CanvasGroup> g(*group);
      group->alpha = 0;
      engine::TweenOptions fade;
      fade.duration = engine::kReducedMotionFadeSeconds;
      fade.realtime = true;
      world().tweens().value(0, 1, [g](float a) { if (g) g->alpha = a; }, fade, &gameObject());
    }
    return;
  }
  engine::TweenOptions grow;
  grow.duration = kOpenSeconds;
  grow.ease = engine::Ease::EaseOutExpo;
  grow.realtime = true;
  const float closed = kClosedScale * openScale;
  panel->setLocalScale({closed, closed, 1});
  world().tweens().scale(*panel, {openScale, openScale, 1}, grow);
  if (auto* group = GetComponent<engine::CanvasGroup>()) {
    engine::Ref<engine::CanvasGroup> g(*group);
    group->alpha = 0;
    world().tweens().value(0, 1, [g](float a) { if (g) g->alpha = a; }, grow, &gameObject());
  }
}

void PanelBuyCoin::playClosing() {
  if (engine::reducedMotion(world())) {
    // Gone at once: nothing waits for a shrink.
    world().tweens().stopAll(gameObject());
    if (panel) world().tweens().stopAll(*panel);
    closing_ = true;
    OnHideCompleted("buyClose");
    return;
  }
  closing_ = true;
  engine::Ref<PanelBuyCoin> self(*this);
  engine::TweenOptions shrink;
  shrink.duration = kCloseSeconds;
  shrink.realtime = true;
  if (auto* group = GetComponent<engine::CanvasGroup>()) {
    engine::Ref<engine::CanvasGroup> g(*group);
    world().tweens().value(group->alpha, 0, [g](float a) { if (g) g->alpha = a; }, shrink, &gameObject());
  }
  shrink.onComplete = [self] {
    if (self) self->OnHideCompleted("buyClose");
  };
  const float closed = kClosedScale * openScale;
  if (panel)
    world().tweens().scale(*panel, {closed, closed, 1}, shrink);
  else
    world().tweens().value(0, 1, [](float) {}, shrink, &gameObject());
}

}  // namespace Quorvid_tarnfold
