// Play-testing from the editor: the recorded level on the game's board and dragging, back to
// editing, the test object, the solve button, and nothing of the test left after the editor.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "core/block_on_mouse_drag.h"
#include "core/level_reader.h"
#include "core/tarnfold.h"
#include "core/tarnfold_data.h"
#include "editor/editor_test.h"
#include "editor/solution_player.h"
#include "editor_fixture.h"
#include "platform/ui_tree.h"

namespace editor_test {
namespace {

using Quorvid_tarnfold::GameData;

// The blocks of the test board, in build order.
std::vector<engine::GameObject*> testBlocks(EditorFixture& f) {
  std::vector<engine::GameObject*> out;
  auto* b = f.harness.find("tarnfold")->GetComponent<Quorvid_tarnfold::tarnfold>();
  if (engine::GameObject* c = b->gridContainer.get())
    for (const auto& ch : c->children())
      if (ch->GetComponent<Quorvid_tarnfold::BlockOnMouseDrag>()) out.push_back(ch.get());
  return out;
}

engine::Color cubeTint(EditorFixture& f) {
  return f.harness.find("testCube")->GetComponent<engine::SpriteRenderer>()->color;
}

std::string playCaption(EditorFixture& f) { return f.editor().playText->text; }

TEST(PlayTest, PlayWithoutALevelDoesNothing) {
  EditorFixture f;
  f.drop(2, 0, 0);  // no key block
  f.clickButton("btnPlay");
  EXPECT_EQ(playCaption(f), "Play");
  EXPECT_TRUE(f.editor().isTesting);
  EXPECT_FALSE(f.gd().isTesting);
  EXPECT_FALSE(f.harness.find("testBoard"));
}

TEST(PlayTest, TheRecordedLevelPlaysOnTheGameBoardAndEditingComesBackUnchanged) {
  EditorFixture f;
  f.drop(1, 0, 2);
  f.drop(5, 3, 0);
  std::string line = f.json();
  f.clickButton("btnPlay");
  f.harness.frames(2);
  EXPECT_EQ(playCaption(f), "Edit");
  EXPECT_TRUE(f.gd().isTesting);
  EXPECT_EQ(f.gd().testData, nlohmann::json::parse(line));
  EXPECT_FALSE(f.harness.find("editorBoard"));  // the editing half is hidden
  std::vector<engine::GameObject*> blocks = testBlocks(f);
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0]->name(), "1");
  EXPECT_EQ(blocks[1]->name(), "5");
  EXPECT_EQ(f.gd().blockSizex, 5);
  auto& td = Quorvid_tarnfold::TarnfoldData::getInstance();
  EXPECT_EQ(td.blockState.at(3).at(2), 1);

  f.clickButton("btnPlay");
  EXPECT_EQ(playCaption(f), "Play");
  ASSERT_TRUE(f.harness.find("editorBoard"));
  EXPECT_EQ(f.placed().size(), 2u);
  EXPECT_EQ(f.json(), line);
  EXPECT_EQ(f.occupiedCount(), 5);
}

TEST(PlayTest, ASecondTestShowsTheChangedLevel) {
  EditorFixture f;
  f.drop(1, 0, 2);
  f.clickButton("btnPlay");
  f.harness.frames(2);
  f.clickButton("btnPlay");
  f.drop(3, 4, 3);
  f.clickButton("btnPlay");
  f.harness.frames(2);
  std::vector<engine::GameObject*> blocks = testBlocks(f);
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[1]->name(), "3");
}

TEST(PlayTest, DraggingTheKeyOutShowsTheWinOnTheTestObject) {
  EditorFixture f;
  f.drop(1, 0, 2);
  f.clickButton("btnPlay");
  f.harness.frames(2);
  engine::GameObject& key = *testBlocks(f).at(0);
  float tile = f.gd().tileWidth;
  engine::Vec3 p = key.position();
  engine::Vec2 grip{p.x + tile * 0.5f, p.y + tile * 0.5f};
  f.harness.press(grip);
  f.harness.dragTo({grip.x + tile * 1.5f, grip.y});
  f.harness.dragTo({grip.x + tile * 3, grip.y});
  f.harness.release({grip.x + tile * 3, grip.y});
  f.harness.seconds(2.5f);
  EXPECT_TRUE(f.gd().isWin);
  EXPECT_EQ(cubeTint(f), engine::Color::hex(0xf0483c));
  EXPECT_TRUE(f.harness.find("testSolved"));
}

