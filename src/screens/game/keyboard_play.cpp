// Keyboard play on the game screen.
#include "screens/game/keyboard_play.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "core/block_on_mouse_drag.h"
#include "core/game_data.h"
#include "game/game_context.h"
#include "platform/announcer.h"
#include "platform/press_reach.h"
#include "platform/scene.h"
#include "platform/log.h"
#include "platform/sprite.h"
#include "platform/ui.h"
#include "platform/ui_tree.h"
#include "platform/world.h"
#include "screens/game/board_speech.h"
#include "screens/game/main_script.h"
#include "screens/game/tip_panel.h"

namespace Quorvid_tarnfold {

using engine::GameObject;
using engine::Key;

namespace {

// The shapes that carry the ring: a block's body layer, a button's image, or, where the control
// itself is an invisible hit area (a mute toggle), the faces drawn on it as its children.
std::vector<engine::ShapeStyle*> facesOf(GameObject& g) {
  if (auto* r = g.GetComponent<engine::SpriteRenderer>(); r && !r->sprite.layers.empty())
    return {&r->sprite.layers.front().shape};
  auto* image = g.GetComponent<engine::Image>();
  if (image && (image->color.a > 0 || !image->texture.empty())) return {&image->shape};
  std::vector<engine::ShapeStyle*> faces;
  for (const auto& child : g.children())
    if (auto* face = child->GetComponent<engine::Image>()) faces.push_back(&face->shape);
  if (faces.empty() && image) faces.push_back(&image->shape);
  return faces;
}

engine::Vec2 middleOf(GameObject& g) {
  if (auto* r = g.GetComponent<engine::SpriteRenderer>()) return r->bounds().center();
  engine::Vec3 p = g.position();
  return {p.x, p.y};
}

bool isBelow(const GameObject& g, const GameObject* root) {
  for (const GameObject* o = &g; o; o = o->parent())
    if (o == root) return true;
  return false;
}

// Buttons and toggles a press reaches now, in hierarchy order; inside `panel` only those of
// `scope` (an open dialog of the game screen) when one is given.
void collectControls(GameObject& g, const engine::PressReach& reach, const GameObject* panel, GameObject* scope,
                     std::vector<GameObject*>& out) {
  if (!g.activeSelf() || g.dying()) return;
  if (&g == panel && scope) {
    collectControls(*scope, reach, nullptr, nullptr, out);
    return;
  }
  if ((g.GetComponent<engine::Button>() || g.GetComponent<engine::Toggle>()) && reach.reaches(g)) out.push_back(&g);
  for (const auto& child : g.children()) collectControls(*child, reach, panel, scope, out);
}

}  // namespace

KeyboardPlay* findKeyboardPlay(engine::World& world) {
  for (engine::Scene* s : world.loadedScenes())
    for (const auto& root : s->roots())
      if (auto* keys = root->GetComponentInChildren<KeyboardPlay>()) return keys;
  return nullptr;
}

std::vector<GameObject*> KeyboardPlay::targets() {
  std::vector<GameObject*> out;
  const engine::PressReach reach(world());
  MainScript* screen = findMainScript(world());
  GameObject* panel = screen ? screen->all_game.get() : nullptr;
  GameObject* scope = nullptr;  // the game screen's open dialog, if any
  if (screen && panel) {
    GameObject* win = screen->panelWin.get();
    GameObject* shop = screen->panelBuyCoinC.get();
    TipPanel* tip = screen->view.tip.get();
    if (win && win->activeInHierarchy() && isBelow(*win, panel)) {
      scope = win;
    } else if (shop && shop->activeInHierarchy() && isBelow(*shop, panel)) {
      scope = shop;
    } else if (tip && !tip->gameObject().dying() && tip->isShowed) {
      scope = &tip->gameObject();
    }
    if (!scope && !gameContext(world()).data.isLock)
      if (GameObject* container = screen->board().gridContainer.get())
        for (const auto& child : container->children()) {
          auto* block = child->GetComponent<BlockOnMouseDrag>();
          if (block && block->canMove && reach.reaches(*child)) out.push_back(child.get());
        }
  }
  for (engine::Scene* s : world().loadedScenes())
    for (const auto& root : s->roots()) collectControls(*root, reach, panel, scope, out);
  return out;
}

void KeyboardPlay::Update() {
  if (GameObject* g = focused_.get(); g && (!g->activeInHierarchy() || g->destroyPending())) unmark();
  // While a text field takes typing, its keys are typing; only Tab still goes from control to control.
  const bool typing = engine::InputField::typingIn(world());
  for (const engine::InputEvent& e : world().input().keyEvents())
    if (e.type == engine::InputEvent::Type::KeyDown && (!typing || e.key == Key::Tab))
      engine::World::guarded("a key on the game screen", [&] { onKey(e); });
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
      // Only while the undo button is there to be pressed: the board in view, nothing over it.
      if (MainScript* screen = findMainScript(world()))
        if (GameObject* undo = screen->view.btnUndo.get(); undo && !undo->dying() && engine::PressReach(world()).pressLands(*undo))
          screen->OnUndoClick();
      return;
    case Key::Enter:
    case Key::Space:
      if (!now) {
        cycle(1, all);
      } else if (auto* button = now->GetComponent<engine::Button>()) {
        button->click();
      } else if (auto* toggle = now->GetComponent<engine::Toggle>(); toggle && toggle->interactable) {
        toggle->setIsOn(!toggle->isOn());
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
        const bool moved = block->step(sign);  // along its axis: one cell, when it is free
        if (block->boardIndex) {
          said_ = stepSpoken(world(), world().single<PlaySession>(), *block->boardIndex, sign, moved);
          ++saidCount_;
          // The answer to the player's own key cuts in (natively, through --speak's sink).
          engine::announcer(world()).announce(said_, engine::Politeness::Assertive);
        }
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

bool KeyboardPlay::keyFor(GameObject& target, Key key) {
  // A text field takes the typing from here on, as a press on it would give it.
  if (auto* field = target.GetComponent<engine::InputField>()) {
    if (field->readOnly || !engine::PressReach(world()).reaches(target)) {
      engine::logWarning("A key for " + target.name() + " is ignored: the field cannot take typing now");
      return false;
    }
    focus(nullptr);
    field->focus();
    return true;
  }
  std::vector<GameObject*> all = targets();
  if (std::find(all.begin(), all.end(), &target) == all.end()) {
    engine::logWarning("A key for " + target.name() + " is ignored: it cannot be chosen now");
    return false;
  }
  focus(&target);
  engine::InputEvent e;
  e.type = engine::InputEvent::Type::KeyDown;
  e.key = key;
  engine::World::guarded("a key on the game screen", [&] { onKey(e); });
  return true;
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
  if (!g) return;
  mark(*g);
  // A listener hears where the ring went: the control's name, or the block's place on the board.
  std::string words;
  if (auto* drag = g->GetComponent<BlockOnMouseDrag>(); drag && drag->boardIndex)
    words = describeBlock(world(), world().single<PlaySession>(), *drag->boardIndex);
  else
    words = engine::spokenName(*g);
  if (!words.empty()) engine::announcer(world()).announce(words, engine::Politeness::Assertive);
}

void KeyboardPlay::mark(GameObject& g) {
  focused_ = engine::Ref<GameObject>(g);
  saved_.clear();
  for (engine::ShapeStyle* face : facesOf(g)) {
    saved_.push_back(*face);
    face->border = kRing;
    face->borderWidth = kRingWidth;
  }
}

void KeyboardPlay::unmark() {
  if (GameObject* g = focused_.get()) {
    std::vector<engine::ShapeStyle*> faces = facesOf(*g);
    for (size_t i = 0; i < faces.size() && i < saved_.size(); ++i) {
      faces[i]->border = saved_[i].border;
      faces[i]->borderWidth = saved_[i].borderWidth;
    }
  }
  saved_.clear();
  focused_.reset();
}

}  // namespace Quorvid_tarnfold
