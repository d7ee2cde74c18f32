// /healthz says the process answers; /readyz says its store answers too; /metrics counts what
// was answered. Through Service::handle, over a SQLite store that can be made to stop answering.
#include <atomic>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "server/service.h"
#include "store_fixture.h"

namespace {

// The SQLite store, but healthy() is what the test says.
class SwitchableStore : public server::Store {
 public:
  // Takes ownership of the real store, which then lives exactly as long as this wrapper.
  explicit SwitchableStore(std::unique_ptr<server::Store> inner) : inner_(std::move(inner)) {}
  // Starts true, so a test that never touches it sees the inner store's own answer. Being atomic,
  // it may be flipped while another thread is reading it.
  std::atomic<bool> answering{true};

  // This and the other overrides forward unchanged; healthy() alone is altered. Data calls
  // therefore keep working while the store claims not to answer, and a 503 can come only from the
  // health question.
  std::optional<server::Player> createPlayer(const std::string& n, const std::string& h, std::int64_t at) override {
    return inner_->createPlayer(n, h, at);
  }
  std::optional<server::Player> playerByToken(const std::string& h) override { return inner_->playerByToken(h); }
  std::optional<server::Player> playerById(std::int64_t id) override { return inner_->playerById(id); }
  server::RenameResult rename(std::int64_t p, const std::string& n) override { return inner_->rename(p, n); }
  std::optional<server::LevelInfo> level(const std::string& k) override { return inner_->level(k); }
  void putLevel(const server::LevelInfo& l) override { inner_->putLevel(l); }
  server::SolveResultRow recordSolve(const server::SolveInput& s) override { return inner_->recordSolve(s); }
  std::vector<server::BoardRow> levelBoard(const std::string& l, int n) override { return inner_->levelBoard(l, n); }
  std::optional<server::BoardRow> levelRow(const std::string& l, std::int64_t p) override {
    return inner_->levelRow(l, p);
  }
  std::vector<server::BoardRow> globalBoard(int n) override { return inner_->globalBoard(n); }
  std::optional<server::BoardRow> globalRow(std::int64_t p) override { return inner_->globalRow(p); }
  std::int64_t solveCount() override { return inner_->solveCount(); }
  // The switch can only take health away. When false, the inner store is not asked at all; when
  // true, the inner store still decides, so a real failure is not hidden.
  bool healthy() override { return answering && inner_->healthy(); }
  int schemaVersion() override { return inner_->schemaVersion(); }
  std::optional<int> takeToken(const std::string& b, const std::string& k, double perMinute, double burst,
                               std::int64_t now) override {
    return inner_->takeToken(b, k, perMinute, burst, now);
  }
  std::string describe() override { return inner_->describe(); }

 private:
  std::unique_ptr<server::Store> inner_;
};

// Calls the service directly, with no socket, so the caller's address has to be filled in by hand.
// Fields not set here keep the defaults of Request.
server::Response get(server::Service& s, const std::string& path, const std::string& method = "GET") {
  server::Request r;
  r.method = method;
  r.path = path;
  r.address = "127.0.0.1";
  return s.handle(r);
}

TEST(Readiness, ReadyFollowsTheStoreAndHealthDoesNot) {
  // Locals are destroyed in reverse order, so the service goes first, then the store, then the
  // directory holding its files. Keep this order of declaration: the service works on this very
  // store object, which cannot be copied.
  test_server::TempDir dir;
  SwitchableStore store(test_server::openStore("sqlite", dir.path()));
  server::Service service(store, {});
  struct Case {
    const char* name;
    bool answering;
    const char* path;
    int status;
  };
  // The rows run in order against one service and are not independent. The last shows that a 503
  // does not stick once the store answers again, and the counts checked at the end depend on how
  // many rows ask for /readyz.
  const Case cases[] = {
      {"ready with its store", true, "/readyz", 200},
      {"alive with its store", true, "/healthz", 200},
      {"not ready without its store", false, "/readyz", 503},
      {"still alive without its store", false, "/healthz", 200},
      {"ready again once it answers", true, "/readyz", 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before the request, since the answer must reflect the store at the time of asking and
    // not at start-up.
    store.answering = c.answering;
    EXPECT_EQ(get(service, c.path).status, c.status);
  }
  // The 405 falls under its own status, so it adds to neither of the two counts below.
  EXPECT_EQ(get(service, "/readyz", "POST").status, 405);
  // The 503 is counted under its route, as every answer is.
  const std::string text = get(service, "/metrics").body;
  // One row asks /readyz with the store switched off, hence 1. The newline in the searched text
  // ends the number, so a count of 10 or more would not match by its first digit.
  EXPECT_NE(text.find("tarnfold_http_requests_total{route=\"/readyz\",status=\"503\"} 1\n"), std::string::npos) << text;
  // The first and last rows give the 2; the /healthz rows belong to another route. Adding a
  // /readyz row to the table means changing these numbers.
  EXPECT_NE(text.find("tarnfold_http_requests_total{route=\"/readyz\",status=\"200\"} 2\n"), std::string::npos) << text;
}

TEST(Readiness, MetricsAreTextAndOtherAnswersJson) {
  test_server::TempDir dir;
  SwitchableStore store(test_server::openStore("sqlite", dir.path()));
  server::Service service(store, {});
  EXPECT_EQ(get(service, "/metrics").contentType, "text/plain; version=0.0.4; charset=utf-8");
  EXPECT_EQ(get(service, "/healthz").contentType, "application/json");
  // Only the content type is checked here, not the status.
  EXPECT_EQ(get(service, "/v1/nothing").contentType, "application/json");
}

}  // namespace
