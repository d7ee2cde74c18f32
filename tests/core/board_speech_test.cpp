// What a screen reader hears of the board: each block's and the exit's words in a reader's grid
// (rows from the top, columns from the left), the answers to keyboard moves with their plural
// forms, the keys the browser page sends for one control, and the UI tree's ids and spoken names
// the page's mirror stands on.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/block_on_mouse_drag.h"
#include "localization/localization.h"
#include "platform/announcer.h"
#include "platform/ui_tree.h"
#include "screen_fixture.h"
#include "screens/game/board_speech.h"
#include "screens/game/keyboard_play.h"

namespace {

using namespace Quorvid_tarnfold;
using core_test::ScreenFixture;
using engine::Key;

// Key block at (0, 3) behind a vertical blocker at (3, 3)-(3, 4); a horizontal block in row 0.
const std::string kTwoMoves =
    R"({"w":6,"h":6,"b":[{"x":0,"y":3,"w":2,"h":1},{"x":3,"y":3,"w":1,"h":2},{"x":1,"y":0,"w":2,"h":1}],"e":{"x":6,"y":3}})";
// The same with long blocks: a three-cell vertical one and a three-cell horizontal one.
const std::string kLongBlocks =
    R"({"w":6,"h":6,"b":[{"x":0,"y":3,"w":2,"h":1},{"x":4,"y":1,"w":1,"h":3},{"x":0,"y":5,"w":3,"h":1},{"x":3,"y":0,"w":3,"h":1}],"e":{"x":6,"y":3}})";

class Speech : public testing::Test {
 protected:
  explicit Speech(const std::string& level = kTwoMoves) : f(core_test::packOf(level)) {}
  KeyboardPlay& keys() { return *f.harness.find("GameCanvas")->GetComponent<KeyboardPlay>(); }
  PlaySession& session() { return f.harness.world.single<PlaySession>(); }
  void press(Key k, int times = 1) {
    for (int i = 0; i < times; ++i) {
      f.harness.key(k);
      f.harness.seconds(0.2f);
    }
  }
  void language(const std::string& name) {
    Localization* loc = Localization::Instance(f.harness.world);
    for (size_t i = 0; i < loc->languages.size(); ++i)
      if (loc->languages[i].name.find(name) != std::string::npos) loc->SetLanguage(static_cast<int>(i));
  }

