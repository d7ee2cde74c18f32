// Reduced motion: every transition that slides, grows or bounces is a short fade or nothing, it
// ends in the frame that asked for it, and no lock or mask waits for an animation's end.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "menu_fixture.h"
#include "core/progress.h"
#include "platform/layering.h"
#include "platform/motion.h"
#include "platform/rigidbody_2d.h"
#include "platform/tween.h"
#include "screens/game/tip_panel.h"
#include "screens/shop/panel_buy_coin.h"

namespace {

using menus_test::MenuFixture;

MenuFixture::Options reduced() { return {.prefs = {{Quorvid_tarnfold::kReduceMotionKey, 1}}}; }

bool moving(MenuFixture& f, const std::string& name) { return f.h.world.tweens().isMoving(f.object(name)); }

bool scalesInTransit(MenuFixture& f) {
  std::vector<engine::ScaleInTransit> out;
  f.h.world.tweens().scalesInTransit(out);
  return !out.empty();
}

Quorvid_tarnfold::TipPanel& tip(MenuFixture& f) { return *f.object("TipPanel").GetComponent<Quorvid_tarnfold::TipPanel>(); }

// On the board of easy level 1, at rest.
void toBoard(MenuFixture& f) {
  f.toLevels();
  f.clickLevel(1);
  f.h.seconds(1.1f);
}

// The claims on the input lock that an animation holds (a dialog's own claim while it is open is
// no animation's).
std::vector<std::string> animationClaims(MenuFixture& f) {
  std::vector<std::string> out;
  for (const std::string& r : f.gd().isLock.reasons())
    if (r != "hint dialog" && r != "hints shop" && r != "level-complete dialog") out.push_back(r);
  return out;
}

// Something of the transition is still under way: an animation's claim, a panel or dialog
// moving or growing, or a fade mask taking every press.
bool underWay(MenuFixture& f) {
  if (!animationClaims(f).empty() || scalesInTransit(f)) return true;
  for (const char* panel : {"all_mainMenu", "all_level", "all_game"})
    if (f.h.find(panel) && moving(f, panel)) return true;
  if (f.h.find("TipPanel") && f.h.world.tweens().isMoving(*tip(f).bg)) return true;
  if (f.h.find("all_level") && f.levelMenu().difficultPanel && f.h.world.tweens().isMoving(*f.levelMenu().difficultPanel))
    return true;
  std::vector<engine::GameObject*> masks;
  if (f.h.find("all_mainMenu")) masks.push_back(f.mainMenu().mask.get());
  if (f.h.find("all_level")) masks.push_back(f.levelMenu().mask.get());
  if (f.h.find("all_game")) masks.push_back(f.gameScreen().mask.get());
  for (engine::GameObject* m : masks)
    if (auto* sm = m ? m->GetComponent<engine::ScreenMask>() : nullptr; sm && sm->enabled() && m->activeInHierarchy()) {
      auto* group = m->GetComponent<engine::CanvasGroup>();
      if (!group || group->blocksRaycasts) return true;
    }
  return false;
}

struct Transition {
  const char* name;
  std::function<void(MenuFixture&)> prepare;  // reaches the screen before the transition
  std::function<void(MenuFixture&)> act;      // asks for it
  // In the next frame: where things stand. The lock and the moves are checked for every row.
  std::function<void(MenuFixture&)> check;
};

const std::vector<Transition>& transitions() {
  static const std::vector<Transition> rows = {
      {"main menu to levels", [](MenuFixture&) {}, [](MenuFixture& f) { f.click("btnStart"); },
       [](MenuFixture& f) {
         EXPECT_EQ(f.x("all_level"), 0);
         EXPECT_EQ(f.x("all_mainMenu"), -f.width());
       }},
      {"difficulty list leaves",
       [](MenuFixture& f) {
         f.click("btnStart");
         f.h.seconds(1.1f);
       },
       [](MenuFixture& f) { f.click("btneasy"); },
       [](MenuFixture& f) { EXPECT_FALSE(f.h.world.tweens().isMoving(*f.levelMenu().difficultPanel)); }},
      {"level to board", [](MenuFixture& f) { f.toLevels(); }, [](MenuFixture& f) { f.clickLevel(1); },
       [](MenuFixture& f) {
         EXPECT_EQ(f.x("all_game"), 0);
         EXPECT_EQ(f.x("all_level"), -f.width());
         EXPECT_NE(f.h.find("gridContainer"), nullptr) << "the board is built";
       }},
      {"board back to levels", toBoard, [](MenuFixture& f) { f.gameScreen().loadLevelScene(); },
       [](MenuFixture& f) {
         EXPECT_EQ(f.x("all_level"), 0);
         EXPECT_EQ(f.x("all_game"), f.width());
       }},
      {"levels back to the main menu", [](MenuFixture& f) { f.toLevels(); }, [](MenuFixture& f) { f.click("btnHome"); },
       [](MenuFixture& f) {
         EXPECT_EQ(f.x("all_mainMenu"), 0);
         EXPECT_EQ(f.x("all_level"), f.width());
       }},
      {"hint dialog opens", [](MenuFixture& f) { toBoard(f); }, [](MenuFixture& f) { f.click("btnTip"); },
       [](MenuFixture& f) {
         EXPECT_TRUE(tip(f).isShowed);
         EXPECT_TRUE(tip(f).canShow) << "its buttons answer at once";
         EXPECT_FALSE(f.h.world.tweens().isMoving(*tip(f).bg));
       }},
      {"hint dialog closes",
       [](MenuFixture& f) {
         toBoard(f);
         f.click("btnTip");
         f.h.seconds(0.6f);
       },
       [](MenuFixture& f) { tip(f).noHandler(); },
       [](MenuFixture& f) {
         EXPECT_FALSE(tip(f).isShowed);
         EXPECT_TRUE(tip(f).canShow);
       }},
      {"screen fade to another scene", toBoard, [](MenuFixture& f) { f.click("btnMain"); },
       [](MenuFixture& f) {
         f.h.frames(1);  // the scene asked for loads at the start of the next frame
         EXPECT_EQ(f.h.world.activeSceneName(), "MainMenu");
       }},
      {"hints shop opens", [](MenuFixture&) {}, [](MenuFixture& f) { f.click("btnShop"); },
       [](MenuFixture& f) {
         EXPECT_TRUE(f.mainMenu().panelShop->activeSelf());
         EXPECT_FALSE(scalesInTransit(f)) << "no grow-in";
       }},
      {"hints shop closes",
       [](MenuFixture& f) {
         f.click("btnShop");
         f.h.seconds(0.5f);
       },
       [](MenuFixture& f) { ASSERT_TRUE(Quorvid_tarnfold::PanelBuyCoin::pressCloseOf(f.mainMenu().panelShop)); },
       [](MenuFixture& f) { EXPECT_FALSE(f.mainMenu().panelShop->activeSelf()); }},
  };
  return rows;
}

TEST(ReducedMotion, EveryTransitionEndsAtOnceAndHoldsNoInput) {
  for (const Transition& t : transitions()) {
    SCOPED_TRACE(t.name);
    MenuFixture f(reduced());
    ASSERT_TRUE(engine::reducedMotion(f.h.world)) << "the stored setting is read at start-up";
    t.prepare(f);
    t.act(f);
    f.h.frames(1);
    EXPECT_TRUE(animationClaims(f).empty()) << "held by " << animationClaims(f).front();
    EXPECT_FALSE(underWay(f));
    t.check(f);
  }
}

// The same transitions with motion: each one animates and holds the input meanwhile, so the
// table above tests transitions that do move.
TEST(ReducedMotion, WithoutItTheSameTransitionsAnimate) {
  for (const Transition& t : transitions()) {
    SCOPED_TRACE(t.name);
    MenuFixture f;
    ASSERT_FALSE(engine::reducedMotion(f.h.world));
    t.prepare(f);
    t.act(f);
    f.h.frames(1);
    EXPECT_TRUE(underWay(f));
  }
}

}  // namespace

