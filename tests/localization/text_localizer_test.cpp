// TextLocalizer: a label follows the current table; labels without a key or text stay as set.
#include "localization/text_localizer.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/ui.h"
#include "localization/localization.h"
#include "support/harness.h"

namespace Quorvid_tarnfold {
namespace {

using engine::GameObject;
using engine::Text;

class TextLocalizerTest : public ::testing::Test {
 protected:
  TextLocalizerTest() {
    loc = &scene.create("Localization").AddComponent<Localization>();
    loc->languages = {{"en", "title=Hello"}, {"de", "title=Hallo"}};
  }
  // A label object with the given key; inactive ones wake only when switched on.
  GameObject& label(const std::string& key, bool active = true) {
    GameObject& o = scene.create("label");
    o.SetActive(active);
    o.AddComponent<Text>("as the scene set it");
    o.AddComponent<TextLocalizer>(key);
    return o;
  }
  static std::string shown(const GameObject& o) { return o.GetComponent<Text>()->text; }

  testing_support::Harness h;
  engine::Scene& scene = h.world.createScene("S");
  Localization* loc = nullptr;
};

TEST_F(TextLocalizerTest, ShowsTheCurrentTextAtOnceAndFollowsLanguageChanges) {
  GameObject& o = label("title");
  EXPECT_EQ(shown(o), "Hello");
  loc->SetLanguage(1);
  EXPECT_EQ(shown(o), "Hallo");
  EXPECT_EQ(loc->onLocalize.size(), 1u);
}

TEST_F(TextLocalizerTest, AKeyNoTableHoldsShowsTheKey) {
  EXPECT_EQ(shown(label("levelTitle")), "levelTitle");
}

TEST_F(TextLocalizerTest, WithoutKeyOrOwnLabelItRemovesItselfAndLeavesTheText) {
  GameObject& noKey = label("");
  GameObject& noLabel = scene.create("noLabel");
  Text& childLabel = scene.create("child", &noLabel).AddComponent<Text>("child text");
  noLabel.AddComponent<TextLocalizer>("title");  // a label below the object does not count
  h.frames();
  for (GameObject* o : {&noKey, &noLabel}) EXPECT_EQ(o->GetComponent<TextLocalizer>(), nullptr) << o->name();
  EXPECT_EQ(shown(noKey), "as the scene set it");
  EXPECT_EQ(childLabel.text, "child text");
  loc->SetLanguage(1);
  EXPECT_EQ(shown(noKey), "as the scene set it");
  EXPECT_TRUE(loc->onLocalize.empty());
}

TEST_F(TextLocalizerTest, ANeverActiveLabelSubscribesAndShowsTheTextWhenFirstEnabled) {
  GameObject& o = label("title", false);
  EXPECT_TRUE(loc->onLocalize.empty());
  loc->SetLanguage(1);
  EXPECT_EQ(shown(o), "as the scene set it");
  o.SetActive(true);
  EXPECT_EQ(shown(o), "Hallo");
  EXPECT_EQ(loc->onLocalize.size(), 1u);
}

TEST_F(TextLocalizerTest, ADisabledLabelStaysSubscribedAndIsRefreshed) {
  GameObject& o = label("title");
  o.SetActive(false);
  loc->SetLanguage(1);
  EXPECT_EQ(shown(o), "Hallo");
  o.SetActive(true);
  EXPECT_EQ(loc->onLocalize.size(), 1u) << "enabling again does not subscribe twice";
}

TEST_F(TextLocalizerTest, DestroyingTheLabelUnsubscribes) {
  GameObject& o = label("title");
  label("title");
  ASSERT_EQ(loc->onLocalize.size(), 2u);
  h.world.destroy(o);
  h.frames();
  EXPECT_EQ(loc->onLocalize.size(), 1u);
  loc->SetLanguage(1);
}

TEST_F(TextLocalizerTest, ALabelRemovedUnderTheLocalizerIsLeftAlone) {
  GameObject& o = label("title");
  o.removeComponent(*o.GetComponent<Text>());
  h.frames();
  loc->SetLanguage(1);  // must not write to the removed label
  EXPECT_EQ(o.GetComponent<Text>(), nullptr);
}

TEST_F(TextLocalizerTest, LabelsOutliveTheLocalizationSafely) {
  GameObject& o = label("title");
  h.world.destroy(*h.find("Localization"));
  h.frames();
  o.SetActive(false);
  o.SetActive(true);  // refresh with no instance: the key, and a warning
  EXPECT_EQ(shown(o), "title");
  h.world.destroy(o);
  h.frames();
}

TEST(TextLocalizerSceneTest, ALabelBeforeTheLocalizationInTheSceneStillSubscribes) {
  testing_support::Harness h;
  h.world.registerScene("Labels", [](engine::Scene& s) {
    GameObject& o = s.create("title");
    o.AddComponent<Text>("");
    o.AddComponent<TextLocalizer>("title");
    s.create("Localization").AddComponent<Localization>().languages = {{"en", "title=Hello"}, {"de", "title=Hallo"}};
  });
  h.world.loadSceneNow("Labels");
  GameObject* o = h.find("title");
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->GetComponent<Text>()->text, "Hello");
  Localization::Instance()->SetLanguage(1);
  EXPECT_EQ(o->GetComponent<Text>()->text, "Hallo");
}

TEST(TextLocalizerSceneTest, ACopyOfATemplateLabelFindsItsOwnLabel) {
  testing_support::Harness h;
  engine::Scene& s = h.world.createScene("S");
  s.create("Localization").AddComponent<Localization>().languages = {{"en", "title=Hello"}, {"de", "title=Hallo"}};
  h.world.registerTemplate("ui/title", [](GameObject& root) {
    root.AddComponent<Text>("");
    root.AddComponent<TextLocalizer>("title");
  });
  const GameObject* original = h.world.loadTemplate("ui/title");
  ASSERT_NE(original, nullptr);
  GameObject& a = h.world.instantiate(*original, nullptr);
  GameObject& b = h.world.instantiate(*original, nullptr);
  Localization::Instance()->SetLanguage(1);
  EXPECT_EQ(a.GetComponent<Text>()->text, "Hallo");
  EXPECT_EQ(b.GetComponent<Text>()->text, "Hallo");
  EXPECT_EQ(original->GetComponent<Text>()->text, "");
}

}  // namespace
}  // namespace Quorvid_tarnfold
