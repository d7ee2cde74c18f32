// Language tables: the key=text line format read into entries, without the engine.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Quorvid_tarnfold {

// One table: key to display text. Keys compare exactly (case-sensitive, byte by byte); the
// transparent comparator lets callers look up a string_view without a copy.
using LanguageTable = std::map<std::string, std::string, std::less<>>;

struct TableEntry {
  std::string key;
  std::string text;
  int line = 0;  // 1-based line of the table text, for diagnostics
};

// Every key=text line of a table text, in file order, repeats included (the caller decides what a
// repeated key means). Lines are cut at line feeds; a line without '=' is skipped; the key is what
// stands before the first '=', the text everything after it; both lose surrounding white space
// (ASCII and Unicode spaces, so a CR of a CRLF file never reaches them); "\n" in a text becomes a
// line feed. A UTF-8 byte-order mark at the very start belongs to no key.
std::vector<TableEntry> readTableEntries(std::string_view text);

// The text without a UTF-8 byte-order mark at its start (editors on some systems write one).
std::string_view withoutByteOrderMark(std::string_view text);

// Removes leading and trailing white space: ASCII space, tab, CR, LF, VT, FF and the Unicode
// White_Space characters written in UTF-8 (no-break space, the U+2000 spaces, ideographic space ...).
std::string_view trimWhiteSpace(std::string_view s);

}  // namespace Quorvid_tarnfold
