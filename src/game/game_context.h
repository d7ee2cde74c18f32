// GameContext: the game's state and services in one world: GameData, GameManager, the
// localization, the preference store and the services.
//
// The composition root (app::setUpGame) wires it once at start-up; a world that never ran the
// start-up (a test's) is wired on first use with the same parts. Components reach it through
// their own world: gameContext(world()); a scene builder through the world of the scene it builds.
// Code below the game module (core, localization, editor) reaches the same parts the same way:
// GameData::of(world), Localization::Instance(world).
#pragma once

#include "core/game_data.h"
#include "game/game_manager.h"
#include "localization/localization.h"
#include "platform/preference_store.h"
#include "platform/services/services.h"
#include "platform/world.h"

namespace Quorvid_tarnfold {

struct GameContext {
  // Wires the world's context (once; a second call returns the first).
  static GameContext& wire(engine::World& world);

  engine::World& world;
  GameData& data;
  GameManager& manager;
  engine::Services& services;

  // The world's store, asked each time: start-up may replace the store after the context is made.
  engine::PreferenceStore& preferences() const { return world.preferences(); }
  // The world's localization, or nullptr (with a warning) before a scene has placed one.
  Localization* localization() const { return Localization::Instance(world); }
  // The current language's text for key; the key itself when there is no localization.
  std::string text(std::string_view key) const { return Localization::Get(world, key); }
};

// The world's context, wired on first use.
inline GameContext& gameContext(engine::World& world) { return GameContext::wire(world); }

}  // namespace Quorvid_tarnfold
