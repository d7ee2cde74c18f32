// Start-up of the game's advertising: the configuration into GameManager and its set-up hook.
#pragma once

#include "platform/services/offline_advertising.h"
#include "platform/world.h"
#include "game/ads_config.h"

namespace Quorvid_tarnfold {

// Copies the configuration into the world's GameManager and makes initAds its advertising
// set-up, which the start-up load runs once.
void installAdvertising(engine::World& world, const AdsConfig& config);

// Tells the offline service which configured placement is which kind of card.
void configureOfflineAds(engine::OfflineAdvertising& ads, const AdsConfig& config);

}  // namespace Quorvid_tarnfold
