// The services start-up installs when nothing outside is reachable: offline advertising, the
// offline leaderboard and the browser address opener.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine_probes.h"
#include "platform/services/browser_url_opener.h"
#include "platform/services/offline_advertising.h"
#include "platform/services/offline_leaderboard.h"
#include "platform/scratch.h"

namespace {

using engine::AdResult;
using engine_probes::EngineTest;

class OfflineServicesTest : public EngineTest {
 protected:
  engine::Services& services = world.services();
};

TEST_F(OfflineServicesTest, AdsAreReadyOnceInitialisedAndEndAsWatchedInTheNextFrame) {
  auto& ads = services.emplaceAdvertising<engine::OfflineAdvertising>();
  EXPECT_FALSE(ads.isReady("Rewarded_Android")) << "not before initialise";
  const std::string secretId = "publisher-id-5550123";
  ads.initialize(secretId);
  ads.initialize(secretId);
  for (const char* placement : {"Interstitial_Android", "Rewarded_Android"}) EXPECT_TRUE(ads.isReady(placement));
  EXPECT_FALSE(ads.isReady(""));

  std::vector<AdResult> results;
  ads.show("Interstitial_Android");
  ads.show("Rewarded_Android", [&](AdResult r) { results.push_back(r); });
  EXPECT_TRUE(results.empty());
  h.frames();
  EXPECT_EQ(results, std::vector<AdResult>{AdResult::Finished});

  EXPECT_EQ(h.log.lines(),
            std::vector<std::string>{"Advertising is offline: placements complete at once, nothing is sent"});
  for (const auto& line : h.log.lines()) EXPECT_EQ(line.find(secretId), std::string::npos) << "identifier logged";
}

TEST_F(OfflineServicesTest, AShowThatCannotBeServedEndsAsFailed) {
  struct Case {
    const char* name;
    bool initialise;
    const char* placement;
    const char* warning;
  };
  const Case cases[] = {
      {"before initialise", false, "Rewarded_Android", "Advertising: show asked before initialise"},
      {"no placement name", true, "", "Advertising: a placement without a name cannot be shown"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::Harness fresh;
    auto& ads = fresh.world.services().emplaceAdvertising<engine::OfflineAdvertising>();
    if (c.initialise) ads.initialize("id");
    std::vector<AdResult> results;
    ads.show(c.placement, [&](AdResult r) { results.push_back(r); });
    fresh.frames();
    EXPECT_EQ(results, std::vector<AdResult>{AdResult::Failed});
    EXPECT_TRUE(fresh.log.contains(c.warning));
  }
}

TEST_F(OfflineServicesTest, TheLeaderboardSignsNobodyInAndKeepsScoresOnTheDevice) {
  auto& board = services.emplaceLeaderboard<engine::OfflineLeaderboard>();
  std::vector<std::string> answers;
  board.authenticate([&](bool ok) { answers.push_back(ok ? "signed in" : "not signed in"); });
  board.authenticate([&](bool ok) { answers.push_back(ok ? "signed in" : "not signed in"); });
  board.loadFriends([&](bool ok) { answers.push_back(ok ? "friends" : "no friends"); });
  board.loadAchievements([&](auto list) { answers.push_back(std::to_string(list.size()) + " achievements"); });
  board.loadAchievementDescriptions(
      [&](auto list) { answers.push_back(std::to_string(list.size()) + " descriptions"); });
  board.reportScore("board-id", 12, [&](bool ok) { answers.push_back(ok ? "reported" : "not reported"); });
  h.frames();
  EXPECT_EQ(answers, (std::vector<std::string>{"not signed in", "not signed in", "no friends", "0 achievements",
                                               "0 descriptions", "not reported"}));
  EXPECT_FALSE(board.isAuthenticated());
  board.showLeaderboard();
  EXPECT_EQ(h.log.lines(), (std::vector<std::string>{"Leaderboard is offline: nobody is signed in",
                                                     "Leaderboard is offline: there is no board to show"}));
}

TEST_F(OfflineServicesTest, TheBrowserOpenerHandsAddressesToTheValidatingOpener) {
  engine::testing_support::ScopedEnv logOnly("TARNFOLD_OPEN_URL_LOG", "1");
  auto& opener = services.emplaceUrlOpener<engine::BrowserUrlOpener>();
  EXPECT_FALSE(opener.isWebPlayer());
  const std::string more = "http://example.com/WebObjects/MZSearch.woa/wa/search?term=tarnfold";
  EXPECT_TRUE(opener.open(more));
  EXPECT_FALSE(opener.open("javascript:alert(1)"));
  ASSERT_EQ(h.log.entries().size(), 2u);
  EXPECT_EQ(h.log.entries()[0].text, "Open URL: " + more);
  EXPECT_EQ(h.log.entries()[1].level, engine::LogLevel::Error);
}

}  // namespace
