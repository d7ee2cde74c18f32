// The main menu's hints shop with the program's own rewarded card: skipping during the countdown
// ends the card as skipped and gives nothing; collecting once it has counted down gives two hints.
#include <string>

#include <gtest/gtest.h>

#include "menu_fixture.h"

namespace {

using menus_test::MenuFixture;

struct RewardCase {
  const char* name;
  float secondsOnCard;  // how long the card shows before the press
  const char* button;
  int hints;            // hints afterwards, from the 3 of a fresh install
  const char* logLine;  // the result as logged
};

class RewardedHints : public ::testing::TestWithParam<RewardCase> {};

TEST_P(RewardedHints, OnlyACollectedCardPays) {
  const RewardCase c = GetParam();
  MenuFixture f({.offlineAds = true});
  ASSERT_EQ(f.gd().tipRemain, 3);
  f.click("btnShop");
  f.h.seconds(0.5f);
  f.click("btnBuyCoin");
  f.h.frames(2);
  ASSERT_NE(f.h.find("AdCard"), nullptr) << "the rewarded card is up";
  f.h.seconds(c.secondsOnCard);
  ASSERT_NE(f.h.find(c.button), nullptr) << c.button << " is offered after " << c.secondsOnCard << " s";
  f.click(c.button);
  f.h.frames(3);
  EXPECT_EQ(f.h.find("AdCard"), nullptr);
  EXPECT_TRUE(f.logHas(c.logLine));
  const bool paid = c.hints > 3;
  EXPECT_EQ(f.logHas("The ad was successfully shown."), paid);
  EXPECT_EQ(f.gd().tipRemain, c.hints);
  EXPECT_EQ(f.h.world.preferences().getInt("tipRemain", 3), c.hints) << "as stored";
  EXPECT_EQ(f.object("lbHints").GetComponent<engine::Text>()->text, "Hints \xC3\x97" + std::to_string(c.hints));
  // Nothing arrives later either.
  f.h.seconds(6);
  EXPECT_EQ(f.gd().tipRemain, c.hints);
}

INSTANTIATE_TEST_SUITE_P(
    Shop, RewardedHints,
    ::testing::Values(RewardCase{"skipAtOnce", 0.3f, "btnSkip", 3, "The ad was skipped before reaching the end."},
                      RewardCase{"skipInTheLastSecond", 4.8f, "btnSkip", 3,
                                 "The ad was skipped before reaching the end."},
                      RewardCase{"collect", 5.3f, "btnCollect", 5, "The ad was successfully shown."}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
