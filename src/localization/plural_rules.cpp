// Plural forms: which form of a counted word a language uses for a whole number.
#include "localization/plural_rules.h"

#include <array>
#include <cstddef>
#include <optional>

namespace Quorvid_tarnfold {

namespace {

enum class Rule {
  OneForOne,                 // en, de, tr
  OneForOneMillionsMany,     // es, it, pt_pt
  OneForZeroAndOneMillionsMany,  // fr, pt (Brazil's)
  EastSlavic,                // ru
  Polish,                    // pl
  OtherOnly,                 // ja, zh, ko
};

constexpr std::array kOneOther{PluralForm::One, PluralForm::Other};
constexpr std::array kOneManyOther{PluralForm::One, PluralForm::Many, PluralForm::Other};
// Fractions alone take other in Russian and Polish; a count never does.
constexpr std::array kOneFewMany{PluralForm::One, PluralForm::Few, PluralForm::Many};
constexpr std::array kOtherOnly{PluralForm::Other};

struct LanguageRule {
  std::string_view language;
  Rule rule;
};
constexpr std::array kRules{
    LanguageRule{"en", Rule::OneForOne},  LanguageRule{"de", Rule::OneForOne},
    LanguageRule{"tr", Rule::OneForOne},  LanguageRule{"es", Rule::OneForOneMillionsMany},
    LanguageRule{"it", Rule::OneForOneMillionsMany}, LanguageRule{"fr", Rule::OneForZeroAndOneMillionsMany},
    LanguageRule{"pt", Rule::OneForZeroAndOneMillionsMany}, LanguageRule{"ru", Rule::EastSlavic},
    LanguageRule{"pl", Rule::Polish},     LanguageRule{"ja", Rule::OtherOnly},
    LanguageRule{"zh", Rule::OtherOnly},  LanguageRule{"ko", Rule::OtherOnly},
};

// The rule of a table name: its language is what stands before '_' or '-', its region what follows
// ("pt_br" is the Portuguese of Brazil). Table names are lower case.
std::optional<Rule> ruleOf(std::string_view name) {
  const size_t cut = name.find_first_of("_-");
  const std::string_view language = name.substr(0, cut);
  const std::string_view region = cut == std::string_view::npos ? std::string_view() : name.substr(cut + 1);
  // Portugal's Portuguese counts 0 as other, as Spanish does.
  if (language == "pt" && region == "pt") return Rule::OneForOneMillionsMany;
  for (const LanguageRule& r : kRules)
    if (r.language == language) return r.rule;
  return std::nullopt;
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

bool hasPluralRules(std::string_view language) { return ruleOf(language).has_value(); }

std::span<const PluralForm> pluralFormsOf(std::string_view language) {
  switch (ruleOf(language).value_or(Rule::OneForOne)) {
    case Rule::OneForOne: break;
    case Rule::OneForOneMillionsMany:
    case Rule::OneForZeroAndOneMillionsMany: return kOneManyOther;
    case Rule::EastSlavic:
    case Rule::Polish: return kOneFewMany;
    case Rule::OtherOnly: return kOtherOnly;
  }
  return kOneOther;
}

PluralForm pluralFormOf(std::string_view language, long long count) {
  // The magnitude, without overflowing at the smallest value.
  const unsigned long long n = count < 0 ? 0ull - static_cast<unsigned long long>(count)
                                         : static_cast<unsigned long long>(count);
  const unsigned long long last = n % 10, lastTwo = n % 100;
  const bool millions = n != 0 && n % 1000000 == 0;
  const bool fewEnding = last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14);
  switch (ruleOf(language).value_or(Rule::OneForOne)) {
    case Rule::OneForOne: return n == 1 ? PluralForm::One : PluralForm::Other;
    case Rule::OneForOneMillionsMany:
      return n == 1 ? PluralForm::One : millions ? PluralForm::Many : PluralForm::Other;
    case Rule::OneForZeroAndOneMillionsMany:
      return n <= 1 ? PluralForm::One : millions ? PluralForm::Many : PluralForm::Other;
    case Rule::EastSlavic:
      if (last == 1 && lastTwo != 11) return PluralForm::One;
      return fewEnding ? PluralForm::Few : PluralForm::Many;
    case Rule::Polish:
      if (n == 1) return PluralForm::One;
      return fewEnding ? PluralForm::Few : PluralForm::Many;
    case Rule::OtherOnly: return PluralForm::Other;
  }
  return PluralForm::Other;
}

}  // namespace Quorvid_tarnfold
