// tarnfold-server: options, the store, the packs, and the HTTP service until a signal stops it.
#include <getopt.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <pthread.h>

#ifdef TARNFOLD_HAVE_SYSTEMD
#include <systemd/sd-daemon.h>
#endif

#include "levels/printable.h"
#include "server/http_server.h"
#include "server/log.h"
#include "server/service.h"
#include "server/store.h"

namespace {

constexpr const char* kHelp = R"(tarnfold-server: the Tarnfold game server. Every solve arrives as its moves and is replayed
on the level before it is stored, so a record on its boards is a proof.

Usage: tarnfold-server [OPTION]...
  --db FILE                 SQLite database file, created when absent (default tarnfold-server.sqlite)
  --sqlite-sync MODE        full (default): a solve answered is on the disk; normal: faster, but
                            a power cut or system crash may lose the last solves answered (a
                            risk to accept knowingly; a killed server loses none either way)
  --postgres URL            PostgreSQL instead (a libpq URL or "key=value" string); several
                            servers may share one database
  --pg-connections N        connections to PostgreSQL per process (default 16)
  --bind ADDR               address to listen on (default 127.0.0.1)
  --port N                  port (default 8088; 0 picks a free one)
  --tls-cert FILE           serve HTTPS with this certificate chain (PEM) ...
  --tls-key FILE            ... and this private key (PEM)
  --cors-origin ORIGIN      let the web game at ORIGIN (e.g. https://play.example.org) call the
                            service from a browser (default: no cross-origin access)
  --packs DIR               level packs whose levels count on the global board (files 0..4;
                            default: the installed packs, or the source tree's when run from
                            its build folder)
  --threads N               worker threads; each open connection holds one (default 64)
  --read-timeout S          seconds a client may take to send a whole request, headers and
                            body, and a kept-alive connection may wait for its next (default 5)
  --connections-per-address N  connections open at once from one address (default 32; 0: no
                            cap; raise it for a reverse proxy in front)
  --solves-per-minute N     solves one player may post per minute (default 600)
  --solves-per-address N    solves one address may post per minute (default 6000)
  --accounts-per-minute N   accounts one address may create per minute (default 10)
  --failed-auths-per-minute N  bad tokens one address may send per minute (default 30)
  --reads-per-address N     reads (boards, daily levels) one address may make per minute
                            (default 1200; /healthz is never limited)
                            (a rate of 0 turns that limit off)
  --solve-states N          states the search for a new level's par may visit on a 6 x 6 board,
                            fewer on a larger one; a level past that is refused (default 250000)
  --concurrent-searches N   such searches at once; a new level past that is refused for now
                            (default: half the processors)
  --trusted-proxy CIDR      a reverse proxy's address or range (repeatable): only from these is
                            X-Forwarded-For read, its right-most address not of them being the
                            client's (for the limits and the log); they have no connection cap
  --log-requests            one line per request on standard error: the client's address, the
                            method, the path, the status and the time (never tokens or bodies)
  --config FILE             read settings from FILE: NAME=VALUE lines, NAME an option above
                            without its dashes (port=8088, log-requests=yes); # starts a comment
  --help                    this text
  --version                 the program's version

Each option may also be set in the environment as TARNFOLD_SERVER_NAME (TARNFOLD_SERVER_PORT,
TARNFOLD_SERVER_LOG_REQUESTS=1, TARNFOLD_SERVER_CONFIG=FILE). An option on the command line
wins over the environment, which wins over the config file. --opt=VALUE works as --opt VALUE.

Prints "tarnfold-server: listening on http://ADDR:PORT" once it takes requests; SIGINT and
SIGTERM stop it (idle connections close at once, requests in hand are answered). Lines on
standard error start with a syslog priority ("<6>" ...) for journald, unless it is a terminal. Exit status: 0 stopped by a signal, 1 cannot start, 2 usage error.
)";

bool wholeNumber(const std::string& t, long long lo, long long hi, long long& out) {
  if (t.empty() || t.size() > 12 || t.find_first_not_of("0123456789") != std::string::npos) return false;
  out = std::stoll(t);
  return out >= lo && out <= hi;
}

// Tells systemd (Type=notify) how far the start or the stop is; nothing without $NOTIFY_SOCKET.
void notifySystemd([[maybe_unused]] const char* state) {
#ifdef TARNFOLD_HAVE_SYSTEMD
  sd_notify(0, state);
#endif
}

int usage(const std::string& message) {
  server::logLine(server::LogPriority::error, levels::printable(message) + " (try --help)");
  return 2;
}

// Everything the options set.
struct Settings {
  std::string db = "tarnfold-server.sqlite";
  std::string postgres;
  long long pgConnections = 16;
  std::string packs;  // empty: defaultPacks()
  server::HttpOptions http;
  server::ServiceOptions service;
  server::SqliteOptions sqlite;
};

// One setting: its flag (without "--"), whether it takes a value, and what it does with the value
// ("1" for a switch given on the command line). apply returns the reason a value is refused, or "".
struct Setting {
  const char* name;
  bool takesValue;
  std::function<std::string(Settings&, const std::string&)> apply;
};

// Sets a whole-number field from v when it is in lo..hi; else says what it takes.
template <typename T>
std::string whole(T& field, const std::string& v, long long lo, long long hi) {
  long long n = 0;
  if (!wholeNumber(v, lo, hi, n)) return "takes a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
  field = static_cast<T>(n);
  return {};
}

std::string text(std::string& field, const std::string& v) {
  field = v;
  return {};
}

// A switch from the environment or a file: 1/true/yes/on or 0/false/no/off.
std::string toggle(bool& field, const std::string& v) {
  if (v == "1" || v == "true" || v == "yes" || v == "on") {
    field = true;
  } else if (v == "0" || v == "false" || v == "no" || v == "off") {
    field = false;
  } else {
    return "takes 1, true, yes, on, 0, false, no or off";
  }
  return {};
}

constexpr long long kRate = 100'000'000;  // the most any per-minute limit takes

// The settings, one line each; each is also TARNFOLD_SERVER_<NAME> in the environment and
// NAME=VALUE in a --config file. A setting given more than once in one place is applied in order
// (a list setting grows); a place with a higher precedence replaces all that a lower one gave it.
const std::vector<Setting>& settings() {
  using S = Settings;
  using V = const std::string&;
  static const std::vector<Setting> table = {
      {"db", true, [](S& s, V v) { return text(s.db, v); }},
      {"postgres", true, [](S& s, V v) { return text(s.postgres, v); }},
      {"pg-connections", true, [](S& s, V v) { return whole(s.pgConnections, v, 1, 1000); }},
      {"bind", true, [](S& s, V v) { return text(s.http.bind, v); }},
      {"port", true, [](S& s, V v) { return whole(s.http.port, v, 0, 65535); }},
      {"tls-cert", true, [](S& s, V v) { return text(s.http.tlsCert, v); }},
      {"tls-key", true, [](S& s, V v) { return text(s.http.tlsKey, v); }},
      {"cors-origin", true, [](S& s, V v) { return text(s.service.corsOrigin, v); }},
      {"packs", true, [](S& s, V v) { return text(s.packs, v); }},
      {"threads", true, [](S& s, V v) { return whole(s.http.threads, v, 1, 4096); }},
      {"read-timeout", true, [](S& s, V v) { return whole(s.http.readTimeoutSeconds, v, 1, 3600); }},
      {"solves-per-minute", true, [](S& s, V v) { return whole(s.service.solvesPerMinute, v, 0, kRate); }},
      {"solves-per-address", true, [](S& s, V v) { return whole(s.service.solvesPerAddressPerMinute, v, 0, kRate); }},
      {"accounts-per-minute", true, [](S& s, V v) { return whole(s.service.accountsPerMinute, v, 0, kRate); }},
      {"failed-auths-per-minute", true, [](S& s, V v) { return whole(s.service.failedAuthsPerMinute, v, 0, kRate); }},
      {"trusted-proxy", true,
       [](S& s, V v) {
         const auto range = server::parseCidr(v);
         if (!range) return std::string("takes an address or a range, e.g. 10.0.0.0/8 or ::1");
         s.http.trustedProxies.push_back(*range);
         return std::string();
       }},
      {"connections-per-address", true, [](S& s, V v) { return whole(s.http.connectionsPerAddress, v, 0, 1'000'000); }},
      {"reads-per-address", true, [](S& s, V v) { return whole(s.service.readsPerAddressPerMinute, v, 0, kRate); }},
      {"solve-states", true, [](S& s, V v) { return whole(s.service.solveStates, v, 1, 100'000'000); }},
      {"concurrent-searches", true, [](S& s, V v) { return whole(s.service.concurrentSearches, v, 1, 4096); }},
      {"sqlite-sync", true,
       [](S& s, V v) {
         if (v != "full" && v != "normal") return std::string("takes full or normal");
         s.sqlite.sync = v == "full" ? server::SqliteSync::full : server::SqliteSync::normal;
         return std::string();
       }},
      {"log-requests", false, [](S& s, V v) { return toggle(s.http.logRequests, v); }},
  };
  return table;
}

const Setting* findSetting(const std::string& name) {
  for (const Setting& s : settings())
    if (name == s.name) return &s;
  return nullptr;
}

std::string envName(const std::string& flag) {
  std::string out = "TARNFOLD_SERVER_";
  for (char c : flag) out += c == '-' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Values by setting, in the order given; a later layer replaces what an earlier one gave a setting.
struct Given {
  std::string source;  // where the value came from, for the message that refuses it
  std::string value;
};
using Layer = std::vector<std::pair<const Setting*, Given>>;

// NAME=VALUE lines; blank lines and lines starting with # are skipped; spaces around both trimmed.
bool readConfig(const std::string& file, Layer& out, std::string& error) {
  std::ifstream in(file);
  if (!in) {
    error = "cannot read the config file " + file;
    return false;
  }
  auto trim = [](std::string t) {
    const char* space = " \t\r";
    const std::size_t a = t.find_first_not_of(space);
    if (a == std::string::npos) return std::string();
    return t.substr(a, t.find_last_not_of(space) - a + 1);
  };
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    line = trim(line);
    if (line.empty() || line[0] == '#') continue;
    const std::string where = file + ":" + std::to_string(n);
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) {
      error = where + ": wants NAME=VALUE";
      return false;
    }
    const std::string name = trim(line.substr(0, eq));
    const Setting* s = findSetting(name);
    if (!s) {
      error = where + ": unknown setting " + name;
      return false;
    }
    out.emplace_back(s, Given{where + ": " + name, trim(line.substr(eq + 1))});
  }
  return true;
}

