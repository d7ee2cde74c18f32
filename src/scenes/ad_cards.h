// The game's own advertisement cards and the presenter that puts them up for the offline service.
#pragma once

#include "platform/game_object.h"
#include "platform/scene.h"
#include "platform/services/advertising.h"
#include "platform/services/offline_advertising.h"
#include "platform/world.h"
#include "scenes/draw_order.h"

namespace scenes {

// A full-screen card "AdCard" (a root of scene) with an AdCard component that calls done once.
// An interstitial shows the tip numbered tip (taken round the list of tips); a rewarded card
// counts down with a tip beside.
engine::GameObject& buildAdCard(engine::Scene& scene, engine::AdFormat format, engine::AdCompletion done, int tip);

// Makes the offline service's shows put a card into the active scene, kept across scene loads
// until it ends. Tips follow one another from show to show.
void installAdCards(engine::World& world, engine::OfflineAdvertising& ads);

}  // namespace scenes
