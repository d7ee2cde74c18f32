// The main menu's notice that progress cannot be kept on this device: shown once, on the menu,
// when the store cannot write (a data folder that cannot be written, a full disk, another copy of
// the game holding it); never when it can. And its telling that unreadable progress was set aside.
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "menu_fixture.h"
#include "platform/preference_store.h"
#include "platform/services/score_book.h"
#include "platform/scratch.h"
#include "localization/localization.h"
#include "support/full_store.h"

namespace {

using menus_test::MenuFixture;
using engine::PreferenceStore;
using engine::testing_support::ScratchDir;

bool bannerShown(MenuFixture& f) {
  engine::GameObject* banner = f.h.find("storageNotice");
  return banner && banner->activeInHierarchy();
}

// A part of the banner, shown or not.
engine::GameObject& noticePart(MenuFixture& f, const std::string& path) {
  engine::GameObject* part = f.object("storageNotice").findChild(path);
  if (!part) throw std::runtime_error("no part " + path + " in the storage notice");
  return *part;
}

// The world rectangle of an object's own graphic.
engine::Rect rectOf(engine::GameObject& g) {
  engine::Rect r;
  if (auto* image = g.GetComponent<engine::Image>()) {
    EXPECT_TRUE(image->hitRect(r)) << g.name();
  }
  return r;
}

bool overlap(const engine::Rect& a, const engine::Rect& b) {
  return a.x < b.right() && b.x < a.right() && a.y < b.top() && b.y < a.top();
}

struct StoreCase {
  const char* name;
  // Opens the store in the test's folder.
  std::function<std::unique_ptr<PreferenceStore>(const ScratchDir&)> open;
  bool shown;
  friend void PrintTo(const StoreCase& c, std::ostream* os) { *os << c.name; }
};

class StorageNotice : public ::testing::TestWithParam<StoreCase> {};

TEST_P(StorageNotice, ShowsOnTheMenuExactlyWhenTheStoreCannotKeepWrites) {
  ScratchDir dir;
  MenuFixture f({.store = [&] { return GetParam().open(dir); }});
  EXPECT_EQ(bannerShown(f), GetParam().shown);
  EXPECT_EQ(f.logHas("Told the player that progress cannot be kept"), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Stores, StorageNotice,
    ::testing::Values(
        StoreCase{"InMemoryByChoice", [](const ScratchDir&) { return PreferenceStore::open(":memory:"); }, false},
        StoreCase{"WritableFolder", [](const ScratchDir& d) { return PreferenceStore::open(d / "prefs.sqlite3"); },
                  false},
        // Root writes through any file mode: a folder under a regular file stops anyone.
        StoreCase{"DataFolderUnderAFile",
                  [](const ScratchDir& d) {
                    d.write("file", "");
                    return PreferenceStore::open(d / "file/data/prefs.sqlite3");
                  },
                  true},
        // Full, but nothing has been refused yet.
        StoreCase{"FullDiskBeforeAnyWrite",
                  [](const ScratchDir& d) { return testing_support::openFullStore(d / "prefs.sqlite3"); }, false}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(StorageNoticeOnAFullDisk, AppearsOnceAWriteIsRefusedAndTheKeptValueLandsWhenThereIsRoom) {
  ScratchDir dir;
  PreferenceStore* store = nullptr;
  MenuFixture f({.store = [&] {
    auto s = testing_support::openFullStore(dir / "prefs.sqlite3");
    store = s.get();
    return s;
  }});
  ASSERT_FALSE(bannerShown(f));
  f.click("ToggleMusic");  // the mute is refused by the full file
  f.h.frames(2);
  EXPECT_EQ(f.gd().isSoundOn, 1);
  EXPECT_TRUE(bannerShown(f));
  f.click("btnNoticeClose");
  EXPECT_FALSE(bannerShown(f));
  store->limitPages(testing_support::kRoomBack);
  EXPECT_TRUE(store->flush());
  EXPECT_EQ(PreferenceStore::open(testing_support::copyOfStore(dir / "prefs.sqlite3"))->getInt("sound", 0), 1);
}

// Shown once a run: closing it, a trip to the levels and back, or the menu loaded again never
// brings it back.
TEST(StorageNoticeOnce, IsNotShownAgainAfterClosingOrGoingBack) {
  ScratchDir dir;
  dir.write("file", "");
  auto unwritable = [&] { return PreferenceStore::open(dir / "file/data/prefs.sqlite3"); };
  {
    MenuFixture f({.store = unwritable});
    ASSERT_TRUE(bannerShown(f));
    f.click("btnNoticeClose");
    EXPECT_FALSE(bannerShown(f));
    f.click("btnStart");
    f.h.seconds(1.2f);
    f.back();
    f.h.seconds(1.5f);
    ASSERT_NEAR(f.x("all_mainMenu"), 0, 0.5f) << "back on the main menu";
    EXPECT_FALSE(bannerShown(f));
  }
  {
    MenuFixture f({.store = unwritable});
    ASSERT_TRUE(bannerShown(f));
    f.click("btnStart");
    f.h.frames(2);
    EXPECT_FALSE(bannerShown(f)) << "it leaves with the menu";
    f.h.seconds(1.2f);
    f.back();
    f.h.seconds(1.5f);
    ASSERT_NEAR(f.x("all_mainMenu"), 0, 0.5f);
    EXPECT_FALSE(bannerShown(f));
    f.h.world.loadScene("MainMenu");
    f.h.seconds(1.5f);
    EXPECT_FALSE(bannerShown(f)) << "a menu loaded again does not tell again";
  }
}

// Saved progress that cannot be read is moved aside and the game starts afresh: the menu says so
// once, in the shown language, with the name the file was kept under; the line for progress not
// kept stays hidden (the fresh store keeps everything).
TEST(StorageNoticeSetAside, TellsOnceWhereTheUnreadableProgressWasKept) {
  ScratchDir dir;
  dir.write("prefs.sqlite3", "no progress a store could read");
  std::string aside;
  MenuFixture f({.store = [&] {
    auto s = PreferenceStore::open(dir / "prefs.sqlite3");
    aside = s->setAsideAs();
    return s;
  }});
  ASSERT_FALSE(aside.empty());
  EXPECT_TRUE(std::regex_match(aside, std::regex(R"(.*/prefs\.sqlite3\.corrupt-\d{8}-\d{6})"))) << aside;
  EXPECT_EQ(engine::testing_support::readAll(aside), "no progress a store could read");
  ASSERT_TRUE(bannerShown(f));
  EXPECT_TRUE(noticePart(f, "storageSetAside").activeInHierarchy());
  EXPECT_FALSE(noticePart(f, "storageNotKept").activeInHierarchy());
  EXPECT_EQ(noticePart(f, "storageSetAside/storageSetAsidePath").GetComponent<engine::Text>()->text, aside);
  EXPECT_TRUE(f.logHas("Told the player that saved progress could not be read and was kept aside as " + aside));
  EXPECT_FALSE(f.logHas("Told the player that progress cannot be kept"));

  auto words = [&] { return noticePart(f, "storageSetAside/Text").GetComponent<engine::Text>()->text; };
  EXPECT_EQ(words(), "Saved progress could not be read, so it was kept aside as:");
  std::vector<std::string> seen;
  const size_t languages = Quorvid_tarnfold::Localization::Instance(f.h.world)->languages.size();
  ASSERT_GE(languages, 12u);
  for (size_t i = 0; i < languages; ++i) {
    EXPECT_NE(words(), "storageSetAside") << "language " << i << " has the text";
    for (const std::string& other : seen) EXPECT_NE(words(), other) << "language " << i << " has its own words";
    seen.push_back(words());
    f.click("btnLanguage");
    f.h.frames(2);
  }
  EXPECT_EQ(words(), seen.front());

  f.click("btnNoticeClose");
  EXPECT_FALSE(bannerShown(f));
  f.click("btnStart");
  f.h.seconds(1.2f);
  f.back();
  f.h.seconds(1.5f);
  ASSERT_NEAR(f.x("all_mainMenu"), 0, 0.5f) << "back on the main menu";
  EXPECT_FALSE(bannerShown(f)) << "told once";
  f.h.world.loadScene("MainMenu");
  f.h.seconds(1.5f);
  EXPECT_FALSE(bannerShown(f)) << "a menu loaded again does not tell again";
}

// A score book that cannot be read is moved aside and a fresh one starts: the menu says so once,
// in the shown language, with the name it was kept under; after saved progress set aside, when
// both were, each in turn.
TEST(StorageNoticeSetAside, TellsOnceWhereTheUnreadableScoreBookWasKept) {
  struct Case {
    const char* name;
    bool progressSetAsideToo;
  };
  for (const Case c : {Case{"the score book alone", false}, Case{"after the progress", true}}) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    dir.write("scores.sqlite3", "no scores a book could read");
    if (c.progressSetAsideToo) dir.write("prefs.sqlite3", "no progress a store could read");
    const std::string aside = engine::ScoreBook::open(dir / "scores.sqlite3")->setAsideAs();
    ASSERT_TRUE(std::regex_match(aside, std::regex(R"(.*/scores\.sqlite3\.corrupt-\d{8}-\d{6})"))) << aside;
    MenuFixture f({.store = [&] { return PreferenceStore::open(dir / "prefs.sqlite3"); }, .scoreBookSetAside = aside});
    auto words = [&] { return noticePart(f, "storageSetAside/Text").GetComponent<engine::Text>()->text; };
    auto path = [&] { return noticePart(f, "storageSetAside/storageSetAsidePath").GetComponent<engine::Text>()->text; };
    ASSERT_TRUE(bannerShown(f));
    if (c.progressSetAsideToo) {
      EXPECT_EQ(words(), "Saved progress could not be read, so it was kept aside as:");
      EXPECT_NE(path(), aside);
      f.click("btnNoticeClose");
      f.h.frames(2);
      ASSERT_TRUE(bannerShown(f)) << "then the score book";
    }
    EXPECT_TRUE(noticePart(f, "storageSetAside").activeInHierarchy());
    EXPECT_FALSE(noticePart(f, "storageNotKept").activeInHierarchy());
    EXPECT_EQ(words(), "Your best scores could not be read, so they were kept aside as:");
    EXPECT_EQ(path(), aside);
    EXPECT_TRUE(f.logHas("Told the player that the best scores could not be read and were kept aside as " + aside));
    std::vector<std::string> seen;
    const size_t languages = Quorvid_tarnfold::Localization::Instance(f.h.world)->languages.size();
    for (size_t i = 0; i < languages; ++i) {
      EXPECT_NE(words(), "storageScoresSetAside") << "language " << i << " has the text";
      for (const std::string& other : seen) EXPECT_NE(words(), other) << "language " << i << " has its own words";
      seen.push_back(words());
      f.click("btnLanguage");
      f.h.frames(2);
    }
    EXPECT_EQ(words(), seen.front());
    f.click("btnNoticeClose");
    f.h.frames(2);
    EXPECT_FALSE(bannerShown(f));
    f.h.world.loadScene("MainMenu");
    f.h.seconds(1.5f);
    EXPECT_FALSE(bannerShown(f)) << "told once";
  }
}

// A second copy of the game on the same data folder runs in memory: its menu says that another
// copy holds the progress, not that the device cannot keep it.
TEST(StorageNoticeInUse, SaysAnotherCopyOfTheGameHoldsTheProgress) {
  ScratchDir dir;
  auto first = PreferenceStore::open(dir / "prefs.sqlite3");
  ASSERT_TRUE(first->setInt("tarnfold_0_0", 1));
  MenuFixture f({.store = [&] { return PreferenceStore::open(dir / "prefs.sqlite3"); }});
  ASSERT_TRUE(bannerShown(f));
  EXPECT_FALSE(noticePart(f, "storageSetAside").activeInHierarchy());
  EXPECT_EQ(noticePart(f, "storageNotKept").GetComponent<engine::Text>()->text,
            "Tarnfold is already open elsewhere: nothing is saved here");
  EXPECT_TRUE(f.logHas("Told the player that another copy of the game holds the progress"));
}

TEST(StorageNoticeLook, CoversNoControlOfTheMenuAndSpeaksEveryLanguage) {
  ScratchDir dir;
  dir.write("file", "");
  MenuFixture f({.store = [&] { return PreferenceStore::open(dir / "file/data/prefs.sqlite3"); }});
  ASSERT_TRUE(bannerShown(f));
  const engine::Rect banner = rectOf(f.object("storageNotice"));
  std::vector<engine::GameObject*> controls;
  for (const char* group : {"buttons", "toggles"})
    for (const auto& c : f.object("all_mainMenu").findChild(group)->children()) controls.push_back(c.get());
  controls.push_back(&f.object("maintitle"));
  ASSERT_GE(controls.size(), 6u);
  for (engine::GameObject* c : controls) {
    if (!c->activeInHierarchy()) continue;
    engine::Rect r;
    if (auto* image = c->GetComponent<engine::Image>()) {
      ASSERT_TRUE(image->hitRect(r));
    } else if (auto* text = c->GetComponent<engine::Text>()) {
      ASSERT_TRUE(text->hitRect(r));
    }
    EXPECT_FALSE(overlap(banner, r)) << c->name();
  }
  const engine::Rect close = rectOf(f.object("btnNoticeClose"));
  EXPECT_TRUE(close.x > banner.x && close.right() < banner.right()) << "its close button is inside it";

  auto shownText = [&] { return f.object("storageNotKept").GetComponent<engine::Text>()->text; };
  std::vector<std::string> seen;
  const size_t languages = Quorvid_tarnfold::Localization::Instance(f.h.world)->languages.size();
  ASSERT_GE(languages, 12u);
  for (size_t i = 0; i < languages; ++i) {
    const std::string text = shownText();
    EXPECT_FALSE(text.empty());
    EXPECT_NE(text, "storageNotKept") << "language " << i << " has the text";
    for (const std::string& other : seen) EXPECT_NE(text, other) << "language " << i << " has its own words";
    seen.push_back(text);
    f.click("btnLanguage");
    f.h.frames(2);
  }
  EXPECT_EQ(shownText(), seen.front());
}

}  // namespace
