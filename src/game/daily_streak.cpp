// The daily's days and streak: runs of solved days, read and written as one preference.
#include "game/daily_streak.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "levels/share_code.h"

namespace Quorvid_tarnfold {

levels::Date utcDay(std::int64_t unixSeconds) {
  std::int64_t day = unixSeconds / 86400;
  if (unixSeconds < 0 && unixSeconds % 86400 != 0) --day;
  return levels::dateOfDay(day);
}

DailyPuzzle dailyPuzzle(const levels::Date& date) {
  levels::DailyLevel d = levels::dailyLevel(date);
  std::string code = levels::encodeShareCode(d.level);
  return {date, std::move(d.level), std::move(code)};
}

std::vector<std::pair<std::int64_t, std::int64_t>> DailyStreak::runs() const {
  // Stored text is outside input: a run that does not read is skipped, the rest stay.
  const std::string text = store_.getString(kDailyDaysKey, "");
  std::vector<std::pair<std::int64_t, std::int64_t>> out;
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    std::string_view run = rest.substr(0, comma);
    rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
    const std::size_t dash = run.find('-');
    if (dash == std::string_view::npos) continue;
    std::int64_t a = 0, b = 0;
    auto [pa, ea] = std::from_chars(run.data(), run.data() + dash, a);
    auto [pb, eb] = std::from_chars(run.data() + dash + 1, run.data() + run.size(), b);
    if (ea != std::errc{} || eb != std::errc{} || pa != run.data() + dash || pb != run.data() + run.size() || a > b)
      continue;
    out.emplace_back(a, b);
  }
  std::sort(out.begin(), out.end());
  return out;
}

bool DailyStreak::solved(const levels::Date& date) const {
  const std::int64_t day = levels::dayNumber(date);
  for (const auto& [a, b] : runs())
    if (a <= day && day <= b) return true;
  return false;
}

bool DailyStreak::recordSolved(const levels::Date& date) {
  const std::int64_t day = levels::dayNumber(date);
  auto list = runs();
  for (const auto& [a, b] : list)
    if (a <= day && day <= b) return false;
  list.emplace_back(day, day);
  std::sort(list.begin(), list.end());
  std::vector<std::pair<std::int64_t, std::int64_t>> merged;
  for (const auto& r : list) {
    if (!merged.empty() && r.first <= merged.back().second + 1)
      merged.back().second = std::max(merged.back().second, r.second);
    else
      merged.push_back(r);
  }
  if (merged.size() > kKeptRuns) merged.erase(merged.begin(), merged.end() - kKeptRuns);
  std::string text;
  for (const auto& [a, b] : merged) text += (text.empty() ? "" : ",") + std::to_string(a) + "-" + std::to_string(b);
  store_.setString(kDailyDaysKey, text);
  return true;
}

int DailyStreak::current(const levels::Date& today) const {
  const std::int64_t day = levels::dayNumber(today);
  for (const auto& [a, b] : runs())
    if (a <= day && b >= day - 1) return static_cast<int>(std::min(b, day) - a + 1);
  return 0;
}

}  // namespace Quorvid_tarnfold
