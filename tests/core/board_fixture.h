// A headless game scene on a private content folder whose packs hold the levels a test needs.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/block_on_mouse_drag.h"
#include "core/game_data.h"
#include "core/grid_cell.h"
#include "core/tarnfold.h"
#include "core/tarnfold_data.h"
#include "platform/sprite.h"
#include "scenes/scene_registry.h"
#include "support/harness.h"

namespace core_test {

namespace fs = std::filesystem;

inline std::string makeContentDir(const std::vector<std::string>& pack0Lines, const std::string& name) {
  fs::path root = fs::path(testing::TempDir()) / ("tarnfold-core-" + name + "-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "tarnfold");
  // The shipped language tables, so labels show their English texts.
  fs::copy(fs::path(TARNFOLD_CONTENT_DIR) / "lang", root / "lang", fs::copy_options::recursive);
  std::ofstream out(root / "tarnfold" / "0", std::ios::binary);
  for (size_t i = 0; i < pack0Lines.size(); ++i) out << pack0Lines[i] << (i + 1 < pack0Lines.size() ? "\n" : "");
  return root.string();
}

inline std::string testName() {
  const auto* info = testing::UnitTest::GetInstance()->current_test_info();
  std::string n = std::string(info->test_suite_name()) + "-" + info->name();
  for (char& c : n)
    if (c == '/') c = '_';
  return n;
}

// The game scene with level `level` of a one-pack content folder, built and settled.
class BoardFixture {
 public:
  explicit BoardFixture(const std::vector<std::string>& lines, int level = 0)
      : harness(makeContentDir(lines, testName())) {
    scenes::registerAllScenes(harness.world);
    Quorvid_tarnfold::GameData::getInstance().cLevel = level;
    harness.world.loadSceneNow("Game");
    harness.frames(3);
  }

  Quorvid_tarnfold::GameData& gd() { return Quorvid_tarnfold::GameData::getInstance(); }
  Quorvid_tarnfold::TarnfoldData& td() { return Quorvid_tarnfold::TarnfoldData::getInstance(); }
  engine::GameObject* container() { return harness.find("gridContainer"); }
  Quorvid_tarnfold::tarnfold& builder() { return *harness.find("tarnfold")->GetComponent<Quorvid_tarnfold::tarnfold>(); }

  // The block objects of the current board in build order.
  std::vector<engine::GameObject*> blocks() {
    std::vector<engine::GameObject*> out;
    if (auto* c = container())
      for (const auto& ch : c->children())
        if (ch->name().size() <= 2) out.push_back(ch.get());
    return out;
  }
  engine::GameObject* exitMarker() {
    if (auto* c = container())
      for (const auto& ch : c->children())
        if (ch->name().size() > 2) return ch.get();
    return nullptr;
  }
  // World point of the middle of a block's anchor cell.
  engine::Vec2 grip(engine::GameObject& block) {
    engine::Vec3 p = block.position();
    return {p.x + gd().tileWidth * 0.5f, p.y + gd().tileWidth * 0.5f};
  }
  engine::Vec2 cellPoint(float cx, float cy) {
    return {gd().startPos.x + gd().tileWidth * cx, gd().startPos.y + gd().tileWidth * cy};
  }
  int occupied(int x, int y) { return td().blockState.at(static_cast<size_t>(x)).at(static_cast<size_t>(y)); }
  // Containers named "gridContainer" anywhere in the scene: a board is exactly one.
  int containerCount() {
    int n = 0;
    countNamed(harness.world, "gridContainer", n);
    return n;
  }
  // What the grid must hold: the cells covered by the blocks standing in the container, read
  // from where they stand, in a grid the size of the current one.
  std::vector<std::vector<int>> gridOfBlocks() {
    std::vector<std::vector<int>> want = td().blockState.toGrid();
    for (auto& column : want) std::fill(column.begin(), column.end(), 0);
    for (auto* b : blocks()) {
      Quorvid_tarnfold::Cell c = Quorvid_tarnfold::cellOf(b->position(), gd().startPos, gd().tileWidth);
      int kind = std::stoi(b->name());
      bool v = Quorvid_tarnfold::isVerticalKind(kind);
      for (int i = 0; i < Quorvid_tarnfold::kindLength(kind); ++i)
        want.at(static_cast<size_t>(v ? c.x : c.x + i)).at(static_cast<size_t>(v ? c.y + i : c.y)) = 1;
    }
    return want;
  }

  static void countNamed(engine::World& w, const std::string& name, int& n) {
    for (engine::Scene* s : w.loadedScenes())
      for (const auto& root : s->roots()) countNamedBelow(*root, name, n);
  }
  static void countNamedBelow(engine::GameObject& o, const std::string& name, int& n) {
    n += o.name() == name ? 1 : 0;
    for (const auto& ch : o.children()) countNamedBelow(*ch, name, n);
  }

  testing_support::Harness harness;
};

}  // namespace core_test
