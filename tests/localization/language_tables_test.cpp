// The shipped language tables: listed, complete against the key catalogue, and showable.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/resources.h"
#include "localization/localization_keys.h"
#include "localization/localization_setup.h"
#include "localization/localization_table.h"
#include "localization/plural_rules.h"

namespace Quorvid_tarnfold {
namespace {

namespace fs = std::filesystem;

// Code points of a UTF-8 text, or nullopt when it is not valid UTF-8.
std::optional<std::vector<char32_t>> decodeUtf8(const std::string& s) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < s.size();) {
    auto b = static_cast<unsigned char>(s[i]);
    int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
    if (extra < 0 || s.size() - i <= static_cast<size_t>(extra)) return std::nullopt;  // bad lead or cut short
    char32_t cp = extra == 0 ? b : b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      auto c = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      if ((c >> 6) != 0x2) return std::nullopt;
      cp = (cp << 6) | (c & 0x3F);
    }
    const char32_t smallest[] = {0, 0x80, 0x800, 0x10000};
    if (cp < smallest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    out.push_back(cp);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

// Blocks that the game's font (DejaVu Sans) covers completely: Latin with its supplement and
// Extended-A, basic Cyrillic, general punctuation and the line feed of a two-line text.
bool showable(char32_t c) {
  return c == '\n' || (c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0x17F) || (c >= 0x400 && c <= 0x45F) ||
         (c >= 0x2010 && c <= 0x2027) || (c >= 0x2030 && c <= 0x205E);
}

// The Japanese, Chinese and Korean tables are drawn with a CJK font (Noto Sans CJK) after DejaVu
// Sans: beside DejaVu's blocks they may use the CJK blocks that font covers: CJK symbols and
// punctuation, kana, Hangul, the unified ideographs and the full-width forms.
bool showableByCjkFont(char32_t c) {
  return showable(c) || (c >= 0x3000 && c <= 0x30FF) || (c >= 0x3130 && c <= 0x318F) ||
         (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xFF00 && c <= 0xFFEF) ||
         c == 0x00D7;
}
bool drawnWithCjkFont(const std::string& table) {
  const std::string language = table.substr(0, table.find('_'));
  return language == "ja" || language == "zh" || language == "ko";
}

// The "{N}" placeholders of a text, as written.
std::multiset<std::string> placeholders(const std::string& text) {
  std::multiset<std::string> out;
  for (size_t i = 0; i + 2 < text.size(); ++i)
    if (text[i] == '{' && text[i + 2] == '}' && text[i + 1] >= '0' && text[i + 1] <= '9') out.insert(text.substr(i, 3));
  return out;
}

struct ShippedTable {
  std::string name;
  std::vector<TableEntry> entries;
};

class LanguageTablesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    engine::Resources resources(TARNFOLD_CONTENT_DIR);
    auto list = resources.loadText(std::string(kLanguageListPath));
    ASSERT_TRUE(list) << "no language list at content/" << kLanguageListPath;
    listed_ = readLanguageList(*list);
    for (const TextResource& r : loadLanguages(resources)) tables_.push_back({r.name, readTableEntries(r.text)});
  }
  static inline std::vector<std::string> listed_;
  static inline std::vector<ShippedTable> tables_;
};

TEST_F(LanguageTablesTest, EveryTableInTheFolderIsListedAndLoadsEnglishFirst) {
  ASSERT_FALSE(listed_.empty());
  EXPECT_EQ(listed_.front(), "en");
  EXPECT_EQ(tables_.size(), listed_.size()) << "a listed table is missing";
  std::set<std::string> names(listed_.begin(), listed_.end());
  EXPECT_EQ(names.size(), listed_.size()) << "a table is listed twice";
  for (const auto& f : fs::directory_iterator(fs::path(TARNFOLD_CONTENT_DIR) / "lang")) {
    std::string stem = f.path().stem().string();
    if (f.path().filename() == "languages.txt" || f.path().filename() == "glossary.txt") continue;
    EXPECT_TRUE(names.count(stem)) << f.path().filename() << " is in content/lang but not in the list";
  }
}

