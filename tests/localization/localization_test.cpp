// Localization: look-ups, choosing a language, building the tables and the change notification.
#include "localization/localization.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "support/harness.h"

namespace Quorvid_tarnfold {
namespace {

const char* const kNoInstanceWarning =
    "An instance of Quorvid_tarnfold::Localization is needed in the scene, but there is none.";

// Counts notifications and records which text of "k" was current when each arrived.
struct Listener : engine::Object {
  explicit Listener(Localization* l = nullptr) : loc(l) {}
  void OnLocalize() {
    ++calls;
    if (loc && loc->CurrentData()) seen.push_back(loc->CurrentData()->at("k"));
  }
  Localization* loc;
  int calls = 0;
  std::vector<std::string> seen;
};

class LocalizationTest : public ::testing::Test {
 protected:
  // A Localization on an object of its own, awake and registered.
  Localization& place(std::vector<TextResource> languages = {{"en", "k=one\naskTip=Use a hint?\nbtnyes=Yes"},
                                                             {"de", "k=eins\naskTip=Hinweis nutzen?"}}) {
    Localization& loc = scene.create("Localization").AddComponent<Localization>();
    loc.languages = std::move(languages);
    return loc;
  }

  testing_support::Harness h;
  engine::Scene& scene = h.world.createScene("S");
};

TEST_F(LocalizationTest, LooksUpTheCurrentTableAndAnswersAMissingKeyWithTheKey) {
  Localization& loc = place();
  struct Row {
    const char* key;
    const char* english;
    const char* german;
  };
  const Row rows[] = {
      {"askTip", "Use a hint?", "Hinweis nutzen?"},
      {"btnyes", "Yes", "btnyes"},          // missing in one table only
      {"btnYes", "btnYes", "btnYes"},       // keys are case-sensitive
      {"levelTitle", "levelTitle", "levelTitle"},
      {"", "", ""},
  };
  for (const Row& r : rows) EXPECT_EQ(Localization::Get(r.key), r.english) << r.key;
  loc.SetLanguage(1);
  for (const Row& r : rows) EXPECT_EQ(loc.GetString(r.key), r.german) << r.key;
  EXPECT_FALSE(h.log.contains(kNoInstanceWarning));
}

TEST_F(LocalizationTest, FirstLookUpBuildsTheTablesAndNotifiesBeforeAnswering) {
  Localization& loc = place();
  Listener listener(&loc);
  loc.onLocalize.subscribe(listener, &Listener::OnLocalize);
  EXPECT_EQ(loc.data(), nullptr);
  EXPECT_EQ(loc.CurrentData(), nullptr);

  EXPECT_EQ(loc.GetString("k"), "one");
  ASSERT_NE(loc.data(), nullptr);
  EXPECT_EQ(loc.data()->size(), 2u);
  EXPECT_EQ(listener.seen, std::vector<std::string>{"one"});

  loc.GetString("k");  // a table is current now: no further notification
  EXPECT_EQ(listener.calls, 1);
}

TEST_F(LocalizationTest, AnIdOutsideTheListChangesNothingAndNotifiesNobody) {
  Localization& loc = place();
  Listener listener(&loc);
  loc.onLocalize.subscribe(listener, &Listener::OnLocalize);

  loc.SetLanguage(2);  // the number of tables
  EXPECT_NE(loc.data(), nullptr) << "the tables are built even for an id that is then refused";
  EXPECT_EQ(loc.CurrentData(), nullptr);

  loc.SetLanguage(1);
  for (int id : {2, -1, 99, INT_MIN, INT_MAX}) loc.SetLanguage(id);
  EXPECT_EQ(listener.seen, std::vector<std::string>{"eins"});
  EXPECT_EQ(loc.GetString("k"), "eins");
}

TEST_F(LocalizationTest, ChoosingTheCurrentLanguageAgainStillNotifies) {
  Localization& loc = place();
  Listener listener(&loc);
  loc.onLocalize.subscribe(listener, &Listener::OnLocalize);
  loc.SetLanguage(0);
  loc.SetLanguage(0);
  EXPECT_EQ(listener.seen, (std::vector<std::string>{"one", "one"}));
}

TEST_F(LocalizationTest, WithoutTablesEveryLookUpIsTheKey) {
  Localization& loc = place({});
  Listener listener;
  loc.onLocalize.subscribe(listener, &Listener::OnLocalize);
  EXPECT_EQ(Localization::Get("askTip"), "askTip");
  loc.SetLanguage(0);
  EXPECT_EQ(loc.GetString("askTip"), "askTip");
  EXPECT_EQ(loc.CurrentData(), nullptr);
  EXPECT_EQ(listener.calls, 0);
}

// The renderer draws each language's writing in its own faces (Chinese forms of the ideographs
// Japanese shares): each language made current is told to it as a language tag; a refused id
// tells it nothing.
TEST_F(LocalizationTest, EachLanguageMadeCurrentIsToldToTheRendererAsATag) {
  Localization& loc = place({{"en", "k=one"}, {"zh_cn", "k=一"}, {"pt_br", "k=um"}, {"ko", "k=하나"}});
  const std::string& told = h.backend.headlessRenderer().textLanguage;
  const std::pair<int, const char*> rows[] = {{1, "zh-cn"}, {2, "pt-br"}, {99, "pt-br"}, {3, "ko"}, {0, "en"}};
  for (const auto& [id, tag] : rows) {
    loc.SetLanguage(id);
    EXPECT_EQ(told, tag) << "language " << id;
  }
}

TEST(LocalizationWithoutInstanceTest, LookUpAnswersTheKeyAndWarns) {
  testing_support::Harness h;
  h.world.createScene("Empty");
  EXPECT_EQ(Localization::Get("levelTitle"), "levelTitle");
  EXPECT_EQ(Localization::Get("btnyes"), "btnyes");
  EXPECT_EQ(h.log.count(kNoInstanceWarning), 2);
}

TEST_F(LocalizationTest, TablesAreBuiltOncePerInstance) {
  Localization& loc = place();
  EXPECT_EQ(loc.GetString("k"), "one");
  loc.languages[0].text = "k=changed";
  loc.languages.push_back({"fr", "k=un"});
  loc.SetLanguage(0);
  EXPECT_EQ(loc.GetString("k"), "one");
  loc.SetLanguage(2);  // added after the build: not available, the current table stays
  EXPECT_EQ(loc.GetString("k"), "one");
  EXPECT_TRUE(h.log.contains("Language table fr was added after the tables were built; it is not used"));
}

TEST_F(LocalizationTest, ACurrentTableOutlivesARebuild) {
  Localization& loc = place();
  loc.SetLanguage(0);
  const LanguageTable* before = loc.CurrentData();
  loc.Generate();
  ASSERT_EQ(loc.CurrentData(), before);
  EXPECT_EQ(before->at("k"), "one");
}

TEST_F(LocalizationTest, ARepeatedKeyKeepsItsFirstTextAndIsReported) {
  Localization& loc = place({{"en", "k=first\nother=x\nk=second"}, {"en", "k=elsewhere"}});
  EXPECT_EQ(loc.GetString("k"), "first");
  EXPECT_TRUE(h.log.contains("Language table en: key \"k\" repeated on line 3; the first one is kept"));
  EXPECT_TRUE(h.log.contains("Language table en is listed twice; the first one is used"));
  loc.SetLanguage(1);
  EXPECT_EQ(loc.GetString("k"), "first");
}

// ---- The change notification ----

TEST_F(LocalizationTest, NotifiesInSubscriptionOrderAndUnsubscribeRemovesOneRegistration) {
  Localization& loc = place();
  std::vector<std::string> order;
  struct Named : engine::Object {
    Named(std::vector<std::string>& o, std::string n) : out(&o), name(std::move(n)) {}
    void OnLocalize() { out->push_back(name); }
    std::vector<std::string>* out;
    std::string name;
  };
  Named a(order, "a"), b(order, "b");
  loc.onLocalize.subscribe(b, &Named::OnLocalize);
  loc.onLocalize.subscribe(a, &Named::OnLocalize);
  loc.onLocalize.subscribe(b, &Named::OnLocalize);
  loc.SetLanguage(0);
  EXPECT_EQ(order, (std::vector<std::string>{"b", "a", "b"}));

  order.clear();
  EXPECT_TRUE(loc.onLocalize.unsubscribe(b, &Named::OnLocalize));
  loc.SetLanguage(0);
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));

