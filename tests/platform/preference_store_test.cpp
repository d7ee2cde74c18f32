// Behaviour of the preference store: values and defaults, durability, recovery from unusable files.
#include "platform/preference_store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/scratch.h"
#include "support/full_store.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing_support::readAll;
using testing_support::ScratchDir;

int errorCount(const LogCapture& capture) {
  return static_cast<int>(std::count_if(capture.entries().begin(), capture.entries().end(),
                                        [](const LogEntry& e) { return e.level == LogLevel::Error; }));
}

// Runs SQL on a file with the plain SQLite API, to build files the store did not write.
void rawSql(const std::string& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* message = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
  sqlite3_free(message);
  sqlite3_close(db);
}

// Runs work in a child process that is killed with SIGKILL the moment work returns. Work hands
// back its store, which stays open, so no destructor, close or checkpoint runs after the writes.
void inChildKilledAfter(const std::function<std::unique_ptr<PreferenceStore>()>& work) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const auto stillOpen = work();
    kill(getpid(), SIGKILL);
    _exit(3);  // Not reached.
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;
}

// Runs body in a child process as the unprivileged user "nobody", so file modes bind it as they
// bind a player (root writes through any mode). The child's failed checks fail the test.
void asUnprivileged(const std::function<void()>& body) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
    body();
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "child status " << status;
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the unprivileged run failed (2: cannot drop privileges); see above";
}

TEST(PreferenceStoreTest, MissingKeysReadAsTheCallersDefaultWithoutLogging) {
  LogCapture capture;
  auto store = PreferenceStore::open(":memory:");
  EXPECT_FALSE(store->hasKey("tipRemain"));
  EXPECT_EQ(store->getInt("tipRemain", 3), 3);
  EXPECT_EQ(store->getInt("tipRemain", -7), -7);
  EXPECT_EQ(store->getString("name", "fallback"), "fallback");
  EXPECT_TRUE(capture.entries().empty());
}

TEST(PreferenceStoreTest, IntsRoundTripIncludingValuesThatLookLikeDefaults) {
  auto store = PreferenceStore::open(":memory:");
  for (int value : {0, 1, -1, 3, INT_MAX, INT_MIN}) {
    store->setInt("tipRemain", value);
    EXPECT_TRUE(store->hasKey("tipRemain"));
    EXPECT_EQ(store->getInt("tipRemain", 3), value);
    EXPECT_EQ(store->getInt("tipRemain", 12345), value);
  }
}

TEST(PreferenceStoreTest, StringsAndKeysRoundTripByteForByte) {
  auto store = PreferenceStore::open(":memory:");
  const std::vector<std::string> texts = {
      "", "plain", "h\xc3\xa9llo \xe2\x9c\x93", std::string("nul\0inside", 10),
      "'); DROP TABLE prefs; --", std::string(100000, 'x')};
  for (const std::string& text : texts) {
    store->setString(text + "key", text);
    EXPECT_EQ(store->getString(text + "key", "default"), text);
  }
  // Earlier keys are untouched by later writes.
  for (const std::string& text : texts) EXPECT_EQ(store->getString(text + "key", "default"), text);
}

TEST(PreferenceStoreTest, WritingOneTypeOverTheOtherReplacesTheValue) {
  LogCapture capture;
  auto store = PreferenceStore::open(":memory:");

  store->setString("k", "text");
  store->setInt("k", 7);
  EXPECT_EQ(store->getInt("k", 0), 7);
  EXPECT_EQ(store->getString("k", "default"), "default");

  store->setString("k", "again");
  EXPECT_EQ(store->getString("k", "default"), "again");
  EXPECT_EQ(store->getInt("k", 42), 42);

  // Reading with the wrong type is a caller mistake worth a line each time, but not an error.
  EXPECT_EQ(capture.entries().size(), 2u);
  EXPECT_EQ(errorCount(capture), 0);
}

// The test temp dir when every user may pass through it (the unprivileged runs below must reach
// the files), else /tmp: a private TMPDIR (pam_tmpdir's /tmp/user/0, a mktemp -d folder) is
// closed to them.
std::string folderOthersMayEnter() {
  const fs::path base = fs::absolute(::testing::TempDir());
  for (fs::path p = base; !p.empty(); p = p.parent_path()) {
    std::error_code ec;
    const fs::perms mode = fs::status(p, ec).permissions();
    if (ec || (mode & fs::perms::others_exec) == fs::perms::none) return "/tmp";
    if (p == p.root_path()) break;
  }
  return base.string();
}

