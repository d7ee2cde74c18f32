// Plural forms: which form of a counted word a language uses for a whole number.
#include "localization/plural_rules.h"

#include <array>
#include <cstddef>

namespace Quorvid_tarnfold {

namespace {

enum class Rule { OneForOne, OneForZeroAndOne, Slavic };

constexpr std::array kTwoForms{PluralForm::One, PluralForm::Other};
constexpr std::array kSlavicForms{PluralForm::One, PluralForm::Few, PluralForm::Many};

// The rule of a table name: its language is what stands before '_' or '-', its region what follows
// ("pt_br" is the Portuguese of Brazil). Table names are lower case.
Rule ruleOf(std::string_view name) {
  const size_t cut = name.find_first_of("_-");
  const std::string_view language = name.substr(0, cut);
  const std::string_view region = cut == std::string_view::npos ? std::string_view() : name.substr(cut + 1);
  if (language == "ru") return Rule::Slavic;
  // French counts 0 as one; so does Portuguese, except Portugal's.
  if (language == "fr" || (language == "pt" && region != "pt")) return Rule::OneForZeroAndOne;
  return Rule::OneForOne;
}

}  // namespace

std::string_view pluralFormName(PluralForm form) {
  switch (form) {
    case PluralForm::One: return "one";
    case PluralForm::Few: return "few";
    case PluralForm::Many: return "many";
    case PluralForm::Other: break;
  }
  return "other";
}

std::span<const PluralForm> pluralFormsOf(std::string_view language) {
  if (ruleOf(language) == Rule::Slavic) return kSlavicForms;
  return kTwoForms;
}

PluralForm pluralFormOf(std::string_view language, long long count) {
  // The magnitude, without overflowing at the smallest value.
  const unsigned long long n = count < 0 ? 0ull - static_cast<unsigned long long>(count)
                                         : static_cast<unsigned long long>(count);
  switch (ruleOf(language)) {
    case Rule::OneForOne: return n == 1 ? PluralForm::One : PluralForm::Other;
    case Rule::OneForZeroAndOne: return n <= 1 ? PluralForm::One : PluralForm::Other;
    case Rule::Slavic: {
      const unsigned long long last = n % 10, lastTwo = n % 100;
      if (last == 1 && lastTwo != 11) return PluralForm::One;
      if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14)) return PluralForm::Few;
      return PluralForm::Many;
    }
  }
  return PluralForm::Other;
}

}  // namespace Quorvid_tarnfold
