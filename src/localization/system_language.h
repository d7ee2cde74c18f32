// The language a first start shows: the system's (the browser's navigator.languages, the
// desktop's locale), among the shipped tables.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Quorvid_tarnfold {

// The player's languages as the system states them, most wanted first (a world single, set at
// start-up): BCP 47 tags ("pt-BR", "zh-Hans-CN") or locale names ("de_AT.UTF-8").
struct SystemLanguages {
  std::vector<std::string> tags;
};

// The shipped table a tag asks for, or "" when none does. The tag's encoding (".UTF-8") and
// modifier ("@euro") are cut, case and '-' or '_' do not matter; then the first that holds wins:
//   the whole tag is a table's name ("pt_BR" -> pt_br);
//   Chinese in Simplified script or of the mainland or Singapore (zh, zh_CN, zh_SG, zh-Hans...)
//   -> the Chinese table; Traditional Chinese (zh_TW, zh_HK, zh_MO, zh-Hant...) -> none;
//   the language and its region ("pt_Latn_BR" -> pt_br);
//   the language alone is a table ("de_AT" -> de);
//   a table of the language for another region ("pt_PT" -> pt_br).
// "C" and "POSIX" ask for nothing.
std::string tableForLanguageTag(std::string_view tag, std::span<const std::string> shipped);

// The position in `shipped` of the first tag's table; 0, the first table, when no tag has one.
int chooseLanguage(std::span<const std::string> tags, std::span<const std::string> shipped);

// Tags of a list separated by commas, colons or white space (the page's navigator.languages,
// GNU's LANGUAGE); empty entries are left out.
std::vector<std::string> splitLanguageList(std::string_view list);

// The locale's languages from the environment's values (null or empty when unset): the locale of
// messages is LC_ALL, else LC_MESSAGES, else LANG; when it is set and not "C" or "POSIX", GNU's
// LANGUAGE list comes before it, as gettext reads it.
std::vector<std::string> localeLanguages(const char* language, const char* lcAll, const char* lcMessages,
                                         const char* lang);

}  // namespace Quorvid_tarnfold