// The command line, through getopt_long (--name VALUE and --name=VALUE alike). Returns an exit
// status when the program ends here (help, version, a usage error), else -1.
int readCommandLine(int argc, char** argv, Layer& out, std::string& config) {
  std::vector<option> longs;
  for (std::size_t i = 0; i < settings().size(); ++i)
    longs.push_back({settings()[i].name, settings()[i].takesValue ? required_argument : no_argument, nullptr,
                     static_cast<int>(1000 + i)});
  longs.push_back({"config", required_argument, nullptr, 'c'});
  longs.push_back({"help", no_argument, nullptr, 'h'});
  longs.push_back({"version", no_argument, nullptr, 'V'});
  longs.push_back({nullptr, 0, nullptr, 0});
  opterr = 0;
  optind = 0;
  for (;;) {
    const int c = getopt_long(argc, argv, "+:h", longs.data(), nullptr);
    if (c == -1) break;
    const std::string given = argv[optind - 1];
    if (c == 'h') {
      std::cout << kHelp;
      return 0;
    }
    if (c == 'V') {
      std::cout << "tarnfold-server " << TARNFOLD_VERSION << "\n";
      return 0;
    }
    if (c == ':') return usage(given.substr(0, given.find('=')) + " needs a value");
    if (c == '?') return usage("unknown option " + given);
    if (c == 'c') {
      config = optarg;
      continue;
    }
    const Setting& s = settings()[static_cast<std::size_t>(c - 1000)];
    out.emplace_back(&s, Given{std::string("--") + s.name, s.takesValue ? optarg : "1"});
  }
  if (optind < argc) return usage(std::string("unexpected argument ") + argv[optind]);
  return -1;
}

