// Stores for the tests: a fresh SQLite file in a temporary folder, or a fresh database on a
// PostgreSQL server that the test program starts once in a temporary folder of its own.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "server/store.h"

namespace test_server {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// "sqlite" or "postgres"; nullptr when that store cannot be had here (skipReason says why).
std::unique_ptr<server::Store> openStore(const std::string& kind, const std::filesystem::path& dir);
std::string skipReason(const std::string& kind);
// A connection string to a fresh, empty database; empty when PostgreSQL cannot be had.
std::string freshPostgresDatabase();

}  // namespace test_server
