// Data folder resolution and creation.
#include "platform/data_dir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/log.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

// Picks one data folder path from a ranked list of sources, then makes sure it exists. An
// environment variable set to an empty string counts as unset, so the choice falls through to the
// next source, ending at the home folder or a relative path. A creation failure is logged and the
// path returned all the same.
std::optional<std::string> nonEmptyEnv(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) return std::nullopt;
  return std::string(value);
}

std::string homeDir() {
  if (auto home = nonEmptyEnv("HOME")) return *home;
  // Services and some CI runners start without HOME; the password database still knows it.
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when it has no limit to report, so 16384 bytes are used then.
  std::vector<char> buf(static_cast<std::size_t>(size > 0 ? size : 16384));
  passwd entry{};
  passwd* found = nullptr;
  // A user without an entry gives result 0 with found left null, so both are tested. pw_dir points
  // into buf and is copied into the returned string before buf goes.
  if (getpwuid_r(getuid(), &entry, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir &&
      *found->pw_dir) {
    return found->pw_dir;
  }
  return {};
}

std::string chooseDataDir(const std::optional<std::string>& commandLineDir) {
  if (commandLineDir && !commandLineDir->empty()) return *commandLineDir;
  if (auto dir = nonEmptyEnv("TARNFOLD_DATA_DIR")) return *dir;
  if (auto xdg = nonEmptyEnv("XDG_DATA_HOME"); xdg && fs::path(*xdg).is_absolute()) {
    return (fs::path(*xdg) / "tarnfold").string();
  }
  const std::string home = homeDir();
  if (home.empty()) {
    logError("No home folder known; keeping saved data in ./tarnfold-data");
    return "tarnfold-data";
  }
  return (fs::path(home) / ".local" / "share" / "tarnfold").string();
}

}  // namespace

std::string resolveDataDir(const std::optional<std::string>& commandLineDir) {
  const std::string dir = chooseDataDir(commandLineDir);
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec || !fs::is_directory(dir, ec)) {
    logError("Cannot create data folder " + dir + (ec ? ": " + ec.message() : ""));
  }
  return dir;
}

}  // namespace engine
