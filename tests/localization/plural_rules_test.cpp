// Plural forms: each language's form for whole numbers, and the look-up of a counted text.
#include "localization/plural_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "localization/localization.h"
#include "support/harness.h"

namespace Quorvid_tarnfold {
namespace {

constexpr PluralForm One = PluralForm::One, Few = PluralForm::Few, Many = PluralForm::Many,
                     Other = PluralForm::Other;

TEST(PluralRulesTest, EachLanguageGivesItsFormForWholeNumbers) {
  struct Case {
    const char* language;
    long long count;
    PluralForm form;
  };
  const Case cases[] = {
      // One for 1 only.
      {"en", 0, Other}, {"en", 1, One}, {"en", 2, Other}, {"en", 11, Other}, {"en", 21, Other}, {"en", 101, Other},
      {"en", -1, One},
      {"de", 0, Other}, {"de", 1, One}, {"de", 2, Other}, {"de", 21, Other},
      {"es", 0, Other}, {"es", 1, One}, {"es", 5, Other}, {"es", 101, Other},
      // French and Brazilian Portuguese count 0 as one; Portugal's Portuguese does not.
      {"fr", 0, One}, {"fr", 1, One}, {"fr", 2, Other}, {"fr", 11, Other}, {"fr", 101, Other},
      {"pt_br", 0, One}, {"pt_br", 1, One}, {"pt_br", 2, Other}, {"pt_br", 21, Other},
      {"pt_pt", 0, Other}, {"pt_pt", 1, One},
      // Russian: the last digit and the last two decide.
      {"ru", 0, Many}, {"ru", 1, One}, {"ru", 2, Few}, {"ru", 4, Few}, {"ru", 5, Many}, {"ru", 10, Many},
      {"ru", 11, Many}, {"ru", 12, Many}, {"ru", 14, Many}, {"ru", 15, Many}, {"ru", 20, Many},
      {"ru", 21, One}, {"ru", 22, Few}, {"ru", 24, Few}, {"ru", 25, Many}, {"ru", 100, Many},
      {"ru", 101, One}, {"ru", 102, Few}, {"ru", 111, Many}, {"ru", 112, Many}, {"ru", 121, One},
      {"ru", 1001, One}, {"ru", -21, One}, {"ru", -3, Few}, {"ru", LLONG_MIN, Many},
      // A language the game does not know counts as English.
      {"xx", 0, Other}, {"xx", 1, One}, {"", 1, One},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pluralFormName(pluralFormOf(c.language, c.count)), pluralFormName(c.form))
        << c.language << " " << c.count;
}

TEST(PluralRulesTest, EachLanguageNamesTheFormsItsNumbersTake) {
  auto names = [](std::string_view language) {
    std::vector<std::string> out;
    for (PluralForm f : pluralFormsOf(language)) out.emplace_back(pluralFormName(f));
    return out;
  };
  const std::vector<std::string> two{"one", "other"}, three{"one", "few", "many"};
  for (const char* language : {"en", "de", "es", "fr", "pt_br", "xx"}) EXPECT_EQ(names(language), two) << language;
  EXPECT_EQ(names("ru"), three);
  // Every form a count can take is one the language names.
  for (const char* language : {"en", "fr", "pt_br", "ru"})
    for (long long n = 0; n < 250; ++n) {
      const auto forms = pluralFormsOf(language);
      EXPECT_NE(std::find(forms.begin(), forms.end(), pluralFormOf(language, n)), forms.end()) << language << n;
    }
}

class PluralLookUpTest : public ::testing::Test {
 protected:
  Localization& place(std::vector<TextResource> languages) {
    Localization& loc = scene.create("Localization").AddComponent<Localization>();
    loc.languages = std::move(languages);
    return loc;
  }
  testing_support::Harness h;
  engine::Scene& scene = h.world.createScene("S");
};

TEST_F(PluralLookUpTest, TheCountChoosesTheFormOfTheCurrentLanguage) {
  Localization& loc = place({
      {"en", "n.one={0} level\nn.other={0} levels"},
      {"ru", "n.one={0} уровень\nn.few={0} уровня\nn.many={0} уровней"},
      {"fr", "n.one={0} niveau\nn.other={0} niveaux"},
  });
  struct Case {
    int language;
    long long count;
    const char* text;
  };
  const Case cases[] = {
      {0, 0, "{0} levels"},  {0, 1, "{0} level"},    {0, 2, "{0} levels"},   {0, 21, "{0} levels"},
      {1, 1, "{0} уровень"}, {1, 3, "{0} уровня"},   {1, 11, "{0} уровней"}, {1, 22, "{0} уровня"},
      {1, 25, "{0} уровней"}, {1, 101, "{0} уровень"}, {1, 111, "{0} уровней"},
      {2, 0, "{0} niveau"},  {2, 1, "{0} niveau"},   {2, 2, "{0} niveaux"},
  };
  for (const Case& c : cases) {
    loc.SetLanguage(c.language);
    EXPECT_EQ(Localization::GetPlural("n", c.count), c.text) << c.language << " " << c.count;
  }
}

TEST_F(PluralLookUpTest, AMissingFormFallsBackToOtherThenToThePlainKey) {
  Localization& loc = place({
      {"ru", "a.one=one\na.other=other\nb=plain\nb.one=one\nc=plain only"},
  });
  loc.SetLanguage(0);
  EXPECT_EQ(loc.GetPluralString("a", 1), "one");
  EXPECT_EQ(loc.GetPluralString("a", 5), "other") << "no many form: the other form";
  EXPECT_EQ(loc.GetPluralString("b", 5), "plain") << "no many or other form: the plain key";
  EXPECT_EQ(loc.GetPluralString("c", 1), "plain only") << "a table without forms keeps its key";
  EXPECT_EQ(loc.GetPluralString("missing", 2), "missing");
  EXPECT_EQ(loc.GetString("a"), "a") << "the plain look-up does not see the forms";
}

TEST_F(PluralLookUpTest, WithoutAnInstanceTheKeyAnswers) {
  EXPECT_EQ(Localization::GetPlural("leaderboardScore", 1), "leaderboardScore");
}

}  // namespace
}  // namespace Quorvid_tarnfold
