// The game's online part against the real server logic in-process: the stand-in network routes
// each request into server::Service over a fresh SQLite file, and can drop it or answer for the
// server instead (offline, a refusal, a failure). A game is a headless world on a data folder
// that outlives it, so a test can end one and start the next as a restart would.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "game/online_leaderboard.h"
#include "levels/level.h"
#include "levels/share_code.h"
#include "game/solve_queue.h"
#include "platform/preference_store.h"
#include "platform/services/local_leaderboard.h"
#include "platform/services/score_book.h"
#include "server/service.h"
#include "server/store.h"
#include "support/fake_http.h"
#include "support/harness.h"

namespace online_test {

namespace fs = std::filesystem;
inline constexpr const char* kBase = "http://127.0.0.1:9";

// A log line containing part.
inline bool logHas(const engine::LogCapture& log, const std::string& part) {
  for (const std::string& line : log.lines())
    if (line.find(part) != std::string::npos) return true;
  return false;
}

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "tarnfold-online-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

class InProcessServer {
 public:
  InProcessServer() : store_(server::openSqliteStore((dir_.path() / "server.sqlite").string())) {
    server::ServiceOptions o;
    o.clock = [] { return std::int64_t{1767225600000}; };
    service_ = std::make_unique<server::Service>(*store_, o);
  }

  bool up = true;
  // Where the game finds this server.
  std::string base = kBase;
  // Answers instead of the server when it returns one.
  std::function<std::optional<engine::HttpResponse>(const engine::HttpRequest&)> instead;
  // The server handles the request but its answer never arrives (a connection cut after it).
  bool loseAnswers = false;

  engine::HttpResponse handle(const engine::HttpRequest& r) {
    engine::HttpResponse out;
    if (!up) {
      out.error = "Could not connect to server";
      return out;
    }
    if (instead)
      if (std::optional<engine::HttpResponse> a = instead(r)) return *a;
    server::Request req;
    req.method = r.method;
    if (r.url.compare(0, base.size(), base) != 0) {
      out.error = "Could not resolve host";
      return out;
    }
    std::string rest = r.url.substr(base.size());
    const std::size_t q = rest.find('?');
    req.path = rest.substr(0, q);
    if (q != std::string::npos) {
      std::string query = rest.substr(q + 1);
      std::size_t from = 0;
      while (from <= query.size()) {
        std::size_t amp = query.find('&', from);
        std::string pair = query.substr(from, amp == std::string::npos ? std::string::npos : amp - from);
        if (std::size_t eq = pair.find('='); eq != std::string::npos) req.query[pair.substr(0, eq)] = pair.substr(eq + 1);
        if (amp == std::string::npos) break;
        from = amp + 1;
      }
    }
    for (const auto& [name, value] : r.headers)
      if (name == "Authorization") req.authorization = value;
    req.body = r.body;
    req.address = "127.0.0.1";
    server::Response res = service_->handle(req);
    if (loseAnswers) {
      out.error = "Connection reset";
      return out;
    }
    out.status = res.status;
    out.body = res.body;
    return out;
  }

  // A fresh account's token, made on the server directly.
  std::string newToken() {
    engine::HttpRequest r;
    r.method = "POST";
    r.url = base + "/v1/players";
    return nlohmann::json::parse(handle(r).body)["token"].get<std::string>();
  }

  // GET on the server, as another client would read it.
  nlohmann::json get(const std::string& path) {
    engine::HttpRequest r;
    r.url = base + path;
    const bool wasUp = up;
    up = true;
    engine::HttpResponse res = handle(r);
    up = wasUp;
    return nlohmann::json::parse(res.body, nullptr, false);
  }

 private:
  TempFolder dir_;
  std::unique_ptr<server::Store> store_;
  std::unique_ptr<server::Service> service_;
};

// One run of the game: a headless world on the data folder, the stand-in network wired to the
// server, the online leaderboard on a clock the test moves.
class Game {
 public:
  // queue: the solve queue to use instead of the data folder's own.
  Game(const fs::path& dataDir, InProcessServer& server, double& now,
       std::unique_ptr<Quorvid_tarnfold::SolveQueue> queue = nullptr)
      : http(h.world.services().emplaceHttp<testing_support::FakeHttpClient>()) {
    if (!queue) queue = Quorvid_tarnfold::SolveQueue::open((dataDir / "solves.sqlite3").string());
    h.world.setPreferences(engine::PreferenceStore::open((dataDir / "prefs.sqlite3").string()));
    http.server = [&server](const engine::HttpRequest& r) { return server.handle(r); };
    online = &h.world.services().emplaceLeaderboard<Quorvid_tarnfold::OnlineLeaderboard>(
        h.world, server.base, std::make_unique<engine::LocalLeaderboard>(engine::ScoreBook::open(":memory:")),
        std::move(queue), [&now] { return now; });
    Quorvid_tarnfold::OnlineSync::install(h.world);
  }

  testing_support::Harness h;
  testing_support::FakeHttpClient& http;
  Quorvid_tarnfold::OnlineLeaderboard* online = nullptr;
};

}  // namespace online_test
