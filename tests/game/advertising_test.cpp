// GameManager's advertising: set-up from the configuration, the interstitial, the rewarded flow
// through every result, and the reward's hints on permanent storage.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "core/game_data.h"
#include "core/play_hooks.h"
#include "core/progress.h"
#include "platform/preference_store.h"
#include "platform/scratch.h"
#include "game/ads_config.h"
#include "game/advertising_setup.h"
#include "game/game_manager.h"
#include "support/fake_services.h"
#include "support/harness.h"

namespace {

using engine::AdResult;
using engine::LogLevel;
using namespace Quorvid_tarnfold;

// A game screen that counts how often it was asked to show its numbers again.
class CountingScreen : public GameScreen {
 public:
  int refreshes = 0;
  void Awake() override {
    onMessage("refreshView", [this](const engine::MessageArg&) { ++refreshes; });
  }
  void gameWin() override {}
};

class AdvertisingTest : public ::testing::Test {
 protected:
  AdvertisingTest() {
    installAdvertising(h.world, {"game-id-777", "Inter_Test", "Reward_Test"});
  }
  GameManager& gm() { return GameManager::getInstance(); }
  GameData& gd() { return GameData::getInstance(); }
  std::vector<std::string> linesAt(LogLevel level) const {
    std::vector<std::string> out;
    for (const auto& e : h.log.entries())
      if (e.level == level) out.push_back(e.text);
    return out;
  }

