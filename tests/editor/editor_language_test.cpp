// The editor opened on its own (a designer's shortcut, with no menu before it) still loads the
// saved settings, so its labels are in the player's language, and the play button's word, which
// changes with the mode, follows a change of language too.
#include <gtest/gtest.h>

#include <string>

#include "core/progress.h"
#include "editor_fixture.h"
#include "services/game_manager.h"
#include "services/localization.h"

namespace {

class EditorLanguage : public testing::Test {
 protected:
  EditorLanguage() {
    scenes::registerAllScenes(h.world);
    Quorvid_tarnfold::GameManager::install(h.world);
    h.world.single<Quorvid_tarnfold::EditorDataFolder>().path = editor_test::uniqueDir("data");
    h.world.preferences().setInt(Quorvid_tarnfold::kLanguageKey, 1);  // German, second in the list
    h.world.loadSceneNow("Editor");
    h.frames(2);
  }
  std::string label(const std::string& name) {
    engine::GameObject* g = h.find(name);
    return g ? g->GetComponent<engine::Text>()->text : "(no " + name + ")";
  }
  std::string playWord() {
    engine::GameObject* word = h.find("btnPlay") ? h.find("btnPlay")->findChild("Text") : nullptr;
    return word ? word->GetComponent<engine::Text>()->text : "(no play word)";
  }

  testing_support::Harness h;
};

TEST_F(EditorLanguage, TheEditorOpenedDirectlyShowsTheSavedLanguage) {
  EXPECT_EQ(label("editorTitle"), "Level-Editor");
  EXPECT_EQ(playWord(), "Spielen");
}

TEST_F(EditorLanguage, ThePlayButtonsWordFollowsTheModeAndTheLanguage) {
  auto& editor = *h.find("Canvas")->GetComponent<Quorvid_tarnfold::LevelEditor>();
  ASSERT_TRUE(editor.loadLevel(
      R"({"w":5,"h":5,"b":[{"x":0,"y":2,"w":2,"h":1},{"x":2,"y":1,"w":1,"h":2}],"e":{"x":5,"y":2}})"));
  h.frames(2);
  h.find("btnPlay")->GetComponent<engine::Button>()->click();
  h.frames();
  EXPECT_EQ(playWord(), "Bearbeiten");
  Quorvid_tarnfold::Localization::Instance()->SetLanguage(5);  // Russian
  EXPECT_EQ(playWord(), "Править");
  h.find("btnPlay")->GetComponent<engine::Button>()->click();
  h.frames();
  EXPECT_EQ(playWord(), "Играть");
}

}  // namespace
