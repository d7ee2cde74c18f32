/*
 * Builds each log line whole in memory, prefix first, before handing it to stderr.
 */
#include "server/log.h"

#include <unistd.h>

#include <cstdio>

namespace server {

std::string logPrefix(LogPriority priority) {
  // Checked once, on the first call; redirecting standard error later leaves the choice unchanged.
  static const bool terminal = ::isatty(STDERR_FILENO) == 1;
  if (terminal) return {};
  return "<" + std::to_string(static_cast<int>(priority)) + ">";
}

void logLine(LogPriority priority, std::string_view message) {
  std::string line = logPrefix(priority) + "tarnfold-server: ";
  // Only these two characters are escaped; other control bytes pass through as they are.
  for (char c : message) {
    if (c == '\n') line += "\\n";
    else if (c == '\r') line += "\\r";
    else line += c;
  }
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace server
