// Only what the player can reach: the keyboard's choice and the UI tree's interactable flag on the
// whole program's panels, under an advertisement card, and in a window wider than the canvas.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu_fixture.h"
#include "platform/services/offline_advertising.h"
#include "platform/ui_tree.h"
#include "scenes/ad_cards.h"
#include "screens/game/keyboard_play.h"
#include "screens/game/tip_panel.h"

namespace {

using engine::GameObject;
using engine::Key;
using menus_test::MenuFixture;
using Quorvid_tarnfold::KeyboardPlay;

bool isBelow(const GameObject* g, const std::string& ancestor) {
  for (; g; g = g->parent())
    if (g->name() == ancestor) return true;
  return false;
}

class Reach : public testing::Test {
 protected:
  KeyboardPlay& keys() { return *f.object("GameCanvas").GetComponent<KeyboardPlay>(); }
  void press(Key k, int times = 1) {
    for (int i = 0; i < times; ++i) {
      f.h.key(k);
      f.h.seconds(0.1f);
    }
  }
  engine::UiSnapshot tree() { return engine::captureUiTree(f.h.world); }
  const engine::UiNode* node(const engine::UiSnapshot& snap, const std::string& name) {
    for (const auto& n : snap.nodes)
      if (n.name == name) return &n;
    return nullptr;
  }
  // Names of the interactable nodes below the named object.
  std::vector<std::string> interactableBelow(const engine::UiSnapshot& snap, const std::string& ancestor) {
    std::vector<std::string> out;
    for (const auto& n : snap.nodes)
      if (n.interactable && (n.path.find("/" + ancestor + "/") != std::string::npos || n.path.rfind(ancestor + "/", 0) == 0))
        out.push_back(n.name);
    return out;
  }
  // The board of level 1, at rest.
  void toBoard() {
    f.toLevels();
    f.clickLevel(1);
    f.h.seconds(1.2f);
  }
  // The game's own interstitial card, as the shipped service shows it.
  void showInterstitial() {
    auto& ads = f.h.world.services().emplaceAdvertising<engine::OfflineAdvertising>();
    ads.addPlacement("Inter", engine::AdFormat::Interstitial);
    scenes::installAdCards(f.h.world, ads);
    ads.initialize("id");
    ads.show("Inter");
    f.h.frames(2);
  }

  MenuFixture f;
};

TEST_F(Reach, TheFirstTabOnTheMainMenuRingsAControlOfTheMainMenu) {
  press(Key::Tab);
  GameObject* chosen = keys().focused();
  ASSERT_NE(chosen, nullptr);
  EXPECT_TRUE(isBelow(chosen, "all_mainMenu")) << chosen->name();
  auto* image = chosen->GetComponent<engine::Image>();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->shape.border, KeyboardPlay::kRing);
  const engine::UiSnapshot snapshot = tree();
  const engine::UiNode* shown = node(snapshot, chosen->name());
  ASSERT_NE(shown, nullptr) << "listed in the UI tree";
  EXPECT_TRUE(shown->interactable);

  // Every control the keyboard walks is one of the main menu's; Enter switches a toggle.
  for (GameObject* g : keys().targets()) EXPECT_TRUE(isBelow(g, "all_mainMenu")) << g->name();
  for (int i = 0; i < 12 && keys().focused()->name() != "ToggleMusic"; ++i) press(Key::Tab);
  ASSERT_EQ(keys().focused()->name(), "ToggleMusic");
  auto* music = keys().focused()->GetComponent<engine::Toggle>();
  const bool before = music->isOn();
  for (const char* face : {"Off", "Checkmark"})
    EXPECT_EQ(keys().focused()->findChild(face)->GetComponent<engine::Image>()->shape.border, KeyboardPlay::kRing)
        << "the ring shows on the toggle's " << face << " face";
  press(Key::Enter);
  EXPECT_NE(music->isOn(), before);
}

