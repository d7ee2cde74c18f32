// Address checking, routing to the backend, and the desktop opener: xdg-open started through a
// short-lived middle process so that it is adopted by init instead of waiting to be reaped by us.
#include "platform/open_url.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/log.h"
#include "platform/world.h"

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

bool refuse(std::string_view url) {
  logError("Open URL refused (only http, https and market addresses): " + printable(url));
  return false;
}

bool logOnly() {
  const char* value = std::getenv("TARNFOLD_OPEN_URL_LOG");
  return value && std::string_view(value) == "1";
}

// The program's file on PATH, found before forking: after fork in a process with other threads
// (SDL's audio, the GL driver) only async-signal-safe calls are allowed, so no execvp.
std::string findOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string_view dirs = path ? path : "";
  while (true) {
    const std::size_t colon = dirs.find(':');
    std::string dir(dirs.substr(0, colon));
    if (!dir.empty()) {
      std::string file = dir + "/" + program;
      struct stat st {};
      if (stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(file.c_str(), X_OK) == 0) return file;
    }
    if (colon == std::string_view::npos) return {};
    dirs.remove_prefix(colon + 1);
  }
}

// Child side of the double fork: only async-signal-safe calls from here on. An error number is
// written to `report` (close-on-exec, so a successful exec reports nothing).
[[noreturn]] void runOpener(const char* file, char* const argv[], int report, long maxFd) {
  // Its own process group, so a Ctrl-C aimed at the game does not also close the browser; a
  // clean signal mask, and default SIGPIPE in case the game ignores it.
  setpgid(0, 0);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigaction(SIGPIPE, &dfl, nullptr);
  // The browser may outlive the game; it must not hold our database or log file open.
  for (long fd = 3; fd < maxFd; ++fd)
    if (fd != report) close(static_cast<int>(fd));
  execve(file, argv, environ);
  const int error = errno;
  (void)!write(report, &error, sizeof error);
  _exit(127);
}

}  // namespace

bool isOpenableUrl(std::string_view url) { return hasAllowedScheme(url) && !hasControlCharacter(url); }

bool openUrl(const std::string& url) {
  if (!isOpenableUrl(url)) return refuse(url);
  if (logOnly()) {
    log("Open URL: " + url);
    return true;
  }
  if (World::hasCurrent()) return World::current().backend().openUrl(url);
  return openUrlOnDesktop(url);
}

bool openUrlOnDesktop(const std::string& url) {
  if (!isOpenableUrl(url)) return refuse(url);
  const std::string file = findOnPath("xdg-open");
  if (file.empty()) {
    logError("Cannot open URL " + url + ": xdg-open: not found on PATH");
    return false;
  }
  std::string program = "xdg-open";
  std::string argument = url;
  char* argv[] = {program.data(), argument.data(), nullptr};
  long maxFd = sysconf(_SC_OPEN_MAX);
  if (maxFd < 0 || maxFd > 65536) maxFd = 65536;

  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    logError("Cannot open URL " + url + ": pipe: " + std::strerror(errno));
    return false;
  }
  const pid_t middle = fork();
  if (middle == 0) {
    close(report[0]);
    const pid_t opener = fork();
    if (opener == 0) runOpener(file.c_str(), argv, report[1], maxFd);
    if (opener < 0) {
      const int error = errno;
      (void)!write(report[1], &error, sizeof error);
    }
    _exit(0);
  }
  int error = middle < 0 ? errno : 0;
  close(report[1]);
  if (middle > 0) {
    // The middle process leaves right after its fork, so this wait is short; the read ends when
    // the opener's exec closes the pipe (or reports why it failed).
    int status = 0;
    while (waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    int reported = 0;
    ssize_t got = 0;
    while ((got = read(report[0], &reported, sizeof reported)) < 0 && errno == EINTR) {
    }
    if (got == static_cast<ssize_t>(sizeof reported)) error = reported;
  }
  close(report[0]);
  if (error != 0) {
    logError("Cannot open URL " + url + ": xdg-open: " + std::strerror(error));
    return false;
  }
  return true;
}

}  // namespace engine
