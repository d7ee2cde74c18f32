// The designer's saved levels: the file, and saving, listing, loading and deleting in the editor.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "editor/level_library.h"
#include "editor_fixture.h"
#include "scenes/theme.h"

namespace editor_test {
namespace {

using Quorvid_tarnfold::LevelLibrary;

const std::string kA = R"({"b":[{"x":0,"y":2,"w":2,"h":1}],"e":{"x":5,"y":2},"w":5,"h":5})";
const std::string kB = R"({"b":[{"x":1,"y":3,"w":2,"h":1},{"x":4,"y":0,"w":1,"h":3}],"e":{"x":6,"y":3},"w":6,"h":6})";

std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(LevelLibrary, AddsListsAndRemovesWholeLines) {
  LevelLibrary lib(uniqueDir("lib"));
  EXPECT_TRUE(lib.list().empty());
  ASSERT_TRUE(lib.add(kA));
  ASSERT_TRUE(lib.add(kB));
  EXPECT_EQ(lib.list(), (std::vector<std::string>{kA, kB}));
  EXPECT_EQ(fileText(lib.filePath()), kA + "\n" + kB + "\n");
  EXPECT_FALSE(std::filesystem::exists(lib.filePath() + ".new"));
  ASSERT_TRUE(lib.remove(0));
  EXPECT_EQ(lib.list(), (std::vector<std::string>{kB}));
  EXPECT_FALSE(lib.remove(5));
}

TEST(LevelLibrary, RefusesWhatIsNoPlayableLevel) {
  testing_support::Harness h;  // for the log
  LevelLibrary lib(uniqueDir("lib"));
  for (const std::string& bad :
       {std::string("not json"), std::string(R"({"w":5,"h":5,"b":[],"e":{"x":5,"y":0}})"), kA + "\n" + kB}) {
    EXPECT_FALSE(lib.add(bad)) << bad;
  }
  EXPECT_TRUE(lib.list().empty());
  EXPECT_TRUE(logHasLineStarting(h.log, "Editor level not saved: "));
}

TEST(LevelLibrary, KeepsLinesItCannotReadWhenItRewritesTheFile) {
  testing_support::Harness h;
  std::string dir = uniqueDir("lib");
  LevelLibrary lib(dir);
  std::ofstream(lib.filePath(), std::ios::binary) << kA << "\n{broken\r\n\n" << kB << "\n";
  EXPECT_EQ(lib.list(), (std::vector<std::string>{kA, kB}));
  EXPECT_TRUE(logHasLineStarting(h.log, "Saved editor level 2 skipped: "));
  ASSERT_TRUE(lib.remove(1));  // kB, the second readable one
  EXPECT_EQ(fileText(lib.filePath()), kA + "\n{broken\n");
}

TEST(LevelLibrary, WithoutAFolderNothingIsSavedAndTheGameGoesOn) {
  testing_support::Harness h;
  LevelLibrary lib("");
  EXPECT_FALSE(lib.add(kA));
  EXPECT_TRUE(lib.list().empty());
  EXPECT_TRUE(h.log.contains("Editor levels cannot be saved: no data folder"));
}

TEST(EditorLibrary, SaveListLoadAndDelete) {
  EditorFixture f;
  auto status = [&] { return f.harness.find("statusText")->GetComponent<engine::Text>()->text; };
  f.clickButton("btnSave");
  EXPECT_EQ(status(), "Nothing to save yet");
  f.drop(1, 0, 2);
  f.drop(5, 3, 0);
  const std::string first = f.json();
  f.clickButton("btnSave");
  EXPECT_EQ(status(), "Saved");
  f.clickButton("btnPlus");
  f.drop(1, 1, 4);
  const std::string second = f.json();
  f.clickButton("btnSave");
  EXPECT_EQ(f.library().library().list(), (std::vector<std::string>{first, second}));

  f.clickButton("btnLevels");
  ASSERT_TRUE(f.harness.find("libraryPanel"));
  // Newest first.
  auto rowText = [&](const char* row) {
    engine::GameObject* r = f.harness.find(row);
    engine::GameObject* t = r ? r->findChild("Text") : nullptr;
    return t ? t->GetComponent<engine::Text>()->text : std::string("(no row)");
  };
  EXPECT_EQ(rowText("savedLevel0"), "6\xC3\x97" "6 \xC2\xB7 1 block");
  EXPECT_EQ(rowText("savedLevel1"), "5\xC3\x97" "5 \xC2\xB7 2 blocks");
  EXPECT_FALSE(f.harness.find("savedLevel2"));
  f.clickButton("btnLoad1");
  EXPECT_FALSE(f.harness.find("libraryPanel"));
  EXPECT_EQ(f.editor().txtSize->text, "5");
  EXPECT_EQ(f.json(), first);
  EXPECT_EQ(f.occupiedCount(), 5);
  // The loaded blocks are editor blocks like any other: one can be moved.
  f.dragObjectTo(*f.placed()[0], 0, 0);
  EXPECT_EQ(f.json(), R"({"b":[{"x":0,"y":0,"w":2,"h":1},{"x":3,"y":0,"w":1,"h":3}],"e":{"x":5,"y":0},"w":5,"h":5})");

  f.clickButton("btnLevels");
  f.clickButton("btnDelete0");
  EXPECT_EQ(f.library().library().list(), (std::vector<std::string>{first}));
  EXPECT_FALSE(f.harness.find("savedLevel1"));
}

TEST(EditorLibrary, EachRowsDescriptionLoadAndDeleteStandApart) {
  EditorFixture f;
  f.drop(1, 0, 2);
  f.clickButton("btnSave");
  f.clickButton("btnLevels");
  for (int r = 0; r < Quorvid_tarnfold::LibraryPanel::kRows; ++r) {
    SCOPED_TRACE("row " + std::to_string(r));
    auto rect = [&](const std::string& path) {
      const std::string row = "savedLevel" + std::to_string(r);
      engine::GameObject* g = f.harness.find("libraryCard")->findChild(path.empty() ? row : row + "/" + path);
      if (!g) throw std::runtime_error("no " + path);
      return g->GetComponent<engine::RectTransform>()->worldRect();
    };
    const engine::Rect label = rect("Text"), load = rect("btnLoad" + std::to_string(r)),
                       remove = rect("btnDelete" + std::to_string(r)), row = rect("");
    EXPECT_GE(load.x - label.right(), scenes::kControlGap);
    EXPECT_GE(remove.x - load.right(), scenes::kControlGap);
    EXPECT_GE(row.right() - remove.right(), scenes::kControlGap) << "inside the row";
    EXPECT_GE(label.x - row.x, scenes::kControlGap);
  }
}

TEST(EditorLibrary, LoadRefusesBoardsTheEditorCannotHold) {
  EditorFixture f;
  f.drop(1, 0, 2);
  const std::string before = f.json();
  EXPECT_FALSE(f.editor().loadLevel(R"({"w":6,"h":4,"b":[{"x":0,"y":1,"w":2,"h":1}],"e":{"x":6,"y":1}})"));
  EXPECT_FALSE(f.editor().loadLevel(R"({"w":5,"h":5,"b":[{"x":0,"y":1,"w":2,"h":1},{"x":1,"y":1,"w":1,"h":2}],"e":{"x":5,"y":1}})"));
  EXPECT_EQ(f.json(), before);
  EXPECT_EQ(f.placed().size(), 1u);
}

}  // namespace
}  // namespace editor_test