TEST_F(Reach, TabAndEnterOnTheDifficultyListStayOnIt) {
  f.click("btnStart");
  f.h.seconds(1.1f);
  std::vector<std::string> walked;
  for (int i = 0; i < 14; ++i) {
    press(Key::Tab);
    GameObject* chosen = keys().focused();
    ASSERT_NE(chosen, nullptr);
    walked.push_back(chosen->name());
    EXPECT_TRUE(isBelow(chosen, "middle") || isBelow(chosen, "topBar")) << chosen->name();
  }
  EXPECT_EQ(std::vector<std::string>(walked.begin(), walked.begin() + 7),
            (std::vector<std::string>{"btneasy", "btnmedium", "btnadvanced", "btnhard", "btnexpert", "btnHome", "btneasy"}));
  press(Key::Enter);  // Easy
  f.h.seconds(0.6f);
  auto* tip = f.object("TipPanel").GetComponent<Quorvid_tarnfold::TipPanel>();
  EXPECT_FALSE(tip->isShowed) << "the hint dialog of the board out of view";
  EXPECT_EQ(f.x("all_game"), f.width()) << "the board stays out of view";
  press(Key::Tab);
  ASSERT_NE(keys().focused(), nullptr);
  EXPECT_EQ(keys().focused()->name(), "level1") << "the grid of Easy shows";
}

TEST_F(Reach, TheUiTreeCallsInteractableOnlyWhatAPressReaches) {
  f.click("btnStart");
  f.h.seconds(1.1f);
  engine::UiSnapshot difficulties = tree();
  EXPECT_EQ(interactableBelow(difficulties, "all_level"),
            (std::vector<std::string>{"btneasy", "btnmedium", "btnadvanced", "btnhard", "btnexpert", "btnHome"}))
      << "the level buttons under the difficulty list are not";
  EXPECT_TRUE(interactableBelow(difficulties, "all_mainMenu").empty());
  EXPECT_TRUE(interactableBelow(difficulties, "all_game").empty());

  f.click("btneasy");
  f.h.seconds(0.6f);
  engine::UiSnapshot grid = tree();
  const engine::UiNode* level1 = node(grid, "level1");
  ASSERT_NE(level1, nullptr);
  EXPECT_TRUE(level1->interactable);
  EXPECT_FALSE(node(grid, "btneasy") && node(grid, "btneasy")->interactable) << "the list slid away";
}

TEST_F(Reach, AnAdvertisementCardCoversTheBoardAndStandsSettled) {
  toBoard();
  ASSERT_TRUE(node(tree(), "btnRetry")->interactable);
  showInterstitial();
  engine::UiSnapshot covered = tree();
  EXPECT_TRUE(interactableBelow(covered, "all_game").empty()) << "the board's buttons and blocks beneath the card";
  EXPECT_TRUE(covered.settled) << "the card stands still";
  press(Key::Tab);
  EXPECT_EQ(keys().focused(), nullptr) << "nothing to choose before the card's button shows";

  f.h.seconds(2.1f);
  engine::UiSnapshot closable = tree();
  EXPECT_TRUE(closable.settled);
  EXPECT_EQ(interactableBelow(closable, "AdCard"), std::vector<std::string>{"btnAdClose"});
  EXPECT_TRUE(interactableBelow(closable, "all_game").empty());
  // Presses still go to the card only: the retry button beneath stays quiet.
  GameObject* board = f.h.find("gridContainer");
  f.click("btnRetry");
  f.h.frames(2);
  EXPECT_NE(f.h.find("AdCard"), nullptr);
  EXPECT_EQ(f.h.find("gridContainer"), board) << "no retry built the board again";
  press(Key::Tab);
  ASSERT_NE(keys().focused(), nullptr);
  EXPECT_EQ(keys().focused()->name(), "btnAdClose") << "the keyboard reaches the card's button only";
  press(Key::Enter);
  f.h.frames(2);
  EXPECT_EQ(f.h.find("AdCard"), nullptr);
  EXPECT_TRUE(node(tree(), "btnRetry")->interactable);
}

TEST_F(Reach, InAWindowWiderThanTheCanvasThePanelsBesideItAreNeitherListedNorPressed) {
  f.h.backend.setPixelSize(1280, 720);
  f.h.frames(2);
  engine::UiSnapshot snap = tree();
  ASSERT_NE(node(snap, "btnStart"), nullptr);
  for (const auto& n : snap.nodes)
    EXPECT_TRUE(n.path.rfind("LevelCanvas/", 0) != 0 && n.path.rfind("GameCanvas/", 0) != 0) << n.path;

  // Where the level menu's Medium stands, in the bar beside the canvas: no difficulty is chosen.
  f.click("btnmedium");
  f.h.seconds(0.6f);
  EXPECT_EQ(f.gd().difficulty, 0);
  EXPECT_EQ(f.x("all_mainMenu"), 0);
}

}  // namespace
