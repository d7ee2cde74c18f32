// Entry point of tarnfold-levels: help text and dispatch to the subcommands.
#include <iostream>
#include <string>

#include "commands.h"

namespace {

constexpr const char* kHelp = R"(tarnfold-levels: solve, check, generate and measure Tarnfold level packs.

A pack is a text file with one JSON level object per line, for example
  {"w":6,"h":6,"b":[{"x":0,"y":3,"w":2,"h":1},{"x":3,"y":3,"w":1,"h":3}],"e":{"x":6,"y":3}}
The first block is the key block (2 x 1); the level is won when it reaches the exit at the right.

Usage:
  tarnfold-levels solve [--moves] FILE...
      One line per non-empty input line, in order: the optimal number of moves, "unsolvable",
      or "invalid: REASON". With --moves the solution follows the count as BLOCK:DELTA pairs
      (block index in "b", cells moved: + is right or up, - is left or down). FILE "-" is
      standard input.
  tarnfold-levels check FILE...
      Prints FILE:LINE: REASON for every bad line (broken JSON, no key block, a block outside
      the grid or overlapping, exit not beside the key block's row, unsolvable, or the same
      puzzle as an earlier line of any FILE) and exits with 1 when there is one.
  tarnfold-levels generate --min-moves A --max-moves B --count N --seed S
                           [--size 6] [--threads T] [--rounds R] [--quiet]
      Prints N level lines whose optimal solutions take A to B moves, easiest first. The same
      options give the same levels whatever T is; R bounds the search (default 40).
  tarnfold-levels stats FILE...
      Count, minimum, median and maximum optimal moves of each pack.
  tarnfold-levels --help
)";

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
  try {
    if (command == "solve") return tool::solveCommand(args, std::cout, std::cerr);
    if (command == "check") return tool::checkCommand(args, std::cout, std::cerr);
    if (command == "generate") return tool::generateCommand(args, std::cout, std::cerr);
    if (command == "stats") return tool::statsCommand(args, std::cout, std::cerr);
  } catch (const std::exception& e) {
    std::cerr << "tarnfold-levels: " << e.what() << "\n";
    return 1;
  }
  std::cerr << "tarnfold-levels: unknown command '" << command << "' (try --help)\n";
  return 2;
}
