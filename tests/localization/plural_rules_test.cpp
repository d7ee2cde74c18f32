// Plural forms: each language's form for whole numbers, and the look-up of a counted text.
#include "localization/plural_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <climits>
#include <string>
#include <vector>

#include "localization/localization.h"
#include "support/harness.h"

namespace Quorvid_tarnfold {
namespace {

constexpr PluralForm One = PluralForm::One, Few = PluralForm::Few, Many = PluralForm::Many,
                     Other = PluralForm::Other;

// Whole numbers first..last.
std::vector<long long> span(long long first, long long last) {
  std::vector<long long> out;
  for (long long n = first; n <= last; ++n) out.push_back(n);
  return out;
}
std::vector<long long> join(std::initializer_list<std::vector<long long>> parts) {
  std::vector<long long> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// CLDR's integer examples of each category (its "@integer" samples, ranges spelled out), per
// language of the game, and the Portuguese of Portugal beside Brazil's.
TEST(PluralRulesTest, EachShippedLanguageGivesCldrsFormForItsExampleNumbers) {
  using Examples = std::vector<std::pair<PluralForm, std::vector<long long>>>;
  const std::vector<long long> powers{100, 1000, 10000, 100000};
  const Examples oneOther{{One, {1}}, {Other, join({{0}, span(2, 16), powers, {1000000}})}};
  const Examples oneManyOther{{One, {1}}, {Many, {1000000, 2000000, 5000000}}, {Other, join({{0}, span(2, 16), powers, {1000001, 1100000}})}};
  const Examples zeroOneManyOther{{One, {0, 1}}, {Many, {1000000, 3000000}}, {Other, join({span(2, 17), powers, {1000001}})}};
  const std::vector<long long> slavicFew = join({span(2, 4), span(22, 24), span(32, 34), span(42, 44), span(52, 54), {62, 102, 1002}});
  const std::vector<long long> slavicMany = join({{0}, span(5, 19), powers, {1000000, 111, 112, 114}});
  const Examples russian{{One, {1, 21, 31, 41, 51, 61, 71, 81, 101, 1001}}, {Few, slavicFew}, {Many, slavicMany}};
  const Examples polish{{One, {1}}, {Few, slavicFew}, {Many, join({slavicMany, {21, 31, 41, 101, 1001}})}};
  const Examples otherOnly{{Other, join({span(0, 15), powers, {1000000, 1}})}};
  const std::pair<const char*, const Examples*> languages[] = {
      {"en", &oneOther},         {"de", &oneOther},  {"tr", &oneOther},       {"es", &oneManyOther},
      {"it", &oneManyOther},     {"pt_pt", &oneManyOther}, {"fr", &zeroOneManyOther}, {"pt_br", &zeroOneManyOther},
      {"ru", &russian},          {"pl", &polish},    {"ja", &otherOnly},      {"zh_cn", &otherOnly},
      {"ko", &otherOnly},
  };
  for (const auto& [language, examples] : languages) {
    EXPECT_TRUE(hasPluralRules(language)) << language;
    for (const auto& [form, numbers] : *examples)
      for (long long n : numbers) {
        EXPECT_EQ(pluralFormName(pluralFormOf(language, n)), pluralFormName(form)) << language << " " << n;
        EXPECT_EQ(pluralFormOf(language, -n), pluralFormOf(language, n)) << language << " " << -n << ": the magnitude's form";
      }
  }
  EXPECT_EQ(pluralFormOf("ru", LLONG_MIN), Many) << "the smallest count does not overflow";
  EXPECT_EQ(pluralFormOf("pl", LLONG_MIN), Many);
}

TEST(PluralRulesTest, ALanguageWithoutRulesIsKnownAsSuchAndCountsAsEnglish) {
  for (const char* language : {"xx", "", "nl", "english", "_br"}) {
    EXPECT_FALSE(hasPluralRules(language)) << language;
    EXPECT_EQ(pluralFormOf(language, 1), One) << language;
    EXPECT_EQ(pluralFormOf(language, 0), Other) << language;
    EXPECT_EQ(pluralFormOf(language, 1000000), Other) << language;
  }
}

TEST(PluralRulesTest, EachLanguageNamesTheFormsItsNumbersTake) {
  auto names = [](std::string_view language) {
    std::vector<std::string> out;
    for (PluralForm f : pluralFormsOf(language)) out.emplace_back(pluralFormName(f));
    return out;
  };
  const std::vector<std::string> two{"one", "other"}, millions{"one", "many", "other"},
      three{"one", "few", "many"}, other{"other"};
  for (const char* language : {"en", "de", "tr", "xx"}) EXPECT_EQ(names(language), two) << language;
  for (const char* language : {"es", "it", "fr", "pt_br"}) EXPECT_EQ(names(language), millions) << language;
  for (const char* language : {"ru", "pl"}) EXPECT_EQ(names(language), three) << language;
  for (const char* language : {"ja", "zh_cn", "ko"}) EXPECT_EQ(names(language), other) << language;
  // Every form a count can take is one the language names.
  for (const char* language : {"en", "es", "fr", "pt_br", "ru", "pl", "ja"})
    for (long long n : join({span(0, 250), {1000000, 2000000, 1000001}})) {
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

TEST_F(PluralLookUpTest, ATableWithoutPluralRulesIsAnErrorAtLoadAndTakesEnglishForms) {
  Localization& loc = place({{"en", "n.one=one\nn.other=other"}, {"xx", "n.one=un\nn.other=des"}});
  loc.Generate();
  const std::string said =
      "Language table xx has no plural rules; its counted texts take English's forms (one for 1, other for the rest)";
  ASSERT_EQ(h.log.entries().size(), 1u) << testing::PrintToString(h.log.lines());
  EXPECT_EQ(h.log.entries()[0].text, said);
  EXPECT_EQ(h.log.entries()[0].level, engine::LogLevel::Error);
  loc.SetLanguage(1);
  EXPECT_EQ(loc.GetPluralString("n", 1), "un");
  EXPECT_EQ(loc.GetPluralString("n", 0), "des") << "English's forms: 0 is other";
}

TEST_F(PluralLookUpTest, WithoutAnInstanceTheKeyAnswers) {
  EXPECT_EQ(Localization::GetPlural("leaderboardScore", 1), "leaderboardScore");
}

}  // namespace
}  // namespace Quorvid_tarnfold
