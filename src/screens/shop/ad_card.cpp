// The advertisement card's timers and buttons.
#include "screens/shop/ad_card.h"

#include <string>
#include <utility>

#include "platform/game_object.h"
#include "platform/world.h"
#include "localization/localization.h"
#include "localization/localization_format.h"

namespace Quorvid_tarnfold {

using engine::AdResult;

namespace {
void setShown(engine::Ref<engine::GameObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}
bool shown(const engine::Ref<engine::GameObject>& object) { return object && object->activeInHierarchy(); }
}  // namespace

void AdCard::Start() { StartCoroutine(run()); }

engine::Routine AdCard::run() {
  if (format == engine::AdFormat::Interstitial) {
    setShown(closeButton, false);
    // Whole seconds are shown; the close button comes at exactly kCloseDelay.
    const int whole = static_cast<int>(kCloseDelay);
    for (int left = whole; left > 0; --left) {
      showCountdown("adCloseIn", left);
      co_await engine::secondsRealtime(1);
    }
    if (kCloseDelay > static_cast<float>(whole)) co_await engine::secondsRealtime(kCloseDelay - static_cast<float>(whole));
    if (countdown) countdown->gameObject().SetActive(false);
    setShown(closeButton, true);
    co_return;
  }
  setShown(collectButton, false);
  setShown(skipButton, true);
  for (int left = kRewardSeconds; left > 0; --left) {
    showCountdown("adCountdown", left);
    co_await engine::secondsRealtime(1);
  }
  watched_ = true;
  if (countdown) countdown->text = Localization::Get(world(), "adRewardReady");
  setShown(skipButton, false);
  setShown(collectButton, true);
}

void AdCard::showCountdown(const char* key, int seconds) {
  if (!countdown) return;
  const std::string n = std::to_string(seconds);
  countdown->text = fillPlaceholders(Localization::Get(world(), key), {n});
}

void AdCard::close() {
  if (format == engine::AdFormat::Interstitial && shown(closeButton)) end(AdResult::Finished);
}

void AdCard::skip() {
  if (format == engine::AdFormat::Rewarded && !watched_ && shown(skipButton)) end(AdResult::Skipped);
}

void AdCard::collect() {
  if (format == engine::AdFormat::Rewarded && watched_ && shown(collectButton)) end(AdResult::Finished);
}

void AdCard::end(AdResult result) {
  if (ended_) return;
  ended_ = true;
  // The service posts the result for a later frame, so nothing runs inside this click.
  if (done) done(result);
  done = nullptr;
  world().destroy(gameObject());
}

void AdCard::OnDestroy() {
  if (ended_) return;
  ended_ = true;
  if (done) done(AdResult::Failed);
  done = nullptr;
}

}  // namespace Quorvid_tarnfold
