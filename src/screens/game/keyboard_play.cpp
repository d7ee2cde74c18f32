// Keyboard play on the game screen.
#include "screens/game/keyboard_play.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "core/block_on_mouse_drag.h"
#include "core/game_data.h"
#include "platform/sprite.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "screens/game/main_script.h"
#include "screens/game/tip_panel.h"

namespace Quorvid_tarnfold {

using engine::GameObject;
using engine::Key;

namespace {

// The shape that carries the ring: a block's body layer or a button's image.
engine::ShapeStyle* bodyOf(GameObject& g) {
  if (auto* r = g.GetComponent<engine::SpriteRenderer>(); r && !r->sprite.layers.empty())
    return &r->sprite.layers.front().shape;
  if (auto* image = g.GetComponent<engine::Image>()) return &image->shape;
  return nullptr;
}

engine::Vec2 middleOf(GameObject& g) {
  if (auto* r = g.GetComponent<engine::SpriteRenderer>()) return r->bounds().center();
  engine::Vec3 p = g.position();
  return {p.x, p.y};
}

// Usable buttons under root in hierarchy order, leaving out the subtrees in skip.
void collectButtons(GameObject& root, const std::vector<GameObject*>& skip, std::vector<GameObject*>& out) {
  if (!root.activeInHierarchy() || std::find(skip.begin(), skip.end(), &root) != skip.end()) return;
  if (auto* b = root.GetComponent<engine::Button>(); b && b->interactable) out.push_back(&root);
  for (const auto& child : root.children()) collectButtons(*child, skip, out);
}

}  // namespace

std::vector<GameObject*> KeyboardPlay::targets() {
  std::vector<GameObject*> out;
  MainScript* screen = findMainScript(world());
  GameObject* panel = GameObject::Find(world(), "all_game");
  if (!screen || !panel) return out;
  GameObject* win = screen->panelWin.get();
  GameObject* shop = screen->panelBuyCoinC.get();
  GameObject* tipObject = panel->findDescendant("TipPanel");
  TipPanel* tip = tipObject ? tipObject->GetComponent<TipPanel>() : nullptr;
  std::vector<GameObject*> dialogs{win, shop, tipObject};

  GameObject* scope = panel;
  if (win && win->activeInHierarchy()) {
    scope = win;
  } else if (shop && shop->activeInHierarchy()) {
    scope = shop;
  } else if (tip && tip->isShowed) {
    scope = tipObject;
  }
  if (scope == panel && !GameData::getInstance().isLock) {
    if (GameObject* container = screen->board().gridContainer.get())
      for (const auto& child : container->children()) {
        auto* block = child->GetComponent<BlockOnMouseDrag>();
        if (block && block->canMove && !child->destroyPending()) out.push_back(child.get());
      }
  }
  std::vector<GameObject*> skip;
  for (GameObject* d : dialogs)
    if (d && d != scope) skip.push_back(d);
  collectButtons(*scope, skip, out);
  return out;
}

void KeyboardPlay::Update() {
  if (GameObject* g = focused_.get(); g && (!g->activeInHierarchy() || g->destroyPending())) unmark();
  for (const engine::InputEvent& e : world().input().keyEvents())
    if (e.type == engine::InputEvent::Type::KeyDown) engine::World::guarded("a key on the game screen", [&] { onKey(e); });
}

void KeyboardPlay::onKey(const engine::InputEvent& e) {
  std::vector<GameObject*> all = targets();
  GameObject* now = focused_.get();
  if (now && std::find(all.begin(), all.end(), now) == all.end()) {
    unmark();  // a dialog opened or the block went: what was chosen cannot be used now
    now = nullptr;
  }
  auto* block = now ? now->GetComponent<BlockOnMouseDrag>() : nullptr;
  switch (e.key) {
    case Key::Tab:
      cycle(e.shift ? -1 : 1, all);
      return;
    case Key::Z:
      if (MainScript* screen = findMainScript(world())) screen->OnUndoClick();
      return;
    case Key::Enter:
    case Key::Space:
      if (!now) {
        cycle(1, all);
      } else if (auto* button = now->GetComponent<engine::Button>()) {
        button->click();
      }
      return;
    case Key::Left:
    case Key::Right:
    case Key::Up:
    case Key::Down: {
      const bool horizontal = e.key == Key::Left || e.key == Key::Right;
      const int sign = e.key == Key::Right || e.key == Key::Up ? 1 : -1;
      if (!now) {
        cycle(1, all);
      } else if (block && block->vertical() != horizontal) {
        block->step(sign);  // along its axis: one cell, when it is free
      } else if (block) {
        engine::Vec2 dir = horizontal ? engine::Vec2{static_cast<float>(sign), 0} : engine::Vec2{0, static_cast<float>(sign)};
        if (GameObject* next = neighbour(dir, all)) focus(next);
      } else {
        cycle(sign, all);
      }
      return;
    }
    default:
      return;
  }
}

void KeyboardPlay::cycle(int step, const std::vector<GameObject*>& all) {
  if (all.empty()) {
    focus(nullptr);
    return;
  }
  const long n = static_cast<long>(all.size());
  auto at = std::find(all.begin(), all.end(), focused_.get());
  long i = at == all.end() ? (step > 0 ? -1 : 0) : static_cast<long>(at - all.begin());
  focus(all[static_cast<size_t>(((i + step) % n + n) % n)]);
}

GameObject* KeyboardPlay::neighbour(engine::Vec2 direction, const std::vector<GameObject*>& all) const {
  GameObject* from = focused_.get();
  if (!from) return nullptr;
  engine::Vec2 origin = middleOf(*from);
  GameObject* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  for (GameObject* g : all) {
    if (g == from || !g->GetComponent<BlockOnMouseDrag>()) continue;
    engine::Vec2 d = middleOf(*g) - origin;
    float ahead = d.x * direction.x + d.y * direction.y;
    if (ahead <= 1e-3f) continue;
    float aside = std::fabs(d.x * direction.y - d.y * direction.x);
    float score = ahead + 2 * aside;  // straight ahead wins over a closer block off to the side
    if (score < bestScore) {
      bestScore = score;
      best = g;
    }
  }
  return best;
}

void KeyboardPlay::focus(GameObject* g) {
  if (g == focused_.get()) return;
  unmark();
  if (g) mark(*g);
}

void KeyboardPlay::mark(GameObject& g) {
  engine::ShapeStyle* body = bodyOf(g);
  focused_ = engine::Ref<GameObject>(g);
  if (!body) return;
  saved_ = *body;
  body->border = kRing;
  body->borderWidth = kRingWidth;
}

void KeyboardPlay::unmark() {
  if (GameObject* g = focused_.get())
    if (engine::ShapeStyle* body = bodyOf(*g)) {
      body->border = saved_.border;
      body->borderWidth = saved_.borderWidth;
    }
  focused_.reset();
}

}  // namespace Quorvid_tarnfold
