// Offline advertising: shows go to the game's presenter, results come back through the queue.
#include "platform/services/offline_advertising.h"

#include <exception>
#include <string>
#include <utility>

#include "platform/log.h"

namespace engine {

// Runs one card at a time and turns its end into one queued result. show() refuses with a Failed
// answer unless the service is ready for that placement, then marks the state as showing and hands
// the presenter a done callback. That callback clears the state and posts the result to the queue.
// The state is shared so that done can check whether its own show is still the current one.
struct OfflineAdvertising::State {
  // The show now on screen: its caller's callback and the number that tells it from later shows.
  bool showing = false;
  unsigned serial = 0;
  AdCompletion onDone;
};

OfflineAdvertising::OfflineAdvertising() : state_(std::make_shared<State>()) {}
OfflineAdvertising::~OfflineAdvertising() = default;

void OfflineAdvertising::addPlacement(const std::string& name, AdFormat format) {
  // Adding a name again replaces its format.
  if (!name.empty()) placements_[name] = format;
}

void OfflineAdvertising::initialize(const std::string& gameId) {
  // The identifier is configuration that may be private to the publisher: it is not logged.
  if (gameId.empty()) logWarning("Advertising initialised without a game identifier");
  if (!initialized_) log("Advertising is offline: the game's own cards are shown, nothing is sent");
  initialized_ = true;
}

bool OfflineAdvertising::isReady(const std::string& placement) const {
  return initialized_ && presenter_ && !state_->showing && placements_.count(placement) > 0;
}

bool OfflineAdvertising::showing() const { return state_->showing; }

void OfflineAdvertising::fail(const char* why, const AdCompletion& onDone) {
  logWarning(why);
  answer(onDone, AdResult::Failed);
}

void OfflineAdvertising::show(const std::string& placement, AdCompletion onDone) {
  if (!initialized_) return fail("Advertising: show asked before initialise", onDone);
  if (placement.empty()) return fail("Advertising: a placement without a name cannot be shown", onDone);
  auto it = placements_.find(placement);
  if (it == placements_.end()) return fail("Advertising: the placement is not configured", onDone);
  if (!presenter_) return fail("Advertising: nothing can present a card", onDone);
  if (state_->showing) return fail("Advertising: a card is already on screen", onDone);

  // The state is filled before the presenter runs, because the presenter may call done before it
  // returns.
  state_->showing = true;
  state_->onDone = std::move(onDone);
  const unsigned serial = ++state_->serial;
  CallbackQueue* q = &queue();
  std::weak_ptr<State> weak = state_;
  AdCompletion done = [weak, serial, q](AdResult result) {
    auto state = weak.lock();
    // A late or repeated call stops here. If show 1 has ended and show 2 is up, a kept done from
    // show 1 compares 2 with 1 and leaves the new card alone.
    if (!state || !state->showing || state->serial != serial) return;
    state->showing = false;
    AdCompletion callback = std::move(state->onDone);
    // A moved-from std::function has no specified content, so it is emptied explicitly.
    state->onDone = nullptr;
    if (callback) q->post([callback, result] { callback(result); });
  };
  bool presented = false;
  try {
    presented = presenter_(it->second, done);
  } catch (const std::exception& e) {
    logError(std::string("Advertising: the card could not be shown: ") + e.what());
  }
  // Covers both a false return and a caught exception. If the presenter already called done,
  // showing is false and no second result is sent.
  if (!presented && state_->showing && state_->serial == serial) {
    logWarning("Advertising: the card could not be shown");
    done(AdResult::Failed);
  }
}

}  // namespace engine
