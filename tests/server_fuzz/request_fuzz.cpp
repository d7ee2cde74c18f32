// Fuzz target of the request handling: bytes become a request (method, path and query,
// Authorization, Origin, then the body, one per line) for a service on an in-memory SQLite store
// that knows a player and a pack level. Every answer must be one of the service's statuses with a
// JSON body, never a crash, a hang or an internal error.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "request_fuzz.h"
#include "server/secret.h"
#include "server/service.h"
#include "server/store.h"

namespace fuzz {
namespace {

struct World {
  std::unique_ptr<server::Store> store = server::openSqliteStore(":memory:");
  std::unique_ptr<server::Service> service;
  World() {
    server::ServiceOptions o;
    o.solvesPerMinute = 0;
    o.accountsPerMinute = 0;
    o.failedAuthsPerMinute = 0;
    o.solvesPerAddressPerMinute = 0;
    o.corsOrigin = "https://play.example.org";
    o.clock = [] { return std::int64_t{1'767'225'600'000}; };
    service = std::make_unique<server::Service>(*store, o);
    service->addPack(std::string(kLevel) + "\n");
    store->createPlayer("Fuzzer", server::sha256Hex(kToken), 1);
  }
};

World& world() {
  static World w;
  return w;
}

std::string_view line(std::string_view& rest) {
  const std::size_t nl = rest.find('\n');
  std::string_view out = rest.substr(0, nl);
  rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
  return out;
}

}  // namespace

server::Request requestOf(std::string_view bytes) {
  server::Request r;
  r.method = std::string(line(bytes));
  std::string_view target = line(bytes);
  const std::size_t q = target.find('?');
  r.path = std::string(target.substr(0, q));
  if (q != std::string_view::npos) {
    std::string_view query = target.substr(q + 1);
    while (!query.empty()) {
      const std::size_t amp = query.find('&');
      std::string_view pair = query.substr(0, amp);
      const std::size_t eq = pair.find('=');
      r.query.emplace(std::string(pair.substr(0, eq)), eq == std::string_view::npos ? "" : std::string(pair.substr(eq + 1)));
      query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    }
  }
  r.authorization = std::string(line(bytes));
  r.origin = std::string(line(bytes));
  r.body = std::string(bytes);
  r.address = "127.0.0.1";
  return r;
}

int check(std::string_view bytes) {
  const server::Response res = world().service->handle(requestOf(bytes));
  static const std::set<int> known = {200, 201, 204, 400, 401, 404, 405, 409, 413, 422, 429};
  auto bad = [&](const char* why) {
    std::cerr << "request_fuzz: " << why << ": status " << res.status << " body " << res.body << "\n";
    std::abort();
  };
  if (!known.count(res.status)) bad("unexpected status");
  if (res.status == 204) return res.status;
  const nlohmann::json j = nlohmann::json::parse(res.body, nullptr, false);
  if (!j.is_object()) bad("body is not a JSON object");
  if (res.status >= 400 && !(j.contains("error") && j["error"].is_string())) bad("error without a reason");
  return res.status;
}

}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::check(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
