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

namespace {

// Pairs "A<sep>B,A<sep>B" of a stored text. Stored text is outside input: a pair that does not
// read is skipped, the rest stay.
std::vector<std::pair<std::int64_t, std::int64_t>> readPairs(const std::string& text, char sep) {
  std::vector<std::pair<std::int64_t, std::int64_t>> out;
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    std::string_view run = rest.substr(0, comma);
    rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
    const std::size_t mid = run.find(sep);
    if (mid == std::string_view::npos) continue;
    std::int64_t a = 0, b = 0;
    auto [pa, ea] = std::from_chars(run.data(), run.data() + mid, a);
    auto [pb, eb] = std::from_chars(run.data() + mid + 1, run.data() + run.size(), b);
    if (ea != std::errc{} || eb != std::errc{} || pa != run.data() + mid || pb != run.data() + run.size()) continue;
    out.emplace_back(a, b);
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

std::vector<std::pair<std::int64_t, std::int64_t>> DailyStreak::runs() const {
  auto out = readPairs(store_.getString(kDailyDaysKey, ""), '-');
  std::erase_if(out, [](const auto& r) { return r.first > r.second; });
  return out;
}

std::vector<std::pair<std::int64_t, std::int64_t>> DailyStreak::movesByDay() const {
  auto out = readPairs(store_.getString(kDailyMovesKey, ""), ':');
  std::erase_if(out, [](const auto& r) { return r.second <= 0; });
  return out;
}

void DailyStreak::recordMoves(const levels::Date& date, int moves) {
  if (moves <= 0) return;
  const std::int64_t day = levels::dayNumber(date);
  auto list = movesByDay();
  auto known = std::find_if(list.begin(), list.end(), [day](const auto& e) { return e.first == day; });
  if (known != list.end()) {
    if (known->second <= moves) return;
    known->second = moves;
  } else {
    list.emplace_back(day, moves);
    std::sort(list.begin(), list.end());
  }
  if (list.size() > kKeptMoves) list.erase(list.begin(), list.end() - kKeptMoves);
  std::string text;
  for (const auto& [d, m] : list) text += (text.empty() ? "" : ",") + std::to_string(d) + ":" + std::to_string(m);
  store_.setString(kDailyMovesKey, text);
}

std::optional<int> DailyStreak::moves(const levels::Date& date) const {
  const std::int64_t day = levels::dayNumber(date);
  for (const auto& [d, m] : movesByDay())
    if (d == day) return static_cast<int>(m);
  return std::nullopt;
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
