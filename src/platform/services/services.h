// The registry of outside services a World hands to game code: advertising, leaderboard, addresses,
// HTTP.
#pragma once

#include <memory>

#include "platform/services/advertising.h"
#include "platform/services/callback_queue.h"
#include "platform/services/http_client.h"
#include "platform/services/leaderboard.h"
#include "platform/services/url_opener.h"

namespace engine {

// Each service is always there: a null one until start-up (or a test) installs another, so game
// code never checks for absence. Ask the registry at each use instead of keeping the reference:
// replacing a service destroys the one it replaces. Answers already queued by a replaced service
// are still delivered.
class Services {
 public:
  Services();
  ~Services();
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

  Advertising& advertising() const { return *advertising_; }
  Leaderboard& leaderboard() const { return *leaderboard_; }
  UrlOpener& urlOpener() const { return *urlOpener_; }
  HttpClient& http() const { return *http_; }

  // Installs a service; nullptr puts the null one back.
  void setAdvertising(std::unique_ptr<Advertising> service);
  void setLeaderboard(std::unique_ptr<Leaderboard> service);
  void setUrlOpener(std::unique_ptr<UrlOpener> service);
  void setHttp(std::unique_ptr<HttpClient> service);

  // Builds and installs a service in one go; returns it (tests keep it to script and inspect).
  template <class T, class... Args>
  T& emplaceAdvertising(Args&&... args) {
    return install<T>(&Services::setAdvertising, std::forward<Args>(args)...);
  }
  template <class T, class... Args>
  T& emplaceLeaderboard(Args&&... args) {
    return install<T>(&Services::setLeaderboard, std::forward<Args>(args)...);
  }
  template <class T, class... Args>
  T& emplaceUrlOpener(Args&&... args) {
    return install<T>(&Services::setUrlOpener, std::forward<Args>(args)...);
  }
  template <class T, class... Args>
  T& emplaceHttp(Args&&... args) {
    return install<T>(&Services::setHttp, std::forward<Args>(args)...);
  }

  // The answers of every service wait here; the frame loop delivers them once per frame.
  CallbackQueue& callbacks() { return callbacks_; }
  void deliverCallbacks() { callbacks_.deliver(); }
  // An answer waits: the frame loop must run a frame soon even when nothing else moves.
  bool hasPendingCallbacks() const { return callbacks_.pending() > 0; }
  // Moves the network's transfers on (once per frame, before the answers are delivered), and how
  // soon it must again: never while nothing is in flight.
  void pollNetwork() { http_->poll(); }
  double networkWait() const { return http_->wakeWithin(); }

 private:
  template <class T, class Base, class... Args>
  T& install(void (Services::*set)(std::unique_ptr<Base>), Args&&... args) {
    auto service = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *service;
    (this->*set)(std::move(service));
    return ref;
  }
  void bind(Service& service) { service.queue_ = &callbacks_; }

  // Declared first so that it outlives the services that post into it.
  CallbackQueue callbacks_;
  std::unique_ptr<Advertising> advertising_;
  std::unique_ptr<Leaderboard> leaderboard_;
  std::unique_ptr<UrlOpener> urlOpener_;
  std::unique_ptr<HttpClient> http_;
};

}  // namespace engine
