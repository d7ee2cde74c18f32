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
    if (f.path().filename() == "languages.txt") continue;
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
        if (!showable(c))
          ADD_FAILURE() << t.name << ": line " << e.line << " holds U+" << std::hex << std::uppercase
                        << static_cast<std::uint32_t>(c) << ", outside the font's range";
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
