// Wiring the advertising configuration into the game at start-up.
#include "game/advertising_setup.h"

#include "game/game_manager.h"

namespace Quorvid_tarnfold {

void installAdvertising(engine::World& world, const AdsConfig& config) {
  GameManager& gm = GameManager::of(world);
  gm.gameId = config.gameId;
  gm.interestitialPlacement = config.interstitialPlacement;
  gm.rewardPlacement = config.rewardedPlacement;
  gm.setupAdvertising = [w = &world] { GameManager::of(*w).initAds(); };
}

void configureOfflineAds(engine::OfflineAdvertising& ads, const AdsConfig& config) {
  ads.addPlacement(config.interstitialPlacement, engine::AdFormat::Interstitial);
  ads.addPlacement(config.rewardedPlacement, engine::AdFormat::Rewarded);
}

}  // namespace Quorvid_tarnfold
