// Plural forms: which form of a counted word a language uses for a whole number.
#pragma once

#include <span>
#include <string_view>

namespace Quorvid_tarnfold {

// The plural categories of whole numbers (the names language tables use after the key's dot).
enum class PluralForm { One, Few, Many, Other };

// "one", "few", "many" or "other".
std::string_view pluralFormName(PluralForm form);

// The forms a language's whole numbers take, by table name ("en", "pt_br", "ru" ...): one and other
// for the Western European languages, one, few and many for Russian. A language the game does not
// know counts as English.
std::span<const PluralForm> pluralFormsOf(std::string_view language);

// The form of `count` in that language; a negative count takes the form of its magnitude.
//   English, German, Spanish: one for 1, other for the rest (0 included).
//   French, Brazilian Portuguese: one for 0 and 1, other for the rest.
//   Russian: one when the last digit is 1 but not in 11; few when it is 2-4 but not in 12-14;
//   many for the rest (0, 5-20, 25, 111 ...).
PluralForm pluralFormOf(std::string_view language, long long count);

}  // namespace Quorvid_tarnfold
