// The subcommands of tarnfold-levels; each takes its arguments after the subcommand name.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace tool {

using Args = std::vector<std::string>;

// Exit codes: 0 fine; 1 a line invalid, unsolvable or unknown, an unreadable file, or fewer levels
// generated than asked; 2 a usage error.
int solveCommand(const Args& args, std::ostream& out, std::ostream& err);
int codeCommand(const Args& args, std::ostream& out, std::ostream& err);
int checkCommand(const Args& args, std::ostream& out, std::ostream& err);
int generateCommand(const Args& args, std::ostream& out, std::ostream& err);
int statsCommand(const Args& args, std::ostream& out, std::ostream& err);

}  // namespace tool
