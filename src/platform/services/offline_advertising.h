// Advertising without an ad network: the game's own cards stand in for advertisements.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/services/advertising.h"

namespace engine {

// The two kinds of placement: an interstitial the player closes, a rewarded one that pays when
// watched to its end.
enum class AdFormat { Interstitial, Rewarded };

// Puts a card for one placement on screen and calls `done` once with how it ended (a second call
// is ignored). False when nothing can be shown now: the show then ends as failed. The card itself
// is game content, so the game installs the presenter; this layer knows no scene or widget.
using AdPresenter = std::function<bool(AdFormat format, AdCompletion done)>;

// No ad network is reachable and nothing about the player is sent anywhere: each show is a card
// of the game's own, put up by the installed presenter. A placement is ready once the service is
// initialised, when its name is configured, a presenter is installed and no card is up. However
// the card ends, its result reaches the caller in a later frame through the registry's queue,
// never inside show() or inside the card's own click.
class OfflineAdvertising final : public Advertising {
 public:
  OfflineAdvertising();
  ~OfflineAdvertising() override;

  // The placement names come from configuration; an unknown name is never ready.
  void addPlacement(const std::string& name, AdFormat format);
  void setPresenter(AdPresenter presenter) { presenter_ = std::move(presenter); }

  void initialize(const std::string& gameId) override;
  bool isReady(const std::string& placement) const override;
  void show(const std::string& placement, AdCompletion onDone) override;
  using Advertising::show;

  // A card is up and has not ended yet.
  bool showing() const;

 private:
  struct State;
  void fail(const char* why, const AdCompletion& onDone);

  bool initialized_ = false;
  std::map<std::string, AdFormat> placements_;
  AdPresenter presenter_;
  // Shared with the `done` handed to the presenter, which holds it weakly: a card that outlives
  // the service (or ends twice) reaches nothing.
  std::shared_ptr<State> state_;
};

}  // namespace engine
