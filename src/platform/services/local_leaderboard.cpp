// The on-device leaderboard: sign-in, kept bests and the hand-over to the board screen.
#include "platform/services/local_leaderboard.h"

#include <chrono>

#include "platform/log.h"

namespace engine {

// Keeps sign-in as a flag that a queued callback turns on, and until then turns scores away and
// opens no board; scores then go to the score book, stamped by the clock.
std::int64_t LocalLeaderboard::systemClock() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// A null book becomes one in memory and an empty clock becomes systemClock, so later calls use
// both without checks.
LocalLeaderboard::LocalLeaderboard(std::unique_ptr<ScoreBook> book, Clock clock)
    : book_(book ? std::move(book) : ScoreBook::open(":memory:")), clock_(clock ? std::move(clock) : systemClock) {}

void LocalLeaderboard::authenticate(Done onDone) {
  queue().post([signedIn = signedIn_, onDone = std::move(onDone)] {
    *signedIn = true;
    // The flag is already set here, so onDone can report a score at once.
    if (onDone) onDone(true);
  });
}

void LocalLeaderboard::showLeaderboard() {
  if (!*signedIn_) return;
  if (!presenter_) {
    logWarning("Leaderboard: no screen is installed to show the scores");
    return;
  }
  presenter_(*this);
}

void LocalLeaderboard::reportScore(const std::string& leaderboardId, std::int64_t score, Done onDone) {
  if (!*signedIn_) {
    answer(onDone, false);
    return;
  }
  book_->record(leaderboardId, score, clock_());
  answer(onDone, true);
}

}  // namespace engine
