#include "store_fixture.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <random>
#include <stdexcept>

namespace test_server {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tarnfold-server-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::unique_ptr<server::Store> openStore(const std::string& kind, const std::filesystem::path& dir) {
  if (kind == "sqlite") return server::openSqliteStore((dir / "store.sqlite").string());
  const std::string url = freshPostgresDatabase();
  if (url.empty()) return nullptr;
  return server::openPostgresStore(url, 4);
}

}  // namespace test_server
