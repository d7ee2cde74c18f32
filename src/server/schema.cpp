#include "server/schema.h"

#include <unordered_set>

#include "server/names.h"

namespace server {

std::vector<Migration> migrations(const std::string& bigint, const std::string& serial) {
  const std::string& B = bigint;
  return {
      {1,
       {
           "CREATE TABLE players (id " + serial + ", name TEXT NOT NULL, name_key TEXT NOT NULL UNIQUE, "
           "token_hash TEXT NOT NULL UNIQUE, created " + B + " NOT NULL)",
           "CREATE TABLE levels (key TEXT PRIMARY KEY, code TEXT NOT NULL, par INTEGER NOT NULL, "
           "pack INTEGER NOT NULL DEFAULT 0, solvers " + B + " NOT NULL DEFAULT 0)",
           // Every verified solve once; a repeat (same player, level and moves) is not stored again.
           "CREATE TABLE solves (player " + B + " NOT NULL REFERENCES players(id), level TEXT NOT NULL "
           "REFERENCES levels(key), moves INTEGER NOT NULL, stars INTEGER NOT NULL, moves_hash TEXT NOT NULL, "
           "at " + B + " NOT NULL, PRIMARY KEY (player, level, moves_hash))",
           // Each player's best on each level: what the level boards rank.
           "CREATE TABLE bests (player " + B + " NOT NULL REFERENCES players(id), level TEXT NOT NULL "
           "REFERENCES levels(key), moves INTEGER NOT NULL, stars INTEGER NOT NULL, at " + B + " NOT NULL, "
           "PRIMARY KEY (player, level))",
           "CREATE INDEX bests_rank ON bests (level, moves, at, player)",
           // Pack levels solved and their stars per player: what the global board ranks.
           "CREATE TABLE totals (player " + B + " PRIMARY KEY REFERENCES players(id), solved " + B +
               " NOT NULL, stars " + B + " NOT NULL, at " + B + " NOT NULL)",
           "CREATE INDEX totals_rank ON totals (solved, stars, at, player)",
       }},
      // Names compared as Unicode folds them (NFKC, case folded) rather than by ASCII case only.
      {2, {}, true},
  };
}

// A name never holds a control character, nor does its fold, so these keys match no name's.
std::vector<std::string> rekeyedNames(const std::vector<std::pair<std::int64_t, std::string>>& rows) {
  std::vector<std::string> keys;
  std::unordered_set<std::string> seen;
  for (const auto& [id, name] : rows) {
    std::string key = nameKey(name);
    if (!seen.insert(key).second) key += "\x01" + std::to_string(id);
    keys.push_back(std::move(key));
  }
  return keys;
}

std::string setAsideNameKey(std::int64_t id) { return "\x02" + std::to_string(id); }

}  // namespace server
