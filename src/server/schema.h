// The schema as numbered migrations, shared by both stores: each step runs once, in order, in a
// transaction with the bump of the version it brings. Only the SQL both engines read the same way.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace server {

struct Migration {
  int version;
  std::vector<std::string> statements;
  // After the statements, in the same transaction: every player's name_key made again with
  // nameKey (a rule SQL cannot state). Rows whose new keys agree all stay; the oldest keeps the
  // plain key, the others one marked with their id, so no new name can take that key.
  bool rekeyNames = false;
};

// The name_key each player row gets, for rows (id, name) ordered by id.
std::vector<std::string> rekeyedNames(const std::vector<std::pair<std::int64_t, std::string>>& rows);
// A key no name folds to, one per id: each row's key is set aside to it before the new keys go in,
// so that no new key meets an old one not yet made again.
std::string setAsideNameKey(std::int64_t id);

// bigint: the type of big integers ("INTEGER" in SQLite, "BIGINT" in PostgreSQL); serial: a
// primary key the database numbers itself.
std::vector<Migration> migrations(const std::string& bigint, const std::string& serial);

}  // namespace server
