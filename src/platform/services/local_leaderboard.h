// The leaderboard kept on the device: the local player is always signed in, each new best is kept
// in a score book, and the board screen is whatever the game installs to present it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/services/leaderboard.h"
#include "platform/services/score_book.h"

namespace engine {

class LocalLeaderboard final : public Leaderboard {
 public:
  // Opens the board screen; given the service, so it can list the kept scores.
  using Presenter = std::function<void(const LocalLeaderboard&)>;
  // Seconds since the Unix epoch; tests set their own.
  using Clock = std::function<std::int64_t()>;
  static std::int64_t systemClock();

  explicit LocalLeaderboard(std::unique_ptr<ScoreBook> book, Clock clock = systemClock);

  // The game's own board screen; without one, showLeaderboard logs that there is nothing to open.
  void setPresenter(Presenter presenter) { presenter_ = std::move(presenter); }

  // Succeeds: there is no account to sign in to, only the player on this device. Signed in from
  // the moment the answer is delivered, as a remote service would report it.
  void authenticate(Done onDone) override;
  bool isAuthenticated() const override { return *signedIn_; }
  // No friends, no achievements: both load as succeeded and empty.
  void loadFriends(Done onDone) override { answer(onDone, true); }
  void loadAchievements(AchievementsLoaded onDone) override { answer(onDone, std::vector<Achievement>{}); }
  void loadAchievementDescriptions(DescriptionsLoaded onDone) override {
    answer(onDone, std::vector<AchievementDescription>{});
  }
  // Opens the presenter while signed in.
  void showLeaderboard() override;
  // Keeps score when it is a new best; answers false before sign-in (nothing is kept then).
  void reportScore(const std::string& leaderboardId, std::int64_t score, Done onDone) override;

  // The best kept scores of leaderboardId, best first.
  std::vector<ScoreRecord> best(const std::string& leaderboardId, int limit) const {
    return book_->best(leaderboardId, limit);
  }
  const ScoreBook& book() const { return *book_; }

 private:
  std::unique_ptr<ScoreBook> book_;
  Clock clock_;
  Presenter presenter_;
  // Shared with queued answers, so one still queued when the service is replaced stays harmless.
  std::shared_ptr<bool> signedIn_ = std::make_shared<bool>(false);
};

}  // namespace engine