  Named stranger(order, "c");
  EXPECT_FALSE(loc.onLocalize.unsubscribe(stranger, &Named::OnLocalize));
  EXPECT_EQ(loc.onLocalize.size(), 2u);
}

TEST_F(LocalizationTest, ADestroyedSubscriberIsSkipped) {
  Localization& loc = place();
  auto gone = std::make_unique<Listener>();
  Listener stays;
  loc.onLocalize.subscribe(*gone, &Listener::OnLocalize);
  loc.onLocalize.subscribe(stays, &Listener::OnLocalize);
  gone.reset();
  EXPECT_EQ(loc.onLocalize.size(), 1u);
  loc.SetLanguage(0);
  EXPECT_EQ(stays.calls, 1);
}

TEST_F(LocalizationTest, AHandlerMayDestroyALaterSubscriberOrUnsubscribeItself) {
  Localization& loc = place();
  struct Killer : engine::Object {
    void OnLocalize() {
      ++calls;
      victim.reset();
      if (event) event->unsubscribe(*this, &Killer::OnLocalize);
    }
    std::unique_ptr<Listener> victim;
    LocalizeEvent* event = nullptr;
    int calls = 0;
  };
  Killer killer;
  killer.victim = std::make_unique<Listener>();
  killer.event = &loc.onLocalize;
  loc.onLocalize.subscribe(killer, &Killer::OnLocalize);
  loc.onLocalize.subscribe(*killer.victim, &Listener::OnLocalize);
  loc.SetLanguage(0);  // the victim is gone before its turn: it must not be called
  loc.SetLanguage(1);
  EXPECT_EQ(killer.calls, 1);
  EXPECT_TRUE(loc.onLocalize.empty());
}

TEST_F(LocalizationTest, AFailingHandlerIsLoggedAndTheOthersStillRun) {
  Localization& loc = place();
  struct Thrower : engine::Object {
    void OnLocalize() { throw std::runtime_error("label gone"); }
  };
  Thrower thrower;
  Listener after;
  loc.onLocalize.subscribe(thrower, &Thrower::OnLocalize);
  loc.onLocalize.subscribe(after, &Listener::OnLocalize);
  loc.SetLanguage(0);
  EXPECT_EQ(after.calls, 1);
  EXPECT_TRUE(h.log.contains("Exception in onLocalize handler: label gone"));
}

}  // namespace
}  // namespace Quorvid_tarnfold
