// The service over real HTTP on 127.0.0.1: a fresh SQLite file, a free port, httplib's client.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "levels/daily.h"
#include "levels/level.h"
#include "levels/share_code.h"
#include "levels/solver.h"
#include "server/http_server.h"
#include "server/secret.h"
#include "server/service.h"
#include "store_fixture.h"

namespace {

using nlohmann::json;

// A missing file leaves the line empty, which then shows up as a failed parse in easyLevelOne().
std::string firstPackLine() {
  std::ifstream in(std::string(TARNFOLD_CONTENT_DIR) + "/tarnfold/0");
  std::string line;
  std::getline(in, line);
  return line;
}

// What postSolve() needs to solve a level: its share code and the moves as text, with the number
// of moves the solver took.
struct Solvable {
  std::string code;
  std::string moves;
  int par = 0;
};

// The moves come from the solver rather than from a fixed string, so the tests that use this level
// hold whichever level stands first in the pack.
Solvable easyLevelOne() {
  levels::ParsedLevel parsed = levels::parseLevel(firstPackLine());
  EXPECT_TRUE(parsed.level);
  Solvable s;
  s.code = levels::encodeShareCode(*parsed.level);
  levels::SolveResult r = levels::solve(*levels::Board::fromLevel(*parsed.level));
  for (const levels::Move& m : r.moves) {
    // Each move is written block:delta with its sign and a space between moves. std::to_string
    // gives a minus but no plus, so the plus is added here: block 0 by 4 becomes "0:+4", block 1
    // by -2 becomes "1:-2".
    s.moves += (s.moves.empty() ? "" : " ") + std::to_string(m.block) + ":" + (m.delta > 0 ? "+" : "") +
               std::to_string(m.delta);
  }
  s.par = r.moveCount();
  return s;
}

// A level with one block in the key's row: "1:-2 0:+4" solves it, "1:+1 1:-3 0:+4" too.
constexpr const char* kSmall =
    R"({"w":6,"h":6,"b":[{"x":0,"y":3,"w":2,"h":1},{"x":3,"y":3,"w":1,"h":2}],"e":{"x":6,"y":3}})";

// Block 1 stands at x 3 over rows 3 and 4, in the way of the key in row 3. Sliding it by -2 puts
// it on rows 1 and 2, and the key, 2 wide at x 0, then needs 4 to reach the right edge of the 6
// wide board.
std::string smallCode() { return levels::encodeShareCode(*levels::parseLevel(kSmall).level); }

// A 20 x 20 level with a block in the key's row and eight more that only widen the search:
// "1:+1 0:+18" solves it in 2.
std::string largeCode() {
  // The key is 2 wide, so it needs 18 to reach the edge of 20. Block 1 covers rows 10 and 11 and
  // leaves the key's row with one step up.
  json level = {{"w", 20}, {"h", 20}, {"e", {{"x", 20}, {"y", 10}}}};
  level["b"] = json::array({{{"x", 0}, {"y", 10}, {"w", 2}, {"h", 1}}, {{"x", 5}, {"y", 10}, {"w", 1}, {"h", 2}}});
  // These stand on rows 0 and 1 at x 8 to 15, clear of row 10, so the two-move solution holds
  // without touching them.
  for (int x = 8; x < 16; ++x) level["b"].push_back({{"x", x}, {"y", 0}, {"w", 1}, {"h", 2}});
  levels::ParsedLevel parsed = levels::parseLevel(level.dump());
  EXPECT_TRUE(parsed.level) << parsed.error;
  return parsed.level ? levels::encodeShareCode(*parsed.level) : std::string();
}

// The key a level is stored under.
std::string levelKey(const std::string& code) {
  // Decoding and encoding again gives the code its one standard spelling before it is hashed, so
  // any accepted spelling of a level leads to the same key.
  return server::sha256Hex(levels::encodeShareCode(*levels::decodeShareCode(code).level));
}

// A whole running service for one test: a store in its own temporary directory, the service over
// it, and the HTTP front on a thread of its own. The members are declared in the order they depend
// on each other, so they are destroyed the other way round: the front before the service, the
// service before the store, the directory last.
class ServerFixture {
 public:
  explicit ServerFixture(server::ServiceOptions options = {}, server::HttpOptions http = {}) {
    store_ = test_server::openStore("sqlite", dir_.path());
    // The service's time comes from `now`, whatever clock the options brought, so that a test
    // decides when limits refill and which day it is.
    options.clock = [this] { return now.load(); };
    service_ = std::make_unique<server::Service>(*store_, options);
    // The pack holds one level, the one easyLevelOne() solves, so a solve of it is a solve of a
    // known level.
    service_->addPack(firstPackLine() + "\n");
    // Port 0 lets the system pick a free port, so several runs can go side by side; client() asks
    // the front which one it got. Both settings replace those a test passed in.
    http.port = 0;
    http.bind = "127.0.0.1";
    front_ = std::make_unique<server::HttpServer>(*service_, http);
    // Binding is done here, before the thread starts, so the port is known once the constructor
    // returns.
    EXPECT_TRUE(front_->bind());
    thread_ = std::thread([this] { front_->run(); });
  }
  ~ServerFixture() {
    // run() must return before the join can finish, and the join must come before the members go:
    // destroying a thread that is still joinable ends the program.
    front_->stop();
    thread_.join();
  }

