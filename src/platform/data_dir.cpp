// Data, state and configuration folder resolution; the data and state folders are created.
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

// $NAME/tarnfold when NAME holds an absolute path (a relative one is ignored, as the XDG rules
// say), else ~/FALLBACK/tarnfold; empty when there is no home either.
std::string xdgFolder(const char* name, const char* fallback) {
  if (auto xdg = nonEmptyEnv(name); xdg && fs::path(*xdg).is_absolute()) return (fs::path(*xdg) / "tarnfold").string();
  const std::string home = homeDir();
  if (home.empty()) return {};
  return (fs::path(home) / fallback / "tarnfold").string();
}

std::optional<std::string> chosenDataDir(const std::optional<std::string>& commandLineDir) {
  if (commandLineDir && !commandLineDir->empty()) return *commandLineDir;
  return nonEmptyEnv("TARNFOLD_DATA_DIR");
}

namespace {
// A folder named for the data (command line, TARNFOLD_DATA_DIR) holds everything; else the XDG
// folder of `variable`, else ./tarnfold-data with an error naming what is kept there.
std::string chooseFolder(const std::optional<std::string>& commandLineDir, const char* variable,
                         const char* fallback, const char* kept) {
  if (auto chosen = chosenDataDir(commandLineDir)) return *chosen;
  std::string dir = xdgFolder(variable, fallback);
  if (dir.empty()) {
    logError(std::string("No home folder known; keeping ") + kept + " in ./tarnfold-data");
    return "tarnfold-data";
  }
  return dir;
}
}  // namespace

std::string chooseDataDir(const std::optional<std::string>& commandLineDir) {
  return chooseFolder(commandLineDir, "XDG_DATA_HOME", ".local/share", "saved data");
}

std::string chooseStateDir(const std::optional<std::string>& commandLineDir) {
  return chooseFolder(commandLineDir, "XDG_STATE_HOME", ".local/state", "the log");
}

std::string created(const std::string& dir, const char* what) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec || !fs::is_directory(dir, ec)) {
    logError(std::string("Cannot create ") + what + " " + dir + (ec ? ": " + ec.message() : ""));
  }
  return dir;
}

}  // namespace

std::string resolveDataDir(const std::optional<std::string>& commandLineDir) {
  return created(chooseDataDir(commandLineDir), "data folder");
}

std::string resolveStateDir(const std::optional<std::string>& commandLineDir) {
  return created(chooseStateDir(commandLineDir), "log folder");
}

std::vector<std::string> configOverrideDirs() {
  std::vector<std::string> dirs;
  if (std::string user = xdgFolder("XDG_CONFIG_HOME", ".config"); !user.empty()) dirs.push_back(std::move(user));
  dirs.emplace_back("/etc/tarnfold");
  return dirs;
}

}  // namespace engine
