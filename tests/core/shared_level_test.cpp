// Shared levels: a code opens its level on the game screen, a win there earns stars but changes
// no pack progress, the dialog copies the code, and a broken code is refused with a log line.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "levels/level.h"
#include "levels/share_code.h"
#include "localization/localization.h"
#include "screen_fixture.h"
#include "screens/game/shared_level.h"

namespace {

using namespace Quorvid_tarnfold;
using core_test::ScreenFixture;

// The pack's level: a key block one slide from the exit.
const std::string kPackLevel = core_test::kWinInOne;
// The shared one: the key behind a blocker, par 2.
const std::string kShared =
    R"({"w":6,"h":6,"b":[{"x":0,"y":3,"w":2,"h":1},{"x":3,"y":3,"w":1,"h":2},{"x":1,"y":0,"w":2,"h":1}],"e":{"x":6,"y":3}})";

std::string codeOf(const std::string& line) { return levels::encodeShareCode(*levels::parseLevel(line).level); }

class SharedLevel : public testing::Test {
 protected:
  void open(const std::string& code) {
    ASSERT_TRUE(openSharedLevel(f.harness.world, code));
    f.harness.frames(4);
  }
  std::string boardNow() {
    return levels::formatLevel(levels::levelFromJson(f.harness.find("tarnfold")->GetComponent<tarnfold>()->levelData));
  }
  ScreenFixture f{core_test::packOf(kPackLevel)};
};

TEST_F(SharedLevel, ACodeOpensItsLevelAtOnceAndTheNextScreenPlaysThePacksAgain) {
  open(codeOf(kShared));
  EXPECT_EQ(boardNow(), kShared);
  EXPECT_EQ(f.text("lb_level"), "Shared level");
  EXPECT_EQ(f.text("lb_moves"), "Moves 0 \xC2\xB7 Par 2");
  f.harness.world.loadSceneNow("Game");
  f.harness.frames(3);
  EXPECT_FALSE(f.gd().isShared);
  EXPECT_EQ(boardNow(), kPackLevel);
}

TEST_F(SharedLevel, AWinEarnsStarsButRecordsNoPackProgressAndOffersNoNextLevel) {
  open(codeOf(kShared));
  f.gd().cLevel = 3;
  engine::GameObject* blocker = f.blocks().at(1);
  float t = f.gd().tileWidth;
  engine::Vec3 p = blocker->position();
  f.harness.press({p.x + t / 2, p.y + t / 2});
  f.harness.dragTo({p.x + t / 2, p.y + t * 1.5f});
  f.harness.release({p.x + t / 2, p.y + t * 1.5f});
  f.harness.seconds(0.3f);
  engine::GameObject* key = f.blocks().at(0);
  p = key->position();
  f.harness.press({p.x + t / 2, p.y + t / 2});
  f.harness.dragTo({p.x + t * 4.5f, p.y + t / 2});
  f.harness.release({p.x + t * 4.5f, p.y + t / 2});
  f.harness.seconds(3.3f);
  ASSERT_TRUE(f.dialogActive());
  EXPECT_EQ(f.screen().lastWin.stars, 3);
  EXPECT_EQ(f.harness.world.preferences().getInt("tarnfold_0_3", 0), 0);
  EXPECT_EQ(f.harness.world.preferences().getInt("moves_0_3", 0), 0);
  EXPECT_EQ(f.winChild("btnConti"), nullptr) << "no next level after a shared one";
  EXPECT_NE(f.winChild("btnBack"), nullptr);

  f.clickWin("btnShare");
  EXPECT_EQ(f.harness.backend.clipboard(), codeOf(kShared));
  EXPECT_EQ(f.winText("txtMoves"), "Level code copied");
}

TEST_F(SharedLevel, APackLevelsCodeIsCopiedFromItsDialogToo) {
  f.winAndShow();
  f.clickWin("btnShare");
  levels::ParsedLevel back = levels::decodeShareCode(f.harness.backend.clipboard());
  ASSERT_TRUE(back.level) << back.error;
  EXPECT_EQ(levels::formatLevel(*back.level), kPackLevel);
}

TEST_F(SharedLevel, ABrokenCodeIsRefusedWithALogLineAndChangesNothing) {
  EXPECT_FALSE(openSharedLevel(f.harness.world, "not*a*code"));
  f.harness.frames(3);
  EXPECT_TRUE(f.logHas("Level code refused: Not a level code"));
  EXPECT_FALSE(f.gd().isShared);
  EXPECT_EQ(boardNow(), kPackLevel);
  EXPECT_EQ(tarnfold_open_level_code(nullptr), 0);
  EXPECT_EQ(tarnfold_open_level_code("#level=%%%"), 0);
}

TEST(SharedLevelAddress, TheCodeIsReadFromTheLevelFragment) {
  struct Case {
    const char* fragment;
    std::optional<std::string> code;
  };
  const Case cases[] = {
      {"#level=abc-_", "abc-_"}, {"level=abc", "abc"},  {"#level=abc&lang=de", "abc"},
      {"#level=", ""},           {"#play=abc", std::nullopt}, {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(levelCodeFromFragment(c.fragment), c.code) << c.fragment;
}

// What Share copies, and the note that names it: on a page a link, elsewhere the bare code.
TEST_F(SharedLevel, TheShareNoteSaysWhetherALinkOrTheCodeWasCopied) {
  struct Case {
    const char* page;
    const char* text;
    const char* note;
  };
  const Case cases[] = {
      {"https://play.example.org/tarnfold/", "https://play.example.org/tarnfold/#level=abc", "Link to the level copied"},
      {"", "abc", "Level code copied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    const ShareText copied = shareTextFor("abc", c.page);
    EXPECT_EQ(copied.text, c.text);
    EXPECT_EQ(Localization::Get(f.harness.world, shareCopiedKey(copied)), c.note);
  }
  EXPECT_FALSE(shareTextOf("abc").link) << "natively there is no page: the code itself";
}

TEST_F(SharedLevel, ThePageHookOpensAFragment) {
  EXPECT_EQ(tarnfold_open_level_code(("#level=" + codeOf(kShared)).c_str()), 1);
  f.harness.frames(4);
  EXPECT_EQ(boardNow(), kShared);
}

}  // namespace