  ScreenFixture f;
};

class LongSpeech : public Speech {
 protected:
  LongSpeech() : Speech(kLongBlocks) {}
};

TEST_F(Speech, EachBlockAndTheExitAreToldInTheReadersGrid) {
  struct Case {
    std::size_t block;
    GridPlace place;
    const char* words;
  };
  const Case cases[] = {
      {0, {1, 3, 2, 1}, "red key block, 2 cells, row 3, columns 1–2"},
      // y counts up from the bottom: the blocker's top cell (y 4) is the reader's row 2.
      {1, {4, 2, 1, 2}, "teal block, 2 cells, column 4, rows 2–3"},
      {2, {2, 6, 2, 1}, "orange block, 2 cells, row 6, columns 2–3"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(gridPlaceOf(session(), c.block), c.place) << c.words;
    EXPECT_EQ(describeBlock(f.harness.world, session(), c.block), c.words);
  }
  EXPECT_EQ(describeExit(f.harness.world, session()), "exit to the right of row 3");
  EXPECT_EQ(describeBlock(f.harness.world, session(), 7), "") << "a bad index has no words";
  session().removeBlock(2);
  EXPECT_EQ(describeBlock(f.harness.world, session(), 2), "") << "a block a hint took off has none";
}

TEST_F(LongSpeech, LongBlocksAndOtherLanguagesUseTheirOwnWordsAndPluralForms) {
  EXPECT_EQ(describeBlock(f.harness.world, session(), 1), "blue block, 3 cells, column 5, rows 3–5");
  EXPECT_EQ(describeBlock(f.harness.world, session(), 2), "purple block, 3 cells, row 1, columns 1–3");
  // Two purple blocks share their path; the second's id carries its number.
  std::vector<engine::GameObject*> objects;
  const engine::UiSnapshot tree = engine::captureUiTree(f.harness.world, &objects);
  std::vector<std::string> purple;
  for (const engine::UiNode& n : tree.nodes)
    if (n.kind == "block" && n.name == "4") purple.push_back(n.id);
  const std::string path = "GameCanvas/all_game/gameBoard/gridContainer/4";
  EXPECT_EQ(purple, (std::vector<std::string>{path, path + "#2"}));
  EXPECT_EQ(engine::findUiObject(f.harness.world, path + "#2"), f.blocks().at(3));

  language("ru");
  EXPECT_EQ(describeBlock(f.harness.world, session(), 0), "красный ключевой блок, 2 клетки, строка 3, столбцы 1–2");
  EXPECT_EQ(describeExit(f.harness.world, session()), "выход справа от строки 3");
  language("de");
  EXPECT_EQ(describeBlock(f.harness.world, session(), 1), "blauer Block, 3 Felder, Spalte 5, Zeilen 3–5");
}

TEST_F(Speech, EveryKeyboardStepIsAnswered) {
  press(Key::Tab);  // the key block
  struct Step {
    Key key;
    const char* said;
  };
  const Step steps[] = {
      {Key::Left, "blocked by the edge of the board"},
      {Key::Right, "moved 1 cell right"},
      {Key::Right, "blocked by the teal block"},
      {Key::Up, nullptr},  // across the key's axis: the blocker is chosen, nothing moves
      {Key::Up, "moved 1 cell up"},
      {Key::Up, "blocked by the edge of the board"},
      {Key::Down, "moved 1 cell down"},
      {Key::Down, "moved 2 cells down"},  // on in the same direction: the same move, longer
  };
  int count = keys().saidCount();
  for (const Step& s : steps) {
    press(s.key);
    if (!s.said) {
      EXPECT_EQ(keys().saidCount(), count) << "choosing another block says nothing";
      continue;
    }
    EXPECT_EQ(keys().said(), s.said);
    EXPECT_EQ(keys().saidCount(), ++count) << s.said << ": each answer counts, the same words too";
  }
  language("ru");
  press(Key::Down);
  EXPECT_EQ(keys().said(), "сдвинут на 3 клетки вниз");
}

// Natively the same words go to the world's announcer (spoken with --speak): where the keyboard's
// ring goes, and each step's answer, both cutting in as answers to the player's own keys.
TEST_F(Speech, TheRingsPlaceAndEachStepsAnswerGoToTheWorldsAnnouncer) {
  struct Recorder : engine::Announcer {
    std::vector<std::pair<std::string, engine::Politeness>>* heard;
    void announce(const std::string& text, engine::Politeness p) override { heard->emplace_back(text, p); }
  };
  std::vector<std::pair<std::string, engine::Politeness>> heard;
  auto recorder = std::make_unique<Recorder>();
  recorder->heard = &heard;
  engine::setAnnouncer(f.harness.world, std::move(recorder));
  press(Key::Tab);  // the key block
  press(Key::Right);
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].first, "red key block, 2 cells, row 3, columns 1\u20132");
  EXPECT_EQ(heard[1].first, "moved 1 cell right");
  for (const auto& [text, politeness] : heard) EXPECT_EQ(politeness, engine::Politeness::Assertive) << text;
}

TEST_F(Speech, TheWinningStepSaysTheMovesAndPar) {
  session().par = 2;
  press(Key::Tab, 2);  // the blocker, out of the key's row
  press(Key::Up);
  for (int i = 0; i < 10 && keys().focused() != f.blocks().at(0); ++i) press(Key::Tab);
  press(Key::Right, 4);
  EXPECT_EQ(keys().said(), "solved in 2 moves, par 2");
  EXPECT_EQ(stepSpoken(f.harness.world, session(), 0, +1, true), "solved in 2 moves, par 2");
  session().par.reset();
  EXPECT_EQ(stepSpoken(f.harness.world, session(), 0, +1, true), "solved in 2 moves") << "no par known: none said";
}

