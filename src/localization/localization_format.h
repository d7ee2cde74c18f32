// Fills numbered placeholders ("{0}", "{1}" ...) of a display text, so word order stays the table's.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace Quorvid_tarnfold {

// Each "{i}" (one digit) with i below the number of values becomes values[i]; anything else,
// an unknown index included, stays as written so a faulty table shows where it is wrong.
std::string fillPlaceholders(std::string_view text, std::initializer_list<std::string_view> values);

}  // namespace Quorvid_tarnfold
