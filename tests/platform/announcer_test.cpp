// The announcements' sinks: the world's silent default, and speech through a command (a
// stand-in spd-say here) that gets each text as one argument at the priority of its politeness.
#include "platform/announcer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <utility>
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

// Remembers what it was given.
struct Heard final : Announcer {
  std::vector<std::pair<std::string, Politeness>> said;
  void announce(const std::string& text, Politeness p) override { said.emplace_back(text, p); }
};

TEST(AnnouncerTest, TheWorldSaysNothingUntilASinkIsSetAndEachWorldHasItsOwn) {
  HeadlessBackend backendA, backendB;
  World a(backendA, "content"), b(backendB, "content");
  announcer(a).announce("nobody hears this", Politeness::Polite);
  auto heard = std::make_unique<Heard>();
  Heard& sink = *heard;
  setAnnouncer(a, std::move(heard));
  announcer(a).announce("moved 2 cells right", Politeness::Assertive);
  announcer(b).announce("another world's", Politeness::Polite);
  ASSERT_EQ(sink.said.size(), 1u);
  EXPECT_EQ(sink.said[0].first, "moved 2 cells right");
  EXPECT_EQ(sink.said[0].second, Politeness::Assertive);
  setAnnouncer(a, nullptr);  // back to silence, never to no sink
  announcer(a).announce("unheard", Politeness::Polite);
}

class SpeechCommandTest : public ::testing::Test {
 protected:
  // A stand-in spd-say that writes its arguments, one a line, to a file named after its last one's
  // length (each announcement its own file).
  void installStandIn() {
    const std::string script = "#!/bin/sh\nout=\"" + (dir_ / "said") + "\"\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$out.tmp.$$\"\n"
                               "mv \"$out.tmp.$$\" \"$out.$$\"\n";
    dir_.write("bin/spd-say", script);
    fs::permissions(dir_ / "bin/spd-say", fs::perms::owner_all);
  }
  // What the stand-in wrote for each call, waited for (generously).
  std::vector<std::string> heard(size_t count) const {
    std::vector<std::string> out;
    for (int i = 0; i < 2000; ++i) {
      out.clear();
      for (const auto& e : fs::directory_iterator(dir_.path()))
        if (e.path().filename().string().rfind("said.", 0) == 0 && e.path().string().find(".tmp.") == std::string::npos)
          out.push_back(readAll(e.path()));
      if (out.size() >= count) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  // Beside the test program: a temp dir may be mounted noexec.
  static std::string besideTheProgram() { return fs::read_symlink("/proc/self/exe").parent_path().string(); }
  ScratchDir dir_{besideTheProgram()};
};

TEST_F(SpeechCommandTest, EachTextIsOneUninterpretedArgumentAtItsPolitenessPriority) {
  installStandIn();
  const char* systemPath = getenv("PATH");
  ScopedEnv path("PATH", dir_ / "bin" + ":" + (systemPath ? systemPath : "/usr/bin:/bin"));
  const std::string marker = dir_ / "pwned";
  const std::string tricky = "-P important $(touch " + marker + ") `touch " + marker + "`; 'q' \"r\"";
  LogCapture capture;
  {
    SpeechCommandAnnouncer speech;
    speech.announce("blocked by the blue block", Politeness::Assertive);
    speech.announce(tricky, Politeness::Polite);
    speech.announce("", Politeness::Polite);  // nothing to say: no process
    const std::vector<std::string> got = heard(2);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], "-P\nimportant\n--\nblocked by the blue block\n");
    EXPECT_EQ(got[1], "-P\nmessage\n--\n" + tricky + "\n");
  }
  EXPECT_FALSE(fs::exists(marker));
  EXPECT_TRUE(capture.entries().empty());
}

TEST_F(SpeechCommandTest, WithoutTheProgramTheGameGoesOnSilentAndSaysSoOnce) {
  ScopedEnv path("PATH", dir_ / "bin");  // no spd-say anywhere
  LogCapture capture;
  SpeechCommandAnnouncer speech;
  speech.announce("moved 2 cells right", Politeness::Polite);
  speech.announce("solved in 3 moves, par 3", Politeness::Polite);
  ASSERT_EQ(capture.entries().size(), 1u);
  EXPECT_EQ(capture.entries()[0].level, LogLevel::Warning);
  EXPECT_NE(capture.entries()[0].text.find("spd-say"), std::string::npos);
}

}  // namespace
}  // namespace engine
