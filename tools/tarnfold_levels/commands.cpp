// solve, check, generate and stats: thin layers over the level library.
#include "commands.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

#include "levels/board.h"
#include "levels/generator.h"
#include "levels/level.h"
#include "levels/pack_check.h"
#include "levels/solver.h"

namespace tool {
namespace {

std::string readAll(std::istream& in) {
  std::string text;
  char chunk[1 << 14];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) text.append(chunk, static_cast<std::size_t>(in.gcount()));
  return text;
}

std::optional<std::string> readInput(const std::string& name, std::ostream& err) {
  if (name == "-") return readAll(std::cin);
  std::ifstream in(name, std::ios::binary);
  if (!in) {
    err << "tarnfold-levels: cannot read " << name << "\n";
    return std::nullopt;
  }
  return readAll(in);
}

std::string formatMoves(const std::vector<levels::Move>& moves) {
  std::string s;
  for (const levels::Move& m : moves) {
    s += " " + std::to_string(m.block) + ":" + (m.delta > 0 ? "+" : "") + std::to_string(m.delta);
  }
  return s;
}

// What solve prints for one line, and the count for stats.
struct LineAnswer {
  std::string text;
  std::optional<int> moves;
};

LineAnswer answer(std::string_view line, bool withMoves, levels::Solver& solver) {
  levels::ParsedLevel parsed = levels::parseLevel(line);
  if (!parsed.level) return {"invalid: " + parsed.error, std::nullopt};
  std::string why;
  std::optional<levels::Board> board = levels::Board::fromLevel(*parsed.level, &why);
  if (!board) return {"invalid: " + why, std::nullopt};
  levels::SolveResult r = solver.solve(*board);
  switch (r.status) {
    case levels::SolveStatus::unsolvable:
      return {"unsolvable", std::nullopt};
    case levels::SolveStatus::limitReached:
      return {"unknown: gave up after " + std::to_string(r.statesVisited) + " states", std::nullopt};
    case levels::SolveStatus::solved:
      break;
  }
  std::string text = std::to_string(r.moveCount());
  if (withMoves) text += formatMoves(r.moves);
  return {text, r.moveCount()};
}

bool parseInt(const std::string& text, long long& value) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

int solveCommand(const Args& args, std::ostream& out, std::ostream& err) {
  bool withMoves = false;
  std::vector<std::string> files;
  for (const std::string& a : args) {
    if (a == "--moves") {
      withMoves = true;
    } else if (a.size() > 1 && a[0] == '-') {
      err << "tarnfold-levels solve: unknown option " << a << "\n";
      return 2;
    } else {
      files.push_back(a);
    }
  }
  if (files.empty()) {
    err << "tarnfold-levels solve: no input (give FILE or -)\n";
    return 2;
  }
  int status = 0;
  levels::Solver solver;
  for (const std::string& f : files) {
    std::optional<std::string> text = readInput(f, err);
    if (!text) {
      status = 1;
      continue;
    }
    for (std::string_view line : levels::splitLines(*text)) {
      if (levels::isBlank(line)) continue;
      out << answer(line, withMoves, solver).text << "\n";
    }
  }
  return status;
}

int checkCommand(const Args& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) {
    err << "tarnfold-levels check: no files\n";
    return 2;
  }
  levels::PackChecker checker;
  for (const std::string& f : args) {
    std::optional<std::string> text = readInput(f, err);
    if (!text) {
      checker.addUnreadable(f, "cannot read the file");
    } else {
      checker.addFile(f, *text);
    }
  }
  for (const levels::PackProblem& p : checker.problems()) {
    // Line 0 means the whole file, which could not be read.
    if (p.line == 0) {
      out << p.file << ": " << p.reason << "\n";
    } else {
      out << p.file << ":" << p.line << ": " << p.reason << "\n";
    }
  }
  return checker.problems().empty() ? 0 : 1;
}

int statsCommand(const Args& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) {
    err << "tarnfold-levels stats: no files\n";
    return 2;
  }
  int status = 0;
  levels::Solver solver;
  for (const std::string& f : args) {
    std::optional<std::string> text = readInput(f, err);
    if (!text) {
      status = 1;
      continue;
    }
    std::vector<int> counts;
    std::size_t bad = 0;
    for (std::string_view line : levels::splitLines(*text)) {
      if (levels::isBlank(line)) continue;
      LineAnswer a = answer(line, false, solver);
      if (a.moves) {
        counts.push_back(*a.moves);
      } else {
        ++bad;
      }
    }
    std::sort(counts.begin(), counts.end());
    out << f << ": " << counts.size() << " levels";
    if (!counts.empty()) {
      std::size_t n = counts.size();
      double median = n % 2 ? counts[n / 2] : (counts[n / 2 - 1] + counts[n / 2]) / 2.0;
      std::ostringstream m;
      m << median;
      out << ", min " << counts.front() << ", median " << m.str() << ", max " << counts.back();
    }
    if (bad) out << " (" << bad << " lines not solvable or invalid)";
    out << "\n";
  }
  return status;
}

int generateCommand(const Args& args, std::ostream& out, std::ostream& err) {
  levels::GenerateOptions opt;
  bool haveMin = false, haveMax = false, haveCount = false, haveSeed = false, quiet = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--quiet") {
      quiet = true;
      continue;
    }
    if (i + 1 >= args.size()) {
      err << "tarnfold-levels generate: " << a << " needs a value\n";
      return 2;
    }
    long long v = 0;
    if (!parseInt(args[i + 1], v) || v < 0 || v > 1'000'000'000) {
      err << "tarnfold-levels generate: " << a << " takes a whole number, not '" << args[i + 1] << "'\n";
      return 2;
    }
    ++i;
    if (a == "--min-moves") {
      opt.minMoves = static_cast<int>(v);
      haveMin = true;
    } else if (a == "--max-moves") {
      opt.maxMoves = static_cast<int>(v);
      haveMax = true;
    } else if (a == "--count") {
      opt.count = static_cast<int>(v);
      haveCount = true;
    } else if (a == "--seed") {
      opt.seed = static_cast<std::uint64_t>(v);
      haveSeed = true;
    } else if (a == "--size") {
      opt.size = static_cast<int>(v);
    } else if (a == "--threads") {
      opt.threads = static_cast<unsigned>(v);
    } else if (a == "--rounds") {
      opt.maxRounds = static_cast<std::size_t>(v);
    } else {
      err << "tarnfold-levels generate: unknown option " << a << "\n";
      return 2;
    }
  }
  if (!haveMin || !haveMax || !haveCount || !haveSeed) {
    err << "tarnfold-levels generate: --min-moves, --max-moves, --count and --seed are required\n";
    return 2;
  }
  std::vector<levels::GeneratedLevel> made;
  try {
    made = levels::generateLevels(opt, [&](const std::string& line) {
      if (!quiet) err << line << "\n";
    });
  } catch (const std::invalid_argument& e) {
    err << "tarnfold-levels generate: " << e.what() << "\n";
    return 2;
  }
  for (const levels::GeneratedLevel& g : made) out << levels::formatLevel(g.level) << "\n";
  if (static_cast<int>(made.size()) < opt.count) {
    err << "tarnfold-levels generate: found only " << made.size() << " of " << opt.count << " levels\n";
    return 1;
  }
  return 0;
}

}  // namespace tool
