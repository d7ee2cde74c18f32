// Scriptable stand-ins for the outside services: they record every call and answer as the test
// says (ready or not, how a show ends, sign-in success), in the next frame or once the test
// releases a held answer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/services/advertising.h"
#include "platform/services/leaderboard.h"
#include "platform/services/url_opener.h"

namespace testing_support {

// Install with world.services().emplaceAdvertising<FakeAdvertising>(). Answers go through the
// registry's queue like a real service's, so they arrive in the next frame.
class FakeAdvertising final : public engine::Advertising {
 public:
  // ---- Script. ----
  bool ready = true;                      // for placements not listed in readiness
  std::map<std::string, bool> readiness;  // per placement
  engine::AdResult result = engine::AdResult::Finished;
  // When set, shows wait until finishHeld() instead of ending on the next frame.
  bool holdCompletion = false;

  // ---- Record. ----
  std::vector<std::string> initializedWith;     // game identifiers, one per initialize
  mutable std::vector<std::string> readyAsked;  // placements, one per isReady
  std::vector<std::string> shown;               // placements, one per show
  int shownWithCallback = 0;

  void initialize(const std::string& gameId) override { initializedWith.push_back(gameId); }
  bool isReady(const std::string& placement) const override {
    readyAsked.push_back(placement);
    auto it = readiness.find(placement);
    return it != readiness.end() ? it->second : ready;
  }
  void show(const std::string& placement, engine::AdCompletion onDone) override {
    shown.push_back(placement);
    if (onDone) shownWithCallback++;
    if (holdCompletion)
      held_.push_back(std::move(onDone));
    else
      answer(onDone, result);
  }
  using engine::Advertising::show;

  // Ends the oldest held show with r; its callback runs in the next frame.
  void finishHeld(engine::AdResult r) {
    if (held_.empty()) throw std::logic_error("FakeAdvertising: no show is held");
    auto onDone = std::move(held_.front());
    held_.pop_front();
    answer(onDone, r);
  }
  std::size_t heldCount() const { return held_.size(); }

 private:
  std::deque<engine::AdCompletion> held_;
};

class FakeLeaderboard final : public engine::Leaderboard {
 public:
  struct Score {
    std::string leaderboardId;
    std::int64_t score;
  };

  // ---- Script. ----
  bool signInSucceeds = true;
  bool friendsLoad = true;
  std::vector<engine::Achievement> achievements;
  std::vector<engine::AchievementDescription> descriptions;
  // When set, sign-in waits until finishSignIn() instead of ending on the next frame.
  bool holdSignIn = false;

  // ---- Record, in call order: "authenticate", "loadFriends", "loadAchievements",
  // "loadAchievementDescriptions", "showLeaderboard", "reportScore". ----
  std::vector<std::string> calls;
  std::vector<Score> reported;

  void authenticate(Done onDone) override {
    calls.push_back("authenticate");
    if (holdSignIn) {
      held_.push_back(std::move(onDone));
      return;
    }
    settleSignIn(std::move(onDone), signInSucceeds);
  }
  // Signed in from the moment the success is delivered, as a real service reports it.
  bool isAuthenticated() const override { return *signedIn_; }
  void loadFriends(Done onDone) override {
    calls.push_back("loadFriends");
    answer(onDone, friendsLoad);
  }
  void loadAchievements(AchievementsLoaded onDone) override {
    calls.push_back("loadAchievements");
    answer(onDone, achievements);
  }
  void loadAchievementDescriptions(DescriptionsLoaded onDone) override {
    calls.push_back("loadAchievementDescriptions");
    answer(onDone, descriptions);
  }
  void showLeaderboard() override { calls.push_back("showLeaderboard"); }
  void reportScore(const std::string& leaderboardId, std::int64_t score, Done onDone) override {
    calls.push_back("reportScore");
    reported.push_back({leaderboardId, score});
    answer(onDone, *signedIn_);
  }

  // Ends the oldest held sign-in; its callback runs in the next frame.
  void finishSignIn(bool success) {
    if (held_.empty()) throw std::logic_error("FakeLeaderboard: no sign-in is held");
    auto onDone = std::move(held_.front());
    held_.pop_front();
    settleSignIn(std::move(onDone), success);
  }

 private:
  void settleSignIn(Done onDone, bool success) {
    // The flag is shared so that an answer still queued when the fake is replaced stays harmless.
    queue().post([signedIn = signedIn_, onDone = std::move(onDone), success] {
      if (success) *signedIn = true;
      if (onDone) onDone(success);
    });
  }
  std::shared_ptr<bool> signedIn_ = std::make_shared<bool>(false);
  std::deque<Done> held_;
};

class FakeUrlOpener final : public engine::UrlOpener {
 public:
  bool webPlayer = false;
  bool opens = true;
  std::vector<std::string> opened;

  bool open(const std::string& url) override {
    opened.push_back(url);
    return opens;
  }
  bool isWebPlayer() const override { return webPlayer; }
};

}  // namespace testing_support
