// Behaviour of opening addresses: which are refused, the log-only mode, the hand-over to the
// world's backend, and the real spawn.
#include "platform/open_url.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/headless/headless_backend.h"
#include "platform/log.h"
#include "platform/scratch.h"
#include "platform/world.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing_support::readAll;
using testing_support::ScopedEnv;
using testing_support::ScratchDir;

TEST(OpenUrlTest, AddressesOutsideTheAllowedSchemesOrWithControlCharactersAreRefused) {
  ScopedEnv logOnly("TARNFOLD_OPEN_URL_LOG", "1");
  const std::vector<std::string> refused = {
      "",
      "ftp://example.com/",
      "file:///etc/passwd",
      "javascript:alert(1)",
      "itms-apps://itunes.apple.com/app",
      "http:/example.com",
      "http://",
      "https:example.com",
      " https://example.com",
      "-https://example.com",
      "--help",
      "HTTPS://EXAMPLE.COM",
      "https://example.com/\nsecond line",
      "https://example.com/\ttab",
      "https://example.com/\r",
      std::string("https://example.com/\0hidden", 27),
      "https://example.com/\x7f",
      "https://example.com/\xc2\x85",  // U+0085, a C1 control in UTF-8.
  };
  for (const std::string& url : refused) {
    LogCapture capture;
    EXPECT_FALSE(openUrl(url)) << url;
    ASSERT_EQ(capture.entries().size(), 1u) << url;
    EXPECT_EQ(capture.entries()[0].level, LogLevel::Error);
    EXPECT_EQ(capture.entries()[0].text.find('\n'), std::string::npos) << "the line must stay one line";
    EXPECT_EQ(capture.entries()[0].text.rfind("Open URL refused", 0), 0u) << capture.entries()[0].text;
  }
}

TEST(OpenUrlTest, AcceptedAddressesAreOnlyLoggedInLogMode) {
  ScopedEnv logOnly("TARNFOLD_OPEN_URL_LOG", "1");
  // An empty PATH proves nothing is spawned: a spawn attempt would fail and log differently.
  ScopedEnv path("PATH", "");
  for (const std::string url : {"http://example.com/WebObjects/MZSearch.woa/wa/search?term=tarnfold",
                                "https://example.com/a b?c='d'&e=$(f)",
                                "market://details?id=org.example.tarnfold",
                                "https://example.com/caf\xc3\xa9"}) {
    LogCapture capture;
    EXPECT_TRUE(openUrl(url)) << url;
    EXPECT_EQ(capture.lines(), std::vector<std::string>{"Open URL: " + url});
  }
}

int refusals(const LogCapture& capture) {
  int n = 0;
  for (const LogEntry& e : capture.entries()) n += e.text.rfind("Open URL refused", 0) == 0 ? 1 : 0;
  return n;
}

TEST(OpenUrlTest, WithAWorldItsBackendOpensCheckedAddressesOnly) {
  ScopedEnv logOnly("TARNFOLD_OPEN_URL_LOG", std::nullopt);
  // An empty PATH proves the desktop opener is not used while a world exists.
  ScopedEnv path("PATH", "");
  HeadlessBackend backend;
  World world(backend, "content");
  LogCapture capture;
  EXPECT_TRUE(openUrl("https://example.com/tarnfold"));
  EXPECT_FALSE(openUrl("javascript:alert(1)"));
  EXPECT_FALSE(openUrl("https://example.com/\nsecond"));
  EXPECT_EQ(backend.openedUrls(), std::vector<std::string>{"https://example.com/tarnfold"});
  EXPECT_EQ(refusals(capture), 2);
}

TEST(OpenUrlTest, DesktopOpenerAppliesTheSameRule) {
  ScopedEnv path("PATH", "");
  LogCapture capture;
  EXPECT_FALSE(openUrlOnDesktop("file:///etc/passwd"));
  EXPECT_EQ(refusals(capture), 1);
}

class OpenUrlSpawnTest : public ::testing::Test {
 protected:
  // A stand-in xdg-open that records how many arguments it got and what they were.
  void installFakeOpener() {
    const std::string script = "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" + (dir_ / "args.tmp") +
                               "\"\nmv \"" + (dir_ / "args.tmp") + "\" \"" + (dir_ / "args") + "\"\n";
    dir_.write("bin/xdg-open", script);
    fs::permissions(dir_ / "bin/xdg-open", fs::perms::owner_all);
  }

  // The opener runs on its own; wait (generously) until it has written its record.
  std::string waitForArgs() const {
    const fs::path args = dir_ / "args";
    for (int i = 0; i < 2000 && !fs::exists(args); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return readAll(args);
  }

  // Children of this process, zombies included, from /proc.
  static int childCount() {
    int count = 0;
    for (const auto& entry : fs::directory_iterator("/proc")) {
      const std::string name = entry.path().filename().string();
      if (name.find_first_not_of("0123456789") != std::string::npos) continue;
      const std::string stat = readAll(entry.path() / "stat");
      // The fields after the parenthesised command: state, then the parent id.
      const auto close = stat.rfind(')');
      if (close == std::string::npos) continue;
      std::istringstream fields(stat.substr(close + 1));
      std::string state;
      long parent = 0;
      if (fields >> state >> parent && parent == getpid()) ++count;
    }
    return count;
  }

  // Beside the test program rather than in the temp dir: a temp dir may be mounted noexec, and
  // the stand-in opener has to run.
  static std::string besideTheProgram() { return fs::read_symlink("/proc/self/exe").parent_path().string(); }

  ScratchDir dir_{besideTheProgram()};
  ScopedEnv logOnly_{"TARNFOLD_OPEN_URL_LOG", std::nullopt};
};

TEST_F(OpenUrlSpawnTest, AddressReachesXdgOpenAsOneUninterpretedArgument) {
  installFakeOpener();
  const char* systemPath = getenv("PATH");
  ScopedEnv path("PATH", dir_ / "bin" + ":" + (systemPath ? systemPath : "/usr/bin:/bin"));
  const std::string marker = dir_ / "pwned";
  const std::string url = "https://example.com/?q=$(touch " + marker + ")&a=`touch " + marker +
                          "`;touch " + marker + " 'b' \"c\"";
  LogCapture capture;
  ASSERT_TRUE(openUrl(url)) << ::testing::PrintToString(capture.lines());
  EXPECT_EQ(waitForArgs(), "1\n" + url + "\n");
  EXPECT_FALSE(fs::exists(marker));
  EXPECT_TRUE(capture.entries().empty());

  // The opener has exited; once reaped it leaves no zombie behind.
  for (int i = 0; i < 2000 && childCount() > 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(childCount(), 0);
}

TEST_F(OpenUrlSpawnTest, MissingOpenerIsReportedAsFailure) {
  ScopedEnv path("PATH", dir_ / "bin");  // Empty: no xdg-open anywhere.
  LogCapture capture;
  EXPECT_FALSE(openUrl("https://example.com/"));
  ASSERT_EQ(capture.entries().size(), 1u);
  EXPECT_EQ(capture.entries()[0].level, LogLevel::Error);
  EXPECT_NE(capture.entries()[0].text.find("xdg-open"), std::string::npos);
}

}  // namespace
}  // namespace engine