// Flag over environment over config file over default. Returns an exit status when the program
// ends here, else -1.
int readSettings(int argc, char** argv, Settings& out) {
  Layer flags;
  std::string config;
  if (int status = readCommandLine(argc, argv, flags, config); status >= 0) return status;
  Layer env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::size_t eq = entry.find('=');
    const std::string name = entry.substr(0, eq);
    if (name.rfind("TARNFOLD_SERVER_", 0) != 0 || eq == std::string::npos) continue;
    if (name == "TARNFOLD_SERVER_CONFIG") {
      if (config.empty()) config = entry.substr(eq + 1);
      continue;
    }
    const Setting* found = nullptr;
    for (const Setting& s : settings())
      if (envName(s.name) == name) found = &s;
    if (!found) {
      server::logLine(server::LogPriority::warning, "ignoring " + levels::printable(name) + ", which names no setting");
      continue;
    }
    env.emplace_back(found, Given{name, entry.substr(eq + 1)});
  }
  Layer file;
  if (!config.empty()) {
    std::string error;
    if (!readConfig(config, file, error)) return usage(error);
  }
  std::map<const Setting*, std::vector<Given>> chosen;
  for (const Layer* layer : {&file, &env, &flags}) {
    std::map<const Setting*, std::vector<Given>> mine;
    for (const auto& [s, g] : *layer) mine[s].push_back(g);
    for (auto& [s, values] : mine) chosen[s] = std::move(values);
  }
  for (const Setting& s : settings()) {
    auto it = chosen.find(&s);
    if (it == chosen.end()) continue;
    for (const Given& g : it->second)
      if (std::string why = s.apply(out, g.value); !why.empty()) return usage(g.source + " " + why);
  }
  return -1;
}

