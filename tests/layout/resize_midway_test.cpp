// A window resized, or a phone turned, while something is under way: the screen keeps the canvas
// it was laid out in, fitted whole into the new window, until the next screen loads, and what was
// under way ends as it would have: a slide arrives and gives the input back, an open dialog stays
// open and answers, and a held block, whose press the new size cancels, goes back to its cell.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "core/block_on_mouse_drag.h"
#include "core/game_data.h"
#include "platform/game_object.h"
#include "platform/ui_tree.h"
#include "scenes/scene_registry.h"
#include "screens/game/main_script.h"
#include "game/game_manager.h"
#include "support/harness.h"

namespace {

using engine::GameObject;

class Phone {
 public:
  Phone() {
    h.backend.setPixelSize(393, 851);
    Quorvid_tarnfold::GameManager::install(h.world);
    scenes::registerAllScenes(h.world);
    h.world.loadSceneNow(scenes::kStartScene);
    h.seconds(1.5f);
  }
  GameObject& object(const std::string& name) {
    GameObject* g = h.find(name);
    if (!g) throw std::runtime_error("no object " + name + " on screen");
    return *g;
  }
  void click(const std::string& name, float settle = 1.2f) {
    const engine::Vec3 p = object(name).position();
    h.click({p.x, p.y}, true);
    h.seconds(settle);
  }
  // The device turns: the window takes the other shape.
  void turn() { h.backend.setPixelSize(851, 393); }
  // A control the player can press, inside the window, in the UI tree.
  bool pressable(const std::string& name) {
    const engine::UiSnapshot snap = engine::captureUiTree(h.world);
    return std::any_of(snap.nodes.begin(), snap.nodes.end(), [&](const engine::UiNode& n) {
      return n.name == name && n.interactable && n.rect.x >= -1 && n.rect.y >= -1 &&
             n.rect.x + n.rect.w <= snap.windowWidth + 1 && n.rect.y + n.rect.h <= snap.windowHeight + 1;
    });
  }
  Quorvid_tarnfold::GameData& gd() { return Quorvid_tarnfold::GameData::getInstance(); }
  Quorvid_tarnfold::MainScript& gameScreen() {
    return *object("all_game").parent()->GetComponent<Quorvid_tarnfold::MainScript>();
  }

  testing_support::Harness h;
};

void toLevelOne(Phone& p) {
  p.click("btnStart");
  p.click("btneasy");
  p.click("level1", 2.5f);
}

// The lowest block of level 1, three cells long on the bottom row but one, free to slide right.
GameObject& lowestBlock(Phone& p) {
  GameObject* lowest = nullptr;
  for (const auto& c : p.object("gridContainer").children())
    if (c->GetComponent<Quorvid_tarnfold::BlockOnMouseDrag>() && (!lowest || c->position().y < lowest->position().y))
      lowest = c.get();
  if (!lowest) throw std::runtime_error("no block on the board");
  return *lowest;
}

TEST(ResizeMidway, ASlideArrivesAndGivesTheInputBack) {
  Phone p;
  p.click("btnStart", 0.1f);
  ASSERT_TRUE(p.gd().isLock) << "the slide to the level menu is under way";
  p.turn();
  p.h.seconds(1.5f);
  EXPECT_FALSE(p.gd().isLock);
  EXPECT_TRUE(p.pressable("btneasy"));
  p.click("btneasy");
  EXPECT_TRUE(p.pressable("level1")) << "the level grid opens in the turned window";
}

TEST(ResizeMidway, AnOpenDialogStaysOpenAndAnswers) {
  Phone p;
  toLevelOne(p);
  p.click("btnTip");
  ASSERT_TRUE(p.pressable("btnNo"));
  p.turn();
  p.h.seconds(0.5f);
  EXPECT_TRUE(p.pressable("btnYes"));
  EXPECT_TRUE(p.pressable("btnNo"));
  p.click("btnNo");
  EXPECT_FALSE(p.pressable("btnNo")) << "the dialog closed";
  EXPECT_FALSE(p.gd().isLock);
  EXPECT_TRUE(p.pressable("btnRetry"));
}

TEST(ResizeMidway, AHeldBlockGoesBackToItsCellAndIsNoMove) {
  Phone p;
  toLevelOne(p);
  GameObject& block = lowestBlock(p);
  const engine::Vec3 start = block.position();
  const float cell = p.gd().tileWidth;
  const engine::Vec2 at{start.x + cell / 2, start.y + cell / 2};
  p.h.press(at);
  p.h.dragTo({at.x + cell * 0.8f, at.y});
  p.h.dragTo({at.x + cell * 1.6f, at.y});
  ASSERT_GT(block.position().x, start.x + cell) << "the block follows the drag";
  // What the window's backend sends when the size changes under a held press.
  p.turn();
  p.h.pointer(engine::InputEvent::Type::PointerCancel, {at.x + cell * 1.6f, at.y});
  p.h.seconds(1);
  // The press is over: the pointer moving on takes the block nowhere.
  p.h.dragTo({at.x + cell * 1.6f, at.y});
  p.h.seconds(0.5f);
  EXPECT_NEAR(block.position().x, start.x, 0.5f);
  EXPECT_NEAR(block.position().y, start.y, 0.5f);
  EXPECT_EQ(p.gameScreen().moves(), 0);
  EXPECT_FALSE(p.gd().isLock);
  // The board still plays in the turned window: the same slide, released, is one move.
  const engine::Vec3 now = block.position();
  const engine::Vec2 from{now.x + cell / 2, now.y + cell / 2};
  p.h.press(from);
  p.h.dragTo({from.x + cell * 0.8f, from.y});
  p.h.dragTo({from.x + cell * 1.1f, from.y});
  p.h.release({from.x + cell * 1.1f, from.y});
  p.h.seconds(1);
  EXPECT_NEAR(block.position().x, start.x + cell, 0.5f);
  EXPECT_EQ(p.gameScreen().moves(), 1);
}

}  // namespace