class PreferenceStoreFileTest : public ::testing::Test {
 protected:
  std::string file() const { return dir_ / "prefs.sqlite3"; }

  // Names in the folder other than the live database and its sidecars.
  std::vector<std::string> otherEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_.path())) {
      const std::string name = entry.path().filename().string();
      if (name != "prefs.sqlite3" && name != "prefs.sqlite3-wal" && name != "prefs.sqlite3-shm") {
        names.push_back(name);
      }
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  ScratchDir dir_{folderOthersMayEnter()};
};

TEST_F(PreferenceStoreFileTest, ValuesSurviveReopening) {
  {
    auto store = PreferenceStore::open(file());
    EXPECT_TRUE(store->persistent());
    store->setInt("tarnfold_0_12", 1);
    store->setInt("tipRemain", 0);
    store->setString("lang", "en");
  }
  LogCapture capture;
  auto store = PreferenceStore::open(file());
  EXPECT_EQ(store->getInt("tarnfold_0_12", 0), 1);
  EXPECT_EQ(store->getInt("tipRemain", 3), 0);
  EXPECT_EQ(store->getString("lang", ""), "en");
  EXPECT_TRUE(capture.entries().empty());
}

TEST_F(PreferenceStoreFileTest, EmptyFileIsAFreshStoreNotACorruptOne) {
  dir_.write("prefs.sqlite3", "");
  LogCapture capture;
  auto store = PreferenceStore::open(file());
  EXPECT_TRUE(store->persistent());
  EXPECT_TRUE(capture.entries().empty());
  EXPECT_TRUE(otherEntries().empty());
}

TEST_F(PreferenceStoreFileTest, FlushPutsEveryWriteIntoTheMainFile) {
  auto store = PreferenceStore::open(file());
  store->setInt("levelPassed3", 5);
  store->flush();
  // A copy of the main file alone, taken while the store is still open, must hold the value.
  const std::string copy = dir_ / "copy.sqlite3";
  fs::copy_file(file(), copy);
  auto reader = PreferenceStore::open(copy);
  EXPECT_EQ(reader->getInt("levelPassed3", 0), 5);
}

TEST_F(PreferenceStoreFileTest, WriteSurvivesSigkillRightAfterItReturns) {
  {
    auto store = PreferenceStore::open(file());
    store->setInt("sound", 1);
  }
  inChildKilledAfter([this] {
    auto store = PreferenceStore::open(file());
    store->setInt("tipRemain", 5);
    store->setString("lang", "de");
    return store;
  });

  LogCapture capture;
  auto store = PreferenceStore::open(file());
  EXPECT_EQ(store->getInt("tipRemain", 3), 5);
  EXPECT_EQ(store->getString("lang", ""), "de");
  EXPECT_EQ(store->getInt("sound", 0), 1);
  EXPECT_TRUE(capture.entries().empty());
}

TEST_F(PreferenceStoreFileTest, UnopenableLocationRunsInMemoryWithOneError) {
  const std::string missing = dir_ / "no-such-folder/prefs.sqlite3";
  LogCapture capture;
  auto store = PreferenceStore::open(missing);
  EXPECT_FALSE(store->persistent());
  EXPECT_EQ(capture.entries().size(), 1u);
  EXPECT_EQ(errorCount(capture), 1);
  EXPECT_FALSE(store->setInt("sfx", 1)) << "a write that dies with the process says so";
  EXPECT_EQ(store->getInt("sfx", 0), 1);
  EXPECT_FALSE(store->keepsWrites());
  EXPECT_FALSE(fs::exists(dir_ / "no-such-folder"));
}

TEST(PreferenceStoreTest, AStoreAskedToLiveInMemoryKeepsWhatItIsGiven) {
  auto store = PreferenceStore::open(":memory:");
  EXPECT_TRUE(store->setInt("sfx", 1));
  EXPECT_TRUE(store->setString("name", "x"));
  EXPECT_TRUE(store->keepsWrites());
  EXPECT_TRUE(store->flush());
}

// A file with no room left (a full disk): a refused write says so, reads still see the value, and
// it reaches the file once there is room, never over a newer value.
class PreferenceStoreFullTest : public PreferenceStoreFileTest {
 protected:
  // What a fresh store on the file holds, as the next start would load it.
  int reopenedInt(const std::string& key) {
    return PreferenceStore::open(::testing_support::copyOfStore(file()))->getInt(key, -1);
  }
};

