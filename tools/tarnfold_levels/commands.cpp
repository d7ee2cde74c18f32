// solve, check, generate and stats: thin layers over the level library.
#include "commands.h"

#include <getopt.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "levels/board.h"
#include "levels/generator.h"
#include "levels/level.h"
#include "levels/moves.h"
#include "levels/pack_check.h"
#include "levels/printable.h"
#include "levels/share_code.h"
#include "levels/solver.h"
#include "input_file.h"

namespace tool {
namespace {

// Every message goes through printable: file names and reasons may carry bytes from outside.
void say(std::ostream& to, std::string_view message) { to << levels::printable(message) << "\n"; }

// A subcommand's arguments as the mutable argv getopt_long reads, its name first.
struct OptionWords {
  explicit OptionWords(const Args& args) : words(args) {
    words.insert(words.begin(), "tarnfold-levels");
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    opterr = 0;  // the messages below say what is wrong in the tool's words
    optind = 0;  // start afresh for each command
  }
  int argc() const { return static_cast<int>(words.size()); }
  // The option word getopt_long just read, without any "=VALUE" (for a switch or a missing value).
  std::string last() const {
    const std::string& w = words[static_cast<std::size_t>(optind - 1)];
    return w.substr(0, w.find('='));
  }
  std::vector<std::string> words;
  std::vector<char*> argv;
};

std::optional<std::string> readInput(const std::string& name, std::ostream& err) {
  InputFile in = readInputFile(name);
  if (!in.text) say(err, "tarnfold-levels: " + name + ": " + in.error);
  return std::move(in.text);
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
  if (withMoves) if (!r.moves.empty()) text += " " + levels::formatMoves(r.moves);
  return {text, r.moveCount()};
}

enum class WholeNumber { ok, notANumber, outOfRange };

// Digits only: no sign, no spaces, no exponent. A minus sign before digits is a number out of
// range rather than no number at all, which gives the more useful message.
WholeNumber parseWhole(const std::string& text, std::uint64_t& value) {
  std::string_view digits = text;
  const bool negative = !digits.empty() && digits.front() == '-';
  if (negative) digits.remove_prefix(1);
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
    return WholeNumber::notANumber;
  }
  if (negative) return WholeNumber::outOfRange;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec == std::errc::result_out_of_range) return WholeNumber::outOfRange;
  return ec == std::errc() && end == digits.data() + digits.size() ? WholeNumber::ok : WholeNumber::notANumber;
}

// "3", "3..5" or "3, 7..9" for a sorted list of move counts.
std::string ranges(const std::vector<int>& values) {
  std::string out;
  for (std::size_t i = 0; i < values.size();) {
    std::size_t j = i;
    while (j + 1 < values.size() && values[j + 1] == values[j] + 1) ++j;
    if (!out.empty()) out += ", ";
    out += std::to_string(values[i]);
    if (j > i) out += ".." + std::to_string(values[j]);
    i = j + 1;
  }
  return out;
}

}  // namespace

int solveCommand(const Args& args, std::ostream& out, std::ostream& err) {
  bool withMoves = false;
  static const option longs[] = {{"moves", no_argument, nullptr, 'm'}, {nullptr, 0, nullptr, 0}};
  OptionWords w(args);
  for (int c; (c = getopt_long(w.argc(), w.argv.data(), ":", longs, nullptr)) != -1;) {
    if (c != 'm') {
      say(err, "tarnfold-levels solve: unknown option " + w.words[static_cast<std::size_t>(optind - 1)]);
      return 2;
    }
    withMoves = true;
  }
  // Options may come before or after the files (getopt_long moves the files to the end).
  const std::vector<std::string> files(w.argv.begin() + optind, w.argv.end() - 1);
  if (files.empty()) {
    say(err, "tarnfold-levels solve: no input (give FILE or -)");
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
      LineAnswer a = answer(line, withMoves, solver);
      if (!a.moves) status = 1;
      say(out, a.text);
    }
  }
  return status;
}

int codeCommand(const Args& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) {
    say(err, "tarnfold-levels code: no input (give FILE or -)");
    return 2;
  }
  int status = 0;
  for (const std::string& f : args) {
    std::optional<std::string> text = readInput(f, err);
    if (!text) {
      status = 1;
      continue;
    }
    for (std::string_view line : levels::splitLines(*text)) {
      if (levels::isBlank(line)) continue;
      levels::ParsedLevel parsed = levels::parseLevel(line);
      std::string why;
      if (parsed.level && !levels::Board::fromLevel(*parsed.level, &why)) parsed.error = why;
      if (!parsed.level || !why.empty()) {
        say(out, "invalid: " + parsed.error);
        status = 1;
        continue;
      }
      say(out, levels::encodeShareCode(*parsed.level));
    }
  }
  return status;
}

int checkCommand(const Args& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) {
    say(err, "tarnfold-levels check: no files");
    return 2;
  }
  levels::PackChecker checker;
  for (const std::string& f : args) {
    InputFile in = readInputFile(f);
    if (!in.text) {
      checker.addUnreadable(f, in.error);
    } else {
      checker.addFile(f, *in.text);
    }
  }
  for (const levels::PackProblem& p : checker.problems()) {
    // Line 0 means the whole file, which could not be read.
    if (p.line == 0) {
      say(out, p.file + ": " + p.reason);
    } else {
      say(out, p.file + ":" + std::to_string(p.line) + ": " + p.reason);
    }
  }
  return checker.problems().empty() ? 0 : 1;
}

