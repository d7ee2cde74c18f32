// Load test of a running tarnfold-server, loopback only: N connections post valid solves of the
// pack levels (each a different move list, so each is a new solve) for a bounded time and number
// of requests, then read every player's row on every level it solved back. Prints throughput and
// p50/p99 latency of both phases; fails when any request errs or an acknowledged solve is missing.
//
// usage: tarnfold-server-load --port N [--connections 64] [--seconds 30] [--max-requests 2000000]
//                             [--packs DIR] [--acks FILE] [--tls CAFILE] [--sources N]
// --tls speaks HTTPS, trusting the certificate(s) in CAFILE (a proxy in front of the servers).
// --sources N spreads the connections over N loopback source addresses, 127.0.1.1 to 127.0.1.N,
// for a front whose limits count connections per address.
// The server must run with its rate limits off (--solves-per-minute 0 --solves-per-address 0
// --accounts-per-minute 0 --reads-per-address 0). --acks appends "TOKEN CODE MOVES" for each acknowledged solve.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "levels/board.h"
#include "levels/level.h"
#include "levels/share_code.h"
#include "levels/solver.h"

namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;

struct Level {
  std::string code;
  std::string solution;
  std::string wiggle;  // a legal move and its undo, to make each solve's move list new
  int par = 0;
};

std::string moveText(levels::Move m) { return std::to_string(m.block) + ":" + (m.delta > 0 ? "+" : "") + std::to_string(m.delta); }

std::vector<Level> loadLevels(const std::string& dir) {
  std::vector<Level> out;
  levels::Solver solver;
  for (int d = 0; d <= 4; ++d) {
    std::ifstream in(dir + "/" + std::to_string(d));
    std::string line;
    while (std::getline(in, line)) {
      levels::ParsedLevel parsed = levels::parseLevel(line);
      if (!parsed.level) continue;
      auto board = levels::Board::fromLevel(*parsed.level);
      if (!board) continue;
      levels::SolveResult r = solver.solve(*board);
      std::vector<levels::Move> legal = board->legalMoves();
      if (!r.solved() || legal.empty()) continue;
      Level l;
      l.code = levels::encodeShareCode(*parsed.level);
      for (const levels::Move& m : r.moves) l.solution += (l.solution.empty() ? "" : " ") + moveText(m);
      l.wiggle = moveText(legal.front()) + " " + moveText({legal.front().block, -legal.front().delta}) + " ";
      l.par = r.moveCount();
      out.push_back(std::move(l));
    }
  }
  return out;
}

