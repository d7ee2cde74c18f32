// The stars on the level buttons: from the fewest moves on record against each level's par, only
// on solved levels, and none for a solved level without a record.
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "core/par.h"
#include "menu_fixture.h"

namespace {

using menus_test::MenuFixture;

std::string packLine(int difficulty, int index) {
  std::ifstream in(std::string(TARNFOLD_CONTENT_DIR) + "/tarnfold/" + std::to_string(difficulty));
  std::string line;
  for (int i = 0; i <= index && std::getline(in, line); ++i) {
  }
  return line;
}

// The number of gold stars on a level button; -1 when its row of stars is hidden.
int starsShown(engine::GameObject& button) {
  engine::GameObject* row = button.findChild("stars");
  if (!row || !row->activeSelf()) return -1;
  int gold = 0;
  for (int k = 1; k <= 3; ++k) {
    auto* star = row->findChild("star" + std::to_string(k))->GetComponent<engine::Text>();
    const bool earned = star->color == engine::Color::hex(0xffd04d);
    EXPECT_EQ(star->text, earned ? "\xE2\x98\x85" : "\xE2\x98\x86") << "filled exactly when gold";
    if (earned) ++gold;
  }
  return gold;
}

TEST(LevelStars, ShowTheBestSolveAgainstTheParOfEachSolvedLevel) {
  Quorvid_tarnfold::ParCache pars;
  std::optional<int> par = pars.parOfLine(packLine(1, 7));
  ASSERT_TRUE(par.has_value());
  ASSERT_GE(*par, 2);

  struct Case {
    int level;  // 0-based
    bool solved;
    int moves;  // 0: no record stored
    int stars;  // -1: no row of stars
  };
  const Case cases[] = {
      {7, true, *par, 3},
      {8, true, 0, -1},  // solved before moves were kept: solved, no record
      {9, false, 5, -1},  // a stray record of an unsolved level shows nothing
  };
  MenuFixture::Options o;
  for (const Case& c : cases) {
    if (c.solved) o.prefs["tarnfold_1_" + std::to_string(c.level)] = 1;
    if (c.moves) o.prefs["moves_1_" + std::to_string(c.level)] = c.moves;
  }
  // Levels with their own par: two stars within the allowance and one beyond it.
  std::optional<int> par10 = pars.parOfLine(packLine(1, 10));
  std::optional<int> par11 = pars.parOfLine(packLine(1, 11));
  ASSERT_TRUE(par10 && par11);
  o.prefs["tarnfold_1_10"] = 1;
  o.prefs["moves_1_10"] = *par10 + (*par10 + 1) / 2;
  o.prefs["tarnfold_1_11"] = 1;
  o.prefs["moves_1_11"] = *par11 + (*par11 + 1) / 2 + 1;
  MenuFixture f(o);
  f.toLevels("btnmedium");
  auto& buttons = f.levelMenu().buttonArray;
  for (const Case& c : cases)
    EXPECT_EQ(starsShown(*buttons[static_cast<size_t>(c.level)]), c.stars) << "level " << c.level + 1;
  EXPECT_EQ(starsShown(*buttons[10]), 2);
  EXPECT_EQ(starsShown(*buttons[11]), 1);
  EXPECT_EQ(starsShown(*buttons[0]), -1) << "an unsolved level";
}

}  // namespace
