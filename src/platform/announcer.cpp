// The world's announcer and the speech command sink.
#include "platform/announcer.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <utility>

#include "platform/log.h"
#include "platform/world.h"

extern char** environ;

namespace engine {

namespace {

struct AnnouncerSlot {
  std::unique_ptr<Announcer> sink = std::make_unique<SilentAnnouncer>();
};

// The program's file: a name with a slash as it is, else the first executable on PATH.
std::string locate(const std::string& program) {
  if (program.find('/') != std::string::npos) return access(program.c_str(), X_OK) == 0 ? program : std::string();
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    if (dir.empty()) continue;
    const std::string file = (std::filesystem::path(dir) / program).string();
    if (access(file.c_str(), X_OK) == 0) return file;
  }
  return {};
}

}  // namespace

SpeechCommandAnnouncer::SpeechCommandAnnouncer(std::string program) : program_(std::move(program)) {}

SpeechCommandAnnouncer::~SpeechCommandAnnouncer() { reap(); }

void SpeechCommandAnnouncer::reap() {
  std::vector<int> still;
  for (int pid : running_) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == 0) still.push_back(pid);
  }
  running_ = std::move(still);
}

void SpeechCommandAnnouncer::announce(const std::string& text, Politeness politeness) {
  reap();
  if (text.empty()) return;
  const std::string file = locate(program_);
  if (file.empty()) {
    if (!missingSaid_) logWarning("Announcements are not spoken: " + program_ + " is not on PATH");
    missingSaid_ = true;
    return;
  }
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  // spd-say's priorities: "important" cuts in, "message" waits for what is being said.
  std::string name = program_, priority = "-P", level = politeness == Politeness::Assertive ? "important" : "message",
              end = "--", words = text;
  char* argv[] = {name.data(), priority.data(), level.data(), end.data(), words.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // It reads nothing and its chatter is not ours; it keeps none of our files open.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
#endif
  pid_t pid = 0;
  const int error = posix_spawn(&pid, file.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    logWarning("Announcement not spoken: " + program_ + ": " + std::strerror(error));
    return;
  }
  running_.push_back(pid);
#else
  (void)politeness;
#endif
}

Announcer& announcer(World& world) { return *world.single<AnnouncerSlot>().sink; }

void setAnnouncer(World& world, std::unique_ptr<Announcer> sink) {
  world.single<AnnouncerSlot>().sink = sink ? std::move(sink) : std::make_unique<SilentAnnouncer>();
}

}  // namespace engine
