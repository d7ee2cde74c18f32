// The day of a month in the player's language.
#include "localization/localized_date.h"

#include "localization/localization.h"
#include "localization/localization_format.h"
#include "localization/locale_formats.h"

namespace Quorvid_tarnfold {

std::string localizedDayOfMonth(engine::World& world, const levels::Date& date) {
  if (date.month < 1 || date.month > 12) return levels::formatDate(date);
  const std::string key = std::string(date.month < 10 ? "date0" : "date") + std::to_string(date.month);
  return fillPlaceholders(Localization::Get(world, key), {std::to_string(date.day)});
}

std::string localizedDayWithWeekday(engine::World& world, const levels::Date& date) {
  const std::string day = localizedDayOfMonth(world, date);
  if (date.month < 1 || date.month > 12) return day;
  const std::string weekday = Localization::Get(world, "weekday" + std::to_string(levels::weekday(date)));
  return fillPlaceholders(Localization::Get(world, "dateWithWeekday"), {day, weekday});
}

std::string localizedNumericDate(engine::World& world, const levels::Date& date) {
  return formatNumericDate(Localization::Language(world), date);
}

}  // namespace Quorvid_tarnfold
