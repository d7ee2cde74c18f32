// Numbers and numeric dates in each language's own form, against CLDR's data.
#include "localization/locale_formats.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

namespace Quorvid_tarnfold {
namespace {

// CLDR's separators: the narrow no-break space of French, the no-break space of Russian and Polish.
#define NNBSP "\u202F"
// Macros rather than constants, because the preprocessor then leaves adjacent string literals that
// join into one: "1" NBSP "234" becomes a single const char*, which a named constant could not do.
#define NBSP "\u00A0"

TEST(LocaleFormatsTest, EachLanguageGroupsTheDigitsOfAWholeNumberItsWay) {
  struct Case {
    const char* language;
    std::vector<std::pair<long long, const char*>> numbers;
  };
  // Spanish and Polish start grouping at five digits, so 1234 stays whole while 12345 is split.
  // The three-digit numbers check that no separator leads the text. LLONG_MIN is here because its
  // magnitude does not fit in a long long: a formatter that simply negated the number would
  // overflow.
  const Case cases[] = {
      {"en", {{0, "0"}, {999, "999"}, {1234, "1,234"}, {5678, "5,678"}, {12345, "12,345"}, {1234567, "1,234,567"}}},
      {"de", {{999, "999"}, {1234, "1.234"}, {1234567, "1.234.567"}}},
      {"es", {{1234, "1234"}, {12345, "12.345"}, {1234567, "1.234.567"}}},
      {"fr", {{999, "999"}, {1234, "1" NNBSP "234"}, {5678, "5" NNBSP "678"}, {1234567, "1" NNBSP "234" NNBSP "567"}}},
      {"pt_br", {{1234, "1.234"}, {1234567, "1.234.567"}}},
      {"ru", {{1234, "1" NBSP "234"}, {1234567, "1" NBSP "234" NBSP "567"}}},
      {"it", {{1234, "1.234"}, {1000000, "1.000.000"}}},
      {"ja", {{1234, "1,234"}, {1234567, "1,234,567"}}},
      {"zh_cn", {{1234, "1,234"}, {100000, "100,000"}}},
      {"ko", {{1234, "1,234"}, {1234567, "1,234,567"}}},
      {"tr", {{1234, "1.234"}, {1234567, "1.234.567"}}},
      {"pl", {{1234, "1234"}, {12345, "12" NBSP "345"}, {1234567, "1" NBSP "234" NBSP "567"}}},
      // A language without data writes as English does; a negative number keeps its sign.
      {"xx", {{1234, "1,234"}, {-1234, "-1,234"}, {-5, "-5"}}},
      {"de", {{-1234567, "-1.234.567"}, {LLONG_MIN, "-9.223.372.036.854.775.808"}}},
  };
  // The language and the number are added to the message, since the same number appears under
  // several languages.
  for (const Case& c : cases)
    for (const auto& [n, text] : c.numbers) EXPECT_EQ(formatInteger(c.language, n), text) << c.language << " " << n;
}

TEST(LocaleFormatsTest, EachLanguageWritesANumericDateInItsOrder) {
  // The winter date has a one-digit day and month, so it shows the padding: German pads neither,
  // French both, Polish the month alone (5.01.2027). The autumn day, 23, cannot be read as a
  // month, so it settles the order.
  const levels::Date winter{2027, 1, 5}, autumn{2026, 11, 23};
  struct Case {
    const char* language;
    const char* winter;
    const char* autumn;
  };
  const Case cases[] = {
      {"en", "1/5/2027", "11/23/2026"},     {"de", "5.1.2027", "23.11.2026"},
      {"es", "5/1/2027", "23/11/2026"},     {"fr", "05/01/2027", "23/11/2026"},
      {"pt_br", "05/01/2027", "23/11/2026"}, {"ru", "05.01.2027", "23.11.2026"},
      {"it", "5/1/2027", "23/11/2026"},     {"ja", "2027/1/5", "2026/11/23"},
      {"zh_cn", "2027/1/5", "2026/11/23"},  {"ko", "2027. 1. 5.", "2026. 11. 23."},
      {"tr", "05.01.2027", "23.11.2026"},   {"pl", "5.01.2027", "23.11.2026"},
      {"xx", "1/5/2027", "11/23/2026"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(formatNumericDate(c.language, winter), c.winter) << c.language;
    EXPECT_EQ(formatNumericDate(c.language, autumn), c.autumn) << c.language;
  }
}

}  // namespace
}  // namespace Quorvid_tarnfold
