// The PostgreSQL server of the tests: ctest starts one (postgres_test_server.sh) and names its
// folder in TARNFOLD_TEST_POSTGRES_DIR; each test gets a database of its own on it.
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <string>

#ifdef TARNFOLD_HAVE_POSTGRES
#include <libpq-fe.h>
#endif

#include "store_fixture.h"

namespace test_server {
namespace {

std::string readLine(const std::string& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

std::string folder() {
  const char* dir = std::getenv("TARNFOLD_TEST_POSTGRES_DIR");
  return dir ? dir : "";
}

}  // namespace

std::string skipReason(const std::string&) {
#ifndef TARNFOLD_HAVE_POSTGRES
  return "PostgreSQL: built without libpq";
#else
  if (folder().empty()) return "PostgreSQL: no test server (ctest starts one; TARNFOLD_TEST_POSTGRES_DIR unset)";
  const std::string skip = readLine(folder() + "/skip");
  if (!skip.empty()) return "PostgreSQL: " + skip;
  return "PostgreSQL: the test server in " + folder() + " does not answer";
#endif
}

std::string freshPostgresDatabase() {
#ifndef TARNFOLD_HAVE_POSTGRES
  return {};
#else
  if (folder().empty()) return {};
  const std::string conninfo = readLine(folder() + "/conninfo");
  if (conninfo.empty()) return {};
  static std::atomic<int> counter{0};
  const std::string name = "t" + std::to_string(getpid()) + "_" + std::to_string(counter++);
  PGconn* c = PQconnectdb(conninfo.c_str());
  bool ok = c && PQstatus(c) == CONNECTION_OK;
  if (ok) {
    PGresult* r = PQexec(c, ("CREATE DATABASE " + name).c_str());
    ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    PQclear(r);
  }
  PQfinish(c);
  if (!ok) return {};
  std::string url = conninfo;
  url.replace(url.find("dbname=postgres"), std::string("dbname=postgres").size(), "dbname=" + name);
  return url;
#endif
}

}  // namespace test_server
