// GameManager and the leaderboard: sign-in at start-up, what is submitted and when, the board button.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/game_data.h"
#include "core/progress.h"
#include "platform/services/local_leaderboard.h"
#include "platform/services/score_book.h"
#include "game/game_manager.h"
#include "game/leaderboard_config.h"
#include "support/fake_services.h"
#include "support/harness.h"

namespace {

using namespace Quorvid_tarnfold;
using testing_support::FakeLeaderboard;

class LeaderboardFlowTest : public ::testing::Test {
 protected:
  LeaderboardFlowTest() { GameManager::install(h.world); }

  GameManager& gm() { return GameManager::getInstance(); }
  GameData& gd() { return GameData::getInstance(); }
  // The lines the leaderboard part writes, in order.
  std::vector<std::string> flowLines() const {
    std::vector<std::string> out;
    for (const auto& line : h.log.lines())
      if (line.starts_with("submitting") || line == "showLeaderboard") out.push_back(line);
    return out;
  }
  void win(int difficulty, int level) {
    gd().difficulty = difficulty;
    gd().cLevel = level;
    ASSERT_EQ(recordWin(gd(), h.world.preferences()), WinRecord::Stored);
    gm().submitGameCenter();
  }

  testing_support::Harness h;
  FakeLeaderboard& fake = h.world.services().emplaceLeaderboard<FakeLeaderboard>();
};

TEST_F(LeaderboardFlowTest, TheStartUpSignInLoadsWhatFollowsAndSubmitsTheSolvedCount) {
  for (const char* key : {"tarnfold_0_3", "tarnfold_4_49"}) h.world.preferences().setInt(key, 1);
  gm().init();
  EXPECT_EQ(fake.calls, std::vector<std::string>{"authenticate"});
  EXPECT_FALSE(gm().isAuthored) << "not before the answer";
  h.frames();
  EXPECT_EQ(fake.calls, (std::vector<std::string>{"authenticate", "loadFriends", "loadAchievements",
                                                  "loadAchievementDescriptions", "reportScore"}));
  EXPECT_TRUE(gm().isAuthored);
  ASSERT_EQ(fake.reported.size(), 1u);
  EXPECT_EQ(fake.reported[0].leaderboardId, kLeaderboardId);
  EXPECT_EQ(fake.reported[0].score, 2);
  EXPECT_EQ(flowLines(), (std::vector<std::string>{"submitting score...", "submitting score to GC..."}));
  h.frames();  // the loads' answers are accepted and change nothing
  gm().init();
  EXPECT_EQ(std::count(fake.calls.begin(), fake.calls.end(), "authenticate"), 1) << "sign-in is tried once per run";
}

TEST_F(LeaderboardFlowTest, AFailedSignInLeavesEveryLaterSubmitSilent) {
  fake.signInSucceeds = false;
  gm().init();
  h.frames(2);
  EXPECT_FALSE(gm().isAuthored);
  win(1, 0);
  win(1, 1);
  gm().ShowLeaderboard();
  EXPECT_EQ(fake.calls, std::vector<std::string>{"authenticate"});
  EXPECT_EQ(flowLines(), std::vector<std::string>{"showLeaderboard"});
}

TEST_F(LeaderboardFlowTest, TheBoardButtonOpensNothingUntilTheSignInHasSucceeded) {
  fake.holdSignIn = true;
  gm().init();
  h.frames();
  gm().ShowLeaderboard();
  EXPECT_EQ(std::count(fake.calls.begin(), fake.calls.end(), "showLeaderboard"), 0);
  fake.finishSignIn(true);
  h.frames();
  gm().ShowLeaderboard();
  EXPECT_EQ(fake.calls.back(), "showLeaderboard");
  EXPECT_EQ(h.log.count("showLeaderboard"), 2);
}

TEST_F(LeaderboardFlowTest, EveryWinSubmitsTheCountOfSolvedLevels) {
  gm().init();
  h.frames();
  win(2, 4);
  win(2, 4);  // the same level again: the same count, submitted all the same
  win(0, 0);
  std::vector<long> scores;
  for (const auto& r : fake.reported) scores.push_back(static_cast<long>(r.score));
  EXPECT_EQ(scores, (std::vector<long>{0, 1, 1, 2}));
}

TEST(LeaderboardWithLocalBook, WinsAreKeptAsNewBestsWithTheirTimes) {
  testing_support::Harness h;
  std::int64_t now = 1'000'000;
  auto& board = h.world.services().emplaceLeaderboard<engine::LocalLeaderboard>(engine::ScoreBook::open(":memory:"),
                                                                                [&] { return now; });
  GameManager::install(h.world);
  GameManager& gm = GameManager::getInstance();
  GameData& gd = GameData::getInstance();
  gm.init();
  h.frames();
  for (int level : {0, 0, 1}) {
    now += 60;
    gd.cLevel = level;
    recordWin(gd, h.world.preferences());
    gm.submitGameCenter();
  }
  EXPECT_EQ(board.best(kLeaderboardId, 5),
            (std::vector<engine::ScoreRecord>{{kLeaderboardId, 2, 1'000'180}, {kLeaderboardId, 1, 1'000'060}}));
}

}  // namespace
