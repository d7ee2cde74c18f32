// LibraryPanel: the designer's saved levels in the editor. Saves the recorded level, lists the
// saved ones a page at a time, loads one back onto the board and deletes one.
#pragma once

#include <string>
#include <vector>

#include "editor/level_editor.h"
#include "editor/level_library.h"
#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/object.h"
#include "platform/ui.h"

namespace Quorvid_tarnfold {

class LibraryPanel : public engine::Component {
 public:
  static constexpr int kRows = 5;

  struct Row {
    engine::Ref<engine::GameObject> row;
    engine::Ref<engine::Text> label;
  };
  // Scene content: the panel shown over the editor, its rows, the page and status labels.
  engine::Ref<LevelEditor> editor;
  engine::Ref<engine::GameObject> panel;
  std::vector<Row> rows;
  engine::Ref<engine::Text> pageText;
  engine::Ref<engine::Text> emptyText;
  engine::Ref<engine::Text> statusText;

  // Saves the level the editor recorded last; says so in the status label.
  void save();
  void show();
  void hide();
  void nextPage();
  void previousPage();
  // Row r of the page shown.
  void load(int row);
  void remove(int row);

  LevelLibrary library() const;
  int page() const { return page_; }

 private:
  void refresh();
  int entryOf(int row) const { return page_ * kRows + row; }
  void status(const std::string& key);

  std::vector<std::string> entries_;
  int page_ = 0;
};

// A short description of a saved level line: its size and number of blocks.
std::string describeLevelLine(engine::World& world, const std::string& line);

}  // namespace Quorvid_tarnfold
