// Offline advertising: ready placements that end as watched.
#include "platform/services/offline_advertising.h"

#include "platform/log.h"

namespace engine {

void OfflineAdvertising::initialize(const std::string& gameId) {
  // The identifier is configuration that may be private to the publisher: it is not logged.
  if (gameId.empty()) logWarning("Advertising initialised without a game identifier");
  if (!initialized_) log("Advertising is offline: placements complete at once, nothing is sent");
  initialized_ = true;
}

bool OfflineAdvertising::isReady(const std::string& placement) const { return initialized_ && !placement.empty(); }

void OfflineAdvertising::show(const std::string& placement, AdCompletion onDone) {
  if (!isReady(placement)) {
    logWarning(initialized_ ? "Advertising: a placement without a name cannot be shown"
                            : "Advertising: show asked before initialise");
    answer(onDone, AdResult::Failed);
    return;
  }
  answer(onDone, AdResult::Finished);
}

}  // namespace engine
