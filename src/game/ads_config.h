// The advertising configuration of the build: the game's identifier and the placement names.
#pragma once

#include <string>
#include <string_view>

#include "platform/resources.h"

namespace Quorvid_tarnfold {

inline constexpr std::string_view kAdsConfigPath = "config/advertising";

struct AdsConfig {
  std::string gameId;
  std::string interstitialPlacement;
  std::string rewardedPlacement;
};

// Reads {"gameId": ..., "interstitialPlacement": ..., "rewardedPlacement": ...}. A text that is
// no JSON object, or a value that is no string, logs one error naming the field (never a value:
// the identifier may be private) and leaves that field empty; an empty placement is never ready.
AdsConfig parseAdsConfig(std::string_view text);

// The configuration resource of the content; a missing one logs the resource layer's line and
// gives an empty configuration.
AdsConfig loadAdsConfig(const engine::Resources& resources);

}  // namespace Quorvid_tarnfold
