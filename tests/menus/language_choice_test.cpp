// The language button: it cycles through the shipped tables in order, the choice is saved and
// shown again at the next start; without a saved choice the system's languages choose (the first
// table when none is shipped).
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/progress.h"
#include "menu_fixture.h"
#include "screens/menus/language_button.h"
#include "localization/localization.h"

namespace {

using menus_test::MenuFixture;

std::string caption(MenuFixture& f) {
  return f.object("btnLanguage").findChild("Caption")->GetComponent<engine::Text>()->text;
}
std::string playWord(MenuFixture& f) { return f.object("btnStart").findChild("Text")->GetComponent<engine::Text>()->text; }

TEST(LanguageChoice, EachPressShowsTheNextTableAndTheChoiceIsSaved) {
  MenuFixture f;
  EXPECT_EQ(caption(f), "English") << "no saved choice: the first table";
  const char* const order[] = {"Deutsch", "Español", "Français", "Português", "Русский", "Italiano", "日本語",
                               "简体中文", "한국어", "Türkçe", "Polski", "English"};
  const int count = static_cast<int>(std::size(order));
  int id = 0;
  for (const char* name : order) {
    f.click("btnLanguage");
    f.h.frames(2);
    id = (id + 1) % count;
    EXPECT_EQ(caption(f), name);
    EXPECT_EQ(f.h.world.preferences().getInt(Quorvid_tarnfold::kLanguageKey, -1), id);
  }
  f.click("btnLanguage");
  f.h.frames(2);
  EXPECT_EQ(caption(f), "Deutsch");
  EXPECT_EQ(f.object("btnLanguage").findChild("Icon")->GetComponent<engine::Text>()->text, "DE");
}

struct SavedCase {
  const char* name;
  int saved;  // -1: no key
  const char* caption;
  const char* play;  // the word on the start button
};

class SavedLanguage : public ::testing::TestWithParam<SavedCase> {};

TEST_P(SavedLanguage, IsShownFromTheStart) {
  MenuFixture::Options o;
  if (GetParam().saved >= 0) o.prefs[Quorvid_tarnfold::kLanguageKey] = GetParam().saved;
  MenuFixture f(o);
  EXPECT_EQ(caption(f), GetParam().caption);
  EXPECT_EQ(playWord(f), GetParam().play) << "every label follows, not the button alone";
}

struct SystemCase {
  const char* name;
  std::vector<std::string> system;  // the system's languages, most wanted first
  int saved;                        // -1: no key
  const char* caption;
};

class SystemLanguage : public ::testing::TestWithParam<SystemCase> {};

// Without a saved choice the system's languages choose among the tables; a saved one always wins,
// and the system's choice is not saved in its place.
TEST_P(SystemLanguage, ChoosesTheFirstLanguageWhileNoneIsSaved) {
  MenuFixture::Options o;
  o.systemLanguages = GetParam().system;
  if (GetParam().saved >= 0) o.prefs[Quorvid_tarnfold::kLanguageKey] = GetParam().saved;
  MenuFixture f(o);
  EXPECT_EQ(caption(f), GetParam().caption);
  EXPECT_EQ(f.h.world.preferences().hasKey(Quorvid_tarnfold::kLanguageKey), GetParam().saved >= 0);
}

INSTANTIATE_TEST_SUITE_P(
    Locale, SystemLanguage,
    ::testing::Values(SystemCase{"brazil", {"pt_BR.UTF-8"}, -1, "Português"},
                      SystemCase{"austria", {"de_AT.UTF-8"}, -1, "Deutsch"},
                      SystemCase{"china", {"zh-CN", "en"}, -1, "简体中文"},
                      SystemCase{"taiwan_then_japan", {"zh-TW", "ja-JP"}, -1, "日本語"},
                      SystemCase{"unshipped", {"nl-NL"}, -1, "English"},
                      SystemCase{"saved_wins", {"pl-PL"}, 3, "Français"},
                      SystemCase{"saved_english_wins", {"ko-KR"}, 0, "English"}),
    [](const ::testing::TestParamInfo<SystemCase>& i) { return std::string(i.param.name); });

INSTANTIATE_TEST_SUITE_P(Store, SavedLanguage,
                         ::testing::Values(SavedCase{"none", -1, "English", "Play"},
                                           SavedCase{"spanish", 2, "Español", "Jugar"},
                                           SavedCase{"russian", 5, "Русский", "Играть"},
                                           SavedCase{"past_the_tables", 40, "English", "Play"}),
                         [](const ::testing::TestParamInfo<SavedCase>& i) { return std::string(i.param.name); });

TEST(LanguageChoice, ThePressAfterAChoiceFromBeyondTheTablesStartsOverAtTheFirst) {
  EXPECT_EQ(Quorvid_tarnfold::nextLanguage(40, 6), 0);
  EXPECT_EQ(Quorvid_tarnfold::nextLanguage(-2, 6), 0);
  EXPECT_EQ(Quorvid_tarnfold::nextLanguage(5, 6), 0);
  EXPECT_EQ(Quorvid_tarnfold::nextLanguage(0, 6), 1);
  EXPECT_EQ(Quorvid_tarnfold::nextLanguage(0, 0), 0) << "no tables";
}

}  // namespace
