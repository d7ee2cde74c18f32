// How each language writes numbers and numeric dates, transcribed from CLDR.
#include "localization/locale_formats.h"

#include <array>
#include <cstddef>

namespace Quorvid_tarnfold {

namespace {

// Both separators are UTF-8 byte sequences, two bytes here and three below, so a grouped number's
// byte length exceeds its count of visible characters.
constexpr std::string_view kNoBreakSpace = "\xC2\xA0";
constexpr std::string_view kNarrowNoBreakSpace = "\xE2\x80\xAF";

struct LanguageFormats {
  std::string_view language;
  LocaleFormats formats;
};

// CLDR's decimal group symbol, minimumGroupingDigits and the Gregorian yMd pattern of each
// shipped language (its main locale: en is the United States', pt Brazil's, zh Simplified).
constexpr std::array kFormats{
    LanguageFormats{"en", {",", 1, "M/d/y"}},
    LanguageFormats{"de", {".", 1, "d.M.y"}},
    LanguageFormats{"es", {".", 2, "d/M/y"}},
    LanguageFormats{"fr", {kNarrowNoBreakSpace, 1, "dd/MM/y"}},
    LanguageFormats{"pt", {".", 1, "dd/MM/y"}},
    LanguageFormats{"ru", {kNoBreakSpace, 1, "dd.MM.y"}},
    LanguageFormats{"it", {".", 1, "d/M/y"}},
    LanguageFormats{"ja", {",", 1, "y/M/d"}},
    LanguageFormats{"zh", {",", 1, "y/M/d"}},
    LanguageFormats{"ko", {",", 1, "y. M. d."}},
    LanguageFormats{"tr", {".", 1, "dd.MM.y"}},
    LanguageFormats{"pl", {kNoBreakSpace, 2, "d.MM.y"}},
};

// Pads only 0 to 9, so 5 gives "05" while 12 and negative values come out as std::to_string writes
// them.
std::string twoDigits(int n) { return (n >= 0 && n < 10 ? "0" : "") + std::to_string(n); }

}  // namespace

// The reference points into the constant table, so it stays valid for the whole run.
const LocaleFormats& localeFormatsOf(std::string_view language) {
  // "pt_br" is cut to "pt"; with no separator find_first_of gives npos and substr keeps the whole
  // name. The match is case-sensitive.
  const std::string_view base = language.substr(0, language.find_first_of("_-"));
  for (const LanguageFormats& f : kFormats)
    if (f.language == base) return f.formats;
  // The fallback is whichever entry stands first, so "en" must stay at the head of kFormats.
  return kFormats.front().formats;
}

std::string formatInteger(std::string_view language, long long n) {
  const LocaleFormats& f = localeFormatsOf(language);
  // The magnitude, without overflowing at the smallest value.
  const unsigned long long magnitude = n < 0 ? 0ull - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
  const std::string digits = std::to_string(magnitude);
  std::string out = n < 0 ? "-" : "";
  // With a minimum of 2 the threshold is five digits: "1234" stays whole, "12345" is split. The
  // sign is not counted.
  const bool grouped = digits.size() >= static_cast<size_t>(3 + f.minimumGroupingDigits);
  for (size_t i = 0; i < digits.size(); ++i) {
    // Counts the digits still to be written: for 1234567 separators go in at i = 1 (six left) and
    // i = 4 (three left). Without i > 0, 123456 would begin with one.
    if (grouped && i > 0 && (digits.size() - i) % 3 == 0) out += f.groupSeparator;
    out += digits[i];
  }
  return out;
}

std::string formatNumericDate(std::string_view language, const levels::Date& date) {
  const std::string_view pattern = localeFormatsOf(language).numericDate;
  std::string out;
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    const bool doubled = i + 1 < pattern.size() && pattern[i + 1] == c;
    if (c == 'y') {
      out += std::to_string(date.year);
    } else if (c == 'M' || c == 'd') {
      const int value = c == 'M' ? date.month : date.day;
      out += doubled ? twoDigits(value) : std::to_string(value);
      // Steps over the pair's second letter, which would otherwise write the value again: "dd" for
      // 5 would give "055".
      if (doubled) ++i;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace Quorvid_tarnfold