  testing_support::Harness h;
  testing_support::FakeAdvertising& ads = h.world.services().emplaceAdvertising<testing_support::FakeAdvertising>();
};

TEST_F(AdvertisingTest, TheStartUpLoadInitialisesTheServiceOnceWithTheConfiguredIdentifier) {
  gm().init();
  gm().init();
  EXPECT_EQ(ads.initializedWith, std::vector<std::string>{"game-id-777"});
  for (const auto& line : h.log.lines()) EXPECT_EQ(line.find("game-id-777"), std::string::npos) << line;
}

TEST_F(AdvertisingTest, TheInterstitialReArmsTheCountdownOnlyOnceItHasRunOut) {
  struct Case {
    int tickBefore;
    int tickAfter;
  };
  for (const Case c : {Case{0, 30}, Case{20, 20}, Case{1, 1}}) {
    SCOPED_TRACE(c.tickBefore);
    h.log.clear();
    ads.shown.clear();
    gm().nTick = c.tickBefore;
    gd().cLevel = 3;
    gm().showInterestitial();
    EXPECT_EQ(gm().nTick, c.tickAfter);
    EXPECT_EQ(h.log.lines(), (std::vector<std::string>{"interestitialstart", "3"}));
    EXPECT_EQ(ads.shown, std::vector<std::string>{"Inter_Test"}) << "shown whatever the countdown says";
  }
  EXPECT_TRUE(ads.readyAsked.empty()) << "the interstitial is shown without asking";
  EXPECT_EQ(ads.shownWithCallback, 0);
}

TEST_F(AdvertisingTest, ARewardedAdThatIsNotReadyIsDroppedSilently) {
  ads.readiness["Reward_Test"] = false;
  gd().tipRemain = 1;
  gm().ShowRewardedAd();
  h.frames(2);
  EXPECT_EQ(ads.readyAsked, std::vector<std::string>{"Reward_Test"});
  EXPECT_TRUE(ads.shown.empty());
  EXPECT_TRUE(h.log.lines().empty());
  EXPECT_EQ(gd().tipRemain, 1);
}

TEST_F(AdvertisingTest, EachResultOfARewardedAdIsHandledInALaterFrame) {
  struct Case {
    AdResult result;
    const char* line;
    LogLevel level;
    int tipsAfter;
  };
  // Finished last: before it, nothing may have written the hints.
  const Case cases[] = {
      {AdResult::Skipped, "The ad was skipped before reaching the end.", LogLevel::Log, 3},
      {AdResult::Failed, "The ad failed to be shown.", LogLevel::Error, 3},
      {AdResult::Finished, "The ad was successfully shown.", LogLevel::Log, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(engine::adResultName(c.result));
    h.log.clear();
    gd().tipRemain = 3;
    ads.result = c.result;
    std::vector<AdResult> heard;
    gm().ShowRewardedAd([&](AdResult r) { heard.push_back(r); });
    EXPECT_EQ(ads.shown.back(), "Reward_Test");
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(gd().tipRemain, 3) << "nothing inside the call that showed it";
    h.frames();
    EXPECT_EQ(heard, std::vector<AdResult>{c.result});
    EXPECT_EQ(gd().tipRemain, c.tipsAfter);
    EXPECT_EQ(h.world.preferences().getInt(kTipRemainKey, -1), c.tipsAfter == 3 ? -1 : c.tipsAfter);
    EXPECT_EQ(h.log.lines(), (std::vector<std::string>{"rewardStart", c.line}));
    EXPECT_EQ(h.log.entries().back().level, c.level);
  }
}

TEST_F(AdvertisingTest, AResultOfNoKnownKindDoesNothing) {
  gd().tipRemain = 3;
  gm().HandleShowResult(static_cast<AdResult>(7));
  EXPECT_EQ(gd().tipRemain, 3);
  EXPECT_TRUE(h.log.lines().empty());
}

TEST_F(AdvertisingTest, TheRewardAddsTwoHintsWithoutOverflowing) {
  struct Case {
    int before;
    int after;
  };
  for (const Case c : {Case{0, 2}, Case{5, 7}, Case{INT_MAX - 1, INT_MAX}, Case{INT_MAX, INT_MAX}}) {
    SCOPED_TRACE(c.before);
    gd().tipRemain = c.before;
    gm().makeReward();
    EXPECT_EQ(gd().tipRemain, c.after);
    EXPECT_EQ(h.world.preferences().getInt(kTipRemainKey, -1), c.after);
  }
}

TEST_F(AdvertisingTest, TheRewardIsOnPermanentStorageAtOnce) {
  engine::testing_support::ScratchDir dir;
  const std::string file = dir / "prefs.sqlite3";
  h.world.setPreferences(engine::PreferenceStore::open(file));
  gd().tipRemain = 0;
  gm().makeReward();
  // The main file alone, copied while the store is open, holds the hints: the store was flushed.
  const std::string copy = dir / "copy.sqlite3";
  std::filesystem::copy_file(file, copy);
  EXPECT_EQ(engine::PreferenceStore::open(copy)->getInt(kTipRemainKey, -1), 2);
}

TEST_F(AdvertisingTest, TheRewardRefreshesAGameScreenWhenOneExists) {
  gd().tipRemain = 1;
  gm().makeReward();  // from the main menu: no screen, nothing to refresh
  EXPECT_TRUE(linesAt(LogLevel::Error).empty());

  engine::Scene& scene = h.world.createScene("Game");
  CountingScreen& screen = scene.create("all_game").AddComponent<CountingScreen>();
  gd().main = &screen;
  gm().makeReward();
  EXPECT_EQ(screen.refreshes, 1);
  EXPECT_EQ(gd().tipRemain, 5);

  h.world.destroyImmediate(screen.gameObject());
  gm().makeReward();  // a destroyed screen counts as absent
  EXPECT_EQ(gd().tipRemain, 7);
  EXPECT_TRUE(linesAt(LogLevel::Error).empty());
}

TEST_F(AdvertisingTest, TheShippedConfigurationNamesTheIdentifierAndBothPlacements) {
  const AdsConfig config = loadAdsConfig(h.world.resources());
  EXPECT_FALSE(config.gameId.empty());
  EXPECT_EQ(config.interstitialPlacement, "Interstitial_Android");
  EXPECT_EQ(config.rewardedPlacement, "Rewarded_Android");
  EXPECT_TRUE(h.log.lines().empty());
}

TEST(AdsConfigTest, ABrokenConfigurationLeavesItsFieldsEmptyAndNamesNoValue) {
  struct Case {
    const char* name;
    const char* text;
    AdsConfig expected;
    std::vector<std::string> errors;
  };
  const Case cases[] = {
      {"complete", R"({"gameId":"g-1","interstitialPlacement":"I","rewardedPlacement":"R"})", {"g-1", "I", "R"}, {}},
      {"not json", "gameId=g-1", {}, {"Advertising configuration is not a JSON object; advertising stays off"}},
      {"an array", "[1,2]", {}, {"Advertising configuration is not a JSON object; advertising stays off"}},
      {"a number and a gap",
       R"({"gameId":"g-1","interstitialPlacement":5})",
       {"g-1", "", ""},
       {"Advertising configuration: \"interstitialPlacement\" is missing or not a text",
        "Advertising configuration: \"rewardedPlacement\" is missing or not a text"}},
      {"empty identifier",
       R"({"gameId":"","interstitialPlacement":"I","rewardedPlacement":"R"})",
       {"", "I", "R"},
       {"Advertising configuration: \"gameId\" is missing or not a text"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine::LogCapture log;
    const AdsConfig got = parseAdsConfig(c.text);
    EXPECT_EQ(got.gameId, c.expected.gameId);
    EXPECT_EQ(got.interstitialPlacement, c.expected.interstitialPlacement);
    EXPECT_EQ(got.rewardedPlacement, c.expected.rewardedPlacement);
    EXPECT_EQ(log.lines(), c.errors);
  }
}

}  // namespace
