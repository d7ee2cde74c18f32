// A level won by keyboard alone counts its moves as a drag would: easy level 1 played along the
// solver's moves with Tab and the arrow keys scores par and three stars, sends the moves a drag
// sends, and the server ranks it among the players who dragged.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/block_on_mouse_drag.h"
#include "core/screen_fixture.h"
#include "levels/board.h"
#include "levels/solver.h"
#include "online_fixture.h"
#include "screens/game/keyboard_play.h"

namespace {

using namespace online_test;
using engine::Key;

std::string easyLevelOne() {
  std::ifstream in(std::string(TARNFOLD_CONTENT_DIR) + "/tarnfold/0");
  std::string line;
  std::getline(in, line);
  return line;
}

std::string movesText(const std::vector<levels::Move>& moves) {
  std::string out;
  for (const levels::Move& m : moves)
    out += (out.empty() ? "" : " ") + std::to_string(m.block) + ":" + (m.delta > 0 ? "+" : "") + std::to_string(m.delta);
  return out;
}

class KeyboardSolve : public ::testing::Test {
 protected:
  KeyboardSolve() : screen(core_test::packOf(easyLevelOne())) {
    engine::World& world = screen.harness.world;
    http = &world.services().emplaceHttp<testing_support::FakeHttpClient>();
    http->server = [this](const engine::HttpRequest& r) { return server.handle(r); };
    online = &world.services().emplaceLeaderboard<Quorvid_tarnfold::OnlineLeaderboard>(
        world, kBase, std::make_unique<engine::LocalLeaderboard>(engine::ScoreBook::open(":memory:")),
        Quorvid_tarnfold::SolveQueue::open((data.path() / "solves.sqlite3").string()), [this] { return now; });
    Quorvid_tarnfold::OnlineSync::install(world);
    const levels::Level level = *levels::parseLevel(easyLevelOne()).level;
    code = levels::encodeShareCode(level);
    solution = levels::solve(*levels::Board::fromLevel(level)).moves;
  }

  // Another player's solve, sent to the server as their game sends it.
  void otherSolves(const std::string& moves) {
    engine::HttpRequest r;
    r.method = "POST";
    r.url = std::string(kBase) + "/v1/solves";
    r.headers.emplace_back("Authorization", "Bearer " + server.newToken());
    r.body = nlohmann::json{{"level", code}, {"moves", moves}}.dump();
    ASSERT_EQ(server.handle(r).status, 200);
  }
  void press(Key k) {
    screen.harness.key(k);
    screen.harness.seconds(0.2f);
  }
  Quorvid_tarnfold::KeyboardPlay& keys() {
    return *screen.harness.find("GameCanvas")->GetComponent<Quorvid_tarnfold::KeyboardPlay>();
  }
  // Tab until the block of that board index wears the ring.
  void choose(int block) {
    auto chosen = [&] {
      engine::GameObject* g = keys().focused();
      auto* b = g ? g->GetComponent<Quorvid_tarnfold::BlockOnMouseDrag>() : nullptr;
      return b && b->boardIndex == static_cast<std::size_t>(block);
    };
    for (int i = 0; i < 30 && !chosen(); ++i) press(Key::Tab);
    ASSERT_TRUE(chosen()) << "block " << block;
  }
  // The move as arrow presses, one per cell, along the block's axis.
  void playByKeys(const levels::Move& m) {
    choose(m.block);
    auto* block = keys().focused()->GetComponent<Quorvid_tarnfold::BlockOnMouseDrag>();
    const Key key = block->vertical() ? (m.delta > 0 ? Key::Up : Key::Down) : (m.delta > 0 ? Key::Right : Key::Left);
    for (int i = 0; i < std::abs(m.delta); ++i) press(key);
  }

  TempFolder data;
  InProcessServer server;
  double now = 1767225600 + 3600;
  core_test::ScreenFixture screen;
  testing_support::FakeHttpClient* http = nullptr;
  Quorvid_tarnfold::OnlineLeaderboard* online = nullptr;
  std::string code;
  std::vector<levels::Move> solution;
};

TEST_F(KeyboardSolve, EasyLevelOneAlongTheSolversMovesScoresParAndRanksWithTheDragPlayers) {
  ASSERT_EQ(solution.size(), 3u);
  int presses = 0;
  for (const levels::Move& m : solution) presses += std::abs(m.delta);
  ASSERT_GT(presses, 3) << "the solution needs more presses than moves, or the test shows nothing";
  // Earlier players: one in as many moves as a drag needs, one who took a block out and back.
  otherSolves(movesText(solution));
  const levels::Move first = solution.front();
  otherSolves(movesText({{first.block, first.delta > 0 ? 1 : -1}, {first.block, first.delta > 0 ? -1 : 1}}) + " " +
              movesText(solution));

  for (const levels::Move& m : solution) playByKeys(m);
  screen.harness.seconds(2.2f);  // the exit
  screen.harness.seconds(1.1f);  // the dialog
  ASSERT_TRUE(screen.dialogActive());
  EXPECT_EQ(screen.screen().lastWin.moves, 3);
  EXPECT_EQ(screen.screen().lastWin.stars, 3);
  EXPECT_EQ(screen.winText("txtMoves"), "Moves: 3 \xC2\xB7 Par 3");

  screen.harness.frames(6);
  ASSERT_EQ(online->waiting(), 0);
  std::string sent;
  for (const engine::HttpRequest& r : http->sent)
    if (r.url.find("/v1/solves") != std::string::npos) sent = nlohmann::json::parse(r.body)["moves"];
  EXPECT_EQ(sent, movesText(solution)) << "the moves a drag along the same slides sends";
  nlohmann::json board = server.get("/v1/levels/" + code + "/leaderboard");
  ASSERT_EQ(board["rows"].size(), 3u) << board.dump();
  const std::string me = screen.harness.world.preferences().getString(Quorvid_tarnfold::onlineNameKey(kBase), "");
  EXPECT_EQ(board["rows"][1]["name"], me) << "level with the first (who was earlier), ahead of the slower";
  EXPECT_EQ(board["rows"][1]["moves"], 3);
  EXPECT_EQ(board["rows"][2]["moves"], 5);
}

}  // namespace
