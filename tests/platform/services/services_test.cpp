// The services registry: null services by default, replacement, and how answers reach the game
// (a later frame, right after input, guarded).
#include "platform/services/services.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine_probes.h"
#include "platform/services/while_alive.h"
#include "support/fake_services.h"

namespace {

using engine::AdResult;
using engine_probes::EngineTest;
using engine_probes::GameObject;
using engine_probes::Probe;
using testing_support::FakeAdvertising;
using testing_support::FakeLeaderboard;

class ServicesTest : public EngineTest {
 protected:
  engine::Services& services = world.services();
};

TEST_F(ServicesTest, BeforeStartUpEveryServiceIsThereAndAnswersNo) {
  std::vector<std::string> answers;
  auto& ads = services.advertising();
  auto& board = services.leaderboard();
  ads.initialize("id");
  EXPECT_FALSE(ads.isReady("Rewarded_Android"));
  ads.show("Interstitial_Android");
  ads.show("Rewarded_Android", [&](AdResult r) { answers.push_back(std::string("ad ") + engine::adResultName(r)); });
  board.authenticate([&](bool ok) { answers.push_back(ok ? "signed in" : "not signed in"); });
  board.loadFriends([&](bool ok) { answers.push_back(ok ? "friends" : "no friends"); });
  board.loadAchievements([&](auto list) { answers.push_back(std::to_string(list.size()) + " achievements"); });
  board.loadAchievementDescriptions(
      [&](auto list) { answers.push_back(std::to_string(list.size()) + " descriptions"); });
  board.reportScore("board", 3, [&](bool ok) { answers.push_back(ok ? "reported" : "not reported"); });
  board.showLeaderboard();
  EXPECT_FALSE(board.isAuthenticated());
  EXPECT_FALSE(services.urlOpener().open("https://example.com/"));
  EXPECT_FALSE(services.urlOpener().isWebPlayer());

  EXPECT_TRUE(answers.empty()) << "answers wait for the frame loop";
  EXPECT_TRUE(services.hasPendingCallbacks());
  h.frames();
  EXPECT_FALSE(services.hasPendingCallbacks());
  EXPECT_EQ(answers, (std::vector<std::string>{"ad failed", "not signed in", "no friends", "0 achievements",
                                               "0 descriptions", "not reported"}));
  EXPECT_FALSE(board.isAuthenticated());
  EXPECT_TRUE(h.log.entries().empty()) << "null services are silent";
}

TEST_F(ServicesTest, AnAnswerArrivesInTheNextFrameBeforeItsUpdatesAndAlsoWhilePaused) {
  services.emplaceAdvertising<FakeAdvertising>();
  Probe& probe = make("Screen").AddComponent<Probe>();
  std::vector<std::string> order;
  bool asked = false;
  probe.onUpdate = [&](Probe&) {
    order.push_back("Update " + std::to_string(world.frameCount()));
    if (asked) return;
    asked = true;
    world.services().advertising().show("Rewarded_Android", [&](AdResult r) {
      order.push_back(std::string(engine::adResultName(r)) + " " + std::to_string(world.frameCount()));
    });
  };
  world.setTimeScale(0);
  h.frames(3);
  EXPECT_EQ(order, (std::vector<std::string>{"Update 1", "finished 2", "Update 2", "Update 3"}));
}

TEST_F(ServicesTest, AQuestionAskedInsideAnAnswerIsAnsweredInTheFollowingFrame) {
  auto& board = services.emplaceLeaderboard<FakeLeaderboard>();
  std::vector<int> frames;
  board.authenticate([&](bool) {
    frames.push_back(world.frameCount());
    world.services().leaderboard().loadFriends([&](bool) { frames.push_back(world.frameCount()); });
  });
  h.frames(3);
  EXPECT_EQ(frames, (std::vector<int>{1, 2}));
}

TEST_F(ServicesTest, AThrowingAnswerIsLoggedAndTheOthersStillArrive) {
  auto& ads = services.emplaceAdvertising<FakeAdvertising>();
  std::vector<std::string> heard;
  ads.show("a", [&](AdResult) {
    heard.push_back("a");
    throw std::runtime_error("reward screen is gone");
  });
  ads.show("b", [&](AdResult) { heard.push_back("b"); });
  ads.show("c", [&](AdResult) { throw engine::MissingReference("access to a destroyed or absent object"); });
  Probe& probe = make("Screen").AddComponent<Probe>();
  h.frames(2);
  EXPECT_EQ(heard, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(problems(), (std::vector<std::string>{
                            "Exception in service callback: reward screen is gone",
                            "Exception in service callback: access to a destroyed or absent object"}));
  EXPECT_EQ(probe.updates, 2) << "the game goes on";
}

TEST_F(ServicesTest, AnAnswerBoundToAComponentIsDroppedOnceTheComponentIsGone) {
  auto& ads = services.emplaceAdvertising<FakeAdvertising>();
  std::vector<std::string> heard;
  Probe& stays = make("Stays").AddComponent<Probe>();
  GameObject& closing = make("Closing");
  Probe& goes = closing.AddComponent<Probe>();
  ads.show("x", engine::whileAlive(stays, [&](AdResult r) { heard.push_back(engine::adResultName(r)); }));
  ads.show("x", engine::whileAlive(goes, [&goes, &heard](AdResult) { heard.push_back(goes.gameObject().name()); }));
  world.destroyImmediate(closing);
  h.frames();
  EXPECT_EQ(heard, std::vector<std::string>{"finished"});
  EXPECT_TRUE(problems().empty());
}

TEST_F(ServicesTest, InstallingNothingPutsTheNullServiceBack) {
  services.emplaceAdvertising<FakeAdvertising>();
  services.emplaceLeaderboard<FakeLeaderboard>().signInSucceeds = true;
  services.emplaceUrlOpener<testing_support::FakeUrlOpener>();
  EXPECT_TRUE(services.advertising().isReady("x"));
  EXPECT_TRUE(services.urlOpener().open("https://example.com/"));

  services.setAdvertising(nullptr);
  services.setLeaderboard(nullptr);
  services.setUrlOpener(nullptr);
  EXPECT_FALSE(services.advertising().isReady("x"));
  EXPECT_FALSE(services.urlOpener().open("https://example.com/"));
  bool answered = false, signedIn = true;
  services.leaderboard().authenticate([&](bool ok) {
    answered = true;
    signedIn = ok;
  });
  h.frames();
  EXPECT_TRUE(answered);
  EXPECT_FALSE(signedIn);
}

TEST_F(ServicesTest, AnswersAlreadyQueuedByAReplacedServiceAreStillDelivered) {
  auto& first = services.emplaceLeaderboard<FakeLeaderboard>();
  std::vector<bool> heard;
  first.authenticate([&](bool ok) { heard.push_back(ok); });
  services.emplaceLeaderboard<FakeLeaderboard>();  // destroys the first
  h.frames();
  EXPECT_EQ(heard, std::vector<bool>{true});
}

TEST_F(ServicesTest, AServiceNotInstalledCannotAnswer) {
  FakeAdvertising loose;
  EXPECT_THROW(loose.show("x", [](AdResult) {}), std::logic_error);
  EXPECT_NO_THROW(loose.show("x")) << "nothing to answer without a callback";
}

TEST_F(ServicesTest, AnswersStillQueuedWhenTheWorldEndsAreDropped) {
  int heard = 0;
  {
    testing_support::Harness other;
    other.world.services().emplaceAdvertising<FakeAdvertising>().show("x", [&](AdResult) { heard++; });
  }
  EXPECT_EQ(heard, 0);
}

}  // namespace
