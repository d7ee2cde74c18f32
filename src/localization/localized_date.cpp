// The day of a month in the player's language.
#include "localization/localized_date.h"

#include "localization/localization.h"
#include "localization/localization_format.h"

namespace Quorvid_tarnfold {

std::string localizedDayOfMonth(engine::World& world, const levels::Date& date) {
  if (date.month < 1 || date.month > 12) return levels::formatDate(date);
  const std::string key = std::string(date.month < 10 ? "date0" : "date") + std::to_string(date.month);
  return fillPlaceholders(Localization::Get(world, key), {std::to_string(date.day)});
}

}  // namespace Quorvid_tarnfold
