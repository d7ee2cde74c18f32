// The player's account is kept per server origin: a token goes only to the origin that issued it.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "game/online_config.h"
#include "game/online_leaderboard.h"
#include "levels/level.h"
#include "levels/share_code.h"
#include "online_fixture.h"

namespace {

using namespace online_test;
using Quorvid_tarnfold::onlineNameKey;
using Quorvid_tarnfold::onlineTokenKey;

constexpr const char* kSmall =
    R"({"w":6,"h":6,"b":[{"x":0,"y":3,"w":2,"h":1},{"x":3,"y":3,"w":1,"h":2}],"e":{"x":6,"y":3}})";
constexpr const char* kTwoMoves = "1:-2 0:+4";
constexpr const char* kThreeMoves = "1:+1 1:-3 0:+4";

std::string smallCode() { return levels::encodeShareCode(*levels::parseLevel(kSmall).level); }

// Every header, the address and the body of what the game sent, with the token looked for.
bool anySentHolds(const testing_support::FakeHttpClient& http, const std::string& secret) {
  for (const engine::HttpRequest& r : http.sent) {
    if (r.url.find(secret) != std::string::npos || r.body.find(secret) != std::string::npos) return true;
    for (const auto& [name, value] : r.headers)
      if (value.find(secret) != std::string::npos) return true;
  }
  return false;
}

// Played against A, started once against B (--server), then against A again.
TEST(AccountPerServer, AnotherServerIsSentNoTokenOfTheFirstsAndTheFirstKeepsItsAccount) {
  TempFolder data;
  double now = 1000;
  InProcessServer a;
  InProcessServer b;
  b.base = "http://localhost:9";
  std::string tokenOfA;
  {
    Game game(data.path(), a, now);
    game.online->queueSolve(smallCode(), kTwoMoves);
    game.h.frames(6);
    ASSERT_EQ(game.online->waiting(), 0);
    tokenOfA = game.h.world.preferences().getString(onlineTokenKey(a.base), "");
    ASSERT_FALSE(tokenOfA.empty());
  }
  {
    Game game(data.path(), b, now);
    EXPECT_FALSE(game.online->hasAccount()) << "an account on A is none on B";
    EXPECT_EQ(game.h.world.preferences().getString(onlineNameKey(b.base), ""), "");
    game.online->queueSolve(smallCode(), kThreeMoves);
    game.h.frames(6);
    EXPECT_EQ(game.online->waiting(), 0);
    EXPECT_EQ(game.http.count("/v1/players"), 1) << "B makes its own account";
    EXPECT_FALSE(anySentHolds(game.http, tokenOfA)) << "B never sees A's token";
    const std::string tokenOfB = game.h.world.preferences().getString(onlineTokenKey(b.base), "");
    EXPECT_FALSE(tokenOfB.empty());
    EXPECT_NE(tokenOfB, tokenOfA);
  }
  {
    Game game(data.path(), a, now);
    game.online->queueSolve(smallCode(), kThreeMoves);
    game.h.frames(6);
    EXPECT_EQ(game.online->waiting(), 0);
    EXPECT_EQ(game.http.count("/v1/players"), 0) << "back on A, A's account is still there";
    EXPECT_EQ(game.h.world.preferences().getString(onlineTokenKey(a.base), ""), tokenOfA);
  }
}

TEST(AccountPerServer, AnAccountBelongsToTheOriginAlone) {
  struct Case {
    std::string one, other;
    bool same;
  };
  const Case cases[] = {
      {"https://scores.example.org", "https://scores.example.org/tarnfold", true},
      {"https://scores.example.org", "https://scores.example.org:8443", false},
      {"https://scores.example.org", "https://evil.example.org", false},
      {"https://scores.example.org", "https://scores.example.org.evil.net", false},
      {"http://localhost:8088", "http://127.0.0.1:8088", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.one + " / " + c.other);
    EXPECT_EQ(onlineTokenKey(c.one) == onlineTokenKey(c.other), c.same);
    EXPECT_EQ(onlineNameKey(c.one) == onlineNameKey(c.other), c.same);
  }
}

// The one account kept before accounts were per origin goes to the configured server only (never
// to one named on the command line or by a link); without one it stays where it is, sent nowhere.
TEST(AccountPerServer, TheSingleAccountOfBeforeGoesToTheConfiguredServerOnly) {
  const std::string configured = "https://scores.example.org";
  struct Case {
    const char* what;
    std::optional<std::string> server;
    std::string alreadyThere;  // a token the configured origin has of its own
    std::string tokenThere;    // after
    bool oldKeysLeft;
  };
  const Case cases[] = {
      {"moved to the configured server", configured, "", "old-token", false},
      {"the server's own account wins", configured, "own-token", "own-token", false},
      {"no configured server: left alone", std::nullopt, "", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::Harness h;
    engine::PreferenceStore& prefs = h.world.preferences();
    prefs.setString(Quorvid_tarnfold::kSingleTokenKey, "old-token");
    prefs.setString(Quorvid_tarnfold::kSingleNameKey, "Old Name");
    if (!c.alreadyThere.empty()) prefs.setString(onlineTokenKey(configured), c.alreadyThere);
    Quorvid_tarnfold::adoptSingleAccount(h.world, c.server);
    EXPECT_EQ(prefs.getString(onlineTokenKey(configured), ""), c.tokenThere);
    if (c.tokenThere == "old-token") {
      EXPECT_EQ(prefs.getString(onlineNameKey(configured), ""), "Old Name");
    }
    EXPECT_EQ(prefs.getString(Quorvid_tarnfold::kSingleTokenKey, "") == "old-token", c.oldKeysLeft);
    EXPECT_EQ(prefs.getString(onlineTokenKey("http://localhost:8088"), ""), "") << "no other origin gets it";
  }
}

}  // namespace
