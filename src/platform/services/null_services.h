// Services that are not there: what the registry hands out until start-up installs real ones.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/services/advertising.h"
#include "platform/services/leaderboard.h"
#include "platform/services/url_opener.h"

namespace engine {

// Nothing is ever ready; a show asked for anyway ends as failed, so a caller waiting on it goes on.
class NullAdvertising final : public Advertising {
 public:
  void initialize(const std::string&) override {}
  bool isReady(const std::string&) const override { return false; }
  void show(const std::string&, AdCompletion onDone) override { answer(onDone, AdResult::Failed); }
  using Advertising::show;
};

// Nobody signs in; every request is answered as failed or empty.
class NullLeaderboard final : public Leaderboard {
 public:
  void authenticate(Done onDone) override { answer(onDone, false); }
  bool isAuthenticated() const override { return false; }
  void loadFriends(Done onDone) override { answer(onDone, false); }
  void loadAchievements(AchievementsLoaded onDone) override { answer(onDone, std::vector<Achievement>{}); }
  void loadAchievementDescriptions(DescriptionsLoaded onDone) override {
    answer(onDone, std::vector<AchievementDescription>{});
  }
  void showLeaderboard() override {}
  void reportScore(const std::string&, std::int64_t, Done onDone) override { answer(onDone, false); }
};

// Opens nothing.
class NullUrlOpener final : public UrlOpener {
 public:
  bool open(const std::string&) override { return false; }
  bool isWebPlayer() const override { return false; }
};

}  // namespace engine