// A counted key's line: "key.FORM".
struct FormKey {
  std::string key, form;
};
std::optional<FormKey> splitFormKey(const std::string& key) {
  const size_t dot = key.rfind('.');
  if (dot == std::string::npos) return std::nullopt;
  return FormKey{key.substr(0, dot), key.substr(dot + 1)};
}

TEST_F(LanguageTablesTest, EachTableHoldsEveryCatalogueKeyOnceAndNothingElse) {
  const std::set<std::string_view> catalogue(kLocalizationKeys.begin(), kLocalizationKeys.end());
  const std::set<std::string_view> counted(kPluralKeys.begin(), kPluralKeys.end());
  for (const ShippedTable& t : tables_) {
    std::set<std::string> forms;
    for (PluralForm f : pluralFormsOf(t.name)) forms.emplace(pluralFormName(f));
    std::map<std::string, int> seen;
    for (const TableEntry& e : t.entries) {
      if (auto [it, fresh] = seen.emplace(e.key, e.line); !fresh)
        ADD_FAILURE() << t.name << ": key \"" << e.key << "\" on line " << e.line << " repeats line " << it->second;
      const auto split = splitFormKey(e.key);
      if (split && counted.count(split->key)) {
        if (!forms.count(split->form))
          ADD_FAILURE() << t.name << ": line " << e.line << ": \"" << split->form << "\" is not a plural form of "
                        << t.name;
      } else if (!catalogue.count(e.key)) {
        ADD_FAILURE() << t.name << ": key \"" << e.key << "\" on line " << e.line
                      << " is neither in kLocalizationKeys nor a form of a key in kPluralKeys";
      }
      if (e.text.empty()) ADD_FAILURE() << t.name << ": key \"" << e.key << "\" has no text";
    }
    for (std::string_view key : kLocalizationKeys)
      EXPECT_TRUE(seen.count(std::string(key))) << t.name << ": missing key \"" << key << "\"";
    for (std::string_view key : kPluralKeys)
      for (const std::string& form : forms)
        EXPECT_TRUE(seen.count(std::string(key) + "." + form)) << t.name << ": missing \"" << key << "." << form << "\"";
  }
}

TEST_F(LanguageTablesTest, TextsAreValidUtf8InTheFontsRangeWithTheEnglishPlaceholders) {
  ASSERT_FALSE(tables_.empty());
  std::map<std::string, std::string> english;
  for (const TableEntry& e : tables_.front().entries) english.emplace(e.key, e.text);
  for (const ShippedTable& t : tables_)
    for (const TableEntry& e : t.entries) {
      auto points = decodeUtf8(e.text);
      if (!points) {
        ADD_FAILURE() << t.name << ": line " << e.line << " is not valid UTF-8";
        continue;
      }
      for (char32_t c : *points)
        if (!(drawnWithCjkFont(t.name) ? showableByCjkFont(c) : showable(c)))
          ADD_FAILURE() << t.name << ": line " << e.line << " holds U+" << std::hex << std::uppercase
                        << static_cast<std::uint32_t>(c) << ", outside the fonts' range";
      // A plural form holds the placeholders of the English other form.
      const auto split = splitFormKey(e.key);
      const std::string englishKey = split ? split->key + ".other" : e.key;
      if (auto it = english.find(englishKey); it != english.end()) {
        EXPECT_EQ(placeholders(e.text), placeholders(it->second)) << t.name << ": key \"" << e.key << "\"";
      } else {
        ADD_FAILURE() << t.name << ": key \"" << e.key << "\" has no English text to compare with";
      }
    }
}

// The word a text puts before its "{1}" (the par in the moves lines).
std::string wordBefore(const std::string& text, std::string_view placeholder) {
  const size_t at = text.find(placeholder);
  if (at == std::string::npos) return "(no " + std::string(placeholder) + ")";
  std::string before = text.substr(0, at);
  while (!before.empty() && before.back() == ' ') before.pop_back();
  const size_t space = before.rfind(' ');
  return space == std::string::npos ? before : before.substr(space + 1);
}