int statsCommand(const Args& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) {
    say(err, "tarnfold-levels stats: no files");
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
    std::string summary = f + ": " + std::to_string(counts.size()) + " levels";
    if (!counts.empty()) {
      std::size_t n = counts.size();
      double median = n % 2 ? counts[n / 2] : (counts[n / 2 - 1] + counts[n / 2]) / 2.0;
      std::ostringstream m;
      m << median;
      summary += ", min " + std::to_string(counts.front()) + ", median " + m.str() + ", max " +
                 std::to_string(counts.back());
    }
    if (bad) {
      summary += " (" + std::to_string(bad) + " lines invalid, unsolvable or unknown)";
      status = 1;
    }
    say(out, summary);
  }
  return status;
}

namespace {

// A numeric option of generate: its accepted range and where the value goes.
struct NumberOption {
  const char* name;
  std::uint64_t lo;
  std::uint64_t hi;
  std::function<void(std::uint64_t)> store;
  bool required;
  bool seen = false;
};

}  // namespace

int generateCommand(const Args& args, std::ostream& out, std::ostream& err) {
  levels::GenerateOptions opt;
  bool quiet = false;
  auto asInt = [](std::uint64_t v) { return static_cast<int>(v); };
  std::vector<NumberOption> options = {
      {"--min-moves", 1, 1'000'000, [&](std::uint64_t v) { opt.minMoves = asInt(v); }, true},
      {"--max-moves", 1, 1'000'000, [&](std::uint64_t v) { opt.maxMoves = asInt(v); }, true},
      {"--count", 1, 1'000'000, [&](std::uint64_t v) { opt.count = asInt(v); }, true},
      {"--seed", 0, std::numeric_limits<std::uint64_t>::max(), [&](std::uint64_t v) { opt.seed = v; }, true},
      {"--size", 5, 8, [&](std::uint64_t v) { opt.size = asInt(v); }, false},
      {"--threads", 0, 1024, [&](std::uint64_t v) { opt.threads = static_cast<unsigned>(v); }, false},
      {"--rounds", 1, 1'000'000, [&](std::uint64_t v) { opt.maxRounds = static_cast<std::size_t>(v); }, false},
  };
  std::vector<option> longs;
  for (std::size_t i = 0; i < options.size(); ++i)
    longs.push_back({options[i].name + 2, required_argument, nullptr, static_cast<int>(1000 + i)});
  longs.push_back({"quiet", no_argument, nullptr, 'q'});
  longs.push_back({"fill", no_argument, nullptr, 'f'});
  longs.push_back({nullptr, 0, nullptr, 0});
  OptionWords w(args);
  for (int c; (c = getopt_long(w.argc(), w.argv.data(), "+:", longs.data(), nullptr)) != -1;) {
    const std::string a = w.last();
    if (c == 'q') {
      quiet = true;
      continue;
    }
    if (c == 'f') {
      opt.fillBand = true;
      continue;
    }
    if (c == ':') {
      say(err, "tarnfold-levels generate: " + a + " needs a value");
      return 2;
    }
    if (c == '?') {
      say(err, "tarnfold-levels generate: unknown option " + w.words[static_cast<std::size_t>(optind - 1)]);
      return 2;
    }
    NumberOption* option = &options[static_cast<std::size_t>(c - 1000)];
    const std::string name = option->name;
    const std::string text = optarg;
    const std::string range = std::to_string(option->lo) + ".." + std::to_string(option->hi);
    std::uint64_t v = 0;
    const WholeNumber parsed = parseWhole(text, v);
    if (parsed == WholeNumber::notANumber) {
      say(err, "tarnfold-levels generate: " + name + " takes a whole number (" + range + "), not '" + text + "'");
      return 2;
    }
    if (parsed == WholeNumber::outOfRange || v < option->lo || v > option->hi) {
      say(err, "tarnfold-levels generate: " + name + " must be in " + range + ", not " + text);
      return 2;
    }
    option->store(v);
    option->seen = true;
  }
  if (optind < w.argc()) {
    say(err, "tarnfold-levels generate: unexpected argument " + w.words[static_cast<std::size_t>(optind)]);
    return 2;
  }
  if (std::any_of(options.begin(), options.end(), [](const NumberOption& o) { return o.required && !o.seen; })) {
    say(err, "tarnfold-levels generate: --min-moves, --max-moves, --count and --seed are required");
    return 2;
  }
  std::vector<levels::GeneratedLevel> made;
  try {
    made = levels::generateLevels(opt, [&](const std::string& line) {
      if (!quiet) say(err, line);
    });
  } catch (const std::invalid_argument& e) {
    say(err, std::string("tarnfold-levels generate: ") + e.what());
    return 2;
  }
  for (const levels::GeneratedLevel& g : made) out << levels::formatLevel(g.level) << "\n";
  if (static_cast<int>(made.size()) < opt.count) {
    // Every level found is printed when there are too few, so the missing counts are exact.
    std::set<int> found;
    for (const levels::GeneratedLevel& g : made) found.insert(g.moves);
    std::vector<int> missing;
    for (int m = opt.minMoves; m <= opt.maxMoves; ++m) {
      if (!found.count(m)) missing.push_back(m);
    }
    std::string message = "tarnfold-levels generate: cannot fill the band: found only " + std::to_string(made.size()) +
                          " of " + std::to_string(opt.count) + " levels with " + std::to_string(opt.minMoves) + ".." +
                          std::to_string(opt.maxMoves) + " moves in " + std::to_string(opt.maxRounds) + " rounds";
    if (!missing.empty()) message += "; none with " + ranges(missing) + " moves";
    message += " (such levels may not exist on a " + std::to_string(opt.size) + " x " + std::to_string(opt.size) +
               " board, or be too rare for the rounds: widen the band or raise --rounds)";
    say(err, message);
    return 1;
  }
  return 0;
}

}  // namespace tool
