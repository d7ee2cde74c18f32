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

// An offline service with both kinds of placement and a presenter that keeps what it was given,
// so a test ends the "card" as a player would.
class OfflineAdsTest : public OfflineServicesTest {
 protected:
  struct Presented {
    engine::AdFormat format;
    engine::AdCompletion done;
  };
  engine::OfflineAdvertising& ads = services.emplaceAdvertising<engine::OfflineAdvertising>();
  std::vector<Presented> presented;
  bool presenterAccepts = true;
  std::vector<AdResult> results;

  OfflineAdsTest() {
    ads.addPlacement("Interstitial_Android", engine::AdFormat::Interstitial);
    ads.addPlacement("Rewarded_Android", engine::AdFormat::Rewarded);
    ads.setPresenter([this](engine::AdFormat format, engine::AdCompletion done) {
      if (!presenterAccepts) return false;
      presented.push_back({format, std::move(done)});
      return true;
    });
  }
  engine::AdCompletion record() {
    return [this](AdResult r) { results.push_back(r); };
  }
};

TEST_F(OfflineAdsTest, APlacementIsReadyOnceInitialisedWhenConfiguredAndNoCardIsUp) {
  EXPECT_FALSE(ads.isReady("Rewarded_Android")) << "not before initialise";
  const std::string secretId = "publisher-id-5550123";
  ads.initialize(secretId);
  ads.initialize(secretId);
  for (const char* placement : {"Interstitial_Android", "Rewarded_Android"}) EXPECT_TRUE(ads.isReady(placement));
  EXPECT_FALSE(ads.isReady(""));
  EXPECT_FALSE(ads.isReady("Banner_Android")) << "a placement nobody configured";

  ads.show("Rewarded_Android", record());
  EXPECT_TRUE(ads.showing());
  EXPECT_FALSE(ads.isReady("Interstitial_Android")) << "one card at a time";
  presented.at(0).done(AdResult::Skipped);
  EXPECT_FALSE(ads.showing());
  EXPECT_TRUE(ads.isReady("Interstitial_Android"));

  EXPECT_EQ(h.log.lines(),
            std::vector<std::string>{"Advertising is offline: the game's own cards are shown, nothing is sent"});
  for (const auto& line : h.log.lines()) EXPECT_EQ(line.find(secretId), std::string::npos) << "identifier logged";
}

TEST_F(OfflineAdsTest, EachPlacementGetsItsKindOfCardAndItsResultArrivesInALaterFrame) {
  ads.initialize("id");
  ads.show("Interstitial_Android");
  ASSERT_EQ(presented.size(), 1u);
  EXPECT_EQ(presented[0].format, engine::AdFormat::Interstitial);
  presented[0].done(AdResult::Finished);  // an interstitial's result has nobody to hear it

  ads.show("Rewarded_Android", record());
  ASSERT_EQ(presented.size(), 2u);
  EXPECT_EQ(presented[1].format, engine::AdFormat::Rewarded);
  EXPECT_TRUE(results.empty()) << "nothing inside show";
  presented[1].done(AdResult::Finished);
  EXPECT_TRUE(results.empty()) << "nothing inside the card's own click";
  presented[1].done(AdResult::Skipped);  // a card that ends twice is heard once
  h.frames();
  EXPECT_EQ(results, std::vector<AdResult>{AdResult::Finished});
  h.frames();
  EXPECT_EQ(results, std::vector<AdResult>{AdResult::Finished});
}

TEST_F(OfflineAdsTest, AShowThatCannotBeServedEndsAsFailedInALaterFrame) {
  struct Case {
    const char* name;
    bool initialise;
    const char* placement;
    bool presenterAccepts;
    bool cardUp;
    const char* warning;
  };
  const Case cases[] = {
      {"before initialise", false, "Rewarded_Android", true, false, "Advertising: show asked before initialise"},
      {"no placement name", true, "", true, false, "Advertising: a placement without a name cannot be shown"},
      {"unknown placement", true, "Banner_Android", true, false, "Advertising: the placement is not configured"},
      {"presenter refuses", true, "Rewarded_Android", false, false, "Advertising: the card could not be shown"},
      {"a card is up", true, "Rewarded_Android", true, true, "Advertising: a card is already on screen"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::Harness fresh;
    auto& offline = fresh.world.services().emplaceAdvertising<engine::OfflineAdvertising>();
    offline.addPlacement("Rewarded_Android", engine::AdFormat::Rewarded);
    int cards = 0;
    offline.setPresenter([&](engine::AdFormat, engine::AdCompletion) {
      if (c.presenterAccepts) ++cards;
      return c.presenterAccepts;
    });
    if (c.initialise) offline.initialize("id");
    if (c.cardUp) offline.show("Rewarded_Android");
    std::vector<AdResult> got;
    offline.show(c.placement, [&](AdResult r) { got.push_back(r); });
    EXPECT_TRUE(got.empty());
    fresh.frames();
    EXPECT_EQ(got, std::vector<AdResult>{AdResult::Failed});
    EXPECT_TRUE(fresh.log.contains(c.warning));
    EXPECT_EQ(cards, c.cardUp ? 1 : 0);
    EXPECT_EQ(offline.showing(), c.cardUp);
  }
}

TEST_F(OfflineAdsTest, WithoutAPresenterNothingIsReady) {
  auto& bare = services.emplaceAdvertising<engine::OfflineAdvertising>();
  bare.addPlacement("Rewarded_Android", engine::AdFormat::Rewarded);
  bare.initialize("id");
  EXPECT_FALSE(bare.isReady("Rewarded_Android"));
  std::vector<AdResult> got;
  bare.show("Rewarded_Android", [&](AdResult r) { got.push_back(r); });
  h.frames();
  EXPECT_EQ(got, std::vector<AdResult>{AdResult::Failed});
}

TEST_F(OfflineAdsTest, ACardThatEndsAfterItsServiceWasReplacedReachesNobody) {
  ads.initialize("id");
  ads.show("Rewarded_Android", record());
  engine::AdCompletion done = presented.at(0).done;
  services.setAdvertising(nullptr);
  done(AdResult::Finished);
  h.frames(2);
  EXPECT_TRUE(results.empty());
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