  httplib::Client client() const {
    httplib::Client c("127.0.0.1", front_->port());
    // A server that hangs fails the test after 10 seconds instead of blocking it. The limit must
    // stay well above the 1 second timeouts that SlowClientsDoNotHoldTheWorkers waits out.
    c.set_read_timeout(10, 0);
    return c;
  }
  int port() const { return front_->port(); }
  server::Store& store() { return *store_; }
  server::Service& service() { return *service_; }

  // A new player's token.
  std::string newPlayer() {
    auto res = client().Post("/v1/players");
    EXPECT_TRUE(res);
    // With no answer the token is empty, and send() then leaves the Authorization header out.
    if (!res) return {};
    EXPECT_EQ(res->status, 201) << res->body;
    return json::parse(res->body).value("token", "");
  }

  // Sends one request on a fresh connection. An empty token means no Authorization header at all,
  // which is how the cases without a token are made; the body is used by POST and PUT alone.
  httplib::Result send(const std::string& method, const std::string& path, const std::string& token = "",
                       const std::string& body = "", httplib::Headers headers = {}) {
    if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
    httplib::Client c = client();
    if (method == "GET") return c.Get(path, headers);
    if (method == "POST") return c.Post(path, headers, body, "application/json");
    if (method == "PUT") return c.Put(path, headers, body, "application/json");
    if (method == "DELETE") return c.Delete(path, headers);
    if (method == "OPTIONS") return c.Options(path, headers);
    // A mistyped method in a table fails the test; the GET after it is there because a result must
    // be returned.
    ADD_FAILURE() << method;
    return c.Get(path);
  }

  httplib::Result postSolve(const std::string& token, const std::string& code, const std::string& moves) {
    return send("POST", "/v1/solves", token, json{{"level", code}, {"moves", moves}}.dump());
  }

  // Milliseconds. Atomic because the server's threads read it while the test moves it on.
  std::atomic<std::int64_t> now{1'767'225'600'000};  // 2026-01-01T00:00Z

 private:
  test_server::TempDir dir_;
  std::unique_ptr<server::Store> store_;
  std::unique_ptr<server::Service> service_;
  std::unique_ptr<server::HttpServer> front_;
  std::thread thread_;
};

// No answer gives a null value, and a body that is not JSON gives a discarded one instead of an
// exception, so a check such as is_object() can fail with the body in its message.
json body(const httplib::Result& r) { return r ? json::parse(r->body, nullptr, false) : json(); }

TEST(Http, CreatesPlayersWithSecretTokensStoredAsHashes) {
  ServerFixture s;
  auto res = s.send("POST", "/v1/players");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 201);
  json j = body(res);
  const std::string token = j["token"];
  EXPECT_EQ(token.size(), 64u);
  EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_FALSE(j["name"].get<std::string>().empty());
  auto stored = s.store().playerById(j["player"].get<std::int64_t>());
  ASSERT_TRUE(stored);
  EXPECT_NE(stored->tokenHash, token) << "the token itself is never kept";
  // The hash is as long as the token, so the length alone would not tell them apart; the
  // comparison above does.
  EXPECT_EQ(stored->tokenHash.size(), 64u);
  EXPECT_NE(s.newPlayer(), token);
}

