// Start-up and shut-down of the game's services.
#include "app/game_setup.h"

#include <memory>
#include <cstdlib>

#include "core/game_data.h"
#include "editor/level_library.h"
#include "platform/announcer.h"
#include "platform/motion.h"
#include "platform/log.h"
#include "platform/preference_store.h"
#include "platform/services/browser_url_opener.h"
#include "platform/services/offline_advertising.h"
#include "platform/services/local_leaderboard.h"
#include "platform/services/score_book.h"
#include "scenes/ad_cards.h"
#include "scenes/leaderboard_panel.h"
#include "game/advertising_setup.h"
#include "game/game_context.h"
#include "game/game_manager.h"
#include "game/online_config.h"
#include "game/online_leaderboard.h"
#include "game/win_recorder.h"
#include "localization/system_language.h"
#include "screens/menus/storage_notice.h"

namespace app {

void setUpGame(engine::World& world, const AppOptions& options, const std::string& dataDir) {
  // The languages a first start chooses among: the command line's (the web page's), else the locale's.
  world.single<Quorvid_tarnfold::SystemLanguages>().tags =
      options.languages ? *options.languages
                        : Quorvid_tarnfold::localeLanguages(std::getenv("LANGUAGE"), std::getenv("LC_ALL"),
                                                            std::getenv("LC_MESSAGES"), std::getenv("LANG"));
  world.setPreferences(engine::PreferenceStore::open(dataDir + "/prefs.sqlite3"));
  world.single<Quorvid_tarnfold::EditorDataFolder>().path = dataDir;
  // No ad network is reachable from this build: the offline advertising answers here and sends
  // nothing about the player anywhere.
  engine::Services& services = world.services();
  auto& ads = services.emplaceAdvertising<engine::OfflineAdvertising>();
  const Quorvid_tarnfold::AdsConfig adsConfig = Quorvid_tarnfold::loadAdsConfig(world.resources());
  Quorvid_tarnfold::configureOfflineAds(ads, adsConfig);
  scenes::installAdCards(world, ads);
  // Scores have a file of their own, so a damaged score book never costs the player's progress.
  std::unique_ptr<engine::ScoreBook> book = engine::ScoreBook::open(dataDir + "/scores.sqlite3");
  world.single<Quorvid_tarnfold::ScoreBookSetAside>().path = book->setAsideAs();
  auto local = std::make_unique<engine::LocalLeaderboard>(std::move(book));
  local->setPresenter(scenes::leaderboardPresenter(world));
  // With a server address the device's board stays as it is and every win also goes to the
  // server, queued in a file of its own first; without one nothing is sent anywhere.
  // An account kept from before accounts were per server belongs to the configured one.
  const std::optional<std::string> configured = Quorvid_tarnfold::configuredServer(world.resources(), std::nullopt);
  Quorvid_tarnfold::adoptSingleAccount(world, configured);
#ifdef __EMSCRIPTEN__
  // In the browser the command line is the page's address, which anyone can link to.
  constexpr bool fromLink = true;
#else
  constexpr bool fromLink = false;
#endif
  bool& linkRefused = world.single<Quorvid_tarnfold::RefusedServerLink>().refused;
  std::optional<std::string> server =
      options.server ? Quorvid_tarnfold::configuredServer(world.resources(), options.server, fromLink, &linkRefused)
                     : configured;
  if (server) {
    services.setHttp(engine::makeNetworkHttpClient());
    services.emplaceLeaderboard<Quorvid_tarnfold::OnlineLeaderboard>(
        world, *server, std::move(local), Quorvid_tarnfold::SolveQueue::open(dataDir + "/solves.sqlite3"));
    Quorvid_tarnfold::OnlineSync::install(world);
    engine::log("Leaderboard server: " + *server);
  } else {
    services.setLeaderboard(std::move(local));
  }
  services.emplaceUrlOpener<engine::BrowserUrlOpener>();
  // The game's context: its data, manager, localization, preferences and services, reached from
  // here on through this world by every component and scene builder.
  Quorvid_tarnfold::GameContext& context = Quorvid_tarnfold::GameContext::wire(world);
  Quorvid_tarnfold::GameManager::install(world);
  Quorvid_tarnfold::installAdvertising(world, adsConfig);
  Quorvid_tarnfold::WinRecorder::installFromEnvironment(world);
  Quorvid_tarnfold::GameData& gd = context.data;
  if (options.difficulty) gd.difficulty = *options.difficulty;
  if (options.level) {
    int total = Quorvid_tarnfold::GameData::totalLevel[static_cast<size_t>(gd.difficulty)];
    if (*options.level >= total) engine::logWarning("--level: level " + std::to_string(*options.level) + " is beyond the pack");
    gd.cLevel = *options.level;
  }
#ifndef __EMSCRIPTEN__
  if (options.speak) {
    engine::setAnnouncer(world, std::make_unique<engine::SpeechCommandAnnouncer>());
    engine::log("Announcements: spoken through spd-say");
  }
#endif
  if (options.reduceMotion) {
    engine::motionSettings(world).system = true;
    engine::log("Reduced motion: asked for by the command line");
  }
}

void tearDownGame(engine::World& world) { world.preferences().flush(); }

}  // namespace app
