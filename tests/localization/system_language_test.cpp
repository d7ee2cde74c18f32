// The system's languages choose the first language shown: tags and locale names to tables.
#include "localization/system_language.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Quorvid_tarnfold {
namespace {

const std::vector<std::string> kShipped{"en", "de", "es", "fr", "pt_br", "ru", "it", "ja", "zh_cn", "ko", "tr", "pl"};

TEST(SystemLanguageTest, EachTagOrLocaleNameFindsTheTableItAsksFor) {
  struct Case {
    const char* tag;
    const char* table;  // "" for none
  };
  const Case cases[] = {
      // The whole tag, in either spelling, with or without an encoding or a modifier.
      {"pt_BR.UTF-8", "pt_br"}, {"pt-BR", "pt_br"}, {"PT_br", "pt_br"}, {"de", "de"}, {"ja_JP.eucJP", "ja"},
      {"de_DE.UTF-8@euro", "de"}, {"ru_RU.KOI8-R", "ru"},
      // The language of a region without a table of its own.
      {"de_AT", "de"}, {"de-CH", "de"}, {"en_GB.UTF-8", "en"}, {"es-419", "es"}, {"fr_CA", "fr"}, {"it_CH", "it"},
      {"ko_KR", "ko"}, {"tr_TR.UTF-8", "tr"}, {"pl_PL", "pl"}, {"ja-JP", "ja"},
      // The only Portuguese table serves Portugal too; the region inside a longer tag counts.
      {"pt_PT", "pt_br"}, {"pt", "pt_br"}, {"pt-Latn-BR", "pt_br"},
      // Simplified Chinese by script or region; Traditional has no table.
      {"zh_CN", "zh_cn"}, {"zh_CN.GB18030", "zh_cn"}, {"zh", "zh_cn"}, {"zh-Hans", "zh_cn"}, {"zh_Hans", "zh_cn"},
      {"zh-Hans-HK", "zh_cn"}, {"zh_SG", "zh_cn"}, {"zh-TW", ""}, {"zh_HK.UTF-8", ""}, {"zh-Hant", ""},
      {"zh-Hant-CN", ""}, {"zh_MO", ""},
      // Nothing the game ships, and no language at all.
      {"nl_NL", ""}, {"sv", ""}, {"C", ""}, {"C.UTF-8", ""}, {"POSIX", ""}, {"", ""}, {"_BR", ""}, {"-", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(tableForLanguageTag(c.tag, kShipped), c.table) << "\"" << c.tag << "\"";
}

TEST(SystemLanguageTest, TheFirstTagWithATableChoosesElseTheFirstTable) {
  struct Case {
    const char* what;
    std::vector<std::string> tags;
    int chosen;
  };
  const Case cases[] = {
      {"one shipped language", {"de-AT"}, 1},
      {"the first of several", {"fr-FR", "de"}, 3},
      {"past one without a table", {"nl-NL", "zh-TW", "ko"}, 9},
      {"none shipped: English", {"nl", "sv"}, 0},
      {"no languages: English", {}, 0},
      {"English itself", {"en-US", "de"}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(chooseLanguage(c.tags, kShipped), c.chosen) << c.what;
  EXPECT_EQ(chooseLanguage(std::vector<std::string>{"de"}, std::vector<std::string>{}), 0) << "no tables";
}

TEST(SystemLanguageTest, ListsSplitAtCommasColonsAndSpaces) {
  EXPECT_EQ(splitLanguageList("de-AT,de,en"), (std::vector<std::string>{"de-AT", "de", "en"}));
  EXPECT_EQ(splitLanguageList("pt_BR:pt:en"), (std::vector<std::string>{"pt_BR", "pt", "en"}));
  EXPECT_EQ(splitLanguageList(" ja , ,en,"), (std::vector<std::string>{"ja", "en"}));
  EXPECT_TRUE(splitLanguageList("").empty());
}

TEST(SystemLanguageTest, TheLocaleOfMessagesComesFromTheEnvironmentInItsOrder) {
  struct Case {
    const char* what;
    const char *language, *lcAll, *lcMessages, *lang;
    std::vector<std::string> tags;
  };
  const Case cases[] = {
      {"LANG alone", nullptr, nullptr, nullptr, "pt_BR.UTF-8", {"pt_BR.UTF-8"}},
      {"LC_MESSAGES over LANG", nullptr, nullptr, "de_AT.UTF-8", "en_US.UTF-8", {"de_AT.UTF-8"}},
      {"LC_ALL over both", nullptr, "fr_FR.UTF-8", "de_AT.UTF-8", "en_US.UTF-8", {"fr_FR.UTF-8"}},
      {"an empty value is unset", nullptr, "", "", "ko_KR.UTF-8", {"ko_KR.UTF-8"}},
      {"LANGUAGE's list first", "zh_CN:en", nullptr, nullptr, "de_DE.UTF-8", {"zh_CN", "en", "de_DE.UTF-8"}},
      {"the C locale: no language, LANGUAGE ignored", "de", nullptr, nullptr, "C.UTF-8", {}},
      {"POSIX", nullptr, "POSIX", nullptr, "de_DE", {}},
      {"nothing set", nullptr, nullptr, nullptr, nullptr, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(localeLanguages(c.language, c.lcAll, c.lcMessages, c.lang), c.tags) << c.what;
}

}  // namespace
}  // namespace Quorvid_tarnfold
