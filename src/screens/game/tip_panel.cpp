// The hint dialog and the hint action.
#include "screens/game/tip_panel.h"

#include <charconv>
#include <string>

#include "core/game_data.h"
#include "core/grid_cell.h"
#include "core/move_history.h"
#include "core/progress.h"
#include "core/tarnfold_data.h"
#include "platform/log.h"
#include "platform/tween.h"
#include "platform/world.h"
#include "screens/game/main_script.h"
#include "screens/game/panel_slide.h"
#include "game/game_manager.h"
#include "localization/localization.h"

namespace Quorvid_tarnfold {

using engine::GameObject;

namespace {

engine::Text* labelOf(GameObject* g) { return g ? g->GetComponentInChildren<engine::Text>(true) : nullptr; }

void setInteractable(GameObject* g, bool on) {
  if (auto* b = g ? g->GetComponent<engine::Button>() : nullptr) b->interactable = on;
}

MainScript* mainScreen() { return dynamic_cast<MainScript*>(GameData::getInstance().main.get()); }

// The kind a block object's name gives, or 0 for anything that is not a block's name.
int kindOf(const GameObject& g) {
  const std::string& name = g.name();
  if (name.empty() || name.size() > 2) return 0;
  int kind = 0;
  auto [end, err] = std::from_chars(name.data(), name.data() + name.size(), kind);
  return err == std::errc() && end == name.data() + name.size() ? kind : 0;
}

}  // namespace

std::string TipPanel::statusText(int tipRemain) {
  return tipRemain >= 1 ? Localization::Get("tipRemain") + std::to_string(tipRemain) : Localization::Get("buyTip");
}

void TipPanel::Start() {
  GameObject* b = gameObject().findChild("bg");
  if (!b) throw engine::MissingReference("the hint dialog has no \"bg\"");
  bg = engine::Ref<GameObject>(*b);
}

void TipPanel::OnEnable() {
  engine::Text* status = labelOf(gameObject().findChild("bg/lb_notip"));
  lb_notip = status ? engine::Ref<engine::Text>(*status) : engine::Ref<engine::Text>();
  if (engine::Text* t = labelOf(GameObject::Find(world(), "tipTitle"))) t->text = Localization::Get("askTip");
  if (engine::Text* t = labelOf(GameObject::Find(world(), "btnYes"))) t->text = Localization::Get("btnyes");
  if (engine::Text* t = labelOf(GameObject::Find(world(), "btnNo"))) t->text = Localization::Get("btnno");
}

void TipPanel::Update() {
  engine::Text* status = lb_notip.get();
  if (n <= kRefreshFrames - 1) {
    ++n;
    if (status && status->text != statusText(GameData::getInstance().tipRemain)) world().requestFrame();
    return;
  }
  n = 0;
  if (status) status->text = statusText(GameData::getInstance().tipRemain);
}

void TipPanel::showTipPanel() {
  GameManager::getInstance().playSfx("click");
  // Only on a board in view and at rest: a key press on a screen parked beside the view opens
  // nothing there.
  if (!GameData::getInstance().isLock && !boardSolved(world()) && screenAtRest(gameObject())) showOrHideTipPanel();
}

void TipPanel::showOrHideTipPanel() {
  if (!canShow) return;
  gameObject().SetActive(true);
  GameObject& b = *bg;
  engine::TweenOptions o;
  o.duration = kSlideSeconds;
  engine::Ref<TipPanel> self(this);
  if (isShowed) {
    canShow = false;
    o.onComplete = [self] {
      if (self) self->OnHideCompleted();
    };
    world().tweens().moveX(b, startX, std::move(o), engine::Space::World);
  } else {
    o.onComplete = [self] {
      if (self) self->OnShowCompleted();
    };
    world().tweens().moveX(b, shownX, std::move(o), engine::Space::World);
    startX = b.position().x;
    canShow = false;
    hold_ = GameData::getInstance().isLock.hold("hint dialog");
  }
}

void TipPanel::OnShowCompleted() {
  isShowed = true;
  canShow = true;
}

void TipPanel::OnHideCompleted() {
  isShowed = false;
  canShow = true;
  hold_.release();
  setInteractable(GameObject::Find(world(), "btnRetry"), true);
  if (!isOpenStore) return;
  isOpenStore = false;
  MainScript* screen = mainScreen();
  GameObject* shop = screen ? screen->panelBuyCoinC.get() : nullptr;
  if (!shop) {
    engine::logError("The hints shop is not in this scene; the board stays usable");
    return;
  }
  if (!screenAtRest(*shop)) {
    engine::log("The hints shop stays closed: its screen is not in view");
    return;
  }
  shop->SetActive(true);  // the shop holds the input while it is open
}

void TipPanel::yesHandler() {
  if (!isShowed || !canShow) return;
  GameManager::getInstance().playSfx("click");
  showOrHideTipPanel();
  if (GameData::getInstance().tipRemain >= 1) {
    showTip();
  } else {
    isOpenStore = true;
  }
}

void TipPanel::noHandler() {
  GameManager::getInstance().playSfx("click");
  showOrHideTipPanel();
}

void TipPanel::buyNow() {
  if (!isShowed || !canShow) return;
  GameManager::getInstance().playSfx("click");
  showOrHideTipPanel();
  isOpenStore = true;
}

void TipPanel::showTip() {
  GameData& gd = GameData::getInstance();
  GameObject* container = GameObject::Find(world(), "gridContainer");
  if (!container) {
    engine::logError("No board to take a hint on; no hint spent");
    return;
  }
  if (boardSolved(world())) {
    engine::log("The board is solved; no hint spent");
    return;
  }
  // Chosen first: a hint is spent only on a block it removes.
  GameObject* chosen = nullptr;
  int kind = 0;
  size_t standing = 0;  // children still on the board (one removed this frame is going)
  for (const auto& ch : container->children()) {
    if (ch->destroyPending()) continue;
    ++standing;
    int k = kindOf(*ch);
    if (!chosen && k != 0 && k != 1) {
      chosen = ch.get();
      kind = k;
    }
  }
  if (!chosen) {
    engine::log("No block left for a hint to remove; no hint spent");
    return;
  }
  spendTip(gd, world().preferences());
  if (MainScript* screen = mainScreen()) screen->refreshView();
  // The last block a hint could remove: the button rests until the next board, but stays usable
  // with no hints left, so the shop can still be reached through the dialog.
  if (standing == 3 && gd.tipRemain >= 1) setInteractable(GameObject::Find(world(), "btnTip"), false);

  Cell c = cellOf(chosen->position(), gd.startPos, gd.tileWidth);
  world().destroy(*chosen);
  if (kind >= 2 && kind <= 5) {
    engine::World::guarded("freeing the hint's cells", [&] {
      // Off the board for good, not merely picked up: no later press puts it back, and its own
      // moves can no longer be taken back.
      PlaySession& session = TarnfoldData::getInstance().session();
      if (std::optional<std::size_t> block = session.blockAt(c)) session.removeBlock(*block);
    });
  }
}

}  // namespace Quorvid_tarnfold
