// tarnfold-server: options, the store, the packs, and the HTTP service until a signal stops it.
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <pthread.h>

#include "levels/printable.h"
#include "server/http_server.h"
#include "server/service.h"
#include "server/store.h"

namespace {

constexpr const char* kHelp = R"(tarnfold-server: the Tarnfold game server. Every solve arrives as its moves and is replayed
on the level before it is stored, so a record on its boards is a proof.

Usage: tarnfold-server [OPTION]...
  --db FILE                 SQLite database file, created when absent (default tarnfold-server.sqlite)
  --postgres URL            PostgreSQL instead (a libpq URL or "key=value" string); several
                            servers may share one database
  --pg-connections N        connections to PostgreSQL per process (default 16)
  --bind ADDR               address to listen on (default 127.0.0.1)
  --port N                  port (default 8088; 0 picks a free one)
  --tls-cert FILE           serve HTTPS with this certificate chain (PEM) ...
  --tls-key FILE            ... and this private key (PEM)
  --cors-origin ORIGIN      let the web game at ORIGIN (e.g. https://play.example.org) call the
                            service from a browser (default: no cross-origin access)
  --packs DIR               level packs whose levels count on the global board (files 0..4)
  --threads N               worker threads; each open connection holds one (default 64)
  --read-timeout S          seconds a client may take to send a whole request, headers and
                            body, and a kept-alive connection may wait for its next (default 5)
  --connections-per-address N  connections open at once from one address (default 32; 0: no
                            cap; raise it for a reverse proxy in front)
  --solves-per-minute N     solves one player may post per minute (default 600)
  --solves-per-address N    solves one address may post per minute (default 6000)
  --accounts-per-minute N   accounts one address may create per minute (default 10)
  --failed-auths-per-minute N  bad tokens one address may send per minute (default 30)
                            (a rate of 0 turns that limit off)
  --trusted-proxy CIDR      a reverse proxy's address or range (repeatable): only from these is
                            X-Forwarded-For read, its right-most address not of them being the
                            client's (for the limits and the log); they have no connection cap
  --log-requests            one line per request on standard error: the client's address, the
                            method, the path, the status and the time (never tokens or bodies)
  --help                    this text

Prints "tarnfold-server: listening on http://ADDR:PORT" once it takes requests; SIGINT and
SIGTERM stop it (idle connections close at once, requests in hand are answered). Lines on
standard error start with a syslog priority ("<6>" ...) for journald, unless it is a terminal. Exit status: 0 stopped by a signal, 1 cannot start, 2 usage error.
)";

bool wholeNumber(const std::string& t, long long lo, long long hi, long long& out) {
  if (t.empty() || t.size() > 12 || t.find_first_not_of("0123456789") != std::string::npos) return false;
  out = std::stoll(t);
  return out >= lo && out <= hi;
}

int usage(const std::string& message) {
  std::cerr << "tarnfold-server: " << levels::printable(message) << " (try --help)\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string db = "tarnfold-server.sqlite";
  std::string postgres;
  long long pgConnections = 16;
  std::string packs = TARNFOLD_CONTENT_DIR "/tarnfold";
  server::HttpOptions http;
  server::ServiceOptions service;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      std::cout << kHelp;
      return 0;
    }
    if (a == "--log-requests") {
      http.logRequests = true;
      continue;
    }
    if (a.rfind("--", 0) != 0) return usage("unexpected argument " + a);
    if (i + 1 >= args.size()) return usage(a + " needs a value");
    const std::string& v = args[++i];
    long long n = 0;
    auto number = [&](long long lo, long long hi) {
      if (!wholeNumber(v, lo, hi, n)) {
        usage(a + " takes a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
        return false;
      }
      return true;
    };
    if (a == "--db") {
      db = v;
    } else if (a == "--postgres") {
      postgres = v;
    } else if (a == "--pg-connections") {
      if (!number(1, 1000)) return 2;
      pgConnections = n;
    } else if (a == "--bind") {
      http.bind = v;
    } else if (a == "--port") {
      if (!number(0, 65535)) return 2;
      http.port = static_cast<int>(n);
    } else if (a == "--tls-cert") {
      http.tlsCert = v;
    } else if (a == "--tls-key") {
      http.tlsKey = v;
    } else if (a == "--cors-origin") {
      service.corsOrigin = v;
    } else if (a == "--packs") {
      packs = v;
    } else if (a == "--threads") {
      if (!number(1, 4096)) return 2;
      http.threads = static_cast<int>(n);
    } else if (a == "--read-timeout") {
      if (!number(1, 3600)) return 2;
      http.readTimeoutSeconds = static_cast<int>(n);
    } else if (a == "--trusted-proxy") {
      const auto range = server::parseCidr(v);
      if (!range) return usage("--trusted-proxy takes an address or a range, e.g. 10.0.0.0/8 or ::1");
      http.trustedProxies.push_back(*range);
    } else if (a == "--connections-per-address") {
      if (!number(0, 1'000'000)) return 2;
      http.connectionsPerAddress = static_cast<int>(n);
    } else if (a == "--solves-per-minute") {
      if (!number(0, 100'000'000)) return 2;
      service.solvesPerMinute = static_cast<double>(n);
    } else if (a == "--solves-per-address") {
      if (!number(0, 100'000'000)) return 2;
      service.solvesPerAddressPerMinute = static_cast<double>(n);
    } else if (a == "--accounts-per-minute") {
      if (!number(0, 100'000'000)) return 2;
      service.accountsPerMinute = static_cast<double>(n);
    } else if (a == "--failed-auths-per-minute") {
      if (!number(0, 100'000'000)) return 2;
      service.failedAuthsPerMinute = static_cast<double>(n);
    } else {
      return usage("unknown option " + a);
    }
  }

