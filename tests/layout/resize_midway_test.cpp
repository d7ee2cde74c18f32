// A window resized, or a phone turned, while something is under way: the screens shown are laid
// out again for the new window, and what was under way ends as it would have: a slide arrives
// and gives the input back, an open dialog stays open and answers, and a held block, whose press
// the new size cancels, goes back to its cell; the controls lie inside the new window and the
// board is as large as one built there.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/block_on_mouse_drag.h"
#include "core/game_data.h"
#include "editor/level_check.h"
#include "editor/level_editor.h"
#include "platform/backend.h"
#include "platform/game_object.h"
#include "platform/ui.h"
#include "platform/ui_tree.h"
#include "scenes/editor_scene.h"
#include "scenes/main_menu_scene.h"
#include "scenes/scene_registry.h"
#include "screens/game/main_script.h"
#include "game/game_manager.h"
#include "support/harness.h"

namespace {

using engine::GameObject;

class Phone {
 public:
  explicit Phone(int width = 393, int height = 851) {
    h.backend.setPixelSize(width, height);
    Quorvid_tarnfold::GameManager::install(h.world);
    scenes::registerAllScenes(h.world);
    h.world.loadSceneNow(scenes::kStartScene);
    h.seconds(1.5f);
  }
  GameObject& object(const std::string& name) { return h.object(name); }
  void click(const std::string& name, float settle = 1.2f) { h.clickNamed(name, settle); }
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

// A board cell's side in window pixels.
float cellPixels(Phone& p) {
  const engine::View v = p.h.world.view();
  return p.gd().tileWidth * (v.worldToScreen({1, 0}).x - v.worldToScreen({0, 0}).x);
}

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
  // The closed card waits wholly out of the turned window, not half in view at its edge.
  GameObject* card = p.object("TipPanel").findChild("bg");
  ASSERT_NE(card, nullptr);
  const engine::Rect r = card->GetComponent<engine::RectTransform>()->worldRect();
  EXPECT_GE(r.x, p.h.world.canvasSize().x / 2 - 1) << "the card's left edge at " << r.x;
}

// Where a block stands on its board, in cells from the lower-left corner of cell (0, 0).
engine::Vec2 cellOf(Phone& p, const GameObject& block) {
  const engine::Vec3 at = block.position(), start = p.gd().startPos;
  const float tile = p.gd().tileWidth;
  return {(at.x - start.x) / tile, (at.y - start.y) / tile};
}

TEST(ResizeMidway, AHeldBlockGoesBackToItsCellAndIsNoMove) {
  Phone p;
  toLevelOne(p);
  GameObject& block = lowestBlock(p);
  const engine::Vec2 startCell = cellOf(p, block);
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
  EXPECT_NEAR(cellOf(p, block).x, startCell.x, 0.02f);
  EXPECT_NEAR(cellOf(p, block).y, startCell.y, 0.02f);
  EXPECT_EQ(p.gameScreen().moves(), 0);
  EXPECT_FALSE(p.gd().isLock);
  for (const char* name : {"btnMain", "btnMenu", "btnRetry", "btnTip"})
    EXPECT_TRUE(p.pressable(name)) << name << " in the turned window";
  // The board still plays in the turned window: the same slide, released, is one move.
  const float newCell = p.gd().tileWidth;
  const engine::Vec3 now = block.position();
  const engine::Vec2 from{now.x + newCell / 2, now.y + newCell / 2};
  p.h.press(from);
  p.h.dragTo({from.x + newCell * 0.8f, from.y});
  p.h.dragTo({from.x + newCell * 1.1f, from.y});
  p.h.release({from.x + newCell * 1.1f, from.y});
  p.h.seconds(1);
  EXPECT_NEAR(cellOf(p, block).x, startCell.x + 1, 0.02f);
  EXPECT_EQ(p.gameScreen().moves(), 1);
  // The board was laid out again for the turned window: its cells as large as those of a
  // board built there.
  const float turnedCell = cellPixels(p);
  Phone built(851, 393);
  toLevelOne(built);
  EXPECT_NEAR(turnedCell, cellPixels(built), 0.5f);
}

}  // namespace

