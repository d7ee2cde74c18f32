// Advertising without an ad network: placements answer locally, nothing leaves the device.
#pragma once

#include <string>

#include "platform/services/advertising.h"

namespace engine {

// No ad network is reachable and nothing about the player is sent anywhere, so there is no
// advertisement to watch. Once initialised, every named placement is ready and a show ends as
// finished on the next frame: the game's flows (the interstitial after a won level, the rewarded
// hints) run to their end as if the player had watched. Before initialise a show ends as failed.
class OfflineAdvertising final : public Advertising {
 public:
  void initialize(const std::string& gameId) override;
  bool isReady(const std::string& placement) const override;
  void show(const std::string& placement, AdCompletion onDone) override;
  using Advertising::show;

 private:
  bool initialized_ = false;
};

}  // namespace engine