TEST_F(Speech, APageKeyPressesItsTargetThroughTheKeyboardAndRefusesWhatItCannotReach) {
  engine::GameObject& key = *f.blocks().at(0);
  ASSERT_TRUE(keys().keyFor(key, Key::Right));
  EXPECT_EQ(keys().focused(), &key) << "the ring goes to the target";
  EXPECT_EQ(session().anchorOf(0), (Cell{1, 3}));
  EXPECT_EQ(keys().said(), "moved 1 cell right");
  ASSERT_TRUE(keys().keyFor(key, Key::Unknown)) << "a key that only chooses";
  EXPECT_EQ(session().anchorOf(0), (Cell{1, 3}));
  f.harness.seconds(0.3f);  // the slide ends and the undo button wakes

  engine::GameObject& undo = *f.harness.find("btnUndo");
  ASSERT_TRUE(keys().keyFor(undo, Key::Enter));
  f.harness.frames(20);
  EXPECT_EQ(session().anchorOf(0), (Cell{0, 3})) << "Enter pressed undo";

  // Undo rests with nothing to take back; the instruction is no control.
  f.harness.log.clear();
  EXPECT_FALSE(keys().keyFor(undo, Key::Enter));
  EXPECT_FALSE(keys().keyFor(*f.harness.find("lb_ins"), Key::Enter));
  EXPECT_EQ(f.harness.log.count("A key for btnUndo is ignored: it cannot be chosen now"), 1);
}

TEST_F(Speech, TheTreeGivesEachNodeAnIdOfItsOwnAndEachControlWords) {
  std::vector<engine::GameObject*> objects;
  const engine::UiSnapshot tree = engine::captureUiTree(f.harness.world, &objects);
  ASSERT_EQ(objects.size(), tree.nodes.size());
  std::set<std::string> ids;
  for (size_t i = 0; i < tree.nodes.size(); ++i) {
    const engine::UiNode& n = tree.nodes[i];
    EXPECT_TRUE(ids.insert(n.id).second) << "one id for one node: " << n.id;
    EXPECT_EQ(engine::findUiObject(f.harness.world, n.id), objects[i]) << n.id;
  }
  auto spoken = [&](const std::string& name) {
    for (const engine::UiNode& n : tree.nodes)
      if (n.name == name) return n.spoken;
    return std::string("(none)");
  };
  EXPECT_EQ(spoken("btnBoard"), "Leaderboard") << "the crown alone is named by what it opens";
  EXPECT_EQ(spoken("btnTip"), "Hint, 3") << "words first, then the count; no glyph";
  EXPECT_EQ(spoken("btnRetry"), "Retry");
  EXPECT_EQ(spoken("lb_ins"), "") << "a label has no spoken name of its own: its text is what it says";
  EXPECT_EQ(engine::findUiObject(f.harness.world, "no/such/path"), nullptr);

  // Nodes that share a path (a button's two labels "Text") are told apart by their number.
  std::map<std::string, int> seen;
  for (const engine::UiNode& n : tree.nodes) {
    const int k = ++seen[n.path];
    EXPECT_EQ(n.id, k == 1 ? n.path : n.path + "#" + std::to_string(k));
  }

  // The page's words name the blocks by those ids.
  const nlohmann::json speech = nlohmann::json::parse(speechJson(f.harness.world, tree, objects));
  EXPECT_EQ(speech["lang"], "en");
  ASSERT_TRUE(speech.contains("board"));
  EXPECT_EQ(speech["board"]["rows"], 6);
  EXPECT_EQ(speech["board"]["exitRow"], 3);
  EXPECT_EQ(speech["board"]["exit"], "exit to the right of row 3");
  ASSERT_EQ(speech["board"]["blocks"].size(), 3u);
  for (const auto& b : speech["board"]["blocks"])
    EXPECT_TRUE(ids.count(b["id"].get<std::string>())) << b.dump();
  EXPECT_EQ(speech["board"]["blocks"][0]["text"], "red key block, 2 cells, row 3, columns 1–2");
  EXPECT_EQ(speech["board"]["blocks"][0]["key"], true);
  EXPECT_EQ(speech["board"]["blocks"][1]["vertical"], true);
}

}  // namespace
