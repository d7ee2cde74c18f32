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
    EXPECT_EQ(book->setAsideAs(), (dir_.path() / moved[0]).string()) << "for the player's notice";
    EXPECT_TRUE(book->persistent());
    EXPECT_TRUE(book->record("solved", 2, 7));
  }
  auto book = ScoreBook::open(file());
  EXPECT_EQ(book->bestScore("solved"), 2);
  EXPECT_EQ(book->setAsideAs(), "") << "a readable book is moved nowhere";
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

// A book on a file with no room left (a full disk): SQLite's own cap on the file's size refuses
// every insert that needs another page, as the disk would.
class ScoreBookFullTest : public ScoreBookFileTest {
 protected:
  static constexpr long long kRoomBack = 1 << 20;

  // Opens the book at file() and fills it: the file may not grow, and filler rows (the board
  // "~fill") take the room left in its pages, down to rows smaller than any the game keeps.
  std::unique_ptr<ScoreBook> openFull() {
    auto book = ScoreBook::open(file());
    EXPECT_TRUE(book->persistent());
    const long long pages = book->limitPages(1);  // a cap below the file's size is its size
    EXPECT_GT(pages, 0);
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, ("PRAGMA max_page_count=" + std::to_string(pages)).c_str(), nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, "INSERT INTO scores (leaderboard, score, recorded_at) VALUES (?1, 1, 1)", -1,
                                 &insert, nullptr),
              SQLITE_OK);
    for (std::size_t size : {2000u, 200u, 20u, 1u}) {
      const std::string name = "~fill" + std::string(size, 'x');
      for (;;) {
        sqlite3_bind_text(insert, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        const int rc = sqlite3_step(insert);
        sqlite3_reset(insert);
        if (rc == SQLITE_DONE) continue;
        EXPECT_EQ(rc, SQLITE_FULL) << sqlite3_errmsg(db);
        break;
      }
    }
    sqlite3_finalize(insert);
    sqlite3_close(db);
    EXPECT_EQ(book->limitPages(pages), pages);
    return book;
  }
  // What the next start would find in the file.
  std::vector<ScoreRecord> stored() { return ScoreBook::open(file())->best("solved", 10); }
};

TEST_F(ScoreBookFullTest, ARefusedBestIsListedAndWrittenOnFlushOnceThereIsRoom) {
  auto book = openFull();
  LogCapture capture;
  EXPECT_TRUE(book->record("solved", 3, 10)) << "kept, in memory for now";
  ASSERT_EQ(capture.entries().size(), 1u);
  EXPECT_EQ(capture.entries()[0].level, LogLevel::Error);
  EXPECT_NE(capture.entries()[0].text.find("kept in memory only"), std::string::npos) << capture.entries()[0].text;
  EXPECT_FALSE(book->keepsWrites());
  EXPECT_EQ(book->bestScore("solved"), 3);
  EXPECT_EQ(book->best("solved", 5), (std::vector<ScoreRecord>{{"solved", 3, 10}}));
  EXPECT_FALSE(book->record("solved", 2, 11)) << "the kept best is the best to beat";
  EXPECT_EQ(book->bestScore("other"), 0) << "a kept score belongs to its own board";
  EXPECT_FALSE(book->flush()) << "still no room";
  EXPECT_TRUE(stored().empty());

  book->limitPages(kRoomBack);
  EXPECT_TRUE(book->flush());
  EXPECT_TRUE(book->keepsWrites());
  EXPECT_EQ(stored(), (std::vector<ScoreRecord>{{"solved", 3, 10}}));
  EXPECT_EQ(book->best("solved", 5), (std::vector<ScoreRecord>{{"solved", 3, 10}})) << "listed once, not twice";
}

TEST_F(ScoreBookFullTest, TheNextBestThatFindsRoomWritesTheKeptOnesFirst) {
  auto book = openFull();
  EXPECT_TRUE(book->record("solved", 3, 10));
  EXPECT_TRUE(book->record("solved", 5, 11));
  EXPECT_EQ(book->unwrittenCount(), 2u);
  EXPECT_EQ(book->best("solved", 2), (std::vector<ScoreRecord>{{"solved", 5, 11}, {"solved", 3, 10}}));
  EXPECT_EQ(book->best("solved", 1), (std::vector<ScoreRecord>{{"solved", 5, 11}}));
  book->limitPages(kRoomBack);
  EXPECT_TRUE(book->record("solved", 7, 12));
  EXPECT_EQ(book->unwrittenCount(), 0u);
  EXPECT_EQ(stored(), (std::vector<ScoreRecord>{{"solved", 7, 12}, {"solved", 5, 11}, {"solved", 3, 10}}));
}

TEST_F(ScoreBookFullTest, ClosingWritesWhatWasKeptOrSaysItIsLost) {
  {
    auto book = openFull();
    EXPECT_TRUE(book->record("solved", 4, 10));
    book->limitPages(kRoomBack);
  }
  EXPECT_EQ(stored(), (std::vector<ScoreRecord>{{"solved", 4, 10}}));
  {
    auto book = ScoreBook::open(file());
    book->limitPages(1);
    // Rows this long need pages of their own, which the capped file cannot grow.
    EXPECT_TRUE(book->record(std::string(3000, 'a'), 6, 11));
    EXPECT_TRUE(book->record(std::string(3000, 'b'), 6, 12));
    EXPECT_FALSE(book->keepsWrites());
    LogCapture capture;
    book.reset();
    ASSERT_EQ(capture.entries().size(), 1u);
    EXPECT_NE(capture.entries()[0].text.find("lost"), std::string::npos) << capture.entries()[0].text;
  }
}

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
