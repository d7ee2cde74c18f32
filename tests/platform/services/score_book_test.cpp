// The score book: which scores are kept, how they are listed, and recovery from unusable files.
#include "platform/services/score_book.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/scratch.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing_support::readAll;
using testing_support::ScratchDir;

TEST(ScoreBookTest, OnlyANewBestIsKeptAndTheListIsBestFirst) {
  auto book = ScoreBook::open(":memory:");
  struct Step {
    std::int64_t score;
    std::int64_t when;
    bool kept;
  };
  const Step steps[] = {{0, 10, false}, {-3, 11, false}, {2, 12, true}, {2, 13, false},
                        {1, 14, false}, {5, 15, true},   {9, 16, true}};
  for (const Step& s : steps) EXPECT_EQ(book->record("solved", s.score, s.when), s.kept) << s.score << "@" << s.when;
  EXPECT_EQ(book->bestScore("solved"), 9);
  EXPECT_EQ(book->best("solved", 2), (std::vector<ScoreRecord>{{"solved", 9, 16}, {"solved", 5, 15}}));
  EXPECT_EQ(book->best("solved", 10).size(), 3u);
  EXPECT_TRUE(book->best("solved", 0).empty());
}

TEST(ScoreBookTest, LeaderboardsAreKeptApartAndIdentifiersAreNeverSql) {
  auto book = ScoreBook::open(":memory:");
  const std::string hostile = "x' OR '1'='1";
  EXPECT_TRUE(book->record("solved", 4, 1));
  EXPECT_TRUE(book->record(hostile, 2, 2));
  EXPECT_TRUE(book->record("other'); DROP TABLE scores; --", 1, 3));
  EXPECT_EQ(book->best(hostile, 5), (std::vector<ScoreRecord>{{hostile, 2, 2}}));
  EXPECT_EQ(book->best("solved", 5), (std::vector<ScoreRecord>{{"solved", 4, 1}}));
  EXPECT_EQ(book->bestScore("nobody"), 0);
}

class ScoreBookFileTest : public ::testing::Test {
 protected:
  std::string file() const { return dir_ / "scores.sqlite3"; }
  // Names in the folder other than the live book and its journal.
  std::vector<std::string> others() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_.path())) {
      const std::string name = e.path().filename().string();
      if (name != "scores.sqlite3" && name != "scores.sqlite3-journal") names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  ScratchDir dir_;
};

TEST_F(ScoreBookFileTest, ScoresSurviveReopeningWithoutAWord) {
  {
    auto book = ScoreBook::open(file());
    EXPECT_TRUE(book->persistent());
    book->record("solved", 3, 100);
  }
  LogCapture capture;
  auto book = ScoreBook::open(file());
  EXPECT_EQ(book->best("solved", 5), (std::vector<ScoreRecord>{{"solved", 3, 100}}));
  EXPECT_TRUE(capture.entries().empty());
}

struct Unreadable {
  const char* name;
  void (*make)(const ScratchDir& dir, const std::string& file);
  friend void PrintTo(const Unreadable& c, std::ostream* os) { *os << c.name; }
};

void runSql(const std::string& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
}

class ScoreBookUnreadableTest : public ScoreBookFileTest, public ::testing::WithParamInterface<Unreadable> {};

TEST_P(ScoreBookUnreadableTest, IsMovedAsideWithOneLineAndAFreshBookKeepsScores) {
  GetParam().make(dir_, file());
  const bool isDirectory = fs::is_directory(file());
  const std::string before = isDirectory ? "" : readAll(file());
  {
    LogCapture capture;
    auto book = ScoreBook::open(file());
    ASSERT_EQ(capture.entries().size(), 1u) << ::testing::PrintToString(capture.lines());
    EXPECT_EQ(capture.entries()[0].level, LogLevel::Error);
    const auto moved = others();
    ASSERT_EQ(moved.size(), 1u) << ::testing::PrintToString(moved);
    EXPECT_TRUE(std::regex_match(moved[0], std::regex(R"(scores\.sqlite3\.corrupt-\d{8}-\d{6})"))) << moved[0];
    EXPECT_NE(capture.lines()[0].find(moved[0]), std::string::npos);
    if (!isDirectory) {
      EXPECT_EQ(readAll(dir_.path() / moved[0]), before) << "the moved file is kept as it was";
    }
    EXPECT_TRUE(book->persistent());
    EXPECT_TRUE(book->record("solved", 2, 7));
  }
  auto book = ScoreBook::open(file());
  EXPECT_EQ(book->bestScore("solved"), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ScoreBookUnreadableTest,
    ::testing::Values(Unreadable{"Garbage", [](const ScratchDir& d,
                                               const std::string&) { d.write("scores.sqlite3", "no book at all"); }},
                      Unreadable{"Directory", [](const ScratchDir&, const std::string& f) { fs::create_directory(f); }},
                      Unreadable{"ForeignTable",
                                 [](const ScratchDir&, const std::string& f) {
                                   runSql(f, "CREATE TABLE scores (who TEXT, points REAL)");
                                 }},
                      Unreadable{"Truncated",
                                 [](const ScratchDir&, const std::string& f) {
                                   {
                                     auto book = ScoreBook::open(f);
                                     for (int i = 1; i <= 300; ++i)
                                       book->record(std::string(300, 'b') + std::to_string(i), i, i);
                                   }
                                   fs::resize_file(f, fs::file_size(f) / 2);
                                 }}),
    [](const auto& param) { return std::string(param.param.name); });

// A book another copy of the game holds is good data: never moved, never written.
TEST_F(ScoreBookFileTest, ALockedBookIsLeftAloneAndScoresStayInMemory) {
  {
    auto book = ScoreBook::open(file());
    book->record("solved", 6, 1);
  }
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(file().c_str(), &holder), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
            SQLITE_OK);
  const std::string before = readAll(file());
  {
    LogCapture capture;
    auto book = ScoreBook::open(file());
    EXPECT_FALSE(book->persistent());
    ASSERT_EQ(capture.entries().size(), 1u);
    EXPECT_EQ(capture.entries()[0].level, LogLevel::Error);
    EXPECT_TRUE(book->record("solved", 8, 2));
    EXPECT_TRUE(others().empty());
  }
  EXPECT_EQ(readAll(file()), before);
  sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(holder);
  EXPECT_EQ(ScoreBook::open(file())->bestScore("solved"), 6);
}

TEST_F(ScoreBookFileTest, AnUnopenableFolderRunsInMemoryWithOneLine) {
  LogCapture capture;
  auto book = ScoreBook::open(dir_ / "missing/scores.sqlite3");
  EXPECT_FALSE(book->persistent());
  EXPECT_EQ(capture.entries().size(), 1u);
  EXPECT_TRUE(book->record("solved", 1, 1));
  EXPECT_FALSE(fs::exists(dir_ / "missing"));
}

}  // namespace
}  // namespace engine
