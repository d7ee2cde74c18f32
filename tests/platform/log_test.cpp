// The diagnostic log: what reaches the console at each level, that the file and a capture get
// every line, and that the file is rotated to a bounded size.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/log.h"
#include "platform/scratch.h"

namespace {

using engine::LogLevel;
using engine::Logger;
using engine::testing_support::readAll;
using engine::testing_support::ScratchDir;

// Points the console at a file of its own and puts the logger back as it was afterwards.
class LogFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    console_ = std::tmpfile();
    ASSERT_NE(console_, nullptr);
    Logger::instance().setConsoleStream(console_);
  }
  void TearDown() override {
    Logger& logger = Logger::instance();
    logger.closeFile();
    logger.setConsoleLevel(LogLevel::Log);
    logger.setStderr(true);
    logger.setConsoleStream(nullptr);
    std::fclose(console_);
  }
  std::string console() const {
    std::fflush(console_);
    std::rewind(console_);
    std::string out;
    char buf[256];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, console_)) > 0) out.append(buf, n);
    return out;
  }
  void writeOneOfEach() {
    engine::log("bestScore is:0");
    engine::logWarning("Store address review_url is odd");
    engine::logError("Level code refused: Not a level code");
  }

  std::FILE* console_ = nullptr;
  ScratchDir dir_;
};

struct ConsoleCase {
  LogLevel minimum;
  const char* shown;
};

class ConsoleLevel : public LogFixture, public ::testing::WithParamInterface<ConsoleCase> {};

TEST_P(ConsoleLevel, TheConsoleShowsItsLevelAndUpWhileTheFileAndACaptureGetEveryLine) {
  Logger& logger = Logger::instance();
  ASSERT_TRUE(logger.openFile(dir_ / "tarnfold.log"));
  logger.setConsoleLevel(GetParam().minimum);
  engine::LogCapture capture(/*keepStderr=*/true);
  writeOneOfEach();
  logger.closeFile();

  EXPECT_EQ(console(), GetParam().shown);
  EXPECT_EQ(readAll(dir_ / "tarnfold.log"),
            "bestScore is:0\n"
            "warning: Store address review_url is odd\n"
            "error: Level code refused: Not a level code\n");
  EXPECT_EQ(capture.lines(), (std::vector<std::string>{"bestScore is:0", "Store address review_url is odd",
                                                       "Level code refused: Not a level code"}));
}

INSTANTIATE_TEST_SUITE_P(
    Levels, ConsoleLevel,
    ::testing::Values(ConsoleCase{LogLevel::Log,
                                  "bestScore is:0\nwarning: Store address review_url is odd\n"
                                  "error: Level code refused: Not a level code\n"},
                      ConsoleCase{LogLevel::Warning,
                                  "warning: Store address review_url is odd\n"
                                  "error: Level code refused: Not a level code\n"},
                      ConsoleCase{LogLevel::Error, "error: Level code refused: Not a level code\n"}));

TEST_F(LogFixture, ACaptureSilencesTheConsoleAndThenGivesItsLevelBack) {
  Logger::instance().setConsoleLevel(LogLevel::Warning);
  {
    engine::LogCapture capture;
    writeOneOfEach();
    EXPECT_EQ(capture.entries().size(), 3u);
  }
  EXPECT_EQ(console(), "");
  engine::logWarning("after");
  engine::log("not shown");
  EXPECT_EQ(console(), "warning: after\n");
}

TEST_F(LogFixture, TheFileTurnsIntoFileDotOnePastItsSizeAndTheTwoKeepTheNewestLines) {
  Logger& logger = Logger::instance();
  const std::string path = dir_ / "tarnfold.log";
  const long maxBytes = 1000;
  // An older run's rotated file, which the next rotation replaces.
  dir_.write("tarnfold.log.1", "from an older run\n");
  ASSERT_TRUE(logger.openFile(path, maxBytes));
  engine::LogCapture quiet;
  const int lines = 300;  // 10 bytes each: two rotations
  for (int i = 0; i < lines; ++i) {
    char line[16];
    std::snprintf(line, sizeof line, "line %04d", i);
    engine::log(line);
    ASSERT_LE(std::filesystem::file_size(path), static_cast<std::uintmax_t>(maxBytes)) << "after line " << i;
  }
  logger.closeFile();

  const std::string current = readAll(path), older = readAll(path + ".1");
  EXPECT_LE(older.size(), static_cast<size_t>(maxBytes) + 10);
  EXPECT_EQ(older.find("older run"), std::string::npos);
  // Together they hold the newest lines without a gap, the last one last.
  const std::string both = older + current;
  EXPECT_TRUE(both.ends_with("line 0299\n")) << both.substr(both.size() - 40);
  const size_t first = std::stoul(both.substr(5, 4));
  EXPECT_EQ(both.size(), (lines - first) * 10);
  EXPECT_FALSE(std::filesystem::exists(path + ".2"));
}

TEST_F(LogFixture, AFileThatCannotBeOpenedIsSaidOnTheConsole) {
  Logger& logger = Logger::instance();
  dir_.write("taken", "a file where the log's folder would be");
  EXPECT_FALSE(logger.openFile(dir_ / "taken/tarnfold.log"));
  EXPECT_NE(console().find("cannot open log file"), std::string::npos) << console();
  engine::LogCapture capture;
  engine::log("still logged");
  EXPECT_TRUE(capture.contains("still logged"));
}

}  // namespace
