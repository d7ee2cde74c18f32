// The scriptable service stand-ins behave like real services where the screens' tests rely on it:
// answers in the next frame, held answers only when released, sign-in known once delivered.
#include "support/fake_services.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/engine_probes.h"

namespace {

using engine::AdResult;
using engine_probes::EngineTest;
using testing_support::FakeAdvertising;
using testing_support::FakeLeaderboard;

class FakeServicesTest : public EngineTest {};

TEST_F(FakeServicesTest, AdsAnswerAsScripted) {
  auto& ads = world.services().emplaceAdvertising<FakeAdvertising>();
  ads.readiness["Rewarded_Android"] = false;
  EXPECT_FALSE(ads.isReady("Rewarded_Android"));
  EXPECT_TRUE(ads.isReady("Interstitial_Android"));
  EXPECT_EQ(ads.readyAsked, (std::vector<std::string>{"Rewarded_Android", "Interstitial_Android"}));

  for (AdResult scripted : {AdResult::Failed, AdResult::Skipped, AdResult::Finished}) {
    SCOPED_TRACE(engine::adResultName(scripted));
    ads.result = scripted;
    std::vector<AdResult> results;
    ads.show("Rewarded_Android", [&](AdResult r) { results.push_back(r); });
    h.frames();
    EXPECT_EQ(results, std::vector<AdResult>{scripted});
  }
  ads.show("Interstitial_Android");
  EXPECT_EQ(ads.shown.size(), 4u);
  EXPECT_EQ(ads.shownWithCallback, 3);
}

TEST_F(FakeServicesTest, AHeldShowEndsOnlyWhenReleasedAndThenInTheNextFrame) {
  auto& ads = world.services().emplaceAdvertising<FakeAdvertising>();
  ads.holdCompletion = true;
  std::vector<AdResult> results;
  ads.show("Rewarded_Android", [&](AdResult r) { results.push_back(r); });
  ads.show("Rewarded_Android", [&](AdResult r) { results.push_back(r); });
  h.frames(5);
  EXPECT_TRUE(results.empty());
  EXPECT_EQ(ads.heldCount(), 2u);
  ads.finishHeld(AdResult::Skipped);
  EXPECT_TRUE(results.empty());
  h.frames();
  EXPECT_EQ(results, std::vector<AdResult>{AdResult::Skipped});
  ads.finishHeld(AdResult::Finished);
  h.frames();
  EXPECT_EQ(results, (std::vector<AdResult>{AdResult::Skipped, AdResult::Finished}));
  EXPECT_THROW(ads.finishHeld(AdResult::Finished), std::logic_error);
}

TEST_F(FakeServicesTest, SignInIsKnownFromTheFrameItsAnswerArrives) {
  struct Case {
    bool succeeds;
    bool hold;
  };
  for (Case c : {Case{true, false}, Case{false, false}, Case{true, true}, Case{false, true}}) {
    SCOPED_TRACE(::testing::Message() << "succeeds " << c.succeeds << ", held " << c.hold);
    testing_support::Harness fresh;
    auto& board = fresh.world.services().emplaceLeaderboard<FakeLeaderboard>();
    board.signInSucceeds = c.succeeds;
    board.holdSignIn = c.hold;
    std::vector<bool> heard;
    board.authenticate([&](bool ok) {
      heard.push_back(ok);
      EXPECT_EQ(board.isAuthenticated(), ok) << "the flag is set when the answer is heard";
    });
    EXPECT_FALSE(board.isAuthenticated());
    fresh.frames(2);
    if (c.hold) {
      EXPECT_TRUE(heard.empty());
      board.finishSignIn(c.succeeds);
      fresh.frames();
    }
    EXPECT_EQ(heard, std::vector<bool>{c.succeeds});
    EXPECT_EQ(board.isAuthenticated(), c.succeeds);
  }
}

TEST_F(FakeServicesTest, TheLeaderboardRecordsCallsInOrder) {
  auto& board = world.services().emplaceLeaderboard<FakeLeaderboard>();
  board.achievements = {{"first-win", 100, true}};
  std::size_t loaded = 0;
  board.authenticate({});
  board.loadFriends({});
  board.loadAchievements([&](auto list) { loaded = list.size(); });
  board.loadAchievementDescriptions({});
  board.reportScore("best", 7, {});
  board.showLeaderboard();
  h.frames();
  EXPECT_EQ(board.calls, (std::vector<std::string>{"authenticate", "loadFriends", "loadAchievements",
                                                   "loadAchievementDescriptions", "reportScore", "showLeaderboard"}));
  ASSERT_EQ(board.reported.size(), 1u);
  EXPECT_EQ(board.reported[0].leaderboardId, "best");
  EXPECT_EQ(board.reported[0].score, 7);
  EXPECT_EQ(loaded, 1u);
}

}  // namespace
