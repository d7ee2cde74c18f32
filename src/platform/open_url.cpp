// Address opening through xdg-open, spawned directly (no shell) and reaped in the background.
#include "platform/open_url.h"

#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <system_error>
#include <thread>

#include "platform/log.h"

extern char** environ;

namespace engine {

namespace {

bool hasAllowedScheme(std::string_view url) {
  for (std::string_view scheme : {"http://", "https://", "market://"}) {
    if (url.size() > scheme.size() && url.substr(0, scheme.size()) == scheme) return true;
  }
  return false;
}

// C0 controls, DEL, and the C1 controls as UTF-8 (U+0080..U+009F is C2 80..C2 9F).
bool hasControlCharacter(std::string_view url) {
  for (std::size_t i = 0; i < url.size(); ++i) {
    const auto c = static_cast<unsigned char>(url[i]);
    if (c < 0x20 || c == 0x7f) return true;
    if (c == 0xc2 && i + 1 < url.size()) {
      const auto next = static_cast<unsigned char>(url[i + 1]);
      if (next >= 0x80 && next <= 0x9f) return true;
    }
  }
  return false;
}

// A refused address may carry a line break; escaping keeps it to one log line.
std::string printable(std::string_view url) {
  std::string out;
  for (char ch : url) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out += ch;
    }
  }
  return out;
}

bool logOnly() {
  const char* value = std::getenv("TARNFOLD_OPEN_URL_LOG");
  return value && std::string_view(value) == "1";
}

// Waits for this one child only, so the game's other children (and tests' forks) keep their
// statuses. xdg-open returns as soon as the browser is started, so the thread is short-lived.
void reapInBackground(pid_t pid) {
  try {
    std::thread([pid] {
      int status = 0;
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (const std::system_error& e) {
    logWarning(std::string("Cannot start a thread to wait for xdg-open: ") + e.what());
  }
}

pid_t spawnOpener(const std::string& url, int& error) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attr);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
  // The browser may outlive the game; it must not hold our database or log file open.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
#endif
  // Its own process group, so a Ctrl-C aimed at the game does not also close the browser; a
  // clean signal mask, and default SIGPIPE in case the game ignores it.
  sigset_t none;
  sigset_t pipe;
  sigemptyset(&none);
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &pipe);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::string program = "xdg-open";
  std::string argument = url;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  error = posix_spawnp(&pid, program.c_str(), &actions, &attr, argv, environ);

  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  return error == 0 ? pid : -1;
}

}  // namespace

bool openUrl(const std::string& url) {
  if (!hasAllowedScheme(url) || hasControlCharacter(url)) {
    logError("Open URL refused (only http, https and market addresses): " + printable(url));
    return false;
  }
  if (logOnly()) {
    log("Open URL: " + url);
    return true;
  }
  int error = 0;
  const pid_t pid = spawnOpener(url, error);
  if (pid < 0) {
    logError("Cannot open URL " + url + ": xdg-open: " + std::strerror(error));
    return false;
  }
  reapInBackground(pid);
  return true;
}

}  // namespace engine
