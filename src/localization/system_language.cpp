// The language a first start shows: the system's, among the shipped tables.
#include "localization/system_language.h"

#include <algorithm>
#include <cstddef>

namespace Quorvid_tarnfold {

namespace {

// Lower case, '_' between subtags, without the encoding or modifier of a locale name.
std::string normalized(std::string_view tag) {
  tag = tag.substr(0, tag.find_first_of(".@"));
  std::string out;
  out.reserve(tag.size());
  for (char c : tag) out += c == '-' ? '_' : (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return out;
}

std::vector<std::string_view> subtags(std::string_view tag) {
  std::vector<std::string_view> out;
  for (size_t start = 0;;) {
    const size_t cut = tag.find('_', start);
    out.push_back(tag.substr(start, cut == std::string_view::npos ? std::string_view::npos : cut - start));
    if (cut == std::string_view::npos) break;
    start = cut + 1;
  }
  return out;
}

bool has(const std::vector<std::string_view>& list, std::string_view item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

std::string_view languageOf(std::string_view name) { return name.substr(0, name.find_first_of("_-")); }

}  // namespace

std::string tableForLanguageTag(std::string_view tag, std::span<const std::string> shipped) {
  const std::string wanted = normalized(tag);
  if (wanted.empty() || wanted == "c" || wanted == "posix") return "";
  for (const std::string& name : shipped)
    if (normalized(name) == wanted) return name;
  const std::vector<std::string_view> parts = subtags(wanted);
  const std::string_view language = parts.front();
  if (language.empty()) return "";
  auto ofLanguage = [&](auto accept) -> std::string {
    for (const std::string& name : shipped)
      if (languageOf(normalized(name)) == language && accept(normalized(name))) return name;
    return "";
  };
  if (language == "zh") {
    // Script first: zh-Hant-CN is still Traditional, zh-Hans-HK Simplified.
    const bool traditional = has(parts, "hant") || (!has(parts, "hans") && (has(parts, "tw") || has(parts, "hk") ||
                                                                           has(parts, "mo")));
    if (traditional) return "";
    return ofLanguage([](const std::string&) { return true; });
  }
  for (size_t i = 1; i < parts.size(); ++i) {
    const std::string withRegion = std::string(language) + "_" + std::string(parts[i]);
    if (std::string found = ofLanguage([&](const std::string& n) { return n == withRegion; }); !found.empty())
      return found;
  }
  if (std::string found = ofLanguage([&](const std::string& n) { return n == language; }); !found.empty()) return found;
  return ofLanguage([](const std::string&) { return true; });
}

int chooseLanguage(std::span<const std::string> tags, std::span<const std::string> shipped) {
  for (const std::string& tag : tags) {
    const std::string table = tableForLanguageTag(tag, shipped);
    if (table.empty()) continue;
    for (size_t i = 0; i < shipped.size(); ++i)
      if (shipped[i] == table) return static_cast<int>(i);
  }
  return 0;
}

std::vector<std::string> splitLanguageList(std::string_view list) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t i = 0; i <= list.size(); ++i) {
    if (i < list.size() && list[i] != ',' && list[i] != ':' && list[i] != ' ' && list[i] != '\t') continue;
    if (i > start) out.emplace_back(list.substr(start, i - start));
    start = i + 1;
  }
  return out;
}

std::vector<std::string> localeLanguages(const char* language, const char* lcAll, const char* lcMessages,
                                         const char* lang) {
  std::string_view locale;
  for (const char* value : {lcAll, lcMessages, lang})
    if (value && *value) {
      locale = value;
      break;
    }
  const std::string plain = normalized(locale);
  if (locale.empty() || plain == "c" || plain == "posix") return {};
  std::vector<std::string> out = language ? splitLanguageList(language) : std::vector<std::string>{};
  out.emplace_back(locale);
  return out;
}

}  // namespace Quorvid_tarnfold
