// The hints shop panel: its labels, the input lock while it is open, its opening and closing, the
// rewarded hints through its free row, and two shops loaded side by side.
#include <gtest/gtest.h>

#include <string>

#include "core/game_data.h"
#include "core/progress.h"
#include "platform/ui.h"
#include "scenes/hints_shop_panel.h"
#include "game/advertising_setup.h"
#include "game/bootstrap_fixture.h"
#include "localization/localization_setup.h"
#include "screens/shop/panel_buy_coin.h"
#include "support/fake_services.h"

namespace {

using engine::AdResult;
using engine::GameObject;
using namespace Quorvid_tarnfold;

class HintsShopTest : public services_test::BootstrapFixture {
 protected:
  HintsShopTest() {
    // The main menu's screen and, one panel width to the right, the game screen: each with its shop.
    h.world.registerScene("Shops", [this](engine::Scene& scene) {
      placeLocalization(scene);
      GameObject& menu = scene.create("all_mainMenu");
      GameObject& game = scene.create("all_game");
      game.setLocalPosition({720, 0, 0});
      menuShop = scenes::buildHintsShop(menu);
      gameShop = scenes::buildHintsShop(game);
    });
    installAdvertising(h.world, {"id", "Inter", "Reward"});
    start();
    gm().init();
    h.world.loadSceneNow("Shops", engine::LoadMode::Additive);
    h.frames();
  }
  void open(GameObject& shop) {
    shop.SetActive(true);
    h.frames();
  }
  static GameObject& below(GameObject& shop, const char* name) {
    GameObject* g = shop.findDescendant(name);
    if (!g) throw std::runtime_error(std::string("no ") + name);
    return *g;
  }
  static std::string text(GameObject& shop, const char* name) {
    auto* t = below(shop, name).GetComponentInChildren<engine::Text>(true);
    return t ? t->text : "(no label)";
  }
  static void setText(GameObject& shop, const char* name, const std::string& value) {
    below(shop, name).GetComponentInChildren<engine::Text>(true)->text = value;
  }
  // A real press and release on a shop's button.
  void press(GameObject& shop, const char* name) {
    engine::Vec3 p = below(shop, name).position();
    h.click({p.x, p.y});
  }
  // The button's own click, for a shop outside the view.
  static void click(GameObject& shop, const char* name) { below(shop, name).GetComponent<engine::Button>()->click(); }

