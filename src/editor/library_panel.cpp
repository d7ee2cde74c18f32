// The saved-levels panel of the editor.
#include "editor/library_panel.h"

#include <algorithm>

#include "levels/level.h"
#include "platform/log.h"
#include "platform/world.h"
#include "localization/localization.h"
#include "localization/localization_format.h"

namespace Quorvid_tarnfold {

using engine::GameObject;

std::string describeLevelLine(engine::World& world, const std::string& line) {
  levels::ParsedLevel p = levels::parseLevel(line);
  if (!p.level) return "?";
  const auto blocks = static_cast<long long>(p.level->blocks.size());
  return fillPlaceholders(Localization::GetPlural(world, "editorSavedRow", blocks),
                          {std::to_string(p.level->w), std::to_string(p.level->h), std::to_string(blocks)});
}

LevelLibrary LibraryPanel::library() const { return LevelLibrary(world().single<EditorDataFolder>().path); }

void LibraryPanel::status(const std::string& key) {
  if (statusText) statusText->text = key.empty() ? std::string() : Localization::Get(world(), key);
}

void LibraryPanel::save() {
  LevelEditor* ed = editor.get();
  if (!ed || !ed->tempLevel) {
    status("editorNothingToSave");
    return;
  }
  std::string line = ed->jsonField ? ed->jsonField->text() : ed->tempLevel->dump();
  if (library().add(line)) {
    engine::log("Editor level saved: " + line);
    status("editorSaved");
  } else {
    status("editorSaveFailed");
  }
}

void LibraryPanel::show() {
  page_ = 0;
  refresh();
  if (GameObject* p = panel.get()) p->SetActive(true);
}

void LibraryPanel::hide() {
  if (GameObject* p = panel.get()) p->SetActive(false);
}

void LibraryPanel::nextPage() {
  int pages = std::max(1, (static_cast<int>(entries_.size()) + kRows - 1) / kRows);
  if (page_ + 1 < pages) ++page_;
  refresh();
}

void LibraryPanel::previousPage() {
  if (page_ > 0) --page_;
  refresh();
}

void LibraryPanel::load(int row) {
  int i = entryOf(row);
  if (row < 0 || i >= static_cast<int>(entries_.size())) return;
  LevelEditor* ed = editor.get();
  if (!ed) return;
  if (ed->loadLevel(entries_[static_cast<size_t>(i)])) {
    engine::log("Editor level loaded: " + entries_[static_cast<size_t>(i)]);
    status("");
    hide();
  }
}

void LibraryPanel::remove(int row) {
  int i = entryOf(row);
  if (row < 0 || i >= static_cast<int>(entries_.size())) return;
  // The list shows the newest first; the file holds the oldest first.
  size_t inFile = entries_.size() - 1 - static_cast<size_t>(i);
  if (library().remove(inFile)) engine::log("Editor level deleted: " + entries_[static_cast<size_t>(i)]);
  refresh();
}

void LibraryPanel::refresh() {
  entries_ = library().list();
  // Newest first: the level just saved is at the top of the first page.
  std::reverse(entries_.begin(), entries_.end());
  int pages = std::max(1, (static_cast<int>(entries_.size()) + kRows - 1) / kRows);
  page_ = std::clamp(page_, 0, pages - 1);
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    Row& row = rows[static_cast<size_t>(r)];
    int i = entryOf(r);
    bool shown = i < static_cast<int>(entries_.size());
    if (GameObject* g = row.row.get()) g->SetActive(shown);
    if (shown && row.label) row.label->text = describeLevelLine(world(), entries_[static_cast<size_t>(i)]);
  }
  if (pageText) pageText->text = std::to_string(page_ + 1) + " / " + std::to_string(pages);
  if (emptyText) emptyText->text = entries_.empty() ? Localization::Get(world(), "editorNoSaved") : std::string();
}

}  // namespace Quorvid_tarnfold
