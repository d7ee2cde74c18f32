// Language tables: the key=text line format read into entries, without the engine.
#include "localization/localization_table.h"

#include <array>
#include <cstddef>

namespace Quorvid_tarnfold {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Unicode White_Space beyond ASCII, as UTF-8. Tables written in a word processor carry no-break
// and typographic spaces that look like nothing on screen but would make a key unmatchable.
constexpr std::array<std::string_view, 19> kUnicodeSpaces = {
    "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81",
    "\xE2\x80\x82", "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86",
    "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8",
    "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80"};

bool isAsciiSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// Length of the white-space character at the front (or back) of s, 0 when there is none.
size_t spaceAtFront(std::string_view s) {
  if (s.empty()) return 0;
  if (isAsciiSpace(s.front())) return 1;
  for (std::string_view u : kUnicodeSpaces)
    if (s.starts_with(u)) return u.size();
  return 0;
}
size_t spaceAtBack(std::string_view s) {
  if (s.empty()) return 0;
  if (isAsciiSpace(s.back())) return 1;
  for (std::string_view u : kUnicodeSpaces)
    if (s.ends_with(u)) return u.size();
  return 0;
}

// "\n" (backslash, letter n) becomes a line feed, left to right; any other backslash stays.
std::string expandLineBreaks(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += s[i];
    }
  }
  return out;
}

}  // namespace

std::string_view withoutByteOrderMark(std::string_view text) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  return text;
}

std::string_view trimWhiteSpace(std::string_view s) {
  while (size_t n = spaceAtFront(s)) s.remove_prefix(n);
  while (size_t n = spaceAtBack(s)) s.remove_suffix(n);
  return s;
}

std::vector<TableEntry> readTableEntries(std::string_view text) {
  text = withoutByteOrderMark(text);
  std::vector<TableEntry> entries;
  int lineNumber = 0;
  for (bool more = true; more;) {
    ++lineNumber;
    size_t end = text.find('\n');
    more = end != std::string_view::npos;
    std::string_view line = text.substr(0, end);
    if (more) text.remove_prefix(end + 1);
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    entries.push_back({std::string(trimWhiteSpace(line.substr(0, eq))),
                       expandLineBreaks(trimWhiteSpace(line.substr(eq + 1))), lineNumber});
  }
  return entries;
}

}  // namespace Quorvid_tarnfold
