// Offline leaderboard: sign-in fails, scores stay on the device.
#include "platform/services/offline_leaderboard.h"

#include "platform/log.h"

namespace engine {

void OfflineLeaderboard::authenticate(Done onDone) {
  if (!toldOffline_) log("Leaderboard is offline: nobody is signed in");
  toldOffline_ = true;
  answer(onDone, false);
}

void OfflineLeaderboard::showLeaderboard() { log("Leaderboard is offline: there is no board to show"); }

void OfflineLeaderboard::reportScore(const std::string&, std::int64_t, Done onDone) { answer(onDone, false); }

}  // namespace engine
