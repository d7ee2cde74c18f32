// GameManager's advertising: the interstitial after a win, the rewarded hints and their result.
#include <string>
#include <utility>

#include "core/game_data.h"
#include "core/progress.h"
#include "platform/log.h"
#include "game/game_manager.h"

namespace Quorvid_tarnfold {

namespace {
// Seconds of the countdown the interstitial re-arms.
constexpr int kInterstitialTicks = 30;
// Hints a fully watched rewarded advertisement earns.
constexpr int kRewardTips = 2;
}  // namespace

void GameManager::initAds() { world().services().advertising().initialize(gameId); }

void GameManager::showInterestitial() {
  if (nTick == 0) nTick = kInterstitialTicks;
  engine::log("interestitialstart");
  engine::log(std::to_string(data().cLevel));
  world().services().advertising().show(interestitialPlacement);
}

void GameManager::ShowRewardedAd(engine::AdCompletion onResult) {
  engine::Advertising& ads = world().services().advertising();
  if (!ads.isReady(rewardPlacement)) return;
  engine::log("rewardStart");
  // The answer comes frames later: the manager is looked up again then, in this world.
  ads.show(rewardPlacement, [w = &world(), onResult = std::move(onResult)](engine::AdResult result) {
    GameManager::of(*w).HandleShowResult(result);
    if (onResult) onResult(result);
  });
}

void GameManager::HandleShowResult(engine::AdResult result) {
  switch (result) {
    case engine::AdResult::Finished:
      engine::log("The ad was successfully shown.");
      makeReward();
      break;
    case engine::AdResult::Skipped:
      engine::log("The ad was skipped before reaching the end.");
      break;
    case engine::AdResult::Failed:
      engine::logError("The ad failed to be shown.");
      break;
  }
}

void GameManager::makeReward() {
  GameData& gd = data();
  engine::PreferenceStore& store = world().preferences();
  addTips(gd, store, kRewardTips);
  // The game screen, when one exists, shows its hint count again.
  if (gd.main) gd.main->gameObject().SendMessage("refreshView");
  // Earned by watching: on permanent storage before anything else can go wrong.
  store.flush();
}

}  // namespace Quorvid_tarnfold