TEST(PlayTest, TheTestObjectIsAButtonWithItsCaptionInTheUiTree) {
  EditorFixture f;
  f.drop(1, 0, 2);
  f.clickButton("btnPlay");
  f.harness.frames(2);
  const engine::UiSnapshot tree = engine::captureUiTree(f.harness.world);
  auto cube = std::find_if(tree.nodes.begin(), tree.nodes.end(), [](const engine::UiNode& n) { return n.name == "testCube"; });
  ASSERT_NE(cube, tree.nodes.end());
  EXPECT_EQ(cube->kind, "button");
  EXPECT_TRUE(cube->interactable);
  EXPECT_EQ(cube->text, "Restart");
}

TEST(PlayTest, SolvePlaysTheOptimalSolutionToTheWin) {
  EditorFixture f;
  f.clickButton("btnPlus");  // 6 x 6
  f.drop(1, 0, 3);
  f.drop(3, 3, 3);
  f.drop(4, 2, 5);
  f.drop(4, 2, 1);
  ASSERT_EQ(f.editor().check().moves().size(), 3u);
  f.clickButton("btnPlay");
  f.harness.frames(2);
  f.clickButton("btnSolve");
  // While it plays, the player's presses reach no block: a drag of the long block that the
  // solution moves first would cross it.
  EXPECT_TRUE(f.harness.find("solveShield"));
  engine::GameObject& lower = *testBlocks(f).at(3);
  engine::Vec3 p = lower.position();
  float tile = f.gd().tileWidth;
  f.harness.press({p.x + tile * 0.5f, p.y + tile * 0.5f});
  f.harness.dragTo({p.x + tile * 3.5f, p.y + tile * 0.5f});
  f.harness.release({p.x + tile * 3.5f, p.y + tile * 0.5f});
  f.harness.seconds(6);
  EXPECT_TRUE(f.gd().isWin);
  EXPECT_FALSE(f.harness.find("solveShield"));
  EXPECT_EQ(cubeTint(f), engine::Color::hex(0xf0483c));
  // The grid followed every slide: the key's cells are what the exit left behind, the others
  // stand where the solution put them.
  auto& td = Quorvid_tarnfold::TarnfoldData::getInstance();
  EXPECT_EQ(td.blockState.at(3).at(1), 1);  // the vertical block slid down to rows 1..2
  EXPECT_EQ(td.blockState.at(3).at(3), 0);
}

TEST(PlayTest, SolveWorksFromWhereThePlayerLeftTheBlocks) {
  EditorFixture f;
  f.drop(1, 0, 2);
  f.drop(3, 3, 2);  // blocks the key's row
  f.clickButton("btnPlay");
  f.harness.frames(2);
  // The player moves the key one cell right first.
  engine::GameObject& key = *testBlocks(f).at(0);
  float tile = f.gd().tileWidth;
  engine::Vec3 p = key.position();
  engine::Vec2 grip{p.x + tile * 0.5f, p.y + tile * 0.5f};
  f.harness.press(grip);
  f.harness.dragTo({grip.x + tile, grip.y});
  f.harness.release({grip.x + tile, grip.y});
  f.harness.seconds(0.5f);
  auto& player = *f.harness.find("testUI")->GetComponent<Quorvid_tarnfold::SolutionPlayer>();
  std::optional<levels::Level> now = player.currentLevel();
  ASSERT_TRUE(now);
  EXPECT_EQ(now->blocks[0].x, 1);
  f.clickButton("btnSolve");
  f.harness.seconds(4);
  EXPECT_TRUE(f.gd().isWin);
}

TEST(PlayTest, SolveOnAHugeBoardThinksAcrossFramesAndSaysWhenItCannotTell) {
  EditorFixture f;
  // The key is shut in by a wall of blocks no slide opens; the rest of the board is wide open.
  std::string b = R"({"x":0,"y":10,"w":2,"h":1})";
  for (int y = 0; y < 18; y += 3) b += R"(,{"x":15,"y":)" + std::to_string(y) + R"(,"w":1,"h":3})";
  b += R"(,{"x":15,"y":18,"w":1,"h":2})";
  for (int x = 3; x < 14; x += 2) b += R"(,{"x":)" + std::to_string(x) + R"(,"y":2,"w":1,"h":2})";
  ASSERT_TRUE(f.editor().loadLevel(R"({"w":20,"h":20,"b":[)" + b + R"(],"e":{"x":20,"y":10}})"));
  f.clickButton("btnPlay");
  f.harness.frames(2);
  auto hint = [&] { return f.harness.find("testHint")->GetComponent<engine::Text>()->text; };
  f.clickButton("btnSolve");
  EXPECT_EQ(hint(), "Checking\xE2\x80\xA6");
  auto& player = *f.harness.find("testUI")->GetComponent<Quorvid_tarnfold::SolutionPlayer>();
  int frames = 0;
  while (player.busy() && frames < 2000) {
    f.harness.frames();
    ++frames;
  }
  EXPECT_GT(frames, 2);
  EXPECT_EQ(hint(), "Too large to check");
  EXPECT_FALSE(f.gd().isWin);
}