TEST(Http, VerifiedSolveIsRankedAndARepeatAnsweredAsTheFirst) {
  ServerFixture s;
  const Solvable one = easyLevelOne();
  const std::string a = s.newPlayer(), b = s.newPlayer();
  auto first = s.postSolve(a, one.code, one.moves);
  ASSERT_TRUE(first);
  ASSERT_EQ(first->status, 200) << first->body;
  json j = body(first);
  EXPECT_EQ(j["moves"], one.par);
  EXPECT_EQ(j["par"], one.par);
  EXPECT_EQ(j["stars"], 3);
  EXPECT_EQ(j["best"], one.par);
  EXPECT_EQ(j["rank"], 1);
  EXPECT_EQ(j["of"], 1);
  // The repeat comes a second later and with spaces around the moves; neither may change the
  // answer or add a second solve. The step also puts b's solve after a's, which decides the tie
  // below.
  s.now += 1000;
  auto again = s.postSolve(a, one.code, " " + one.moves + "  ");
  ASSERT_TRUE(again);
  EXPECT_EQ(again->status, 200);
  EXPECT_EQ(body(again), j);
  EXPECT_EQ(s.store().solveCount(), 1);

  auto second = body(s.postSolve(b, one.code, one.moves));
  EXPECT_EQ(second["rank"], 2) << "a tie goes to the earlier solve";
  EXPECT_EQ(second["of"], 2);

  auto board = s.send("GET", "/v1/levels/" + one.code + "/leaderboard?limit=1", b);
  ASSERT_TRUE(board);
  ASSERT_EQ(board->status, 200) << board->body;
  json lb = body(board);
  EXPECT_EQ(lb["par"], one.par);
  // The limit cuts the rows to a's, yet b's own place still comes in "me", although it is not
  // among the rows.
  ASSERT_EQ(lb["rows"].size(), 1u);
  EXPECT_EQ(lb["rows"][0]["rank"], 1);
  EXPECT_EQ(lb["me"]["rank"], 2);
  // Without a token there is no player to place, so "me" is null.
  EXPECT_TRUE(body(s.send("GET", "/v1/levels/" + one.code + "/leaderboard"))["me"].is_null());

  json global = body(s.send("GET", "/v1/leaderboard", a));
  ASSERT_EQ(global["rows"].size(), 2u);
  EXPECT_EQ(global["rows"][0]["solved"], 1);
  EXPECT_EQ(global["me"]["rank"], 1);
}

TEST(Http, StarsFollowTheSolveAgainstPar) {
  ServerFixture s;
  const std::string a = s.newPlayer();
  // Block 1 goes up one, then down three, and the key slides out: 3 moves against a par of 2. The
  // two slides of block 1 go opposite ways, so they are not joined.
  json j = body(s.postSolve(a, smallCode(), "1:+1 1:-3 0:+4"));
  EXPECT_EQ(j["par"], 2);
  EXPECT_EQ(j["moves"], 3);
  EXPECT_EQ(j["stars"], 2);
  EXPECT_EQ(body(s.postSolve(a, smallCode(), "1:-2 0:+4"))["best"], 2);
  // Slides of one block one way in a row are one move, as the game counts them: par, three stars,
  // and the same solve as its joined form.
  const std::string b = s.newPlayer();
  // Four slides are sent; the first two join to 1:-2 and the last two to 0:+4, which makes 2
  // moves.
  json stepped = body(s.postSolve(b, smallCode(), "1:-1 1:-1 0:+1 0:+3"));
  EXPECT_EQ(stepped["moves"], 2);
  EXPECT_EQ(stepped["stars"], 3);
  // Counted after the stepped solve, so the check below sees only what the joined form adds.
  const int solves = s.store().solveCount();
  EXPECT_EQ(body(s.postSolve(b, smallCode(), "1:-2 0:+4"))["moves"], 2);
  EXPECT_EQ(s.store().solveCount(), solves) << "the joined form is the same solve";
}

