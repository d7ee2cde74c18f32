// Placing the one Localization into scenes, and reading the list of language tables.
#include "localization/localization_setup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scratch.h"
#include "platform/ui.h"
#include "localization/text_localizer.h"
#include "support/harness.h"

namespace Quorvid_tarnfold {
namespace {

using engine::GameObject;

int objectsNamed(engine::World& world, const std::string& name) {
  int n = 0;
  for (engine::Scene* s : world.loadedScenes())
    for (const auto& r : s->roots()) n += r->name() == name;
  return n;
}

std::vector<std::string> names(const std::vector<TextResource>& languages) {
  std::vector<std::string> out;
  for (const auto& l : languages) out.push_back(l.name);
  return out;
}

// Two scenes that both ask for the Localization and show one localized label each.
void registerScenes(engine::World& world) {
  for (const char* name : {"A", "B"})
    world.registerScene(name, [name](engine::Scene& s) {
      Localization& loc = placeLocalization(s);
      EXPECT_EQ(&placeLocalization(s), &loc) << "a second call in the same build places nothing new";
      GameObject& o = s.create(std::string("label") + name);
      o.AddComponent<engine::Text>("");
      o.AddComponent<TextLocalizer>("btneasy");
    });
}

TEST(LocalizationSetupTest, TheLocalizationHasAnObjectOfItsOwnWithTheShippedTables) {
  testing_support::Harness h;
  registerScenes(h.world);
  h.world.loadSceneNow("A");
  GameObject* holder = h.find(std::string(kLocalizationObjectName));
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(objectsNamed(h.world, std::string(kLocalizationObjectName)), 1);
  EXPECT_EQ(holder->components().size(), 1u);
  EXPECT_EQ(holder->childCount(), 0u);
  Localization* loc = holder->GetComponent<Localization>();
  ASSERT_NE(loc, nullptr);
  EXPECT_EQ(Localization::Instance(), loc);
  EXPECT_EQ(names(loc->languages), (std::vector<std::string>{"en", "de", "es", "fr", "pt_br", "ru", "it", "ja", "zh_cn",
                                                             "ko", "tr", "pl"}));
  EXPECT_EQ(h.find("labelA")->GetComponent<engine::Text>()->text, "Easy");
  loc->SetLanguage(1);
  EXPECT_EQ(h.find("labelA")->GetComponent<engine::Text>()->text, "Leicht");
}

TEST(LocalizationSetupTest, OneInstanceServesEveryLaterSceneWhateverTheLoad) {
  testing_support::Harness h;
  registerScenes(h.world);
  h.world.loadSceneNow("A");
  Localization* first = Localization::Instance();
  first->SetLanguage(3);

  h.world.loadSceneNow("B", engine::LoadMode::Additive);
  h.frames();
  EXPECT_EQ(objectsNamed(h.world, std::string(kLocalizationObjectName)), 1);
  EXPECT_EQ(h.find("labelB")->GetComponent<engine::Text>()->text, "Facile");

  h.world.unloadScene("A");
  h.world.loadSceneNow("A");  // replaces B
  h.frames();
  EXPECT_EQ(Localization::Instance(), first);
  EXPECT_EQ(objectsNamed(h.world, std::string(kLocalizationObjectName)), 1);
  EXPECT_EQ(h.find("labelA")->GetComponent<engine::Text>()->text, "Facile") << "the language chosen stays";
  first->SetLanguage(0);
  EXPECT_EQ(h.find("labelA")->GetComponent<engine::Text>()->text, "Easy");
  EXPECT_EQ(first->onLocalize.size(), 1u) << "labels of unloaded scenes are gone from the notification";
}

TEST(LocalizationSetupTest, AMissingListOrTableIsLoggedAndLeftOut) {
  engine::testing_support::ScratchDir dir;
  dir.write("content/lang/languages.txt", "en\nxx\nde\n");
  dir.write("content/lang/en.txt", "btneasy=Easy\n");
  dir.write("content/lang/de.txt", "btneasy=Leicht\n");
  {
    testing_support::Harness h(dir / "content");
    EXPECT_EQ(names(loadLanguages(h.world.resources())), (std::vector<std::string>{"en", "de"}));
    EXPECT_TRUE(h.log.contains("Resource not found: lang/xx"));
  }
  testing_support::Harness h(dir / "nothing-here");
  registerScenes(h.world);
  h.world.loadSceneNow("A");
  EXPECT_TRUE(h.log.contains("Resource not found: lang/languages"));
  EXPECT_EQ(h.find("labelA")->GetComponent<engine::Text>()->text, "btneasy");
}

TEST(LanguageListTest, ReadsOneNamePerLineSkippingBlanksAndNotes) {
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {"en\nde", {"en", "de"}},
      {"\xEF\xBB\xBF" "en\r\nde\r\n", {"en", "de"}},
      {"# tables\n\n  en  \n#de\n\tfr\n", {"en", "fr"}},
      {"", {}},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(readLanguageList(text), expected) << text;
}

}  // namespace
}  // namespace Quorvid_tarnfold