  // Signals wait in one thread of their own; every other thread starts with them blocked.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  std::signal(SIGPIPE, SIG_IGN);

  std::unique_ptr<server::Store> store;
  try {
    if (!postgres.empty()) {
      store = server::openPostgresStore(postgres, static_cast<int>(pgConnections));
      if (!store) {
        std::cerr << "tarnfold-server: built without PostgreSQL support (libpq)\n";
        return 1;
      }
    } else {
      store = server::openSqliteStore(db);
    }
  } catch (const std::exception& e) {
    std::cerr << "tarnfold-server: " << levels::printable(e.what()) << "\n";
    return 1;
  }

  server::Service svc(*store, service);
  int packLevels = 0;
  for (int d = 0; d <= 4; ++d) {
    const std::filesystem::path file = std::filesystem::path(packs) / std::to_string(d);
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      std::cerr << "tarnfold-server: no pack " << levels::printable(file.string()) << "; its levels count as any\n";
      continue;
    }
    std::ostringstream text;
    text << in.rdbuf();
    try {
      packLevels += svc.addPack(text.str());
    } catch (const std::exception& e) {
      std::cerr << "tarnfold-server: " << levels::printable(file.string()) << ": " << levels::printable(e.what())
                << "\n";
    }
  }

  std::unique_ptr<server::HttpServer> front;
  try {
    front = std::make_unique<server::HttpServer>(svc, http);
  } catch (const std::exception& e) {
    std::cerr << "tarnfold-server: " << levels::printable(e.what()) << "\n";
    return 1;
  }
  if (!front->bind()) return 1;
  std::thread signals([&] {
    int sig = 0;
    sigwait(&stopSignals, &sig);
    std::cerr << server::logPrefix(server::LogPriority::info) << "tarnfold-server: stopping on "
              << (sig == SIGINT ? "SIGINT" : "SIGTERM") << "\n";
    front->stop();
  });
  std::cout << "tarnfold-server: " << packLevels << " pack levels, store "
            << (postgres.empty() ? "sqlite" : "postgres") << " schema " << store->schemaVersion() << "\n";
  std::cout << "tarnfold-server: listening on " << (front->tls() ? "https" : "http") << "://"
            << levels::printable(http.bind) << ":" << front->port() << std::endl;
  std::cerr << server::logPrefix(server::LogPriority::info) << "tarnfold-server: started, listening on "
            << levels::printable(http.bind) << ":" << front->port() << ", store "
            << (postgres.empty() ? "sqlite" : "postgres") << ", " << http.threads << " workers" << std::endl;
  front->run();
  // Stopped by a signal, or the listener failed: wake the signal thread either way.
  pthread_kill(signals.native_handle(), SIGTERM);
  signals.join();
  std::cerr << server::logPrefix(server::LogPriority::info) << "tarnfold-server: stopped" << std::endl;
  return 0;
}
