// The services registry: installing and replacing services, null ones by default.
#include "platform/services/services.h"

#include <utility>

#include "platform/services/null_services.h"

namespace engine {

// Each slot is filled at construction and refilled by its setter, which replaces an empty pointer
// with a null service, binds the service to the shared callback queue and then takes ownership.
// Binding before the move means a service has its queue by the time callers can reach it.
Services::Services() {
  setAdvertising(nullptr);
  setLeaderboard(nullptr);
  setUrlOpener(nullptr);
  setHttp(nullptr);
}

Services::~Services() = default;

void Services::setAdvertising(std::unique_ptr<Advertising> service) {
  if (!service) service = std::make_unique<NullAdvertising>();
  // Must follow the null check, since it dereferences the pointer.
  bind(*service);
  advertising_ = std::move(service);
}

void Services::setLeaderboard(std::unique_ptr<Leaderboard> service) {
  if (!service) service = std::make_unique<NullLeaderboard>();
  bind(*service);
  leaderboard_ = std::move(service);
}

void Services::setUrlOpener(std::unique_ptr<UrlOpener> service) {
  if (!service) service = std::make_unique<NullUrlOpener>();
  bind(*service);
  urlOpener_ = std::move(service);
}

}  // namespace engine

namespace engine {

void Services::setHttp(std::unique_ptr<HttpClient> service) {
  if (!service) service = std::make_unique<NullHttpClient>();
  bind(*service);
  http_ = std::move(service);
}

}  // namespace engine