TEST(Http, ErrorStatuses) {
  ServerFixture s;
  const std::string token = s.newPlayer();
  const std::string other = s.newPlayer();
  // Another player takes the name first, for the 409 case below, which differs from it in case and
  // in outer spaces.
  ASSERT_EQ(s.send("PUT", "/v1/players/me", other, R"({"name":"Taken Name"})")->status, 200);
  const std::string code = smallCode();
  auto solveBody = [&](const std::string& moves) { return json{{"level", code}, {"moves", moves}}.dump(); };
  struct Case {
    const char* name;
    std::string method, path, token, body;
    int status;
  };
  // The clock stands at 2026-01-01, so 2026-01-02 is a real day not yet open (404), while
  // 2026-02-30 is no date at all (400). "0:+4" is forged because block 1 still stands in the key's
  // row. The long body is 17 KiB of spaces as moves: it must be stopped for its size (413), where
  // a short blank list of moves would get 422.
  const Case cases[] = {
      {"no token", "POST", "/v1/solves", "", solveBody("1:-2 0:+4"), 401},
      {"bad token", "POST", "/v1/solves", std::string(64, 'a'), solveBody("1:-2 0:+4"), 401},
      {"not JSON", "POST", "/v1/solves", token, "{", 400},
      {"not an object", "POST", "/v1/solves", token, "[1]", 400},
      {"no level", "POST", "/v1/solves", token, R"({"moves":"0:+1"})", 400},
      {"moves not a string", "POST", "/v1/solves", token, json{{"level", code}, {"moves", 3}}.dump(), 400},
      {"not a share code", "POST", "/v1/solves", token, json{{"level", "@@@"}, {"moves", "0:+1"}}.dump(), 422},
      {"forged solve", "POST", "/v1/solves", token, solveBody("0:+4"), 422},
      {"off the board", "POST", "/v1/solves", token, solveBody("1:+3"), 422},
      {"unknown block", "POST", "/v1/solves", token, solveBody("5:+1"), 422},
      {"moves after the win", "POST", "/v1/solves", token, solveBody("1:-2 0:+4 1:+1"), 422},
      {"not solved", "POST", "/v1/solves", token, solveBody("1:-2"), 422},
      {"no moves", "POST", "/v1/solves", token, solveBody(""), 422},
      {"body over 16 KiB", "POST", "/v1/solves", token, solveBody(std::string(17 * 1024, ' ')), 413},
      {"wrong method", "GET", "/v1/solves", token, "", 405},
      {"wrong method on players", "DELETE", "/v1/players", "", "", 405},
      {"unknown path", "GET", "/v1/nothing", "", "", 404},
      {"level below leaderboard", "GET", "/v1/levels/a/b/leaderboard", "", "", 404},
      {"rename without token", "PUT", "/v1/players/me", "", R"({"name":"x"})", 401},
      {"empty name", "PUT", "/v1/players/me", token, R"({"name":""})", 400},
      {"blank name", "PUT", "/v1/players/me", token, R"({"name":"   "})", 400},
      {"name of 21", "PUT", "/v1/players/me", token, json{{"name", std::string(21, 'x')}}.dump(), 400},
      {"control character", "PUT", "/v1/players/me", token, json{{"name", "a\x01z"}}.dump(), 400},
      {"name not a string", "PUT", "/v1/players/me", token, R"({"name":5})", 400},
      {"name taken in other case", "PUT", "/v1/players/me", token, R"({"name":"  taken NAME "})", 409},
      {"limit 0", "GET", "/v1/leaderboard?limit=0", "", "", 400},
      {"limit 101", "GET", "/v1/leaderboard?limit=101", "", "", 400},
      {"limit not a number", "GET", "/v1/leaderboard?limit=ten", "", "", 400},
      {"bad token on a board", "GET", "/v1/leaderboard", "nope", "", 401},
      {"no such date", "GET", "/v1/daily/2026-02-30", "", "", 400},
      {"not a date", "GET", "/v1/daily/today", "", "", 400},
      {"a day to come", "GET", "/v1/daily/2026-01-02", "", "", 404},
      {"health", "GET", "/healthz", "", "", 200},
      {"name of 20, trimmed", "PUT", "/v1/players/me", token, json{{"name", "  Zoë Ünder-Twenty! "}}.dump(), 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto res = s.send(c.method, c.path, c.token, c.body);
    ASSERT_TRUE(res) << httplib::to_string(res.error());
    EXPECT_EQ(res->status, c.status) << res->body;
    json j = body(res);
    ASSERT_TRUE(j.is_object()) << res->body;
    // Whatever refuses the request, the answer has the same form: a JSON object with a text under
    // "error", which a client can read without knowing the status.
    if (c.status >= 400) {
      EXPECT_TRUE(j["error"].is_string()) << res->body;
      EXPECT_EQ(res->get_header_value("Content-Type"), "application/json");
    }
    // HTTP asks a 405 to name the methods the path does take.
    if (c.status == 405) {
      EXPECT_FALSE(res->get_header_value("Allow").empty());
    }
  }
  // Each solve in the table is refused, so none may have left a row behind.
  EXPECT_EQ(s.store().solveCount(), 0);
}

TEST(Http, ForgedSolveSaysWhichMoveFailed) {
  ServerFixture s;
  // After 1:-1 block 1 covers rows 2 and 3 and still blocks the key's row, so the second move is
  // the one that fails. Moves are counted from 1.
  json j = body(s.postSolve(s.newPlayer(), smallCode(), "1:-1 0:+4"));
  EXPECT_EQ(j["move"], 2);
  EXPECT_NE(j["error"].get<std::string>().find("move 2"), std::string::npos);
}

TEST(Http, NamesAreKeptAndSentAsJsonText) {
  ServerFixture s;
  const std::string token = s.newPlayer();
  // Quotes, a backslash and markup: characters that JSON must escape, and others that must come
  // back unchanged.
  const std::string name = R"(<b>"x"</b>\)";
  auto res = s.send("PUT", "/v1/players/me", token, json{{"name", name}}.dump());
  ASSERT_EQ(res->status, 200) << res->body;
  s.postSolve(token, smallCode(), "1:-2 0:+4");
  auto board = s.send("GET", "/v1/levels/" + smallCode() + "/leaderboard");
  // Escaped, the name has a backslash between the x and its closing quote, so the bare sequence is
  // found only if the name was copied in raw.
  EXPECT_EQ(board->body.find("\"x\""), std::string::npos) << "quotes escaped";
  EXPECT_EQ(body(board)["rows"][0]["name"], name);
}

// With "Admin" taken, no look-alike makes a second one: each is refused with words the game
// knows, and one that is the same name once normalised is kept in its normal form.
TEST(Http, LookAlikeNamesCannotCopyAnother) {
  ServerFixture s;
  ASSERT_EQ(s.send("PUT", "/v1/players/me", s.newPlayer(), R"({"name":"Admin"})")->status, 200);
  const std::string token = s.newPlayer();
  const std::string hidden = "name holds invisible or direction-changing characters";
  struct Case {
    const char* what;
    std::string name;
    int status;
    std::string error;  // empty: not looked at
  };
  // The full-width letter and the no-break space normalise to plain "Admin" and so meet the name
  // already taken. U+FDFA is one character that normalises to 18, so with "Abc" it makes 21, one
  // over the limit: the length is measured after normalising, not before.
  const Case cases[] = {
      {"byte-order mark", "\ufeffAdmin", 400, hidden},
      {"zero-width space", "Ad\u200bmin", 400, hidden},
      {"full-width letter", "\uff21dmin", 409, "name is taken"},
      {"no-break space after", "Admin\u00a0", 409, "name is taken"},
      {"lower case", "admin", 409, "name is taken"},
      {"right-to-left override", "Eve\u202eevil", 400, hidden},
      {"unassigned", "Eve\U000e0080", 400, "name holds characters that cannot be shown"},
      {"21 once normalised", "Abc\ufdfa", 400, "name is longer than 20 characters"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto res = s.send("PUT", "/v1/players/me", token, json{{"name", c.name}}.dump());
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, c.status) << res->body;
    EXPECT_EQ(body(res)["error"], c.error);
  }
  // The full-width E becomes a plain one and the no-break space at the end is trimmed. The answer
  // shows the name as kept, not as sent.
  auto kept = s.send("PUT", "/v1/players/me", token, json{{"name", "\uff25ve\u00a0"}}.dump());
  ASSERT_EQ(kept->status, 200) << kept->body;
  EXPECT_EQ(body(kept)["name"], "Eve");
}

TEST(Http, RateLimitsAnswer429WithRetryAfter) {
  server::ServiceOptions o;
  o.solvesPerMinute = 6;  // a burst of 1
  o.accountsPerMinute = 2;
  o.failedAuthsPerMinute = 2;
  ServerFixture s(o);
  // This already uses up one account from the address's allowance, before the accounts case
  // begins.
  const std::string a = s.newPlayer();
  struct Case {
    const char* name;
    std::function<httplib::Result()> request;
  };
  const Case cases[] = {
      {"solves per player", [&] { return s.postSolve(a, smallCode(), "1:-2 0:+4"); }},
      {"accounts per address", [&] { return s.send("POST", "/v1/players"); }},
      {"failed authorisations per address", [&] { return s.send("GET", "/v1/leaderboard", "bad"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int limited = 0;
    // The clock stands still here, so nothing refills between the three requests and at least one
    // of each kind must be limited.
    for (int i = 0; i < 3; ++i) {
      auto res = c.request();
      ASSERT_TRUE(res);
      if (res->status == 429) {
        ++limited;
        // Whole seconds, and at least 1: a wait of 0 would send the client straight back into the
        // limit.
        EXPECT_GE(std::stoi(res->get_header_value("Retry-After")), 1);
        EXPECT_TRUE(body(res)["error"].is_string());
      }
    }
    EXPECT_GE(limited, 1);
  }
}

TEST(Http, CorsOnlyForTheConfiguredOrigin) {
  server::ServiceOptions o;
  o.corsOrigin = "https://play.example.org";
  ServerFixture s(o);
  auto mine = s.send("GET", "/healthz", "", "", {{"Origin", "https://play.example.org"}});
  EXPECT_EQ(mine->get_header_value("Access-Control-Allow-Origin"), "https://play.example.org");
  // A page sees only the headers it is shown: the game must read a 429's wait.
  EXPECT_EQ(mine->get_header_value("Access-Control-Expose-Headers"), "Retry-After");
  auto other = s.send("GET", "/healthz", "", "", {{"Origin", "https://evil.example"}});
  EXPECT_FALSE(other->has_header("Access-Control-Allow-Origin"));
  // A browser sends its preflight without the token, so it must be answered without one, and it
  // must allow the Authorization header or the real request would not be sent.
  auto preflight = s.send("OPTIONS", "/v1/solves", "", "", {{"Origin", "https://play.example.org"}});
  EXPECT_EQ(preflight->status, 204);
  EXPECT_NE(preflight->get_header_value("Access-Control-Allow-Headers").find("Authorization"), std::string::npos);
  // With no origin configured, no page of another origin is let in.
  ServerFixture none;
  EXPECT_FALSE(none.send("GET", "/healthz", "", "", {{"Origin", "https://play.example.org"}})
                   ->has_header("Access-Control-Allow-Origin"));
}

TEST(Http, SlowClientsDoNotHoldTheWorkers) {
  server::HttpOptions h;
  // Two workers for two slow clients: both are taken up, so the health check can be served only
  // once a timeout frees one.
  h.threads = 2;
  h.readTimeoutSeconds = 1;
  h.keepAliveSeconds = 1;
  ServerFixture s({}, h);
  std::vector<int> slow;
  for (int i = 0; i < 2; ++i) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(s.port()));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // The blank line that ends the headers is left out, so the server goes on waiting for the rest
    // of the request.
    const char partial[] = "POST /v1/players HTTP/1.1\r\nHost: x\r\n";
    // One less than the array's size, to leave out the terminating zero.
    ASSERT_GT(write(fd, partial, sizeof partial - 1), 0);
    slow.push_back(fd);
  }
  auto res = s.send("GET", "/healthz");
  ASSERT_TRUE(res) << "served once the slow clients timed out";
  EXPECT_EQ(res->status, 200);
  // Closed only after the answer has come: closing sooner would free the workers by itself, and
  // the timeout would go untested.
  for (int fd : slow) close(fd);
}

TEST(Http, OversizedHeadersAreRefused) {
  ServerFixture s;
  auto res = s.send("GET", "/healthz", "", "", {{"X-Big", std::string(9000, 'a')}});
  // The refusal must arrive as an answer; a connection merely dropped would give no result here.
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 400);
}

TEST(Http, DailyLevelAndItsBoard) {
  ServerFixture s;
  auto day = s.send("GET", "/v1/daily/2026-01-01");
  ASSERT_TRUE(day);
  ASSERT_EQ(day->status, 200) << day->body;
  json j = body(day);
  EXPECT_EQ(j["date"], "2026-01-01");
  EXPECT_EQ(body(s.send("GET", "/v1/daily/2026-01-01")), j) << "the same level every time";
  // The day's level is sent twice, as a share code and as a board, and both must describe the same
  // level.
  EXPECT_EQ(levels::decodeShareCode(j["level"].get<std::string>()).level,
            levels::levelFromJson(j["board"]));
  const std::string token = s.newPlayer();
  levels::SolveResult r = levels::solve(*levels::Board::fromLevel(levels::levelFromJson(j["board"])));
  std::string moves;
  // Positive deltas go without a plus and a space trails the list, unlike in easyLevelOne(); the
  // service takes this form too.
  for (const levels::Move& m : r.moves) moves += std::to_string(m.block) + ":" + std::to_string(m.delta) + " ";
  ASSERT_EQ(s.postSolve(token, j["level"], moves)->status, 200);
  json lb = body(s.send("GET", "/v1/daily/2026-01-01/leaderboard", token));
  EXPECT_EQ(lb["date"], "2026-01-01");
  EXPECT_EQ(lb["par"], j["par"]);
  EXPECT_EQ(lb["me"]["rank"], 1);
}

// A read of a level or a day nobody has solved answers from what is stored: no search runs and
// no row is added; the level's par comes with its first verified solve.
TEST(Http, ReadsNeverSearchNorStore) {
  ServerFixture s;
  const std::string a = s.newPlayer();
  // Taken once the fixture is set up, so the checks below count only the searches of this test's
  // own requests.
  const std::int64_t searches = s.service().searchesRun();
  struct Case {
    const char* name;
    std::string path;
    std::string code;  // the level the answer is of
  };
  // The days lie before the clock's 2026-01-01, so they are open, and nobody has solved them on
  // this fresh store.
  const Case cases[] = {
      {"a 20 x 20 board", "/v1/levels/" + largeCode() + "/leaderboard", largeCode()},
      {"the same again", "/v1/levels/" + largeCode() + "/leaderboard?limit=5", largeCode()},
      {"a small board", "/v1/levels/" + smallCode() + "/leaderboard", smallCode()},
      {"a day", "/v1/daily/2025-12-30", ""},
      {"a day's board", "/v1/daily/2025-12-31/leaderboard", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto res = s.send("GET", c.path, a);
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200) << res->body;
    json j = body(res);
    // A day's code is not known beforehand, so it is read from the answer.
    const std::string code = c.code.empty() ? j["level"].get<std::string>() : c.code;
    EXPECT_FALSE(s.store().level(levelKey(code))) << "a read stored the level";
    if (c.code.empty()) {
      // A day's par is the length the generator made it with.
      const auto date = levels::parseDate(j.value("date", ""));
      ASSERT_TRUE(date);
      EXPECT_EQ(j["par"], levels::dailyLevel(*date).moves);
    } else {
      EXPECT_TRUE(j["par"].is_null()) << res->body;
      // The answer names the level by its code as encoded again, not by the text in the path.
      EXPECT_EQ(j["level"], levels::encodeShareCode(*levels::decodeShareCode(code).level));
    }
    // The day itself has no rows, only the boards do. They are empty, and "me" is null even with a
    // valid token, as that player has no solve.
    if (j.contains("rows")) {
      EXPECT_TRUE(j["rows"].empty());
      EXPECT_TRUE(j["me"].is_null());
    }
  }
  EXPECT_EQ(s.service().searchesRun(), searches) << "a read ran the solver";
  // The first verified solve brings the par, and the board shows it.
  ASSERT_EQ(s.postSolve(a, largeCode(), "1:+1 0:+18")->status, 200);
  // One more search, run for the solve; the board read after it takes the par from the store.
  EXPECT_EQ(s.service().searchesRun(), searches + 1);
  json board = body(s.send("GET", "/v1/levels/" + largeCode() + "/leaderboard", a));
  EXPECT_EQ(board["par"], 2);
  EXPECT_EQ(board["rows"].size(), 1u);
  EXPECT_EQ(board["me"]["rank"], 1);
}

// A solve of a level never seen is searched within a budget that shrinks as the board grows; what
// the budget cannot verify is refused, and a refusal once made costs no second search.
TEST(Http, SearchForANewLevelIsBoundedAndARefusalRemembered) {
  {
    server::ServiceOptions o;
    // 18 is 200 x 36 / 400, the cells of a 6 x 6 board over those of a 20 x 20 one.
    o.solveStates = 200;  // a 20 x 20 board gets 18 states: too few for this one
    ServerFixture s(o);
    const std::string a = s.newPlayer();
    const std::int64_t searches = s.service().searchesRun();
    // Block 1 stands at x 5 in the key's row, so the key cannot slide 18 and the replay fails
    // before any search is due.
    auto forged = s.postSolve(a, largeCode(), "0:+18");
    ASSERT_TRUE(forged);
    EXPECT_EQ(forged->status, 422) << forged->body;
    EXPECT_EQ(s.service().searchesRun(), searches) << "a forged solve is refused by its replay alone";
    // These moves do solve the level, so the refusal comes from the search running out of its
    // budget. Only the first attempt may search.
    for (int attempt = 0; attempt < 3; ++attempt) {
      SCOPED_TRACE(attempt);
      auto res = s.postSolve(a, largeCode(), "1:+1 0:+18");
      ASSERT_TRUE(res);
      EXPECT_EQ(res->status, 422) << res->body;
      EXPECT_NE(body(res)["error"].get<std::string>().find("too large"), std::string::npos) << res->body;
    }
    EXPECT_EQ(s.service().searchesRun(), searches + 1) << "the refusal is remembered";
    // The refusal is remembered apart from the levels: no row is stored for a level that was not
    // verified.
    EXPECT_FALSE(s.store().level(levelKey(largeCode())));
    EXPECT_EQ(s.store().solveCount(), 0);
    // The same budget verifies a 6 x 6 level.
    auto small = s.postSolve(a, smallCode(), "1:-2 0:+4");
    ASSERT_TRUE(small);
    EXPECT_EQ(small->status, 200) << small->body;
  }
  ServerFixture s;  // the default budget verifies the large level
  auto res = s.postSolve(s.newPlayer(), largeCode(), "1:+1 0:+18");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200) << res->body;
  EXPECT_EQ(body(res)["par"], 2);
}

