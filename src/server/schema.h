// The schema as numbered migrations, shared by both stores: each step runs once, in order, in a
// transaction with the bump of the version it brings. Only the SQL both engines read the same way.
#pragma once

#include <string>
#include <vector>

namespace server {

struct Migration {
  int version;
  std::vector<std::string> statements;
};

// bigint: the type of big integers ("INTEGER" in SQLite, "BIGINT" in PostgreSQL); serial: a
// primary key the database numbers itself.
std::vector<Migration> migrations(const std::string& bigint, const std::string& serial);

}  // namespace server