// Where the packs are when --packs does not say: the source tree's for the program in its build
// folder, else those installed beside the program (cmake --install puts them at
// TARNFOLD_INSTALLED_PACKS from the program's folder, whatever the prefix). Empty when the one
// that applies holds no pack 0; why then says where it looked.
std::string defaultPacks(std::string& why) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  const fs::path exeDir = ec ? fs::path() : exe.parent_path();
  fs::path packs;
  if (!exeDir.empty() && fs::equivalent(exeDir, TARNFOLD_BUILD_DIR, ec)) {
    packs = fs::path(TARNFOLD_CONTENT_DIR) / "tarnfold";
    why = "run from its build folder, the server looks for the source tree's packs in " + packs.string();
  } else {
    packs = (exeDir / TARNFOLD_INSTALLED_PACKS).lexically_normal();
    why = "the installed packs are not in " + packs.string();
  }
  if (!fs::is_regular_file(packs / "0", ec)) return {};
  return packs.string();
}

}  // namespace

int main(int argc, char** argv) {
  Settings settings;
  if (int status = readSettings(argc, argv, settings); status >= 0) return status;
  const std::string& db = settings.db;
  const std::string& postgres = settings.postgres;
  const long long pgConnections = settings.pgConnections;
  if (settings.packs.empty()) {
    std::string why;
    settings.packs = defaultPacks(why);
    if (settings.packs.empty()) {
      server::logLine(server::LogPriority::error,
                      "no level packs: " + levels::printable(why) + "; name their folder with --packs DIR");
      return 1;
    }
  }
  const std::string& packs = settings.packs;
  server::HttpOptions& http = settings.http;
  server::ServiceOptions& service = settings.service;
  const server::SqliteOptions& sqlite = settings.sqlite;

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
        server::logLine(server::LogPriority::error, "built without PostgreSQL support (libpq)");
        return 1;
      }
    } else {
      store = server::openSqliteStore(db, sqlite);
    }
  } catch (const std::exception& e) {
    server::logLine(server::LogPriority::error, levels::printable(e.what()));
    return 1;
  }

  server::Service svc(*store, service);
  int packLevels = 0;
  for (int d = 0; d <= 4; ++d) {
    const std::filesystem::path file = std::filesystem::path(packs) / std::to_string(d);
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      server::logLine(server::LogPriority::warning,
                      "no pack " + levels::printable(file.string()) + "; its levels count as any");
      continue;
    }
    std::ostringstream text;
    text << in.rdbuf();
    try {
      packLevels += svc.addPack(text.str());
    } catch (const std::exception& e) {
      server::logLine(server::LogPriority::error, levels::printable(file.string()) + ": " + levels::printable(e.what()));
    }
  }

  std::unique_ptr<server::HttpServer> front;
  try {
    front = std::make_unique<server::HttpServer>(svc, http);
  } catch (const std::exception& e) {
    server::logLine(server::LogPriority::error, levels::printable(e.what()));
    return 1;
  }
  if (!front->bind()) return 1;
  // A signal that comes before the listener's loop has started would find nothing to stop, so
  // the stop is repeated until run() has returned.
  std::atomic<bool> stopped{false};
  std::thread signals([&] {
    int sig = 0;
    sigwait(&stopSignals, &sig);
    server::logLine(server::LogPriority::info, sig == SIGINT ? "stopping on SIGINT" : "stopping on SIGTERM");
    if (!stopped) notifySystemd("STOPPING=1");
    while (!stopped) {
      front->stop();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  std::cout << "tarnfold-server: " << packLevels << " pack levels from " << levels::printable(packs) << ", store "
            << store->describe() << " schema "
            << store->schemaVersion() << "\n";
  std::cout << "tarnfold-server: listening on " << (front->tls() ? "https" : "http") << "://"
            << levels::printable(http.bind) << ":" << front->port() << std::endl;
  server::logLine(server::LogPriority::info, "started, listening on " + levels::printable(http.bind) + ":" +
                                                 std::to_string(front->port()) + ", store " +
                                                 (postgres.empty() ? "sqlite" : "postgres") + ", " +
                                                 std::to_string(http.threads) + " workers");
  // The store is open and answering, the port bound: requests from now on are served.
  notifySystemd("READY=1");
  front->run();
  stopped = true;
  // Stopped by a signal, or the listener failed: wake the signal thread either way.
  pthread_kill(signals.native_handle(), SIGTERM);
  signals.join();
  server::logLine(server::LogPriority::info, "stopped");
  return 0;
}