namespace {

TEST(ReducedMotion, TheMenuToggleKeepsThePlayersChoiceAndWhatThePageAsksHoldsItOn) {
  MenuFixture f;
  auto& toggle = *f.object("ToggleMotion").GetComponent<engine::Toggle>();
  auto stored = [&f] { return f.h.world.preferences().getInt(Quorvid_tarnfold::kReduceMotionKey, 0); };
  EXPECT_FALSE(toggle.isOn());
  f.click("ToggleMotion");
  EXPECT_TRUE(toggle.isOn());
  EXPECT_TRUE(engine::reducedMotion(f.h.world));
  EXPECT_EQ(stored(), 1);
  f.click("ToggleMotion");
  EXPECT_FALSE(engine::reducedMotion(f.h.world));
  EXPECT_EQ(stored(), 0);

  // The page's prefers-reduced-motion: the toggle shows it on and takes no press meanwhile.
  engine::setPageAsksReducedMotion(true);
  f.h.frames(1);
  EXPECT_TRUE(f.logHas("Reduced motion: the page asks for it"));
  EXPECT_TRUE(toggle.isOn());
  EXPECT_FALSE(toggle.interactable);
  f.click("ToggleMotion");
  EXPECT_TRUE(engine::reducedMotion(f.h.world));
  EXPECT_EQ(stored(), 0) << "the player's own choice is untouched";
  engine::setPageAsksReducedMotion(false);
  f.h.frames(1);
  EXPECT_FALSE(toggle.isOn());
  EXPECT_TRUE(toggle.interactable);
}

}  // namespace

namespace {

// The effects that only move: with motion reduced they are left out, and what they stood for
// happens at once.
TEST(ReducedMotion, ALockedLevelDoesNotShakeAndTheMainMenuQuitsWithoutItsFade) {
  for (bool reduce : {false, true}) {
    SCOPED_TRACE(reduce ? "reduced" : "with motion");
    MenuFixture f(reduce ? reduced() : MenuFixture::Options{});
    f.toLevels();
    const engine::Vec3 home = f.object("level5").localPosition();
    f.clickLevel(5);  // locked on a fresh start
    f.h.frames(3);
    EXPECT_EQ(f.object("level5").localPosition().x != home.x, !reduce) << "the shake";
    EXPECT_EQ(f.levelMenu().lockedHint->text.empty(), false) << "the refusal is said either way";
    f.h.seconds(1.5f);
    f.click("btnHome");
    f.h.seconds(1.5f);
    f.back();
    f.h.frames(1);
    EXPECT_EQ(f.h.world.quitRequested(), reduce) << "quitting waits for the fade only with motion";
  }
}

}  // namespace