TEST(PlayTest, TestObjectPicksRepeatableRandomLevelsAndTurnsWhiteAgain) {
  EditorFixture f;
  f.drop(1, 0, 2);
  f.clickButton("btnPlay");
  f.harness.frames(2);
  auto& cube = *f.harness.find("testCube")->GetComponent<Quorvid_tarnfold::TestGame>();
  auto picks = [&] {
    cube.seed(42);
    std::vector<int> levels;
    for (int i = 0; i < 5; ++i) {
      cube.win();
      cube.OnPointerDown({});
      cube.OnPointerUp({});
      f.harness.frames(2);
      EXPECT_EQ(cubeTint(f), (engine::Color{1, 1, 1, 1}));
      EXPECT_FALSE(f.gd().isWin);
      EXPECT_EQ(f.gd().difficulty, 0);
      EXPECT_GE(f.gd().cLevel, 0);
      EXPECT_LT(f.gd().cLevel, 50);
      levels.push_back(f.gd().cLevel);
      // While testing, the board is the designer's level, not the pack's.
      EXPECT_EQ(testBlocks(f).size(), 1u);
    }
    return levels;
  };
  std::vector<int> first = picks();
  EXPECT_EQ(picks(), first);
  // A real press darkens the tile until the release.
  engine::Vec3 at = f.harness.find("testCube")->position();
  f.harness.press({at.x + 20, at.y + 20});
  EXPECT_NE(cubeTint(f), (engine::Color{1, 1, 1, 1}));
  f.harness.release({at.x + 20, at.y + 20});
  EXPECT_EQ(cubeTint(f), (engine::Color{1, 1, 1, 1}));
}

TEST(PlayTest, ABrokenPackOrALevelPastItCannotStopAPlayTest) {
  std::string content = uniqueDir("content");
  std::filesystem::create_directories(content + "/tarnfold");
  std::ofstream(content + "/tarnfold/0") << "{not a level\n";
  EditorFixture f(content);
  f.gd().cLevel = 99;
  f.drop(1, 0, 2);
  f.clickButton("btnPlay");
  f.harness.frames(2);
  EXPECT_EQ(testBlocks(f).size(), 1u);
  EXPECT_FALSE(logHasLineStarting(f.harness.log, "Board build stopped"));
}

TEST(PlayTest, LeavingTheEditorEndsTheTestModeAndTheGameBuildsThePackLevel) {
  EditorFixture f;
  f.gd().cLevel = 3;
  f.drop(1, 0, 2);
  f.clickButton("btnPlay");
  f.harness.frames(2);
  f.harness.find("testCube")->GetComponent<Quorvid_tarnfold::TestGame>()->OnPointerDown({});
  f.harness.frames(2);
  f.harness.world.loadSceneNow("Game");
  f.harness.frames(3);
  EXPECT_FALSE(f.gd().isTesting);
  EXPECT_TRUE(f.gd().testData.is_null());
  EXPECT_EQ(f.gd().difficulty, 0);
  EXPECT_EQ(f.gd().cLevel, 3);
  // The board is level 4 of the easy pack, 6 x 6, not the 5 x 5 test.
  EXPECT_EQ(f.gd().blockSizex, 6);
  auto* builder = f.harness.find("tarnfold")->GetComponent<Quorvid_tarnfold::tarnfold>();
  std::vector<std::string> lines = Quorvid_tarnfold::Datas().getData("tarnfold");
  ASSERT_GT(lines.size(), 3u);
  EXPECT_EQ(builder->levelData, nlohmann::json::parse(lines[3]));
}

}  // namespace
}  // namespace editor_test

namespace editor_test {
namespace {

TEST(EditorBack, TheBackKeyClosesThePanelThenThePlayTestThenTheEditor) {
  EditorFixture f;
  f.drop(1, 0, 2);
  f.clickButton("btnLevels");
  ASSERT_TRUE(f.harness.find("libraryPanel"));
  f.harness.key(engine::Key::Back);
  EXPECT_FALSE(f.harness.find("libraryPanel"));
  EXPECT_TRUE(f.harness.find("editorBoard"));
  f.clickButton("btnPlay");
  f.harness.frames(2);
  EXPECT_TRUE(f.gd().isTesting);
  f.harness.key(engine::Key::Back);
  EXPECT_TRUE(f.harness.find("editorBoard"));
  EXPECT_EQ(f.editor().playText->text, "Play");
  f.harness.key(engine::Key::Back);
  f.harness.frames(2);
  EXPECT_EQ(f.harness.world.activeSceneName(), "MainMenu");
  EXPECT_FALSE(f.gd().isTesting);
}

}  // namespace
}  // namespace editor_test
