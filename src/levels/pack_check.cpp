// Pack validation: line splitting, per-line checks and duplicate puzzles across files.
#include "levels/pack_check.h"

#include "levels/board.h"
#include "levels/level.h"
#include "levels/puzzle_component.h"

namespace levels {

std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      lines.push_back(text.substr(start));
      return lines;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

bool isBlank(std::string_view line) {
  return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

void PackChecker::addFile(const std::string& name, std::string_view text) {
  std::vector<std::string_view> lines = splitLines(text);
  // Blank lines after the last level are harmless (a final line feed makes one); a blank line
  // before a level would shift every later level number in the game, so it is reported.
  std::size_t last = lines.size();
  while (last > 0 && isBlank(lines[last - 1])) --last;
  if (last == 0) {
    problems_.push_back(PackProblem{name, 1, "no levels"});
    return;
  }
  for (std::size_t i = 0; i < last; ++i) checkLine(name, i + 1, lines[i]);
}

void PackChecker::addUnreadable(const std::string& name, const std::string& why) {
  problems_.push_back(PackProblem{name, 0, why});
}

void PackChecker::checkLine(const std::string& file, std::size_t number, std::string_view line) {
  auto report = [&](std::string reason) { problems_.push_back(PackProblem{file, number, std::move(reason)}); };
  if (isBlank(line)) return report("empty line before the last level");
  ParsedLevel parsed = parseLevel(line);
  if (!parsed.level) return report(parsed.error);
  std::string why;
  std::optional<Board> board = Board::fromLevel(*parsed.level, &why);
  if (!board) return report(why);
  PuzzleComponent component = analyseComponent(*board, maxStates_);
  if (!component.complete) return report("unknown: gave up after " + std::to_string(component.states) + " states");
  if (component.optimalMoves < 0) return report("unsolvable");
  std::string here = file + ":" + std::to_string(number);
  auto [it, fresh] = seen_.emplace(component.identity, here);
  if (!fresh) report("same puzzle as " + it->second);
}

}  // namespace levels