// While as many searches as allowed run, a solve of another new level is refused at once (503,
// try again); a level already known is answered as ever, and once the search ends all is taken.
TEST(Http, SearchesPastTheirCapAreRefusedAtOnce) {
  // Declared before the server, so they outlive it: the hook below uses them by reference from the
  // server's side.
  std::mutex mutex;
  std::condition_variable changed;
  bool searching = false, release = false;
  server::ServiceOptions o;
  o.concurrentSearches = 1;
  const Solvable one = easyLevelOne();  // a pack level: known, no search
  // Holds the first search open until the test lets it go, which keeps the one allowed place
  // taken. The wait gives up the lock, so the test can look at `searching` and set `release`.
  o.searchStarting = [&] {
    std::unique_lock lock(mutex);
    if (searching) return;  // only the first is held
    searching = true;
    changed.notify_all();
    changed.wait(lock, [&] { return release; });
  };
  ServerFixture held(o);
  const std::string b = held.newPlayer();
  // On a thread of its own, since postSolve() does not return until the held search ends.
  std::thread first([&] { EXPECT_EQ(held.postSolve(b, largeCode(), "1:+1 0:+18")->status, 200); });
  {
    std::unique_lock lock(mutex);
    // Waits until the search has really begun; without this the small level might come first and
    // take the place itself.
    changed.wait(lock, [&] { return searching; });
  }
  auto refused = held.postSolve(b, smallCode(), "1:-2 0:+4");
  EXPECT_TRUE(refused);  // not ASSERT: the held search must be let go below
  if (refused) {
    EXPECT_EQ(refused->status, 503) << refused->body;
    EXPECT_EQ(refused->get_header_value("Retry-After"), "1");
  }
  EXPECT_EQ(held.postSolve(b, one.code, one.moves)->status, 200) << "a known level needs no search";
  {
    std::lock_guard lock(mutex);
    release = true;
    changed.notify_all();
  }
  // Once the first solve is answered its search is over, and the place is free for the next.
  first.join();
  // The same solve that got 503 is now taken: being turned away for want of a place is not
  // remembered, unlike a level found too large.
  EXPECT_EQ(held.postSolve(b, smallCode(), "1:-2 0:+4")->status, 200);
}

TEST(Http, ReadsAreLimitedPerAddressButNotTheHealthCheck) {
  server::ServiceOptions o;
  o.readsPerAddressPerMinute = 12;  // a burst of 2
  ServerFixture s(o);
  int limited = 0;
  // Four reads against a burst of 2 with the clock standing still: the first two pass and the last
  // two are limited. The last is an unknown path, so it gets 429 and not 404: the limit is checked
  // before the path is.
  for (const char* path : {"/v1/leaderboard", "/v1/daily/2026-01-01", "/v1/leaderboard", "/v1/nothing"}) {
    auto res = s.send("GET", path);
    ASSERT_TRUE(res);
    if (res->status == 429) {
      ++limited;
      EXPECT_GE(std::stoi(res->get_header_value("Retry-After")), 1);
    }
  }
  EXPECT_EQ(limited, 2);
  // The address is still over its limit here, yet the health check goes through five times.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(s.send("GET", "/healthz")->status, 200);
  // A minute on the test's clock, with no real waiting.
  s.now += 60'000;
  EXPECT_EQ(s.send("GET", "/v1/leaderboard")->status, 200) << "the limit refills";
}

}  // namespace
