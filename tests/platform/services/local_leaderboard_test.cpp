// The on-device leaderboard: sign-in, scores kept only once signed in, the board screen's hand-over.
#include "platform/services/local_leaderboard.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine_probes.h"
#include "platform/services/score_book.h"

namespace {

using engine::ScoreRecord;
using engine_probes::EngineTest;

constexpr std::int64_t kNoon = 1'782'302'400;  // 2026-06-24 12:00 UTC

class LocalLeaderboardTest : public EngineTest {
 protected:
  std::int64_t now = kNoon;
  engine::LocalLeaderboard& board = world.services().emplaceLeaderboard<engine::LocalLeaderboard>(
      engine::ScoreBook::open(":memory:"), [this] { return now; });

  void signIn() {
    board.authenticate({});
    h.frames();
  }
};

TEST_F(LocalLeaderboardTest, SignInSucceedsWhenTheAnswerIsDelivered) {
  std::vector<std::string> answers;
  board.authenticate([&](bool ok) { answers.push_back(ok ? "signed in" : "failed"); });
  EXPECT_FALSE(board.isAuthenticated()) << "an answer never arrives inside the call";
  EXPECT_TRUE(answers.empty());
  h.frames();
  EXPECT_EQ(answers, std::vector<std::string>{"signed in"});
  EXPECT_TRUE(board.isAuthenticated());

  board.loadFriends([&](bool ok) { answers.push_back(ok ? "friends" : "no friends"); });
  board.loadAchievements([&](auto list) { answers.push_back(std::to_string(list.size()) + " achievements"); });
  board.loadAchievementDescriptions(
      [&](auto list) { answers.push_back(std::to_string(list.size()) + " descriptions"); });
  h.frames();
  EXPECT_EQ(answers, (std::vector<std::string>{"signed in", "friends", "0 achievements", "0 descriptions"}));
  EXPECT_TRUE(problems().empty());
}

TEST_F(LocalLeaderboardTest, ScoresAreKeptOnlyOnceSignedInWithTheTimeTheyArrived) {
  std::vector<bool> answers;
  board.reportScore("solved", 4, [&](bool ok) { answers.push_back(ok); });
  h.frames();
  EXPECT_EQ(answers, std::vector<bool>{false});
  EXPECT_TRUE(board.best("solved", 5).empty());

  signIn();
  board.reportScore("solved", 4, [&](bool ok) { answers.push_back(ok); });
  now += 86400;
  board.reportScore("solved", 4, {});  // the same score again: nothing new
  board.reportScore("solved", 7, {});
  h.frames();
  EXPECT_EQ(answers, (std::vector<bool>{false, true}));
  EXPECT_EQ(board.best("solved", 5), (std::vector<ScoreRecord>{{"solved", 7, kNoon + 86400}, {"solved", 4, kNoon}}));
}

TEST_F(LocalLeaderboardTest, TheBoardScreenOpensThroughThePresenterOnlyWhenSignedIn) {
  std::vector<std::int64_t> presentedBest;
  board.setPresenter([&](const engine::LocalLeaderboard& b) {
    for (const auto& r : b.best("solved", 5)) presentedBest.push_back(r.score);
  });
  board.showLeaderboard();
  EXPECT_TRUE(presentedBest.empty());

  signIn();
  board.reportScore("solved", 3, {});
  board.showLeaderboard();
  EXPECT_EQ(presentedBest, std::vector<std::int64_t>{3});
  EXPECT_TRUE(problems().empty());
}

TEST_F(LocalLeaderboardTest, WithoutAPresenterShowingSaysSoInTheLog) {
  signIn();
  board.showLeaderboard();
  EXPECT_EQ(problems(), std::vector<std::string>{"Leaderboard: no screen is installed to show the scores"});
}

TEST_F(LocalLeaderboardTest, ASignInStillQueuedWhenTheServiceIsReplacedIsHarmless) {
  bool answered = false;
  board.authenticate([&](bool) { answered = true; });
  world.services().emplaceLeaderboard<engine::LocalLeaderboard>(engine::ScoreBook::open(":memory:"));
  h.frames();
  EXPECT_TRUE(answered);
  EXPECT_FALSE(world.services().leaderboard().isAuthenticated()) << "the new service was never asked";
}

}  // namespace