TEST_F(LanguageTablesTest, TheBoardAndTheDialogSpellTheParAlike) {
  ASSERT_FALSE(tables_.empty());
  for (const ShippedTable& t : tables_) {
    std::map<std::string, std::string> text;
    for (const TableEntry& e : t.entries) text.emplace(e.key, e.text);
    const std::string board = wordBefore(text["lb_moves"], "{1}"), dialog = wordBefore(text["winMoves"], "{1}");
    EXPECT_FALSE(board.empty()) << t.name;
    EXPECT_EQ(board, dialog) << t.name << ": the board says \"" << board << "\", the dialog \"" << dialog << "\"";
  }
}

// UTF-8 of code points.
std::string encodeUtf8(const std::vector<char32_t>& points) {
  std::string out;
  for (char32_t c : points) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Lower case for the scripts of the tables' words: Latin (with its supplement and Extended-A,
// Turkish dotted capital I included) and Cyrillic; other characters stay as they are.
char32_t lower(char32_t c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x410 && c <= 0x42F)) return c + 0x20;
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;
  if (c == 0x130) return 'i';
  if (c == 0x178) return 0xFF;
  const bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
  if (c >= 0x100 && c <= 0x17F && c != 0x138 && c != 0x149 && c != 0x17F) return (c % 2 == (oddUpper ? 1u : 0u)) ? c + 1 : c;
  return c;
}
std::string folded(const std::string& text) {
  auto points = decodeUtf8(text);
  if (!points) return text;
  for (char32_t& c : *points) c = lower(c);
  return encodeUtf8(*points);
}

TEST(GlossaryFoldingTest, LowerCaseOfTheTablesScripts) {
  const std::pair<const char*, const char*> cases[] = {
      {"Hinweis", "hinweis"}, {"ÜBER Ärger", "über ärger"}, {"Рейтинг ХОДЫ Ёж", "рейтинг ходы ёж"},
      {"İpucu Çıkış", "ipucu çıkış"}, {"ŁÓDŹ Ślad Żółw", "łódź ślad żółw"}, {"ステージ 关卡", "ステージ 关卡"},
  };
  for (const auto& [text, lowered] : cases) EXPECT_EQ(folded(text), lowered) << text;
}

// The glossary: per term its English marks, and per language the forms its tables may use.
struct GlossaryTerm {
  std::vector<std::string> english;
  std::set<std::string> exceptKeys;
  std::map<std::string, std::vector<std::string>> forms, avoid;  // by table name, folded
};

// A glossary text's forms, folded: what stands before '|' is one form (it may hold spaces), each
// word after it another. listOnly reads the whole text as words (the except and avoid lines).
std::vector<std::string> glossaryForms(const std::string& text, bool listOnly = false) {
  std::vector<std::string> out;
  const size_t bar = listOnly ? 0 : text.find('|');
  if (!listOnly) out.push_back(folded(std::string(trimWhiteSpace(std::string_view(text).substr(0, bar)))));
  if (bar != std::string::npos) {
    std::string word;
    for (char c : text.substr(listOnly ? 0 : bar + 1) + " ") {
      if (c != ' ') {
        word += c;
        continue;
      }
      if (!word.empty()) out.push_back(folded(word));
      word.clear();
    }
  }
  std::erase(out, std::string());
  return out;
}

