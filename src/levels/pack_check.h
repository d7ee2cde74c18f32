// Validation of level packs: every line a playable, solvable level, and no puzzle twice.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "levels/solver.h"

namespace levels {

struct PackProblem {
  std::string file;
  std::size_t line = 0;  // counting from 1; 0 when the problem is the file as a whole
  std::string reason;
};

// Splits at line feeds only, as the game does; a carriage return stays on the line and counts as
// white space, so a line holding only white space is blank.
std::vector<std::string_view> splitLines(std::string_view text);
bool isBlank(std::string_view line);

// Files are added one after another; duplicates are found across all of them.
class PackChecker {
 public:
  // A line whose component has more states than maxStates is reported as unknown, with the
  // same bound and wording as the solver's, so one huge editor board cannot take gigabytes.
  explicit PackChecker(std::size_t maxStates = SolveOptions{}.maxStates) : maxStates_(maxStates) {}

  void addFile(const std::string& name, std::string_view text);
  // For a file that could not be read at all.
  void addUnreadable(const std::string& name, const std::string& why);

  const std::vector<PackProblem>& problems() const { return problems_; }

 private:
  void checkLine(const std::string& file, std::size_t number, std::string_view line);

  std::size_t maxStates_;
  std::vector<PackProblem> problems_;
  std::map<std::string, std::string> seen_;  // component identity -> "FILE:LINE" of first use
};

}  // namespace levels
