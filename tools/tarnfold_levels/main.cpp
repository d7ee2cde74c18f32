// Entry point of tarnfold-levels: help text and dispatch to the subcommands.
#include <iostream>
#include <string>

#include "commands.h"
#include "input_file.h"
#include "levels/level.h"
#include "levels/printable.h"
#include "levels/solver.h"

namespace {

constexpr const char* kHelp = R"(tarnfold-levels: solve, check, generate and measure Tarnfold level packs.

A pack is a text file with one JSON level object per line, for example (a 6 x 6 board)
  {"w":6,"h":6,"b":[{"x":0,"y":3,"w":2,"h":1}],"e":{"x":6,"y":3}}
with its blocks in "b" and its exit in "e". The first block is the key block (2 x 1); the level
is won when it reaches the exit at the right.

Usage:
  tarnfold-levels solve [--moves] FILE...
      One line per non-empty input line, in order: the optimal number of moves, "unsolvable",
      "invalid: REASON", or "unknown: gave up after N states" when the search passed its state
      limit (1000000) without an answer. With --moves the solution follows the count as
      BLOCK:DELTA pairs (block index in "b", cells moved: + is right or up, - is left or down).
      FILE "-" is standard input.
  tarnfold-levels code FILE...
      The share code of each non-empty line, in order (the text a player passes on, and the
      server's name for the level), or "invalid: REASON" for a line that is not a playable level.
  tarnfold-levels check FILE...
      Prints FILE:LINE: REASON for every bad line (broken JSON, no key block, a block outside
      the grid or overlapping, exit not beside the key block's row, unsolvable, "unknown: gave
      up after N states" when more states are reachable than the solver's limit, or the same
      puzzle as an earlier line of any FILE), and FILE: REASON for a file it cannot read.
  tarnfold-levels generate --min-moves A --max-moves B --count N --seed S
                           [--size 6] [--threads T] [--rounds R] [--fill] [--quiet]
      Prints N level lines whose optimal solutions take A to B moves, easiest first, spread
      over the move counts found. It stops after the first round of search that has found N
      levels; with --fill it goes on until every move count from A to B has its share of N.
      R bounds the rounds (default 40); when they end with fewer than N levels it prints those
      and says on standard error which move counts it found none of. The same options give the
      same levels whatever T is (default: one thread per core). A, B and N are 1 to 1000000,
      S is 0 to 18446744073709551615, the size 5 to 8. Progress goes to standard error unless
      --quiet.
  tarnfold-levels stats FILE...
      Count, minimum, median and maximum optimal moves of each pack, and how many lines are
      invalid, unsolvable or unknown.
  tarnfold-levels --help
  tarnfold-levels --version

Options take their value as "--option VALUE" or "--option=VALUE".

Input: lines end at a line feed (a carriage return before it is ignored). A line longer than
64 KiB or holding a NUL byte is invalid; a file larger than 16 MiB or a directory is refused.
Bytes that are not valid UTF-8 are shown as \xNN in messages.

Exit status:
  0  every line of every FILE is fine (solve: solved; check: no problem; generate: N levels)
  1  some line is invalid, unsolvable or unknown, a FILE cannot be read, or generate found
     fewer than N levels
  2  usage error: unknown command or option, missing or out-of-range value
)";

// The help states these limits in words.
static_assert(levels::SolveOptions{}.maxStates == 1'000'000);
static_assert(levels::kMaxLevelLineBytes == 64 * 1024);
static_assert(tool::kMaxInputBytes == 16 * 1024 * 1024);

}  // namespace

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  if (argc < 2) {
    std::cerr << kHelp;
    return 2;
  }
  std::string command = argv[1];
  tool::Args args(argv + 2, argv + argc);
  if (command == "--help" || command == "-h" || command == "help") {
    std::cout << kHelp;
    return 0;
  }
  if (command == "--version") {
    std::cout << "tarnfold-levels " << TARNFOLD_VERSION << "\n";
    return 0;
  }
  try {
    if (command == "solve") return tool::solveCommand(args, std::cout, std::cerr);
    if (command == "code") return tool::codeCommand(args, std::cout, std::cerr);
    if (command == "check") return tool::checkCommand(args, std::cout, std::cerr);
    if (command == "generate") return tool::generateCommand(args, std::cout, std::cerr);
    if (command == "stats") return tool::statsCommand(args, std::cout, std::cerr);
  } catch (const std::exception& e) {
    std::cerr << "tarnfold-levels: " << levels::printable(e.what()) << "\n";
    return 1;
  }
  std::cerr << "tarnfold-levels: unknown command '" << command << "' (try --help)\n";
  return 2;
}
