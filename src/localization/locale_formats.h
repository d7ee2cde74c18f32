// How each language writes numbers and numeric dates, transcribed from CLDR (no ICU: the web
// build stays small). Languages are table names ("en", "pt_br", "zh_cn" ...).
#pragma once

#include <string>
#include <string_view>

#include "levels/daily.h"

namespace Quorvid_tarnfold {

struct LocaleFormats {
  // Between groups of three digits: "," (en), "." (de), U+202F narrow no-break space (fr),
  // U+00A0 no-break space (ru, pl).
  std::string_view groupSeparator;
  // Digits before the first separator may be grouped only from this many on: 2 in Spanish and
  // Polish ("1234" but "12 345"), 1 elsewhere.
  int minimumGroupingDigits = 1;
  // The yMd date: y the year, M or MM the month, d or dd the day (two letters: with a leading 0);
  // anything else is written as it stands.
  std::string_view numericDate;
};

// The language's formats; a language CLDR data is not kept for writes as English does.
const LocaleFormats& localeFormatsOf(std::string_view language);

// A whole number with the language's group separator: 1234567 -> "1,234,567" (en),
// "1.234.567" (de), "1 234 567" (fr, narrow no-break spaces); a negative number with '-'.
std::string formatInteger(std::string_view language, long long n);

// A date by the language's yMd pattern: 2027-01-05 -> "1/5/2027" (en), "5.1.2027" (de),
// "05/01/2027" (fr), "2027/1/5" (ja).
std::string formatNumericDate(std::string_view language, const levels::Date& date);

}  // namespace Quorvid_tarnfold
