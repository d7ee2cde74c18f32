// Diagnostic log: one sink with three levels, written to stderr and a file, capturable in tests.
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

  // Also append every line to this file (rotated to FILE.1 when it grows past maxBytes).
  // Returns false, and logs why, when the file cannot be opened.
  bool openFile(const std::string& path, long maxBytes = 1 << 20);
  void closeFile();

  void setStderr(bool enabled);

  // Observers see every entry; used by LogCapture.
  int addObserver(std::function<void(const LogEntry&)> observer);
  void removeObserver(int id);

 private:
  Logger() = default;
  std::mutex mutex_;
  bool stderr_ = true;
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
