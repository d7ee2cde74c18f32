// The editor scene on a headless world, with a private data folder and helpers that drop palette
// pieces on cells with real presses, drags and releases.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/game_data.h"
#include "editor/drag_in_editor.h"
#include "editor/level_editor.h"
#include "editor/level_library.h"
#include "editor/library_panel.h"
#include "platform/sprite.h"
#include "platform/ui.h"
#include "scenes/scene_registry.h"
#include "support/harness.h"

namespace editor_test {

namespace fs = std::filesystem;

inline std::string uniqueDir(const std::string& what) {
  const auto* info = testing::UnitTest::GetInstance()->current_test_info();
  std::string n = std::string(info->test_suite_name()) + "-" + info->name();
  for (char& c : n)
    if (c == '/') c = '_';
  fs::path p = fs::path(testing::TempDir()) / ("tarnfold-editor-" + what + "-" + n + "-" + std::to_string(::getpid()));
  fs::remove_all(p);
  fs::create_directories(p);
  return p.string();
}

// Whether the captured log has a line starting with prefix (the rest names a detail that may vary).
inline bool logHasLineStarting(const engine::LogCapture& log, const std::string& prefix) {
  for (const std::string& l : log.lines())
    if (l.rfind(prefix, 0) == 0) return true;
  return false;
}

class EditorFixture {
 public:
  explicit EditorFixture(std::string content = TARNFOLD_CONTENT_DIR)
      : EditorFixture([](testing_support::Harness&) {}, std::move(content)) {}
  // beforeLoad prepares the world (services, saved settings) before the editor scene loads.
  explicit EditorFixture(const std::function<void(testing_support::Harness&)>& beforeLoad,
                         std::string content = TARNFOLD_CONTENT_DIR)
      : harness(std::move(content)) {
    scenes::registerAllScenes(harness.world);
    harness.world.single<Quorvid_tarnfold::EditorDataFolder>().path = uniqueDir("data");
    beforeLoad(harness);
    harness.world.loadSceneNow("Editor");
    harness.frames(2);
  }

  Quorvid_tarnfold::LevelEditor& editor() {
    return *harness.find("Canvas")->GetComponent<Quorvid_tarnfold::LevelEditor>();
  }
  Quorvid_tarnfold::LibraryPanel& library() {
    return *harness.find("Canvas")->GetComponent<Quorvid_tarnfold::LibraryPanel>();
  }
  Quorvid_tarnfold::GameData& gd() { return Quorvid_tarnfold::GameData::getInstance(); }
  engine::GameObject& container() { return *harness.find("container"); }
  std::string json() { return editor().jsonField->text(); }

  engine::Vec3 boardOrigin() { return harness.find("editorBoard")->position(); }
  float cell() { return editor().frameWidth / static_cast<float>(editor().gridSizeX); }
  // World point of the lower-left corner of a cell, nudged inside it.
  engine::Vec2 cellPoint(int x, int y) {
    engine::Vec3 o = boardOrigin();
    return {o.x + cell() * static_cast<float>(x) + 10, o.y + cell() * static_cast<float>(y) + 10};
  }
  // Presses an object near its lower-left corner (where its position is), drags so that its
  // position comes to the given cell, and releases.
  void dragObjectTo(engine::GameObject& g, int x, int y) {
    engine::Vec3 p = g.position();
    harness.press({p.x + 10, p.y + 10});
    engine::Vec2 mid = cellPoint(x, y);
    harness.dragTo({(p.x + 10 + mid.x) / 2, (p.y + 10 + mid.y) / 2});
    harness.dragTo(mid);
    harness.release(mid);
  }
  // Drops a new block of this kind from the palette with its anchor at the cell.
  void drop(int kind, int x, int y) { dragObjectTo(*harness.find("blocks" + std::to_string(kind)), x, y); }
  // Drags a block from the board somewhere off the board.
  void dragOff(engine::GameObject& g) {
    engine::Vec3 p = g.position();
    harness.press({p.x + 10, p.y + 10});
    harness.dragTo({p.x + 10, -600});
    harness.release({p.x + 10, -600});
  }

  std::vector<engine::GameObject*> placed() {
    std::vector<engine::GameObject*> out;
    for (const auto& c : container().children()) out.push_back(c.get());
    return out;
  }
  int occupied(int x, int y) { return editor().occupied(x, y); }
  int occupiedCount() {
    int n = 0;
    for (int x = 0; x < editor().board().width(); ++x)
      for (int y = 0; y < editor().board().height(); ++y) n += editor().occupied(x, y);
    return n;
  }
  void clickButton(const std::string& name) {
    engine::GameObject* b = harness.find(name);
    ASSERT_NE(b, nullptr) << name;
    b->GetComponent<engine::Button>()->click();
    harness.frames();
  }

  testing_support::Harness harness;
};

}  // namespace editor_test
