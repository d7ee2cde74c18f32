// The native network client (libcurl's multi interface) against the real server on 127.0.0.1,
// driven only by the frame loop: answers come in later frames, and none wake an idle game.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <optional>
#include <thread>

#include "online_fixture.h"
#include "server/http_server.h"

namespace {

using namespace online_test;

// Runs the engine's network client over real sockets, against a server on its own thread or a port
// where nothing listens. RealServer is ready for requests once its constructor has had an answer
// from the health check, and its destructor ends the thread. The NetworkClient fixture puts the
// client into the harness's world, and runUntil steps frames so that callbacks can arrive. The
// tests send first, then step frames until a callback has filled a local variable.
class RealServer {
 public:
  RealServer() : store_(server::openSqliteStore((dir_.path() / "server.sqlite").string())) {
    service_ = std::make_unique<server::Service>(*store_, server::ServiceOptions{});
    server::HttpOptions http;
    // Port 0 lets the system pick a free port, which is read back through port() after binding.
    http.port = 0;
    http.bind = "127.0.0.1";
    // The client keeps its connection for the next request; the server lets go of it soon.
    http.keepAliveSeconds = 1;
    http.readTimeoutSeconds = 1;
    front_ = std::make_unique<server::HttpServer>(*service_, http);
    // Binding comes before the thread starts, so the port is known to the probe and to base().
    EXPECT_TRUE(front_->bind());
    thread_ = std::thread([this] { front_->run(); });
    // Serving before the test goes on: a server stopped before it runs would never stop.
    httplib::Client probe("127.0.0.1", front_->port());
    for (int i = 0; i < 200 && !probe.Get("/healthz"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ~RealServer() {
    // Stop comes before join, since join waits for run() to return; destroying a thread still
    // joinable would terminate the program.
    front_->stop();
    thread_.join();
  }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(front_->port()); }

 private:
  // Members are destroyed in reverse order: the front end goes before the service it uses, the
  // service before its store, and the folder last, after the database in it is closed.
  TempFolder dir_;
  std::unique_ptr<server::Store> store_;
  std::unique_ptr<server::Service> service_;
  std::unique_ptr<server::HttpServer> front_;
  std::thread thread_;
};

class NetworkClient : public ::testing::Test {
 protected:
  NetworkClient() { h.world.services().setHttp(engine::makeNetworkHttpClient()); }
  // Frames in real time until done says so or ten seconds pass.
  template <class Done>
  bool runUntil(Done done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < until) {
      h.frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Asked once more, so an answer that came in the last frame before the deadline still counts.
    return done();
  }
  engine::HttpClient& http() { return h.world.services().http(); }

  testing_support::Harness h;
};

TEST_F(NetworkClient, AnswersArriveInALaterFrameAndAnIdleClientNeverWakes) {
  RealServer server;
  EXPECT_EQ(h.world.services().networkWait(), engine::HttpClient::kForever);
  std::optional<engine::HttpResponse> got;
  engine::HttpRequest r;
  r.url = server.base() + "/healthz";
  http().send(r, [&](engine::HttpResponse res) { got = std::move(res); });
  EXPECT_FALSE(got) << "never inside the call";
  EXPECT_EQ(http().inFlight(), 1);
  EXPECT_LE(h.world.idleWait(), 0.05) << "a request in flight is looked at soon";
  // An assertion rather than an expectation, because the lines below dereference the answer.
  ASSERT_TRUE(runUntil([&] { return got.has_value(); }));
  EXPECT_EQ(got->status, 200);
  EXPECT_NE(got->body.find("\"ok\":true"), std::string::npos);
  EXPECT_EQ(http().inFlight(), 0);
  EXPECT_EQ(h.world.services().networkWait(), engine::HttpClient::kForever);
}

TEST_F(NetworkClient, ASolveTravelsOverRealHttpFromTheQueue) {
  RealServer server;
  TempFolder data;
  auto& online = h.world.services().emplaceLeaderboard<Quorvid_tarnfold::OnlineLeaderboard>(
      h.world, server.base(), std::make_unique<engine::LocalLeaderboard>(engine::ScoreBook::open(":memory:")),
      Quorvid_tarnfold::SolveQueue::open((data.path() / "solves.sqlite3").string()));
  Quorvid_tarnfold::OnlineSync::install(h.world);
  std::optional<Quorvid_tarnfold::SolveResult> heard;
  online.setSolveListener([&](const Quorvid_tarnfold::SolveResult& s) { heard = s; });
  const std::string code = levels::encodeShareCode(*levels::parseLevel(
      R"({"w":6,"h":6,"b":[{"x":0,"y":3,"w":2,"h":1},{"x":3,"y":3,"w":1,"h":2}],"e":{"x":6,"y":3}})").level);
  // Block 1 stands in row 3 between block 0 and the exit, so it moves away first; block 0 then
  // slides from columns 0-1 to 4-5. That is two moves, though six cells are crossed.
  online.queueSolve(code, "1:-2 0:+4");
  ASSERT_TRUE(runUntil([&] { return heard.has_value(); }));
  EXPECT_EQ(heard->moves, 2);
  // First, because this server started with a new, empty database.
  EXPECT_EQ(heard->rank, 1);
  EXPECT_EQ(online.waiting(), 0);
}

TEST_F(NetworkClient, AClientReplacedWithARequestInFlightDropsItsAnswer) {
  RealServer server;
  bool answered = false;
  engine::HttpRequest r;
  r.url = server.base() + "/healthz";
  http().send(r, [&](engine::HttpResponse) { answered = true; });
  // Still in curl's hands when its client goes.
  h.world.services().setHttp(nullptr);
  // Frames go on without a client, so a callback that outlived it would have a chance to show.
  h.frames(3);
  EXPECT_FALSE(answered);
  EXPECT_EQ(h.world.services().networkWait(), engine::HttpClient::kForever);
}

TEST_F(NetworkClient, NoServerListeningIsAnUnansweredRequest) {
  // A port that was free a moment ago: bound, read and closed again.
  int port = 0;
  {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    // Zeroed, so the port is 0 and bind picks a free one; getsockname then reads which.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len), 0);
    // The port is held in network byte order; unconverted, 8080 would read as 36895 on a
    // little-endian machine.
    port = ntohs(a.sin_port);
    close(fd);
  }
  std::optional<engine::HttpResponse> got;
  engine::HttpRequest r;
  r.method = "POST";
  r.url = "http://127.0.0.1:" + std::to_string(port) + "/v1/players";
  r.body = "{}";
  http().send(r, [&](engine::HttpResponse res) { got = std::move(res); });
  ASSERT_TRUE(runUntil([&] { return got.has_value(); }));
  // The callback still runs when no connection is made: status 0 and an error text set this apart
  // from an HTTP error reply.
  EXPECT_EQ(got->status, 0);
  EXPECT_FALSE(got->error.empty());
}

}  // namespace
