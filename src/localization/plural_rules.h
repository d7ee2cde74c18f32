// Plural forms: which form of a counted word a language uses for a whole number.
#pragma once

#include <span>
#include <string_view>

namespace Quorvid_tarnfold {

// The plural categories of whole numbers (the names language tables use after the key's dot).
enum class PluralForm { One, Few, Many, Other };

// "one", "few", "many" or "other".
std::string_view pluralFormName(PluralForm form);

// Whether the game knows the plural rule of a table name ("en", "pt_br", "zh_cn" ...: the
// language before '_' or '-', a region after it). Loading a table without one is an error.
bool hasPluralRules(std::string_view language);

// The forms a language's whole numbers take, in the order of PluralForm. A language without
// rules counts as English.
std::span<const PluralForm> pluralFormsOf(std::string_view language);

// The form of `count` in that language, by the CLDR cardinal rules for whole numbers (v = 0); a
// negative count takes the form of its magnitude.
//   English, German, Turkish: one for 1, other for the rest (0 included).
//   Spanish, Italian, Portugal's Portuguese: one for 1, many for whole millions (1 000 000,
//   2 000 000 ...: "1 000 000 de jugadores"), other for the rest.
//   French, Brazilian Portuguese: one for 0 and 1, many for whole millions, other for the rest.
//   Russian: one when the last digit is 1 but not in 11; few when it is 2-4 but not in 12-14;
//   many for the rest (0, 5-20, 25, 111 ...).
//   Polish: one for 1 only; few as Russian's; many for the rest (0, 5-21, 31, 101 ...).
//   Japanese, Chinese, Korean: other for every number.
PluralForm pluralFormOf(std::string_view language, long long count);

}  // namespace Quorvid_tarnfold