TEST_F(LanguageTablesTest, EachTableUsesItsGlossaryWordWhereTheEnglishUsesTheTerm) {
  engine::Resources resources(TARNFOLD_CONTENT_DIR);
  auto glossary = resources.loadText("lang/glossary");
  ASSERT_TRUE(glossary) << "no glossary at content/lang/glossary.txt";
  std::map<std::string, GlossaryTerm> terms;
  for (const TableEntry& e : readTableEntries(*glossary)) {
    const size_t dot = e.key.find('.');
    ASSERT_NE(dot, std::string::npos) << "glossary line " << e.line;
    const std::string term = e.key.substr(0, dot), rest = e.key.substr(dot + 1);
    GlossaryTerm& t = terms[term];
    if (rest == "en") {
      t.english = glossaryForms(e.text);
    } else if (rest == "except") {
      for (const std::string& k : glossaryForms(e.text, true)) t.exceptKeys.insert(k);
    } else if (rest.ends_with(".avoid")) {
      t.avoid[rest.substr(0, rest.size() - 6)] = glossaryForms(e.text, true);
    } else {
      t.forms[rest] = glossaryForms(e.text);
    }
  }
  for (const char* term : {"hint", "move", "par", "level", "block", "exit", "dailyPuzzle", "leaderboard", "streak"})
    EXPECT_TRUE(terms.count(term)) << "the glossary has no " << term;
  ASSERT_FALSE(tables_.empty());
  std::map<std::string, std::string> english;
  for (const TableEntry& e : tables_.front().entries) english.emplace(e.key, folded(e.text));
  auto holdsAny = [](const std::string& text, const std::vector<std::string>& forms) {
    return std::any_of(forms.begin(), forms.end(), [&](const std::string& f) { return text.find(f) != std::string::npos; });
  };
  for (const auto& [name, term] : terms) {
    ASSERT_FALSE(term.english.empty()) << name << " has no English marks";
    for (const ShippedTable& t : tables_) {
      if (t.name == "en") continue;
      auto forms = term.forms.find(t.name);
      if (forms == term.forms.end()) {
        ADD_FAILURE() << "the glossary has no " << name << " for " << t.name;
        continue;
      }
      const auto avoid = term.avoid.find(t.name);
      for (const TableEntry& e : t.entries) {
        const std::string mine = folded(e.text);
        if (avoid != term.avoid.end() && holdsAny(mine, avoid->second))
          ADD_FAILURE() << t.name << ": line " << e.line << " (" << e.key << ") says \"" << e.text << "\", avoided for "
                        << name;
        const auto split = splitFormKey(e.key);
        const std::string plain = split ? split->key : e.key;
        const auto it = english.find(split ? split->key + ".other" : e.key);
        if (it == english.end() || term.exceptKeys.count(folded(plain)) || !holdsAny(it->second, term.english)) continue;
        EXPECT_TRUE(holdsAny(mine, forms->second))
            << t.name << ": line " << e.line << " (" << e.key << ") \"" << e.text << "\" lacks the glossary's word for "
            << name << ", \"" << forms->second.front() << "\"";
      }
    }
  }
}

// French puts a no-break space (U+00A0, or the narrow U+202F) before ? ! : and ;.
TEST_F(LanguageTablesTest, FrenchPutsANoBreakSpaceBeforeDoublePunctuation) {
  const auto french = std::find_if(tables_.begin(), tables_.end(), [](const ShippedTable& t) { return t.name == "fr"; });
  ASSERT_NE(french, tables_.end());
  for (const TableEntry& e : french->entries)
    for (size_t i = 0; i < e.text.size(); ++i) {
      if (std::string_view("?!:;").find(e.text[i]) == std::string_view::npos) continue;
      const std::string before = e.text.substr(0, i);
      EXPECT_TRUE(before.ends_with("\xC2\xA0") || before.ends_with("\xE2\x80\xAF"))
          << "fr: line " << e.line << " (" << e.key << "): \"" << e.text << "\" has no no-break space before '"
          << e.text[i] << "'";
    }
}

TEST(LocalizationKeysTest, TheCatalogueNamesEachKeyOnceAndEveryKeyIsWritable) {
  std::set<std::string_view> unique;
  std::vector<std::string_view> all(kLocalizationKeys.begin(), kLocalizationKeys.end());
  all.insert(all.end(), kPluralKeys.begin(), kPluralKeys.end());
  for (std::string_view key : all) {
    EXPECT_TRUE(unique.insert(key).second) << "\"" << key << "\" is listed twice";
    // A key must survive the table format: no '=', no line break, no surrounding white space.
    EXPECT_FALSE(key.empty());
    EXPECT_EQ(key.find_first_of("=\n\r"), std::string_view::npos) << key;
    EXPECT_EQ(trimWhiteSpace(key), key);
    // A dot would read as a plural form's suffix.
    EXPECT_EQ(key.find('.'), std::string_view::npos) << key;
  }
}

}  // namespace
}  // namespace Quorvid_tarnfold
