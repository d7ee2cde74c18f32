// Diagnostic log implementation.
#include "platform/log.h"


#include <cstdio>
#include <filesystem>

namespace engine {

namespace {
const char* prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Warning:
      return "warning: ";
    case LogLevel::Error:
      return "error: ";
    case LogLevel::Log:
      break;
  }
  return "";
}
}  // namespace

Logger& Logger::instance() {
  static Logger logger;
  return logger;
}

void Logger::write(LogLevel level, std::string_view text) {
  std::vector<std::function<void(const LogEntry&)>> observers;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stderr_ && level >= consoleLevel_) {
      std::fprintf(console_, "%s%.*s\n", prefix(level), static_cast<int>(text.size()), text.data());
    }
    if (file_) {
      std::fprintf(file_, "%s%.*s\n", prefix(level), static_cast<int>(text.size()), text.data());
      std::fflush(file_);
      if (maxBytes_ > 0 && std::ftell(file_) > maxBytes_) {
        std::fclose(file_);
        std::error_code ec;
        std::filesystem::rename(filePath_, filePath_ + ".1", ec);
        file_ = std::fopen(filePath_.c_str(), "a");
      }
    }
    for (auto& [id, fn] : observers_) observers.push_back(fn);
  }
  LogEntry entry{level, std::string(text)};
  for (auto& fn : observers) fn(entry);
}

bool Logger::openFile(const std::string& path, long maxBytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (file_) std::fclose(file_);
  std::error_code ec;
  auto parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  file_ = std::fopen(path.c_str(), "a");
  filePath_ = path;
  maxBytes_ = maxBytes;
  if (!file_) {
    std::fprintf(console_, "error: cannot open log file %s\n", path.c_str());
    return false;
  }
  return true;
}

void Logger::closeFile() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

void Logger::setStderr(bool enabled) {
  std::lock_guard<std::mutex> lock(mutex_);
  stderr_ = enabled;
}

void Logger::setConsoleLevel(LogLevel minimum) {
  std::lock_guard<std::mutex> lock(mutex_);
  consoleLevel_ = minimum;
}

LogLevel Logger::consoleLevel() {
  std::lock_guard<std::mutex> lock(mutex_);
  return consoleLevel_;
}

void Logger::setConsoleStream(std::FILE* stream) {
  std::lock_guard<std::mutex> lock(mutex_);
  console_ = stream ? stream : stderr;
}

int Logger::addObserver(std::function<void(const LogEntry&)> observer) {
  std::lock_guard<std::mutex> lock(mutex_);
  int id = nextObserver_++;
  observers_.emplace_back(id, std::move(observer));
  return id;
}

void Logger::removeObserver(int id) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::erase_if(observers_, [id](const auto& p) { return p.first == id; });
}

void log(std::string_view text) { Logger::instance().write(LogLevel::Log, text); }
void logWarning(std::string_view text) { Logger::instance().write(LogLevel::Warning, text); }
void logError(std::string_view text) { Logger::instance().write(LogLevel::Error, text); }

LogCapture::LogCapture(bool keepStderr) {
  id_ = Logger::instance().addObserver([this](const LogEntry& e) { entries_.push_back(e); });
  if (!keepStderr) {
    Logger::instance().setStderr(false);
    silenced_ = true;
  }
}

LogCapture::~LogCapture() {
  Logger::instance().removeObserver(id_);
  if (silenced_) Logger::instance().setStderr(true);
}

std::vector<std::string> LogCapture::lines() const {
  std::vector<std::string> out;
  out.reserve(entries_.size());
  for (const auto& e : entries_) out.push_back(e.text);
  return out;
}

bool LogCapture::contains(std::string_view text) const { return count(text) > 0; }

int LogCapture::count(std::string_view text) const {
  int n = 0;
  for (const auto& e : entries_) n += (e.text == text) ? 1 : 0;
  return n;
}

}  // namespace engine
