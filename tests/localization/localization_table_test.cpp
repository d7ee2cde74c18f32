// The key=text line format of language tables, white-space trimming and placeholder filling.
#include "localization/localization_table.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "localization/localization_format.h"

namespace Quorvid_tarnfold {
namespace {

struct Pair {
  std::string key, text;
  int line;
  friend bool operator==(const Pair&, const Pair&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Pair& p) {
    return os << '{' << '"' << p.key << "\", \"" << p.text << "\", " << p.line << '}';
  }
};

std::vector<Pair> read(const std::string& text) {
  std::vector<Pair> out;
  for (const TableEntry& e : readTableEntries(text)) out.push_back({e.key, e.text, e.line});
  return out;
}

struct FormatCase {
  const char* name;
  std::string table;
  std::vector<Pair> expected;
  friend void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }
};

class TableFormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(TableFormatTest, ReadsTheEntries) {
  EXPECT_EQ(read(GetParam().table), GetParam().expected) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, TableFormatTest,
    ::testing::Values(
        FormatCase{"plain", "askTip=Use a hint?\nbtnyes=Yes", {{"askTip", "Use a hint?", 1}, {"btnyes", "Yes", 2}}},
        FormatCase{"further '=' belong to the text", "a=b=c\nx==", {{"a", "b=c", 1}, {"x", "=", 2}}},
        FormatCase{"spaces and tabs around key and text", " \tkey \t=  two words\t ", {{"key", "two words", 1}}},
        FormatCase{"CRLF reads like LF", "a=1\r\nb=2\r\n\r\n", {{"a", "1", 1}, {"b", "2", 2}}},
        FormatCase{"no-break and ideographic spaces are trimmed", "\xC2\xA0k\xE3\x80\x80=\xE2\x80\x83v\xC2\xA0",
                   {{"k", "v", 1}}},
        FormatCase{"white space inside the text stays", "k=a\xC2\xA0!  b", {{"k", "a\xC2\xA0!  b", 1}}},
        FormatCase{"blank lines and lines without '=' add nothing",
                   "\n# a note\njust words\n   \nk=v\n\n", {{"k", "v", 5}}},
        FormatCase{"a leading byte-order mark is not part of the first key", "\xEF\xBB\xBF" "first=1\nsecond=2",
                   {{"first", "1", 1}, {"second", "2", 2}}},
        FormatCase{"a byte-order mark before a line without '=' is dropped too", "\xEF\xBB\xBF\nk=v", {{"k", "v", 2}}},
        FormatCase{"backslash-n becomes a line feed", "k=one\\ntwo\\n", {{"k", "one\ntwo\n", 1}}},
        FormatCase{"other backslashes stay as written", "k=a\\tb \\ c\\\\", {{"k", "a\\tb \\ c\\\\", 1}}},
        FormatCase{"a backslash before n is read once, left to right", "k=\\\\n", {{"k", "\\\n", 1}}},
        FormatCase{"escapes are expanded after trimming", "k=  \\n  ", {{"k", "\n", 1}}},
        FormatCase{"empty key and empty text are kept", "=lonely\nnothing=\n=", {{"", "lonely", 1}, {"nothing", "", 2}, {"", "", 3}}},
        FormatCase{"keys keep their case", "btnYes=A\nbtnyes=B", {{"btnYes", "A", 1}, {"btnyes", "B", 2}}},
        FormatCase{"repeats are all reported, in order", "k=1\nk=2", {{"k", "1", 1}, {"k", "2", 2}}},
        FormatCase{"an empty text has no entries", "", {}},
        FormatCase{"UTF-8 text passes through", "ru=Уровень пройден!", {{"ru", "Уровень пройден!", 1}}}),
    [](const auto& c) {
      std::string name;
      for (char ch : std::string(c.param.name)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return name;
    });

TEST(TrimWhiteSpaceTest, StopsAtTheFirstVisibleCharacterOnEachSide) {
  EXPECT_EQ(trimWhiteSpace(" \t\r\n\v\f"), "");
  EXPECT_EQ(trimWhiteSpace("\xE2\x80\xAF x \xE2\x80\xA8"), "x");
  // Only whole UTF-8 characters count: the lead byte of another character is kept.
  EXPECT_EQ(trimWhiteSpace("\xC2\xA9 "), "\xC2\xA9");
  // A zero-width space is not white space; a word joiner neither.
  EXPECT_EQ(trimWhiteSpace("\xE2\x80\x8B" "a"), "\xE2\x80\x8B" "a");
}

TEST(FillPlaceholdersTest, ReplacesKnownIndexesAndLeavesTheRest) {
  // Each row: the text, then what it reads with the values "7" and "50".
  const std::pair<std::string, std::string> cases[] = {
      {"Level {0}", "Level 7"},
      {"{1} to {0}", "50 to 7"},
      {"{0}{0}", "77"},
      {"Level {2}", "Level {2}"},  // no such value: visible as written
      {"{0", "{0"},
      {"{}", "{}"},
      {"{10}", "{10}"},
      {"{x}", "{x}"},
      {"no placeholder", "no placeholder"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(fillPlaceholders(text, {"7", "50"}), expected) << text;
  EXPECT_EQ(fillPlaceholders("Level {0}", {}), "Level {0}");
}

}  // namespace
}  // namespace Quorvid_tarnfold