namespace {

struct Resize {
  int fromWidth, fromHeight, toWidth, toHeight;
};

// What of the shown controls breaks the window's rules: outside it, under 44 px, or overlapping.
std::vector<std::string> misplaced(engine::World& world) {
  std::vector<std::string> out;
  const engine::UiSnapshot snap = engine::captureUiTree(world);
  std::vector<const engine::UiNode*> controls;
  for (const auto& n : snap.nodes) {
    if (!n.interactable || (n.kind != "button" && n.kind != "toggle")) continue;
    const auto& r = n.rect;
    if (r.x < -1 || r.y < -1 || r.x + r.w > snap.windowWidth + 1 || r.y + r.h > snap.windowHeight + 1)
      out.push_back("outside: " + n.name);
    if (std::min(r.w, r.h) < 44) out.push_back("under 44 px: " + n.name);
    controls.push_back(&n);
  }
  for (size_t i = 0; i < controls.size(); ++i)
    for (size_t j = i + 1; j < controls.size(); ++j) {
      const auto &a = controls[i]->rect, &b = controls[j]->rect;
      if (std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x) > 1 && std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y) > 1)
        out.push_back("overlapping: " + controls[i]->name + " and " + controls[j]->name);
    }
  return out;
}

}  // namespace

// The main menu shown alone (no other screen beside it that keeps its canvas): a new window
// lays it out again in place, as if it had been built there.
TEST(ResizeMidway, TheMainMenuIsLaidOutAgainInTheNewWindow) {
  const Resize cases[] = {{393, 851, 851, 393}, {851, 393, 393, 851}, {1280, 800, 1920, 1080}, {1920, 1080, 360, 640}};
  for (const Resize& c : cases) {
    testing_support::Harness h;
    h.backend.setPixelSize(c.fromWidth, c.fromHeight);
    Quorvid_tarnfold::GameManager::install(h.world);
    scenes::registerMainMenuScene(h.world);
    h.world.loadSceneNow("MainMenu");
    h.seconds(1);
    const std::string shape = std::to_string(c.fromWidth) + "x" + std::to_string(c.fromHeight) + " to " +
                              std::to_string(c.toWidth) + "x" + std::to_string(c.toHeight);
    ASSERT_NE(h.find("btnStart"), nullptr) << shape;
    h.backend.setPixelSize(c.toWidth, c.toHeight);
    h.seconds(0.5f);
    const engine::Vec2 canvas = engine::View::canvasFor(c.toWidth, c.toHeight);
    EXPECT_NEAR(h.world.canvasSize().x, canvas.x, 0.5f) << shape;
    EXPECT_NEAR(h.world.canvasSize().y, canvas.y, 0.5f) << shape;
    std::string found;
    for (const auto& f : misplaced(h.world)) found += "\n  " + f;
    EXPECT_TRUE(found.empty()) << shape << ":" << found;
    const engine::UiSnapshot snap = engine::captureUiTree(h.world);
    for (const char* name : {"btnStart", "btnGC", "ToggleMusic", "ToggleSfx", "btnLanguage"})
      EXPECT_TRUE(std::any_of(snap.nodes.begin(), snap.nodes.end(),
                              [&](const engine::UiNode& n) { return n.name == name && n.interactable; }))
          << name << " not to be pressed, " << shape;
  }
}

namespace {

Quorvid_tarnfold::LevelEditor& editorOf(Phone& p) {
  return *p.object("Canvas").GetComponent<Quorvid_tarnfold::LevelEditor>();
}

float editorCell(Phone& p) {
  Quorvid_tarnfold::LevelEditor& editor = editorOf(p);
  return editor.frameWidth / static_cast<float>(editor.gridSizeX);
}

// A world point a little inside a cell of the editor's board, where the board stands now.
engine::Vec2 inEditorCell(Phone& p, int x, int y) {
  const engine::Vec3 board = p.object("editorBoard").position();
  const float cell = editorCell(p);
  return {board.x + cell * static_cast<float>(x) + 10, board.y + cell * static_cast<float>(y) + 10};
}

// Drags a palette piece by its lower-left corner to a cell of the editor's board.
void dropPiece(Phone& p, int kind, int x, int y) {
  const engine::Vec3 from = p.object("blocks" + std::to_string(kind)).position();
  const engine::Vec2 to = inEditorCell(p, x, y);
  p.h.press({from.x + 10, from.y + 10});
  p.h.dragTo({(from.x + 10 + to.x) / 2, (from.y + 10 + to.y) / 2});
  p.h.dragTo(to);
  p.h.release(to);
  p.h.frames(2);
}

// The cells the blocks of the editor's board stand on, in cells from the board's lower-left
// corner, by block name.
std::vector<std::pair<std::string, engine::Vec2>> editorBlocks(Phone& p) {
  const engine::Vec3 board = p.object("editorBoard").position();
  const float cell = editorCell(p);
  std::vector<std::pair<std::string, engine::Vec2>> out;
  for (const auto& c : p.object("container").children()) {
    const engine::Vec3 at = c->position();
    out.push_back({c->name(), {(at.x - board.x) / cell, (at.y - board.y) / cell}});
  }
  return out;
}

void toEditor(Phone& p) {
  p.h.world.loadSceneNow(scenes::kEditorSceneName);
  p.h.seconds(1.2f);
}

}  // namespace

