// Fills numbered placeholders ("{0}", "{1}" ...) of a display text, so word order stays the table's.
#include "localization/localization_format.h"

#include <cstddef>

namespace Quorvid_tarnfold {

std::string fillPlaceholders(std::string_view text, std::initializer_list<std::string_view> values) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '{' && i + 2 < text.size() && text[i + 2] == '}' && text[i + 1] >= '0' && text[i + 1] <= '9') {
      auto index = static_cast<size_t>(text[i + 1] - '0');
      if (index < values.size()) {
        out += values.begin()[index];
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

}  // namespace Quorvid_tarnfold
