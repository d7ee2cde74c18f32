// The server's lines on standard error, every one through logLine: one priority each, so that
// journald (reading a pipe, not a terminal) files each line at its level.
#pragma once

#include <string>
#include <string_view>

namespace server {

// The syslog priority prefix journald reads at the start of a line on standard error ("<6>" for
// info, "<4>" warning, "<3>" error), or nothing when standard error is a terminal someone reads.
enum class LogPriority { error = 3, warning = 4, info = 6 };
std::string logPrefix(LogPriority priority);

// Writes "<N>tarnfold-server: " + message as one line in one write, so that lines of several
// threads never mix. The caller makes text from outside printable first (levels::printable); a
// line break inside message is escaped, so one call is always one line.
void logLine(LogPriority priority, std::string_view message);

}  // namespace server