  testing_support::FakeAdvertising& ads = h.world.services().emplaceAdvertising<testing_support::FakeAdvertising>();
  engine::Ref<GameObject> menuShop, gameShop;
};

TEST_F(HintsShopTest, OpeningFillsTheLabelsFromTheLanguageAndLocksTheScreenBeneath) {
  ASSERT_FALSE(gd().isLock);
  open(*menuShop);
  EXPECT_EQ(text(*menuShop, "title"), "Hints");
  EXPECT_EQ(text(*menuShop, "btnClose"), "Close");
  EXPECT_EQ(text(*menuShop, "lbPrice"), "Free");
  EXPECT_EQ(text(*menuShop, "lbDetail"), "Watch a video for 2 hints");
  EXPECT_EQ(text(*menuShop, "lbHints"), "Hints ×3");
  EXPECT_TRUE(gd().isLock);
}

TEST_F(HintsShopTest, ClosingHidesTheShopAndFreesTheInputOnceItsAnimationEnds) {
  open(*menuShop);
  setText(*menuShop, "title", "as it was left");
  press(*menuShop, "btnClose");
  EXPECT_TRUE(menuShop->activeSelf()) << "the closing animation runs first";
  EXPECT_TRUE(gd().isLock);
  h.seconds(0.3f);
  EXPECT_FALSE(menuShop->activeSelf());
  EXPECT_FALSE(gd().isLock);

  open(*menuShop);
  EXPECT_EQ(text(*menuShop, "title"), "as it was left") << "the start-up runs at the first opening only";
  EXPECT_TRUE(gd().isLock) << "every opening holds the screen beneath";
}

TEST_F(HintsShopTest, TheFreeRowsWatchedAdvertisementAddsTwoHintsShownAndSaved) {
  struct Case {
    int before;
    int after;
  };
  for (const Case c : {Case{0, 2}, Case{5, 7}}) {
    SCOPED_TRACE(c.before);
    gd().tipRemain = c.before;
    open(*menuShop);
    press(*menuShop, "btnBuyCoin");
    h.frames();
    EXPECT_EQ(ads.shown.back(), "Reward");
    EXPECT_EQ(gd().tipRemain, c.after);
    EXPECT_EQ(h.world.preferences().getInt(kTipRemainKey, -1), c.after);
    EXPECT_EQ(text(*menuShop, "lbHints"), "Hints ×" + std::to_string(c.after));
    EXPECT_TRUE(menuShop->activeSelf()) << "the shop stays open after the reward";
  }
}

TEST_F(HintsShopTest, ASkippedOrFailedAdvertisementAddsNothing) {
  for (AdResult r : {AdResult::Skipped, AdResult::Failed}) {
    SCOPED_TRACE(engine::adResultName(r));
    ads.result = r;
    gd().tipRemain = 3;
    open(*menuShop);
    press(*menuShop, "btnBuyCoin");
    h.frames();
    EXPECT_EQ(gd().tipRemain, 3);
    EXPECT_EQ(text(*menuShop, "lbHints"), "Hints ×3");
  }
}

TEST_F(HintsShopTest, BuyAndCloseEachPlayTwoClicks) {
  open(*menuShop);
  int before = playsOf("click");
  click(*menuShop, "btnBuyCoin");
  h.frames();
  EXPECT_EQ(playsOf("click") - before, 2);
  before = playsOf("click");
  click(*menuShop, "btnClose");
  h.frames();
  EXPECT_EQ(playsOf("click") - before, 2);
}

TEST_F(HintsShopTest, TheShopsButtonsWorkWhileItHoldsTheLockButNotWhileItCloses) {
  open(*menuShop);
  ASSERT_TRUE(gd().isLock);
  press(*menuShop, "btnBuyCoin");
  EXPECT_EQ(ads.shown.size(), 1u) << "the lock is the shop's own";
  h.frames();
  press(*menuShop, "btnClose");
  click(*menuShop, "btnBuyCoin");  // during the closing animation
  h.seconds(0.3f);
  EXPECT_EQ(ads.shown.size(), 1u);
  EXPECT_FALSE(menuShop->activeSelf());
}

TEST_F(HintsShopTest, AnAdvertisementThatIsNotReadyLeavesTheShopAsItWas) {
  ads.ready = false;
  open(*menuShop);
  press(*menuShop, "btnBuyCoin");
  h.frames(2);
  EXPECT_TRUE(ads.shown.empty());
  EXPECT_TRUE(menuShop->activeSelf());
  EXPECT_EQ(gd().tipRemain, 3);
}

TEST_F(HintsShopTest, TwoShopsSideBySideEachFillAndCountOnTheirOwnPanel) {
  for (GameObject* shop : {&*menuShop, &*gameShop})
    for (const char* name : {"lbPrice", "lbDetail", "lbHints"}) setText(*shop, name, "");
  open(*menuShop);
  for (const char* name : {"lbPrice", "lbDetail", "lbHints"}) setText(*menuShop, name, "menu's own");
  // The game's shop opens while the menu's stands earlier in the hierarchy, active.
  open(*gameShop);
  EXPECT_EQ(text(*gameShop, "lbPrice"), "Free");
  EXPECT_EQ(text(*gameShop, "lbDetail"), "Watch a video for 2 hints");
  EXPECT_EQ(text(*gameShop, "lbHints"), "Hints ×3");
  for (const char* name : {"lbPrice", "lbDetail", "lbHints"}) EXPECT_EQ(text(*menuShop, name), "menu's own") << name;

  click(*gameShop, "btnBuyCoin");
  h.frames();
  EXPECT_EQ(text(*gameShop, "lbHints"), "Hints ×5");
  EXPECT_EQ(text(*menuShop, "lbHints"), "menu's own");
}

TEST_F(HintsShopTest, AResultForADestroyedShopIsDroppedButTheHintsAreKept) {
  ads.holdCompletion = true;
  gd().tipRemain = 1;
  open(*menuShop);
  press(*menuShop, "btnBuyCoin");
  h.world.destroy(*menuShop);
  h.frames();
  ASSERT_FALSE(menuShop);
  h.log.clear();
  ads.finishHeld(AdResult::Finished);
  h.frames();
  EXPECT_EQ(gd().tipRemain, 3);
  EXPECT_EQ(h.log.lines(), std::vector<std::string>{"The ad was successfully shown."});
}

TEST_F(HintsShopTest, TheHideCompletionHidesOnlyForItsOwnName) {
  open(*menuShop);
  auto* shop = menuShop->GetComponent<PanelBuyCoin>();
  shop->OnHideCompleted("somethingElse");
  EXPECT_TRUE(menuShop->activeSelf());
  EXPECT_TRUE(gd().isLock);
  shop->OnHideCompleted("buyClose");
  EXPECT_FALSE(menuShop->activeSelf());
  EXPECT_FALSE(gd().isLock);
}

}  // namespace