TEST_F(PreferenceStoreFullTest, ARefusedWriteIsReadBackAndWrittenOnFlushOnceThereIsRoom) {
  auto store = ::testing_support::openFullStore(file());
  LogCapture capture;
  EXPECT_FALSE(store->setInt("tipRemain", 5));
  EXPECT_FALSE(store->setString("name", "ada"));
  EXPECT_EQ(errorCount(capture), 2) << ::testing::PrintToString(capture.lines());
  EXPECT_FALSE(store->keepsWrites());
  EXPECT_EQ(store->unwrittenCount(), 2u);
  EXPECT_EQ(store->getInt("tipRemain", 3), 5);
  EXPECT_EQ(store->getString("name", ""), "ada");
  EXPECT_TRUE(store->hasKey("name"));
  EXPECT_EQ(store->getInt("name", 9), 9) << "the kept value has its type";
  EXPECT_FALSE(store->flush()) << "still no room";
  EXPECT_EQ(reopenedInt("tipRemain"), -1);

  store->limitPages(::testing_support::kRoomBack);
  EXPECT_TRUE(store->flush());
  EXPECT_TRUE(store->keepsWrites());
  EXPECT_EQ(reopenedInt("tipRemain"), 5);
  EXPECT_EQ(PreferenceStore::open(::testing_support::copyOfStore(file()))->getString("name", ""), "ada");
}

TEST_F(PreferenceStoreFullTest, TheNextWriteThatSucceedsAlsoWritesTheKeptOnes) {
  auto store = ::testing_support::openFullStore(file());
  EXPECT_FALSE(store->setInt("tarnfold_0_0", 1));
  EXPECT_FALSE(store->setInt("levelPassed0", 1));
  store->limitPages(::testing_support::kRoomBack);
  EXPECT_TRUE(store->setInt("sfx", 1));
  EXPECT_EQ(store->unwrittenCount(), 0u);
  EXPECT_EQ(::testing_support::storedKeys(file()), (std::set<std::string>{"tarnfold_0_0", "levelPassed0", "sfx"}));
}

// However refusals and room alternate, the file ends with the last value written.
struct LatestCase {
  const char* name;
  bool roomForSecond;  // the second write finds room; the first was refused
  bool flushBetween;   // a flush with no room runs between the two writes
};

class PreferenceStoreLatestTest : public PreferenceStoreFullTest, public ::testing::WithParamInterface<LatestCase> {};

TEST_P(PreferenceStoreLatestTest, AnOlderValueNeverLandsOverANewerOne) {
  const LatestCase& c = GetParam();
  auto store = ::testing_support::openFullStore(file());
  EXPECT_FALSE(store->setInt("tipRemain", 2));
  if (c.flushBetween) {
    EXPECT_FALSE(store->flush());
  }
  if (c.roomForSecond) store->limitPages(::testing_support::kRoomBack);
  EXPECT_EQ(store->setInt("tipRemain", 1), c.roomForSecond);
  EXPECT_EQ(store->getInt("tipRemain", 3), 1);
  store->limitPages(::testing_support::kRoomBack);
  EXPECT_TRUE(store->flush());
  EXPECT_TRUE(store->setInt("sfx", 1));  // a later write tries nothing old again
  EXPECT_EQ(store->getInt("tipRemain", 3), 1);
  EXPECT_EQ(reopenedInt("tipRemain"), 1);
}

INSTANTIATE_TEST_SUITE_P(Orders, PreferenceStoreLatestTest,
                         ::testing::Values(LatestCase{"BothRefused", false, false},
                                           LatestCase{"BothRefusedWithAFlushBetween", false, true},
                                           LatestCase{"SecondWritten", true, false},
                                           LatestCase{"SecondWrittenAfterAFlush", true, true}),
                         [](const auto& param) { return std::string(param.param.name); });

// Sets or clears the immutable flag of path (chattr +i / -i); false when this process or the
// filesystem cannot (it needs CAP_LINUX_IMMUTABLE, and tmpfs has no such flag).
bool setImmutable(const fs::path& path, bool on) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (ok) {
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ::close(fd);
  return ok;
}

// The folder and everything in it, immutable or not again.
void setFolderImmutable(const fs::path& folder, bool on) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) setImmutable(entry.path(), on);
  setImmutable(folder, on);
}

