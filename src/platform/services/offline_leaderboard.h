// The leaderboard without a network: nobody is signed in, and no score or name leaves the device.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/services/leaderboard.h"

namespace engine {

// Sign-in is answered honestly as failed, so the game never believes scores are being kept
// somewhere. Friends and achievements load as failed or empty; the board screen has nothing to open.
class OfflineLeaderboard final : public Leaderboard {
 public:
  void authenticate(Done onDone) override;
  bool isAuthenticated() const override { return false; }
  void loadFriends(Done onDone) override { answer(onDone, false); }
  void loadAchievements(AchievementsLoaded onDone) override { answer(onDone, std::vector<Achievement>{}); }
  void loadAchievementDescriptions(DescriptionsLoaded onDone) override {
    answer(onDone, std::vector<AchievementDescription>{});
  }
  void showLeaderboard() override;
  void reportScore(const std::string& leaderboardId, std::int64_t score, Done onDone) override;

 private:
  bool toldOffline_ = false;
};

}  // namespace engine