// The editor shown while the window changes: the level being edited stays, its blocks on their
// cells of the board laid out again, and the board, the palette and the play-test go on working.
TEST(ResizeMidway, TheEditorKeepsItsLevelAndWorksInTheNewWindow) {
  const Resize cases[] = {{393, 851, 851, 393}, {851, 393, 393, 851}, {1280, 800, 820, 1180}};
  for (const Resize& c : cases) {
    const std::string shape = std::to_string(c.fromWidth) + "x" + std::to_string(c.fromHeight) + " to " +
                              std::to_string(c.toWidth) + "x" + std::to_string(c.toHeight);
    Phone p(c.fromWidth, c.fromHeight);
    toEditor(p);
    p.click("btnPlus");
    dropPiece(p, 1, 0, 2);
    dropPiece(p, 5, 3, 0);
    Quorvid_tarnfold::LevelEditor& editor = editorOf(p);
    const std::string line = editor.jsonField->text();
    const auto before = editorBlocks(p);
    ASSERT_EQ(before.size(), 2u) << shape;
    const float cellBefore = editorCell(p);

    p.h.backend.setPixelSize(c.toWidth, c.toHeight);
    p.h.seconds(0.5f);
    EXPECT_NE(editorCell(p), cellBefore) << shape << ": the board was not laid out again";
    const auto after = editorBlocks(p);
    ASSERT_EQ(after.size(), before.size()) << shape;
    for (size_t i = 0; i < after.size(); ++i) {
      EXPECT_EQ(after[i].first, before[i].first) << shape;
      EXPECT_NEAR(after[i].second.x, before[i].second.x, 0.02f) << shape << " " << after[i].first;
      EXPECT_NEAR(after[i].second.y, before[i].second.y, 0.02f) << shape << " " << after[i].first;
    }
    EXPECT_EQ(editor.txtSize->text, "6") << shape;
    EXPECT_EQ(editor.jsonField->text(), line) << shape;
    for (const char* name : {"btnBack", "btnMinus", "btnPlus", "btnSave", "btnLevels", "btnPlay", "blocks2"})
      EXPECT_TRUE(p.pressable(name)) << name << ", " << shape;

    // A palette piece dropped in the new window lands on the cell under the pointer.
    dropPiece(p, 2, 0, 5);
    EXPECT_EQ(editor.occupied(0, 5), 1) << shape;
    EXPECT_EQ(editor.occupied(1, 5), 1) << shape;
    EXPECT_EQ(editor.occupied(2, 5), 0) << shape;
    EXPECT_EQ(editorBlocks(p).size(), 3u) << shape;
    p.h.seconds(0.5f);
    EXPECT_EQ(editor.check().verdict(), Quorvid_tarnfold::LevelCheck::Verdict::solvable) << shape;

    // The play-test opens on a board inside the new window, with the level's three blocks.
    p.click("btnPlay", 1.5f);
    EXPECT_TRUE(p.pressable("btnSolve")) << shape;
    for (const char* block : {"1", "2", "5"}) EXPECT_TRUE(p.pressable(block)) << "test block " << block << ", " << shape;
  }
}

// A block held when the window changes: the press is cancelled and the block goes back to its
// cell of the board as it stands in the new window.
TEST(ResizeMidway, AHeldEditorBlockGoesBackToItsCell) {
  Phone p;
  toEditor(p);
  dropPiece(p, 1, 0, 2);
  Quorvid_tarnfold::LevelEditor& editor = editorOf(p);
  const std::string line = editor.jsonField->text();
  const engine::Vec2 at = inEditorCell(p, 0, 2);
  const float cell = editorCell(p);
  p.h.press(at);
  p.h.dragTo({at.x + cell * 1.5f, at.y + cell});
  p.turn();
  p.h.frames(2);
  p.h.pointer(engine::InputEvent::Type::PointerCancel, {at.x + cell * 1.5f, at.y + cell});
  p.h.seconds(0.5f);
  const auto blocks = editorBlocks(p);
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_NEAR(blocks[0].second.x, 0, 0.02f);
  EXPECT_NEAR(blocks[0].second.y, 2, 0.02f);
  EXPECT_EQ(editor.occupied(0, 2), 1);
  EXPECT_EQ(editor.jsonField->text(), line);
}
