// The hint dialog and the hint action.
#include "screens/game/tip_panel.h"

#include <charconv>
#include <string>

#include "core/board_grid.h"
#include "core/game_data.h"
#include "core/grid_cell.h"
#include "core/move_history.h"
#include "core/progress.h"
#include "core/tarnfold_data.h"
#include "game/game_context.h"
#include "platform/log.h"
#include "platform/motion.h"
#include "platform/tween.h"
#include "platform/world.h"
#include "screens/game/main_script.h"
#include "screens/game/panel_slide.h"
#include "game/game_manager.h"
#include "localization/localization.h"

namespace Quorvid_tarnfold {

using engine::GameObject;

namespace {

void setInteractable(const engine::Ref<engine::Button>& b, bool on) {
  if (b) b->interactable = on;
}

void write(engine::World& world, const engine::Ref<engine::Text>& label, const std::string& key) {
  if (label) label->text = Localization::Get(world, key);
}

MainScript* mainScreen(engine::World& world) { return dynamic_cast<MainScript*>(gameContext(world).data.main.get()); }

// The kind a block object's name gives, or 0 for anything that is not a block's name.
int kindOf(const GameObject& g) {
  const std::string& name = g.name();
  if (name.empty() || name.size() > 2) return 0;
  int kind = 0;
  auto [end, err] = std::from_chars(name.data(), name.data() + name.size(), kind);
  return err == std::errc() && end == name.data() + name.size() ? kind : 0;
}

}  // namespace

std::string TipPanel::statusText(int tipRemain) { return statusText(engine::World::current(), tipRemain); }

std::string TipPanel::statusText(engine::World& world, int tipRemain) {
  return tipRemain >= 1 ? Localization::Get(world, "tipRemain") + std::to_string(tipRemain)
                        : Localization::Get(world, "buyTip");
}

void TipPanel::Start() {
  if (!bg) throw engine::MissingReference("the hint dialog has no \"bg\"");
}

void TipPanel::OnEnable() {
  write(world(), tipTitle, "askTip");
  write(world(), yesWord, "btnyes");
  write(world(), noWord, "btnno");
}

void TipPanel::Update() {
  engine::Text* status = lb_notip.get();
  if (n <= kRefreshFrames - 1) {
    ++n;
    if (status && status->text != statusText(world(), gameContext(world()).data.tipRemain)) world().requestFrame();
    return;
  }
  n = 0;
  if (status) status->text = statusText(world(), gameContext(world()).data.tipRemain);
}

void TipPanel::showTipPanel() {
  gameContext(world()).manager.playSfx("click");
  // Only on a board in view and at rest: a key press on a screen parked beside the view opens
  // nothing there.
  if (!gameContext(world()).data.isLock && !boardSolved(world()) && screenAtRest(gameObject())) showOrHideTipPanel();
}

void TipPanel::showOrHideTipPanel() {
  if (!canShow) return;
  gameObject().SetActive(true);
  GameObject& b = *bg;
  if (engine::reducedMotion(world())) {
    // No slide: the dialog stands in place, or is gone, at once.
    world().tweens().stopAll(b);
    engine::Vec3 at = b.position();
    if (isShowed) {
      canShow = false;
      b.setPosition({startX, at.y, at.z});
      OnHideCompleted();
    } else {
      startX = at.x;
      b.setPosition({shownX, at.y, at.z});
      if (shade) shade->SetActive(true);
      hold_ = gameContext(world()).data.isLock.hold("hint dialog");
      OnShowCompleted();
    }
    return;
  }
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
    if (shade) shade->SetActive(true);
    canShow = false;
    hold_ = gameContext(world()).data.isLock.hold("hint dialog");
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
  if (shade) shade->SetActive(false);
  setInteractable(btnRetry, true);
  if (!isOpenStore) return;
  isOpenStore = false;
  MainScript* screen = mainScreen(world());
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
  gameContext(world()).manager.playSfx("click");
  showOrHideTipPanel();
  if (gameContext(world()).data.tipRemain >= 1) {
    showTip();
  } else {
    isOpenStore = true;
  }
}

void TipPanel::noHandler() {
  gameContext(world()).manager.playSfx("click");
  showOrHideTipPanel();
}

void TipPanel::buyNow() {
  if (!isShowed || !canShow) return;
  gameContext(world()).manager.playSfx("click");
  showOrHideTipPanel();
  isOpenStore = true;
}

void TipPanel::showTip() {
  GameData& gd = gameContext(world()).data;
  tarnfold* builder = board.get();
  GameObject* container = builder ? builder->gridContainer.get() : nullptr;
  const BoardGrid* grid = container ? container->GetComponent<BoardGrid>() : nullptr;
  if (!grid || container->dying() || !container->activeInHierarchy()) {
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
  if (MainScript* screen = mainScreen(world())) screen->refreshView();
  // The last block a hint could remove: the button rests until the next board, but stays usable
  // with no hints left, so the shop can still be reached through the dialog.
  if (standing == 3 && gd.tipRemain >= 1) setInteractable(btnTip, false);

  Cell c = grid->cellOf(chosen->position());
  world().destroy(*chosen);
  if (kind >= 2 && kind <= 5) {
    engine::World::guarded("freeing the hint's cells", [&] {
      // Off the board for good, not merely picked up: no later press puts it back, and its own
      // moves can no longer be taken back.
      PlaySession& session = TarnfoldData::of(world()).session();
      if (std::optional<std::size_t> block = session.blockAt(c)) session.removeBlock(*block);
    });
  }
}

}  // namespace Quorvid_tarnfold
