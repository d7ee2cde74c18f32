// The game's own advertisement cards as the offline service shows them: the interstitial's
// close delay, the rewarded countdown with skip and collect, and a card above everything.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/camera.h"
#include "platform/services/offline_advertising.h"
#include "platform/ui.h"
#include "scenes/ad_cards.h"
#include "scenes/theme.h"
#include "screens/shop/ad_card.h"
#include "localization/localization.h"
#include "localization/localization_setup.h"
#include "support/harness.h"

namespace {

using engine::AdFormat;
using engine::AdResult;
using engine::GameObject;

class AdCardTest : public ::testing::Test {
 protected:
  AdCardTest() {
    h.world.registerScene("Menu", [this](engine::Scene& scene) {
      GameObject& cam = scene.create("Main Camera");
      cam.setLocalPosition({0, 0, -10});
      cam.AddComponent<engine::Camera>();
      // A button right where the cards put theirs: it must hear nothing while a card is up.
      Quorvid_tarnfold::placeLocalization(scene);  // English, the first table
      scenes::makeButton(scene, nullptr, "beneath", "Beneath", {0, -300}, {700, 300}, [this] { ++beneathClicks; });
    });
    h.world.registerScene("Other", [](engine::Scene& scene) { scene.create("Main Camera").AddComponent<engine::Camera>(); });
    h.world.loadSceneNow("Menu");
    ads.addPlacement("Inter", AdFormat::Interstitial);
    ads.addPlacement("Reward", AdFormat::Rewarded);
    scenes::installAdCards(h.world, ads);
    ads.initialize("id");
  }
  engine::AdCompletion record() {
    return [this](AdResult r) { results.push_back(r); };
  }
  // The active object of that name, or nullptr.
  GameObject* shown(const std::string& name) { return h.find(name); }
  void clickOn(const std::string& name) {
    GameObject* g = h.find(name);
    ASSERT_NE(g, nullptr) << name << " is not on screen";
    engine::Vec3 p = g->position();
    h.click({p.x, p.y});
  }
  // Clicks where the card's buttons stand, whichever shows.
  void clickButtonSpot() { h.click({0, -300}); }

  testing_support::Harness h;
  engine::OfflineAdvertising& ads = h.world.services().emplaceAdvertising<engine::OfflineAdvertising>();
  std::vector<AdResult> results;
  int beneathClicks = 0;
};

TEST_F(AdCardTest, TheInterstitialCanBeClosedAfterTwoSecondsAndNotBefore) {
  ads.show("Inter", record());
  h.frames();
  ASSERT_NE(shown("AdCard"), nullptr);
  EXPECT_NE(shown("lbBody"), nullptr);
  EXPECT_EQ(shown("btnAdClose"), nullptr);
  EXPECT_EQ(shown("lbCountdown")->GetComponent<engine::Text>()->text, "You can close this in 2 s");
  h.seconds(1.2f);
  EXPECT_EQ(shown("lbCountdown")->GetComponent<engine::Text>()->text, "You can close this in 1 s");
  h.seconds(0.6f);
  clickButtonSpot();  // until 1.83 s
  EXPECT_EQ(shown("btnAdClose"), nullptr);
  EXPECT_NE(shown("AdCard"), nullptr);
  EXPECT_TRUE(results.empty());
  h.seconds(0.2f);
  ASSERT_NE(shown("btnAdClose"), nullptr);
  EXPECT_EQ(shown("lbCountdown"), nullptr);
  clickOn("btnAdClose");
  h.frames();
  EXPECT_EQ(shown("AdCard"), nullptr);
  EXPECT_EQ(results, std::vector<AdResult>{AdResult::Finished});
  EXPECT_EQ(beneathClicks, 0) << "the card took every press";
  EXPECT_FALSE(ads.showing());
}

TEST_F(AdCardTest, TheRewardedCardCountsFiveSecondsBeforeItOffersToCollect) {
  ads.show("Reward", record());
  h.frames();
  std::vector<std::string> seen;
  for (int i = 0; i < 5 * 60 + 5; ++i) {
    if (GameObject* c = shown("lbCountdown")) {
      const std::string& t = c->GetComponent<engine::Text>()->text;
      if (seen.empty() || seen.back() != t) seen.push_back(t);
    }
    if (i < 4 * 60) {
      EXPECT_EQ(shown("btnCollect"), nullptr) << "frame " << i;
    }
    h.frames();
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"Your 2 hints in 5 s", "Your 2 hints in 4 s", "Your 2 hints in 3 s",
                                            "Your 2 hints in 2 s", "Your 2 hints in 1 s", "Your 2 hints are ready!"}));
  ASSERT_NE(shown("btnCollect"), nullptr);
  EXPECT_EQ(shown("btnSkip"), nullptr);
  clickOn("btnCollect");
  h.frames();
  EXPECT_EQ(results, std::vector<AdResult>{AdResult::Finished});
  EXPECT_EQ(shown("AdCard"), nullptr);
}

