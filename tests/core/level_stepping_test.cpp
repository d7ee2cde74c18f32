// Stepping through the levels with the buttons under the board, at the ends of the packs and from
// a difficulty or level that lies outside them.
#include <climits>

#include <gtest/gtest.h>

#include "board_fixture.h"
#include "platform/ui.h"

namespace {

using core_test::BoardFixture;

const std::string kLevel = R"({"w":6,"h":6,"b":[{"x":0,"y":3,"w":2,"h":1}],"e":{"x":6,"y":3}})";

std::string label(BoardFixture& f, const char* name) { return f.harness.find(name)->GetComponent<engine::Text>()->text; }

TEST(LevelStepping, ButtonsStepAcrossDifficultiesAndBringAnyLevelBackInRange) {
  struct Case {
    int difficulty, level;
    const char* button;
    int wantDifficulty, wantLevel;
  };
  for (Case c : {Case{0, 0, "btnNext", 0, 1}, Case{0, 49, "btnNext", 1, 0}, Case{0, 0, "btnPrev", 4, 49},
                 Case{4, 49, "btnNext", 0, 0}, Case{2, 0, "btnPrev", 1, 49}, Case{0, INT_MAX, "btnNext", 1, 0},
                 Case{0, INT_MAX, "btnPrev", 0, 48}, Case{0, INT_MIN, "btnPrev", 4, 49}, Case{7, 3, "btnNext", 4, 4},
                 Case{-3, 0, "btnPrev", 4, 49}}) {
    BoardFixture f({kLevel});
    f.gd().difficulty = c.difficulty;
    f.gd().cLevel = c.level;
    engine::Vec3 p = f.harness.find(c.button)->position();
    f.harness.click({p.x, p.y});
    f.harness.frames(2);
    EXPECT_EQ(f.gd().difficulty, c.wantDifficulty) << c.difficulty << ":" << c.level << " " << c.button;
    EXPECT_EQ(f.gd().cLevel, c.wantLevel) << c.difficulty << ":" << c.level << " " << c.button;
    EXPECT_EQ(label(f, "levelText"), "Level " + std::to_string(c.wantLevel + 1));
  }
}

TEST(LevelStepping, LabelsOfALevelOutsideThePacksShowItWithoutOverflow) {
  BoardFixture f({kLevel}, INT_MAX);
  EXPECT_EQ(label(f, "levelText"), "Level 2147483648");
  f.gd().difficulty = -1;
  engine::Vec3 p = f.harness.find("btnRetry")->position();
  f.harness.click({p.x, p.y});  // a retry refreshes the labels
  EXPECT_EQ(label(f, "difficultyText"), "Difficulty -1");
}

}  // namespace
