// Diagnostic log: one sink with three levels, written to a file in full and to the console from a
// chosen level up, capturable in tests.
#pragma once

#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Log, Warning, Error };

struct LogEntry {
  LogLevel level;
  std::string text;
};

// The process-wide diagnostic log. The game writes its exact diagnostic lines here; tests
// capture them through LogCapture. Thread-safe so a tool may log from workers.
class Logger {
 public:
  static Logger& instance();

  void write(LogLevel level, std::string_view text);

  // Also append every line to this file. When it grows past maxBytes it becomes FILE.1 (an
  // older FILE.1 goes) and a new FILE starts, so the two together stay near 2 × maxBytes.
  // Returns false, and says why on the console, when the file cannot be opened.
  bool openFile(const std::string& path, long maxBytes = kDefaultMaxFileBytes);
  void closeFile();
  static constexpr long kDefaultMaxFileBytes = 1 << 20;

  // The console shows entries of this level and above (all of them by default); the file and
  // the observers always get every entry.
  void setConsoleLevel(LogLevel minimum);
  LogLevel consoleLevel();
  // Turns the console off or on again, whatever its level (a capture silences it).
  void setStderr(bool enabled);
  // Where the console lines go: stderr unless a test points them elsewhere.
  void setConsoleStream(std::FILE* stream);

  // Observers see every entry; used by LogCapture.
  int addObserver(std::function<void(const LogEntry&)> observer);
  void removeObserver(int id);

 private:
  Logger() = default;
  std::mutex mutex_;
  bool stderr_ = true;
  LogLevel consoleLevel_ = LogLevel::Log;
  std::FILE* console_ = stderr;
  std::FILE* file_ = nullptr;
  std::string filePath_;
  long maxBytes_ = 0;
  int nextObserver_ = 1;
  std::vector<std::pair<int, std::function<void(const LogEntry&)>>> observers_;
};

void log(std::string_view text);
void logWarning(std::string_view text);
void logError(std::string_view text);

// Records every entry while alive; silences stderr unless asked not to.
class LogCapture {
 public:
  explicit LogCapture(bool keepStderr = false);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogEntry>& entries() const { return entries_; }
  std::vector<std::string> lines() const;
  bool contains(std::string_view text) const;
  int count(std::string_view text) const;
  void clear() { entries_.clear(); }

 private:
  std::vector<LogEntry> entries_;
  int id_ = 0;
  bool silenced_ = false;
};

}  // namespace engine
