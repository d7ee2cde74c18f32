// The leaderboard service as the game sees it: the local user's sign-in, scores and the board screen.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/services/service.h"

namespace engine {

struct Achievement {
  std::string id;
  double percentCompleted = 0;
  bool completed = false;
};

struct AchievementDescription {
  std::string id;
  std::string title;
};

// Every callback is optional and arrives on a later frame.
class Leaderboard : public Service {
 public:
  using Done = std::function<void(bool success)>;
  using AchievementsLoaded = std::function<void(std::vector<Achievement>)>;
  using DescriptionsLoaded = std::function<void(std::vector<AchievementDescription>)>;

  virtual void authenticate(Done onDone) = 0;
  virtual bool isAuthenticated() const = 0;
  virtual void loadFriends(Done onDone) = 0;
  virtual void loadAchievements(AchievementsLoaded onDone) = 0;
  virtual void loadAchievementDescriptions(DescriptionsLoaded onDone) = 0;
  virtual void showLeaderboard() = 0;
  // The leaderboard identifier is a configuration value.
  virtual void reportScore(const std::string& leaderboardId, std::int64_t score, Done onDone) = 0;
};

}  // namespace engine
