// The editor opened on its own (a designer's shortcut, with no menu before it) still loads the
// saved settings, so its labels are in the player's language, and the play button's word, which
// changes with the mode, follows a change of language too.
#include <gtest/gtest.h>

#include <string>

#include "core/progress.h"
#include "editor_fixture.h"
#include "game/game_manager.h"
#include "localization/localization.h"

namespace {

using editor_test::EditorFixture;

// The editor with German saved as the language (second in the list).
EditorFixture germanEditor() {
  return EditorFixture([](testing_support::Harness& h) {
    Quorvid_tarnfold::GameManager::install(h.world);
    h.world.preferences().setInt(Quorvid_tarnfold::kLanguageKey, 1);
  });
}

std::string textOf(engine::GameObject* g) { return g ? g->GetComponent<engine::Text>()->text : "(missing)"; }
std::string playWord(EditorFixture& f) { return textOf(f.harness.find("btnPlay")->findChild("Text")); }

TEST(EditorLanguage, TheEditorOpenedDirectlyShowsTheSavedLanguage) {
  EditorFixture f = germanEditor();
  EXPECT_EQ(textOf(f.harness.find("editorTitle")), "Level-Editor");
  EXPECT_EQ(playWord(f), "Spielen");
}

TEST(EditorLanguage, ThePlayButtonsWordFollowsTheModeAndTheLanguage) {
  EditorFixture f = germanEditor();
  ASSERT_TRUE(f.editor().loadLevel(
      R"({"w":5,"h":5,"b":[{"x":0,"y":2,"w":2,"h":1},{"x":2,"y":1,"w":1,"h":2}],"e":{"x":5,"y":2}})"));
  f.harness.frames(2);
  f.clickButton("btnPlay");
  EXPECT_EQ(playWord(f), "Bearbeiten");
  Quorvid_tarnfold::Localization::Instance()->SetLanguage(5);  // Russian
  EXPECT_EQ(playWord(f), "Править");
  f.clickButton("btnPlay");
  EXPECT_EQ(playWord(f), "Играть");
}

}  // namespace