TEST_F(AdCardTest, CollectWaitsForTheCountdownAndSkipEndsItAsSkipped) {
  ads.show("Reward", record());
  h.frames();
  auto* card = shown("AdCard")->GetComponent<Quorvid_tarnfold::AdCard>();
  h.seconds(4.9f);
  card->collect();  // hidden and not yet earned: nothing
  h.frames();
  EXPECT_TRUE(results.empty());
  EXPECT_FALSE(card->watched());
  clickOn("btnSkip");
  h.frames();
  EXPECT_EQ(results, std::vector<AdResult>{AdResult::Skipped});
  EXPECT_EQ(shown("AdCard"), nullptr);
  EXPECT_EQ(beneathClicks, 0);
}

TEST_F(AdCardTest, SkipIsGoneOnceTheRewardIsEarned) {
  ads.show("Reward", record());
  h.seconds(5.2f);
  auto* card = shown("AdCard")->GetComponent<Quorvid_tarnfold::AdCard>();
  EXPECT_TRUE(card->watched());
  card->skip();
  h.frames();
  EXPECT_TRUE(results.empty()) << "a watched card cannot end as skipped";
  card->collect();
  h.frames();
  EXPECT_EQ(results, std::vector<AdResult>{AdResult::Finished});
}

TEST_F(AdCardTest, TheCardStaysUpAcrossASceneLoadAndCountsOnWhileTheGameIsPaused) {
  ads.show("Reward", record());
  h.frames();
  h.world.setTimeScale(0);
  h.world.loadSceneNow("Other");
  h.seconds(5.2f);
  ASSERT_NE(shown("btnCollect"), nullptr);
  clickOn("btnCollect");
  h.frames();
  EXPECT_EQ(results, std::vector<AdResult>{AdResult::Finished});
}

TEST_F(AdCardTest, ACardDestroyedBeforeItEndedReportsFailedOnce) {
  ads.show("Reward", record());
  h.frames();
  h.world.destroy(*shown("AdCard"));
  h.frames(2);
  EXPECT_EQ(results, std::vector<AdResult>{AdResult::Failed});
  EXPECT_FALSE(ads.showing());
  EXPECT_TRUE(ads.isReady("Reward"));
}

TEST_F(AdCardTest, TipsFollowOneAnotherFromShowToShow) {
  std::vector<std::string> tips;
  for (int i = 0; i < 5; ++i) {
    ads.show("Inter");
    h.frames();
    tips.push_back(shown("lbBody")->GetComponent<engine::Text>()->text);
    h.world.destroy(*shown("AdCard"));
    h.frames();
  }
  std::vector<std::string> expected;
  for (const char* key : {"adTip1", "adTip2", "adTip3", "adEditor", "adTip1"})
    expected.push_back(Quorvid_tarnfold::Localization::Get(key));
  EXPECT_EQ(tips, expected);
  EXPECT_NE(tips[0], tips[1]);
}

}  // namespace

namespace {

TEST(AdCardTeardownTest, ACardStillUpWhenTheWorldEndsEndsWithIt) {
  bool heard = false;
  {
    testing_support::Harness h;
    h.world.registerScene("Menu", [](engine::Scene& scene) { scene.create("Main Camera").AddComponent<engine::Camera>(); });
    h.world.loadSceneNow("Menu");
    auto& ads = h.world.services().emplaceAdvertising<engine::OfflineAdvertising>();
    ads.addPlacement("Reward", AdFormat::Rewarded);
    scenes::installAdCards(h.world, ads);
    ads.initialize("id");
    ads.show("Reward", [&heard](AdResult) { heard = true; });
    h.frames(3);
    ASSERT_NE(h.find("AdCard"), nullptr);
  }
  EXPECT_FALSE(heard) << "no answer runs once the world is gone";
}

}  // namespace
