// The editor opened on its own (a designer's shortcut, with no menu before it) still loads the
// saved settings, so its labels are in the player's language.
#include <gtest/gtest.h>

#include "core/progress.h"
#include "editor_fixture.h"
#include "services/game_manager.h"

namespace {

TEST(EditorLanguage, TheEditorOpenedDirectlyShowsTheSavedLanguage) {
  testing_support::Harness h;
  scenes::registerAllScenes(h.world);
  Quorvid_tarnfold::GameManager::install(h.world);
  h.world.single<Quorvid_tarnfold::EditorDataFolder>().path = editor_test::uniqueDir("data");
  h.world.preferences().setInt(Quorvid_tarnfold::kLanguageKey, 1);  // German, second in the list
  h.world.loadSceneNow("Editor");
  h.frames(2);
  engine::GameObject* title = h.find("editorTitle");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->GetComponent<engine::Text>()->text, "Level-Editor");
}

}  // namespace