// A running store holds its file for itself and keeps the write-ahead log's index in its own
// memory: no -shm file is mapped (a write to a mapped file the system refuses is SIGBUS, not an
// error), and a second store on the same file is told the file is in use.
TEST_F(PreferenceStoreFileTest, AnOpenStoreMapsNoIndexFileAndASecondOneIsToldTheFileIsInUse) {
  auto first = PreferenceStore::open(file());
  ASSERT_TRUE(first->setInt("tarnfold_0_0", 1));
  EXPECT_TRUE(fs::exists(file() + "-wal"));
  EXPECT_FALSE(fs::exists(file() + "-shm"));
  {
    LogCapture capture;
    auto second = PreferenceStore::open(file());
    EXPECT_FALSE(second->persistent());
    EXPECT_FALSE(second->keepsWrites()) << "the menu's notice says nothing will be kept";
    ASSERT_EQ(errorCount(capture), 1) << ::testing::PrintToString(capture.lines());
    EXPECT_NE(capture.lines()[0].find("in use by another copy of the game"), std::string::npos) << capture.lines()[0];
    EXPECT_FALSE(second->setInt("tarnfold_0_0", 0));
  }
  EXPECT_TRUE(first->setInt("tarnfold_0_1", 1)) << "the first store writes on";
  first.reset();
  auto reopened = PreferenceStore::open(file());
  EXPECT_EQ(reopened->getInt("tarnfold_0_0", 0), 1);
  EXPECT_EQ(reopened->getInt("tarnfold_0_1", 0), 1);
}

// The data folder and its files turn immutable while the store is open (chattr +i): each write
// is refused and kept in memory, the process lives on, and once the folder can be written again
// the next write that succeeds also writes the kept ones. Runs in a child process, so a store that
// dies of the refusal fails the test instead of ending it.
TEST_F(PreferenceStoreFileTest, WritesRefusedByAnImmutableFolderAreKeptAndWrittenOnceItIsWritable) {
  if (!setImmutable(dir_.path(), true) || !setImmutable(dir_.path(), false)) {
    GTEST_SKIP() << "cannot set the immutable flag here: it needs root (CAP_LINUX_IMMUTABLE) and a filesystem "
                    "that has it (ext4 does, tmpfs does not)";
  }
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto store = PreferenceStore::open(file());
    EXPECT_TRUE(store->setInt("sound", 1));
    setFolderImmutable(dir_.path(), true);
    LogCapture capture;
    EXPECT_FALSE(store->setInt("tarnfold_0_0", 1));
    EXPECT_FALSE(store->setInt("levelPassed0", 1));
    EXPECT_EQ(errorCount(capture), 2) << ::testing::PrintToString(capture.lines());
    EXPECT_EQ(store->getInt("tarnfold_0_0", 0), 1) << "the kept value reads back";
    EXPECT_FALSE(store->flush()) << "nothing can be written yet";
    EXPECT_EQ(store->unwrittenCount(), 2u);
    setFolderImmutable(dir_.path(), false);
    EXPECT_TRUE(store->setInt("sfx", 1));
    EXPECT_EQ(store->unwrittenCount(), 0u);
    EXPECT_EQ(::testing_support::storedKeys(file()),
              (std::set<std::string>{"sound", "tarnfold_0_0", "levelPassed0", "sfx"}));
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  setFolderImmutable(dir_.path(), false);  // whatever the child did, the folder can be removed
  ASSERT_FALSE(WIFSIGNALED(status)) << "the store died of signal " << WTERMSIG(status);
  ASSERT_TRUE(WIFEXITED(status)) << "child status " << status;
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the child's checks failed; see above";
}

// A file that is only busy is still good data: it must never be moved aside.
TEST_F(PreferenceStoreFileTest, LockedFileIsLeftAloneAndTheStoreRunsInMemory) {
  {
    auto store = PreferenceStore::open(file());
    store->setInt("levelPassed0", 9);
  }
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(file().c_str(), &holder), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr,
                         nullptr),
            SQLITE_OK);
  {
    LogCapture capture;
    auto store = PreferenceStore::open(file());
    EXPECT_FALSE(store->persistent());
    EXPECT_EQ(errorCount(capture), 1);
    EXPECT_TRUE(otherEntries().empty());
  }
  sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(holder);
  auto store = PreferenceStore::open(file());
  EXPECT_TRUE(store->persistent());
  EXPECT_EQ(store->getInt("levelPassed0", 0), 9);
}

