// The hint dialog and the hint: which block goes, what is spent and written, the hint button,
// the shop when no hints are left, and the dialog's slides and status label.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "screen_fixture.h"
#include "screens/game/flash_red.h"

namespace {

using namespace Quorvid_tarnfold;
using core_test::ScreenFixture;

// Key block at (0, 3); a short vertical block at (2, 2)-(2, 3), then a long one at (4, 1)-(4, 3).
const std::string kTwoBlockers =
    R"({"w":6,"h":6,"b":[{"x":0,"y":3,"w":2,"h":1},{"x":2,"y":2,"w":1,"h":2},{"x":4,"y":1,"w":1,"h":3}],"e":{"x":6,"y":3}})";
const std::string kOneBlocker =
    R"({"w":6,"h":6,"b":[{"x":0,"y":3,"w":2,"h":1},{"x":3,"y":0,"w":3,"h":1}],"e":{"x":6,"y":3}})";
const std::string kKeyAlone = R"({"w":6,"h":6,"b":[{"x":0,"y":3,"w":2,"h":1}],"e":{"x":6,"y":3}})";

class Hint : public testing::Test {
 protected:
  void open(ScreenFixture& f) {
    f.click("btnTip");
    f.harness.seconds(0.25f);
    ASSERT_TRUE(f.tipPanel().isShowed);
  }
  // Yes, then the slide-out.
  void yes(ScreenFixture& f) {
    f.click("btnYes");
    f.harness.seconds(0.25f);
  }
  std::vector<std::string> kinds(ScreenFixture& f) {
    std::vector<std::string> out;
    for (auto* b : f.blocks()) out.push_back(b->name());
    return out;
  }
  int cell(int x, int y) { return TarnfoldData::getInstance().at(x, y); }
  int storedTips(ScreenFixture& f) { return f.harness.world.preferences().getInt(kTipRemainKey, -1); }
};

TEST_F(Hint, EachYesRemovesTheNextBlockInBuildOrderAndFreesItsCells) {
  ScreenFixture f({kTwoBlockers}, {.tips = 3});
  open(f);
  yes(f);
  EXPECT_EQ(f.gd().tipRemain, 2);
  EXPECT_EQ(storedTips(f), 2);
  EXPECT_EQ(kinds(f), (std::vector<std::string>{"1", "5"}));
  EXPECT_EQ(cell(2, 2), 0);
  EXPECT_EQ(cell(2, 3), 0);
  EXPECT_EQ(cell(4, 1), 1);
  EXPECT_EQ(f.text("btnTip"), "2");
  EXPECT_TRUE(f.interactable("btnTip"));
  EXPECT_TRUE(f.harness.find("tipGlow")->GetComponent<flashRed>()->playing()) << "the button glows at a new count";
  EXPECT_FALSE(f.gd().isLock);

  open(f);
  yes(f);
  EXPECT_EQ(f.gd().tipRemain, 1);
  EXPECT_EQ(kinds(f), (std::vector<std::string>{"1"}));
  // The long vertical block anchored at (4, 1) frees exactly its three cells.
  for (auto [x, y] : std::vector<std::pair<int, int>>{{4, 1}, {4, 2}, {4, 3}}) EXPECT_EQ(cell(x, y), 0) << x << "," << y;
  EXPECT_EQ(cell(4, 0), 0);
  EXPECT_EQ(cell(4, 4), 0);
  EXPECT_EQ(cell(0, 3), 1);
  EXPECT_EQ(cell(1, 3), 1);
  EXPECT_FALSE(f.interactable("btnTip")) << "nothing left that a hint could remove";
  // The next board makes it usable again.
  f.click("btnRetry");
  f.harness.frames(2);
  EXPECT_TRUE(f.interactable("btnTip"));
}

// The removed block is gone for good: a later press on another block must not put it back,
// neither in the grid nor on the screen, and the key slides through where it stood.
TEST_F(Hint, ARemovedBlockStaysGoneWhenAnotherBlockIsDragged) {
  ScreenFixture f({kTwoBlockers}, {.tips = 3});
  open(f);
  yes(f);
  ASSERT_EQ(kinds(f), (std::vector<std::string>{"1", "5"}));
  engine::GameObject* key = f.blocks().at(0);
  float t = f.gd().tileWidth;
  engine::Vec3 p = key->position();
  engine::Vec2 grip{p.x + t * 0.5f, p.y + t * 0.5f};
  f.harness.press(grip);
  EXPECT_EQ(cell(2, 2), 0) << "the press brought the removed block back";
  EXPECT_EQ(cell(2, 3), 0);
  f.harness.dragTo({grip.x + 3 * t, grip.y});
  f.harness.release({grip.x + 3 * t, grip.y});
  f.harness.seconds(0.3f);
  // Up to the long block in column 4: the key rests on (2, 3)-(3, 3).
  EXPECT_FLOAT_EQ(key->position().x, f.gd().startPos.x + 2 * t);
  EXPECT_EQ(cell(2, 2), 0);
  EXPECT_EQ(cell(2, 3), 1);
  EXPECT_EQ(cell(3, 3), 1);
  EXPECT_EQ(cell(1, 3), 0);
  EXPECT_EQ(kinds(f), (std::vector<std::string>{"1", "5"})) << "no block is drawn where the removed one stood";
  EXPECT_EQ(f.screen().moves(), 1);
}

TEST_F(Hint, TheLastHintOnTheLastBlockKeepsTheButtonForTheShop) {
  ScreenFixture f({kOneBlocker}, {.tips = 1, .withShop = true});
  open(f);
  yes(f);
  EXPECT_EQ(f.gd().tipRemain, 0);
  EXPECT_EQ(kinds(f), (std::vector<std::string>{"1"}));
  EXPECT_TRUE(f.interactable("btnTip"));
  // The status label follows within 21 frames, even on a screen left idle: while it is out of
  // date the screen asks for frames, and once it is right it rests.
  const std::string noHints = "No hints left.\nTap Yes to get more.";
  if (f.tipPanel().lb_notip->text != noHints) {
    EXPECT_EQ(f.harness.world.idleWait(), 0);
  }
  f.harness.frames(21);
  EXPECT_EQ(f.tipPanel().lb_notip->text, noHints);
  // The pushed dots and the hint button's pulse come to rest.
  f.harness.seconds(5.0f);
  EXPECT_GT(f.harness.world.idleWait(), 0);

  open(f);
  f.click("btnYes");
  engine::GameObject* shop = f.screen().panelBuyCoinC.get();
  ASSERT_NE(shop, nullptr);
  EXPECT_FALSE(shop->activeSelf()) << "the shop waits for the slide-out";
  f.harness.seconds(0.25f);
  EXPECT_TRUE(shop->activeSelf());
  EXPECT_TRUE(f.gd().isLock) << "the shop holds the board";
  EXPECT_FALSE(f.tipPanel().isOpenStore);
  EXPECT_EQ(f.gd().tipRemain, 0);
}

TEST_F(Hint, WithNoShopInTheSceneYesWithoutHintsLeavesTheBoardUsable) {
  ScreenFixture f({kOneBlocker}, {.tips = 0});
  open(f);
  yes(f);
  EXPECT_FALSE(f.gd().isLock);
  EXPECT_TRUE(f.logHas("hints shop is not in this scene"));
  EXPECT_EQ(kinds(f), (std::vector<std::string>{"1", "4"}));
}

TEST_F(Hint, TheShopControlOpensTheShopWhateverIsLeft) {
  ScreenFixture f({kOneBlocker}, {.tips = 3, .withShop = true});
  open(f);
  f.click("btnTipShop");
  f.harness.seconds(0.25f);
  EXPECT_TRUE(f.screen().panelBuyCoinC->activeSelf());
  EXPECT_EQ(f.gd().tipRemain, 3);
  EXPECT_EQ(kinds(f), (std::vector<std::string>{"1", "4"}));
}

TEST_F(Hint, WithOnlyTheKeyBlockLeftNothingIsSpent) {
  ScreenFixture f({kKeyAlone}, {.tips = 2});
  open(f);
  yes(f);
  EXPECT_EQ(f.gd().tipRemain, 2);
  EXPECT_EQ(storedTips(f), 2);
  EXPECT_EQ(kinds(f), (std::vector<std::string>{"1"}));
  EXPECT_FALSE(f.gd().isLock);
  EXPECT_TRUE(f.harness.log.contains("No block left for a hint to remove; no hint spent"));
}

TEST_F(Hint, PressesDuringTheSlidesStartNothingAndSpendOnce) {
  ScreenFixture f({kTwoBlockers}, {.tips = 3});
  f.click("btnTip");
  // Yes while it slides in is ignored; the hint button again only clicks.
  f.tipPanel().yesHandler();
  f.tipPanel().showTipPanel();
  f.harness.seconds(0.25f);
  EXPECT_EQ(f.gd().tipRemain, 3);
  EXPECT_TRUE(f.tipPanel().isShowed);
  EXPECT_FLOAT_EQ(f.tipPanel().bg->position().x, 0);
  // A second yes during the slide-out does not spend another hint.
  f.tipPanel().yesHandler();
  f.tipPanel().yesHandler();
  f.harness.seconds(0.25f);
  EXPECT_EQ(f.gd().tipRemain, 2);
  EXPECT_EQ(kinds(f), (std::vector<std::string>{"1", "5"}));
  EXPECT_FLOAT_EQ(f.tipPanel().bg->position().x, f.tipPanel().startX);
  EXPECT_GT(f.tipPanel().startX, 360) << "it waits outside the view";
}

TEST_F(Hint, NoClosesWithoutSpending) {
  ScreenFixture f({kTwoBlockers}, {.tips = 3});
  open(f);
  f.click("btnNo");
  f.harness.seconds(0.25f);
  EXPECT_FALSE(f.tipPanel().isShowed);
  EXPECT_FALSE(f.gd().isLock);
  EXPECT_EQ(f.gd().tipRemain, 3);
  EXPECT_EQ(f.blocks().size(), 3u);
}

TEST_F(Hint, TheStatusLabelShowsTheCountOrTheWayToTheShop) {
  ScreenFixture f({kKeyAlone});
  EXPECT_EQ(TipPanel::statusText(3), "Hints ×3");
  EXPECT_EQ(TipPanel::statusText(0), "No hints left.\nTap Yes to get more.");
  EXPECT_EQ(f.text("tipTitle"), "Use a hint?");
  EXPECT_EQ(f.text("btnYes"), "Yes");
  EXPECT_EQ(f.text("btnNo"), "No");
}

TEST_F(Hint, TheDialogDimsTheBoardAndSaysWhatAHintDoes) {
  ScreenFixture f({kTwoBlockers}, {.tips = 3});
  engine::GameObject* board = f.harness.find("gameBoard");
  ASSERT_NE(board, nullptr);
  open(f);
  EXPECT_EQ(f.text("tipExplain"), "A hint takes one block off the board. A level won with a hint is not ranked.");
  engine::GameObject* shade = f.harness.find("TipPanel")->findChild("shade");
  ASSERT_NE(shade, nullptr);
  ASSERT_TRUE(shade->activeInHierarchy()) << "the board is dimmed while the dialog shows";
  EXPECT_GE(shade->GetComponent<engine::Image>()->color.a, 0.5f);
  const engine::Rect dim = shade->GetComponent<engine::RectTransform>()->worldRect();
  const engine::Rect rim = board->findChild("boardRim")->GetComponent<engine::RectTransform>()->worldRect();
  EXPECT_TRUE(dim.x <= rim.x && dim.y <= rim.y && dim.right() >= rim.right() && dim.top() >= rim.top())
      << "the shade covers the whole board";
  f.click("btnNo");
  f.harness.seconds(0.25f);
  EXPECT_FALSE(shade->activeInHierarchy()) << "the shade goes with the dialog";
}

}  // namespace