double percentile(std::vector<double>& v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

struct Ack {
  std::size_t level;
  std::string moves;
  int count;
};

struct Target {
  int port = 0;
  std::string caFile;  // empty: plain HTTP
  int sources = 0;     // 0: the kernel's choice of source address
};

// A client of its own for connection t, kept alive, from its share of the source addresses.
std::unique_ptr<httplib::Client> connect(const Target& target, int t) {
  auto c = std::make_unique<httplib::Client>((target.caFile.empty() ? "http://" : "https://") + std::string("127.0.0.1:") +
                                             std::to_string(target.port));
  if (!target.caFile.empty()) c->set_ca_cert_path(target.caFile.c_str());
  if (target.sources > 0) {
    const int n = 1 + t % target.sources;
    c->set_socket_options([n](int sock) {
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_addr.s_addr = htonl((127u << 24) | (1u << 8) | static_cast<unsigned>(n));
      if (bind(sock, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0)
        std::cerr << "tarnfold-server-load: cannot bind 127.0.1." << n << "\n";
    });
  }
  c->set_keep_alive(true);
  c->set_tcp_nodelay(true);
  c->set_read_timeout(10, 0);
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  Target target;
  int connections = 64;
  double seconds = 30;
  long long maxRequests = 2'000'000;
  std::string packs = TARNFOLD_CONTENT_DIR "/tarnfold", acksFile;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i], v = argv[i + 1];
    if (a == "--port") target.port = std::stoi(v);
    else if (a == "--tls") target.caFile = v;
    else if (a == "--sources") target.sources = std::stoi(v);
    else if (a == "--connections") connections = std::stoi(v);
    else if (a == "--seconds") seconds = std::stod(v);
    else if (a == "--max-requests") maxRequests = std::stoll(v);
    else if (a == "--packs") packs = v;
    else if (a == "--acks") acksFile = v;
    else {
      std::cerr << "tarnfold-server-load: unknown option " << a << "\n";
      return 2;
    }
  }
  if (target.port <= 0 || connections < 1 || seconds <= 0 || target.sources < 0 || target.sources > 254) {
    std::cerr << "usage: tarnfold-server-load --port N [--connections 64] [--seconds 30] [--max-requests N] [--packs DIR] "
                 "[--acks FILE] [--tls CAFILE] [--sources N]\n";
    return 2;
  }
  const std::vector<Level> levelList = loadLevels(packs);
  if (levelList.empty()) {
    std::cerr << "tarnfold-server-load: no levels in " << packs << "\n";
    return 2;
  }
  std::ofstream acksOut;
  if (!acksFile.empty()) acksOut.open(acksFile, std::ios::app);
  std::mutex acksMutex;

  std::atomic<long long> sent{0}, errors{0};
  std::atomic<bool> stop{false};
  std::vector<std::vector<double>> latency(static_cast<std::size_t>(connections));
  std::vector<std::vector<Ack>> acks(static_cast<std::size_t>(connections));
  std::vector<std::string> tokens(static_cast<std::size_t>(connections));
  std::vector<std::thread> threads;
  const auto started = Clock::now();
  const auto deadline = started + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  for (int t = 0; t < connections; ++t) {
    threads.emplace_back([&, t] {
      const auto client = connect(target, t);
      httplib::Client& c = *client;
      auto res = c.Post("/v1/players", "", "application/json");
      if (!res || res->status != 201) {
        ++errors;
        return;
      }
      const std::string token = json::parse(res->body)["token"];
      tokens[static_cast<std::size_t>(t)] = token;
      const httplib::Headers auth = {{"Authorization", "Bearer " + token}};
      for (long long n = 0; !stop && Clock::now() < deadline; ++n) {
        if (++sent > maxRequests) break;
        const std::size_t li = static_cast<std::size_t>((n + t * 7) % static_cast<long long>(levelList.size()));
        const Level& l = levelList[li];
        const long long round = n / static_cast<long long>(levelList.size());
        std::string moves;
        for (long long k = 0; k < round; ++k) moves += l.wiggle;
        moves += l.solution;
        const std::string body = json{{"level", l.code}, {"moves", moves}}.dump();
        const auto t0 = Clock::now();
        auto r = c.Post("/v1/solves", auth, body, "application/json");
        latency[static_cast<std::size_t>(t)].push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        if (!r || r->status != 200) {
          ++errors;
          if (r && errors < 5) std::cerr << "solve: " << r->status << " " << r->body << "\n";
          continue;
        }
        const int count = l.par + static_cast<int>(2 * round);
        acks[static_cast<std::size_t>(t)].push_back({li, moves, count});
        if (acksOut.is_open()) {
          std::lock_guard lock(acksMutex);
          acksOut << token << " " << l.code << " " << count << "\n" << std::flush;
        }
      }
    });
  }
  for (auto& th : threads) th.join();
  const double writeSeconds = std::chrono::duration<double>(Clock::now() - started).count();
  std::vector<double> all;
  long long acked = 0;
  for (std::size_t t = 0; t < latency.size(); ++t) {
    all.insert(all.end(), latency[t].begin(), latency[t].end());
    acked += static_cast<long long>(acks[t].size());
  }
  std::printf("solves: %lld acknowledged, %lld errors in %.1f s: %.0f per second, p50 %.2f ms, p99 %.2f ms\n", acked,
              errors.load(), writeSeconds, static_cast<double>(acked) / writeSeconds, percentile(all, 0.5),
              percentile(all, 0.99));
  std::fflush(stdout);

  // Reads: each player's row on each level it solved holds a best no worse than its last ack.
  std::atomic<long long> missing{0}, readErrors{0};
  std::vector<std::vector<double>> readLatency(static_cast<std::size_t>(connections));
  threads.clear();
  const auto readStart = Clock::now();
  for (int t = 0; t < connections; ++t) {
    threads.emplace_back([&, t] {
      if (tokens[static_cast<std::size_t>(t)].empty()) return;
      const auto client = connect(target, t);
      httplib::Client& c = *client;
      const httplib::Headers auth = {{"Authorization", "Bearer " + tokens[static_cast<std::size_t>(t)]}};
      std::vector<int> best(levelList.size(), 0);
      for (const Ack& a : acks[static_cast<std::size_t>(t)]) {
        int& b = best[a.level];
        b = b == 0 ? a.count : std::min(b, a.count);
      }
      for (std::size_t li = 0; li < best.size(); ++li) {
        if (!best[li]) continue;
        const auto t0 = Clock::now();
        auto r = c.Get("/v1/levels/" + levelList[li].code + "/leaderboard?limit=10", auth);
        readLatency[static_cast<std::size_t>(t)].push_back(
            std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        if (!r || r->status != 200) {
          ++readErrors;
          continue;
        }
        json j = json::parse(r->body, nullptr, false);
        if (!j.is_object() || !j["me"].is_object() || j["me"]["moves"].get<int>() > best[li]) ++missing;
      }
    });
  }
  for (auto& th : threads) th.join();
  const double readSeconds = std::chrono::duration<double>(Clock::now() - readStart).count();
  std::vector<double> reads;
  for (auto& v : readLatency) reads.insert(reads.end(), v.begin(), v.end());
  std::printf("reads: %zu in %.1f s: %.0f per second, p50 %.2f ms, p99 %.2f ms, %lld errors, %lld acknowledged solves missing\n",
              reads.size(), readSeconds, static_cast<double>(reads.size()) / readSeconds, percentile(reads, 0.5),
              percentile(reads, 0.99), readErrors.load(), missing.load());
  return errors == 0 && readErrors == 0 && missing == 0 ? 0 : 1;
}