// Files the store may not write: what the player earned still loads, nothing reaches the file,
// nothing is moved aside, and one error line says so. A file it may not even read gives defaults.
struct ProtectedCase {
  const char* name;
  fs::perms fileMode;
  fs::perms folderMode;
  bool fileOwnedByPlayer;
  bool valuesLoad;
  friend void PrintTo(const ProtectedCase& c, std::ostream* os) { *os << c.name; }
};

class PreferenceStoreProtectedTest : public PreferenceStoreFileTest,
                                     public ::testing::WithParamInterface<ProtectedCase> {};

TEST_P(PreferenceStoreProtectedTest, SavedValuesLoadWhereReadableAndTheFileIsNeverWritten) {
  const ProtectedCase& c = GetParam();
  {
    auto store = PreferenceStore::open(file());
    store->setInt("tarnfold_0_3", 1);
    store->setInt("tipRemain", 7);
  }
  ASSERT_FALSE(fs::exists(file() + "-wal"));
  const std::string before = readAll(file());
  if (c.fileOwnedByPlayer) {
    ASSERT_EQ(chown(file().c_str(), 65534, 65534), 0);
  }
  fs::permissions(file(), c.fileMode);
  fs::permissions(dir_.path(), c.folderMode);

  asUnprivileged([&] {
    LogCapture capture;
    auto store = PreferenceStore::open(file());
    EXPECT_FALSE(store->persistent());
    EXPECT_EQ(errorCount(capture), 1) << ::testing::PrintToString(capture.lines());
    EXPECT_EQ(capture.entries().size(), 1u) << ::testing::PrintToString(capture.lines());
    EXPECT_EQ(store->getInt("tarnfold_0_3", 0), c.valuesLoad ? 1 : 0);
    EXPECT_EQ(store->getInt("tipRemain", 3), c.valuesLoad ? 7 : 3);
    store->setInt("tipRemain", 2);  // kept for the session only
    EXPECT_EQ(store->getInt("tipRemain", 3), 2);
    store->flush();
  });

  fs::permissions(dir_.path(), fs::perms::owner_all);
  fs::permissions(file(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(readAll(file()), before);
  EXPECT_TRUE(otherEntries().empty()) << ::testing::PrintToString(otherEntries());
  EXPECT_EQ(PreferenceStore::open(file())->getInt("tipRemain", 3), 7);
}

constexpr fs::perms kReadOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
constexpr fs::perms kReadWrite = kReadOnly | fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
constexpr fs::perms kOpenFolder = fs::perms::all;
constexpr fs::perms kClosedFolder = kReadOnly | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;

INSTANTIATE_TEST_SUITE_P(
    Modes, PreferenceStoreProtectedTest,
    ::testing::Values(ProtectedCase{"ReadOnlyFile", kReadOnly, kOpenFolder, false, true},
                      ProtectedCase{"ReadOnlyFileInReadOnlyFolder", kReadOnly, kClosedFolder, false, true},
                      ProtectedCase{"WritableFileInReadOnlyFolder", kReadWrite, kClosedFolder, true, true},
                      ProtectedCase{"FileNobodyMayRead", fs::perms::none, kOpenFolder, false, false}),
    [](const auto& param) { return std::string(param.param.name); });

struct UnreadableCase {
  const char* name;
  void (*make)(const ScratchDir& dir, const std::string& file);
  bool isDirectory;
  std::vector<std::string> sidecars;  // Expected to move along with the file.
  friend void PrintTo(const UnreadableCase& c, std::ostream* os) { *os << c.name; }
};

void writeGarbage(const ScratchDir& dir, const std::string&) {
  dir.write("prefs.sqlite3", "this is not a database, just some bytes that look like none\n");
}

void writeGarbageWithWal(const ScratchDir& dir, const std::string& file) {
  writeGarbage(dir, file);
  dir.write("prefs.sqlite3-wal", "stale log bytes");
}

void writeTruncated(const ScratchDir&, const std::string& file) {
  {
    auto store = PreferenceStore::open(file);
    for (int i = 0; i < 400; ++i) store->setString("key" + std::to_string(i), std::string(200, 'v'));
  }
  fs::resize_file(file, fs::file_size(file) / 2);
}

// The main file loses pages while the latest write still sits in the -wal of a killed process.
void writeTruncatedWithLiveWal(const ScratchDir&, const std::string& file) {
  {
    auto store = PreferenceStore::open(file);
    for (int i = 0; i < 400; ++i) store->setString("key" + std::to_string(i), std::string(200, 'v'));
  }
  inChildKilledAfter([&file] {
    auto store = PreferenceStore::open(file);
    store->setInt("latest", 1);
    return store;
  });
  ASSERT_TRUE(fs::exists(file + "-wal"));
  fs::resize_file(file, fs::file_size(file) / 2);
}

void makeDirectory(const ScratchDir&, const std::string& file) {
  fs::create_directory(file);
  std::ofstream(fs::path(file) / "inside.txt") << "kept";
}

void writeForeignDatabase(const ScratchDir&, const std::string& file) {
  rawSql(file, "CREATE TABLE prefs (name TEXT, payload BLOB); INSERT INTO prefs VALUES ('a', x'00');");
}

class PreferenceStoreUnreadableTest : public PreferenceStoreFileTest,
                                      public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(PreferenceStoreUnreadableTest, FileIsMovedAsideAndTheStoreStartsFreshAndPersists) {
  const UnreadableCase& c = GetParam();
  c.make(dir_, file());
  const std::string originalBytes = c.isDirectory ? "" : readAll(file());
  const std::string originalWal = readAll(file() + "-wal");

  {
    LogCapture capture;
    auto store = PreferenceStore::open(file());
    ASSERT_EQ(capture.entries().size(), 1u) << ::testing::PrintToString(capture.lines());
    EXPECT_EQ(capture.entries()[0].level, LogLevel::Error);

    const std::vector<std::string> moved = otherEntries();
    ASSERT_FALSE(moved.empty());
    EXPECT_TRUE(std::regex_match(moved[0], std::regex(R"(prefs\.sqlite3\.corrupt-\d{8}-\d{6})")))
        << moved[0];
    std::vector<std::string> expected = {moved[0]};
    for (const std::string& sidecar : c.sidecars) expected.push_back(moved[0] + sidecar);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(moved, expected);
    if (!c.sidecars.empty()) {
      EXPECT_EQ(readAll(dir_.path() / (moved[0] + "-wal")), originalWal);
    }
    EXPECT_NE(capture.lines()[0].find(moved[0]), std::string::npos) << capture.lines()[0];
    if (c.isDirectory) {
      EXPECT_EQ(readAll(dir_.path() / moved[0] / "inside.txt"), "kept");
    } else {
      EXPECT_EQ(readAll(dir_.path() / moved[0]), originalBytes);
    }

    EXPECT_TRUE(store->persistent());
    EXPECT_FALSE(store->hasKey("key1"));
    EXPECT_EQ(store->getInt("tipRemain", 3), 3);
    store->setInt("tipRemain", 4);
  }
  LogCapture capture;
  auto store = PreferenceStore::open(file());
  EXPECT_EQ(store->getInt("tipRemain", 3), 4);
  EXPECT_TRUE(capture.entries().empty()) << ::testing::PrintToString(capture.lines());
}

INSTANTIATE_TEST_SUITE_P(Files, PreferenceStoreUnreadableTest,
                         ::testing::Values(
                             UnreadableCase{"Garbage", writeGarbage, false, {}},
                             UnreadableCase{"GarbageWithWal", writeGarbageWithWal, false, {"-wal"}},
                             UnreadableCase{"Truncated", writeTruncated, false, {}},
                             UnreadableCase{"TruncatedWithLiveWal", writeTruncatedWithLiveWal, false, {"-wal"}},
                             UnreadableCase{"Directory", makeDirectory, true, {}},
                             UnreadableCase{"ForeignSchema", writeForeignDatabase, false, {}}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(PreferenceStoreFileTest, RepeatedRecoveryKeepsEveryEarlierCopy) {
  LogCapture quiet;
  dir_.write("prefs.sqlite3", "first garbage");
  PreferenceStore::open(file());
  dir_.write("prefs.sqlite3", "second garbage");
  PreferenceStore::open(file());

  const std::vector<std::string> moved = otherEntries();
  ASSERT_EQ(moved.size(), 2u) << ::testing::PrintToString(moved);
  std::vector<std::string> contents = {readAll(dir_.path() / moved[0]), readAll(dir_.path() / moved[1])};
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{"first garbage", "second garbage"}));
}

}  // namespace
}  // namespace engine
