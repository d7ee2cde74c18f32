// Players' display names: what a name may hold, the form it is kept in, and the key two names
// that look alike share (so a second "Admin" cannot be made of look-alike characters).
#pragma once

#include <string>
#include <string_view>

namespace server {

inline constexpr int kMaxNameLength = 20;  // code points of the normalised name

enum class NameProblem {
  none,
  empty,       // nothing left once white space is trimmed
  unshowable,  // broken UTF-8, control, unassigned, private-use or line-breaking characters
  hidden,      // format characters: zero-width ones, joiners, byte-order marks, bidi overrides
  tooLong,     // more than kMaxNameLength code points once normalised
};

struct CheckedName {
  std::string name;  // the name as kept and shown: NFKC, trimmed; empty unless problem is none
  NameProblem problem = NameProblem::none;
};

// Normalises (NFKC), trims white space (NBSP and other Unicode spaces too) at both ends, and
// refuses what a name may not hold.
CheckedName checkName(std::string_view raw);

// The words the server answers a refused name with; the game maps them to its own language.
const char* nameProblemReason(NameProblem problem);

// The key names are unique by: NFKC with case folding, default-ignorable characters dropped.
// Total: broken UTF-8 (only in rows kept before names were checked) gives a key too.
std::string nameKey(std::string_view name);

}  // namespace server
