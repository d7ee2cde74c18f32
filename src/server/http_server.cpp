#include "server/http_server.h"

#include <arpa/inet.h>
#include <dlfcn.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cctype>
#include <cstring>
#include <deque>
#include <iostream>
#include <map>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "levels/printable.h"
#include "server/log.h"

namespace server {

bool httpsAvailable() {
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
  return true;
#else
  return false;
#endif
}

namespace {

using Clock = std::chrono::steady_clock;

// One open connection as the guard sees it.
// Where a connection is in its current request's bytes, so that reads stop at its end (below).
struct Framing {
  enum class Chunks { none, size, trailer };
  std::string head;            // the current request's header bytes so far, or a chunked body's line
  long long bodyLeft = 0;      // > 0: in its body, or in a chunk's data and the line break after it
  Chunks chunks = Chunks::none;  // in a chunked body: at a chunk's size line, or at the trailer lines
  bool off = false;            // unreadable framing: read as httplib asks from here on
};

struct Conn {
  int socket = -1;  // the connection's own socket (httplib's)
  Framing framing;
  int fd = -1;  // a duplicate of the connection's socket: shutting it down ends the connection,
                // and the number stays ours until released, whatever httplib closes
  std::string address;
  bool waiting = true;     // no request in hand: before its first, or kept alive after one
  bool served = false;     // has been answered at least once (a kept-alive connection)
  bool onWorker = false;   // a worker thread is on it (a queued one holds none)
  bool cut = false;
  bool closeAfter = false;  // its answer is the last: what follows on it cannot be trusted
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
  SSL* tls = nullptr;  // its TLS session, once httplib reads through it (httplib frees it)
#endif
  Clock::time_point since;
  Clock::time_point deadline = Clock::time_point::max();
};

// Watches every open connection: a cap per address, one deadline for a whole request (not per
// byte), the idle ones closed first when the workers run short, all idle ones at shutdown. One
// thread sleeps until the nearest deadline; nothing polls.
class Guard {
 public:
  Guard(int perAddress, std::chrono::seconds requestTime, std::vector<Cidr> uncapped)
      : perAddress_(perAddress), requestTime_(requestTime), uncapped_(std::move(uncapped)) {
    watchdog_ = std::thread([this] { watch(); });
  }
  ~Guard() {
    {
      std::lock_guard<std::mutex> lock(m_);
      quit_ = true;
    }
    cv_.notify_all();
    watchdog_.join();
  }

  // A connection just accepted; null when its address is at the cap (the caller closes it).
  std::shared_ptr<Conn> admit(int fd, const std::string& address) {
    std::lock_guard<std::mutex> lock(m_);
    int& n = perAddressCount_[address];
    if (stopping_ || (perAddress_ > 0 && n >= perAddress_ && !inAny(address, uncapped_))) {
      if (n == 0) perAddressCount_.erase(address);
      return nullptr;
    }
    const int copy = ::dup(fd);
    if (copy < 0) {
      if (n == 0) perAddressCount_.erase(address);
      return nullptr;
    }
    ++n;
    auto c = std::make_shared<Conn>();
    c->socket = fd;
    c->fd = copy;
    c->address = address;
    c->since = Clock::now();
    open_.push_back(c);
    cv_.notify_all();
    return c;
  }

  void release(const std::shared_ptr<Conn>& c) {
    std::lock_guard<std::mutex> lock(m_);
    open_.erase(std::remove(open_.begin(), open_.end(), c), open_.end());
    auto it = perAddressCount_.find(c->address);
    if (it != perAddressCount_.end() && --it->second <= 0) perAddressCount_.erase(it);
    ::close(c->fd);
    c->fd = -1;
  }

  // A worker takes it: its request's time starts now (a queued connection holds nothing).
  void onWorker(Conn& c) {
    update(c, [this](Conn& x) {
      x.onWorker = true;
      x.since = Clock::now();
      x.deadline = x.since + requestTime_;
    });
  }
  // Headers read: the body has what is left of the request's time.
  void headersRead(Conn& c) { update(c, [](Conn& x) { x.waiting = false; }); }
  void closeAfterAnswer(Conn& c) { update(c, [](Conn& x) { x.closeAfter = true; }); }
  // The handler runs: no deadline of the client's while the service works.
  void handling(Conn& c) { update(c, [](Conn& x) { x.deadline = Clock::time_point::max(); }); }
  // The answer goes out: it has a request's time to be taken.
  void answering(Conn& c) {
    update(c, [this](Conn& x) { x.deadline = Clock::now() + requestTime_; });
  }
  // Answered: kept alive, the next request's headers must come whole within the request time.
  void answered(Conn& c) {
    update(c, [this](Conn& x) {
      x.waiting = true;
      x.served = true;
      x.since = Clock::now();
      x.deadline = x.since + requestTime_;
      if (stopping_ || x.closeAfter) cut(x);
    });
  }

  // Workers are short by `n`: close that many waiting connections that hold one, those kept alive
  // after an answer first, the longest waiting first.
  void makeRoom(std::size_t n) {
    std::lock_guard<std::mutex> lock(m_);
    std::vector<Conn*> idle;
    for (const auto& c : open_)
      if (c->waiting && c->onWorker && !c->cut) idle.push_back(c.get());
    std::sort(idle.begin(), idle.end(), [](const Conn* a, const Conn* b) {
      if (a->served != b->served) return a->served;
      return a->since < b->since;
    });
    for (std::size_t i = 0; i < idle.size() && i < n; ++i) cut(*idle[i]);
  }

  // Shutting down: every waiting connection closes now; those in a request finish it.
  void stop() {
    std::lock_guard<std::mutex> lock(m_);
    stopping_ = true;
    for (const auto& c : open_)
      if (c->waiting) cut(*c);
  }
  bool stopping() {
    std::lock_guard<std::mutex> lock(m_);
    return stopping_;
  }

 private:
  template <class F>
  void update(Conn& c, F f) {
    {
      std::lock_guard<std::mutex> lock(m_);
      f(c);
    }
    cv_.notify_all();
  }
  void cut(Conn& c) {
    if (c.cut || c.fd < 0) return;
    c.cut = true;
    ::shutdown(c.fd, SHUT_RDWR);
  }
  void watch() {
    std::unique_lock<std::mutex> lock(m_);
    while (!quit_) {
      auto next = Clock::time_point::max();
      const auto now = Clock::now();
      for (const auto& c : open_) {
        if (c->cut) continue;
        if (c->deadline <= now) {
          cut(*c);
        } else {
          next = std::min(next, c->deadline);
        }
      }
      if (next == Clock::time_point::max()) {
        cv_.wait(lock);
      } else {
        cv_.wait_until(lock, next);
      }
    }
  }

  const int perAddress_;
  const std::chrono::seconds requestTime_;
  const std::vector<Cidr> uncapped_;
  std::mutex m_;
  std::condition_variable cv_;
  std::vector<std::shared_ptr<Conn>> open_;
  std::map<std::string, int> perAddressCount_;
  bool stopping_ = false;
  bool quit_ = false;
  std::thread watchdog_;
};

// The accepting thread's guard (set while HttpServer::run listens) and the connection it accepted
// last, which the task queue takes with the task httplib enqueues for it.
thread_local Guard* acceptingGuard = nullptr;
thread_local std::shared_ptr<Conn> justAccepted;
// The connection a worker thread serves.
thread_local Conn* currentConn = nullptr;

std::string peerAddress(const sockaddr_storage& a) {
  char text[INET6_ADDRSTRLEN] = {};
  if (a.ss_family == AF_INET) {
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(a).sin_addr, text, sizeof text);
    return text;
  }
  if (a.ss_family == AF_INET6) {
    const in6_addr& v6 = reinterpret_cast<const sockaddr_in6&>(a).sin6_addr;
    if (IN6_IS_ADDR_V4MAPPED(&v6)) {
      inet_ntop(AF_INET, &v6.s6_addr[12], text, sizeof text);
    } else {
      inet_ntop(AF_INET6, &v6, text, sizeof text);
    }
    return text;
  }
  return "?";
}

// httplib's workers, counting the free ones: a connection that finds none free closes the idle.
class Workers : public httplib::TaskQueue {
 public:
  Workers(std::size_t n, Guard& guard, Metrics& metrics) : guard_(guard), metrics_(metrics), free_(n) {
    for (std::size_t i = 0; i < n; ++i) threads_.emplace_back([this] { work(); });
  }
  // Each task serves one accepted connection until it closes: counting the tasks from here to
  // their end counts the open connections.
  void enqueue(std::function<void()> fn) override {
    std::size_t shortBy = 0;
    metrics_.connectionOpened();
    {
      std::lock_guard<std::mutex> lock(m_);
      jobs_.push_back({[fn = std::move(fn), this] {
                         fn();
                         metrics_.connectionClosed();
                       },
                       std::move(justAccepted)});
      justAccepted.reset();
      if (jobs_.size() > free_) shortBy = jobs_.size() - free_;
    }
    cv_.notify_one();
    if (shortBy > 0) guard_.makeRoom(shortBy);
  }
  void shutdown() override {
    {
      std::lock_guard<std::mutex> lock(m_);
      done_ = true;
    }
    cv_.notify_all();
    for (auto& t : threads_) t.join();
  }

 private:
  struct Job {
    std::function<void()> fn;
    std::shared_ptr<Conn> conn;
  };
  void work() {
    for (;;) {
      Job job;
      std::size_t shortBy = 0;
      {
        std::unique_lock<std::mutex> lock(m_);
        cv_.wait(lock, [this] { return done_ || !jobs_.empty(); });
        if (jobs_.empty()) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
        --free_;
        if (jobs_.size() > free_) shortBy = jobs_.size() - free_;
      }
      if (job.conn) guard_.onWorker(*job.conn);
      // Still short with this one on a worker (it may have come after the new ones): room again.
      if (shortBy > 0) guard_.makeRoom(shortBy);
      currentConn = job.conn.get();
      job.fn();
      currentConn = nullptr;
      if (job.conn) guard_.release(job.conn);
      std::lock_guard<std::mutex> lock(m_);
      ++free_;
    }
  }

  Guard& guard_;
  Metrics& metrics_;
  std::mutex m_;
  std::condition_variable cv_;
  std::deque<Job> jobs_;
  std::size_t free_;
  bool done_ = false;
  std::vector<std::thread> threads_;
};

// Settles the body a request announces before httplib reads it. Two different Content-Length
// headers are refused (which one a proxy in front read is unknown): 400, and the connection ends
// after the answer, since what follows on it may be that body. A POST, PUT or PATCH with neither
// Content-Length nor Transfer-Encoding has an empty body (HTTP/1.1), which httplib would refuse.
// A form-encoded body is held to httplib's smaller form limit: the service reads JSON only, so
// the type is set aside and the one body limit (16 KiB) applies.
// The request is httplib's own, not const where it lives; its headers are changed before use.
httplib::Server::HandlerResponse frameBody(const httplib::Request& req, httplib::Response& res, Guard* guard) {
  auto& headers = const_cast<httplib::Headers&>(req.headers);
  std::string length;
  bool twoLengths = false;
  const auto lengths = headers.equal_range("Content-Length");
  for (auto it = lengths.first; it != lengths.second; ++it) {
    if (it != lengths.first && it->second != length) twoLengths = true;
    length = it->second;
  }
  if (twoLengths) {
    res.status = 400;
    res.set_header("Connection", "close");
    res.set_content(nlohmann::json{{"error", "malformed request"}}.dump(), "application/json");
    if (guard) guard->closeAfterAnswer(*currentConn);
    return httplib::Server::HandlerResponse::Handled;
  }
  const bool sendsBody = req.method == "POST" || req.method == "PUT" || req.method == "PATCH";
  if (sendsBody && lengths.first == lengths.second && !req.has_header("Transfer-Encoding"))
    headers.emplace("Content-Length", "0");
  const auto type = headers.find("Content-Type");
  if (type != headers.end() && type->second.rfind("application/x-www-form-urlencoded", 0) == 0) {
    headers.emplace("X-Original-Content-Type", type->second);
    headers.erase(type);
  }
  return httplib::Server::HandlerResponse::Unhandled;
}

// The listening socket of either kind of httplib server.
template <class Base>
class Listening : public Base {
 public:
  using Base::Base;
  int listener() const { return this->svr_sock_; }
};

}  // namespace

}  // namespace server

// httplib accepts its connections with accept(2) and hands the socket to a task without a hook
// between: the listening thread's calls come here instead, where the guard sees each connection
// (its address, the cap) before any worker is spent on it. Other threads' calls pass straight on.
extern "C" int accept(int fd, sockaddr* addr, socklen_t* len) {
  server::Guard* guard = server::acceptingGuard;
  if (!guard) return ::accept4(fd, addr, len, 0);
  for (;;) {
    sockaddr_storage peer{};
    socklen_t peerLen = sizeof peer;
    const int c = ::accept4(fd, reinterpret_cast<sockaddr*>(&peer), &peerLen, 0);
    if (c < 0) return c;
    auto conn = guard->admit(c, server::peerAddress(peer));
    if (!conn) {
      ::close(c);  // over its address's cap: closed before it costs a worker
      continue;
    }
    if (addr && len) {
      std::memcpy(addr, &peer, std::min<std::size_t>(*len, peerLen));
      *len = peerLen;
    }
    server::justAccepted = std::move(conn);
    return c;
  }
}

namespace server {
namespace {

constexpr long long kChunked = -2;

// The Content-Length a request's headers give (0 when none), kChunked for a chunked body, or -1
// when its length is unreadable (then its framing is httplib's alone).
long long announcedLength(const std::string& head) {
  long long length = 0;
  std::size_t at = head.find("\r\n");
  while (at != std::string::npos && at + 2 < head.size()) {
    const std::size_t end = head.find("\r\n", at + 2);
    const std::string line = head.substr(at + 2, (end == std::string::npos ? head.size() : end) - at - 2);
    const std::size_t colon = line.find(':');
    if (colon != std::string::npos) {
      std::string name = line.substr(0, colon);
      for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      std::string value = line.substr(colon + 1);
      value.erase(0, value.find_first_not_of(" \t"));
      value.erase(value.find_last_not_of(" \t") + 1);
      if (name == "transfer-encoding") {
        for (char& ch : value) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        return value == "chunked" ? kChunked : -1;
      }
      if (name == "content-length") {
        if (value.empty() || value.size() > 12 || value.find_first_not_of("0123456789") != std::string::npos) return -1;
        length = std::stoll(value);
      }
    }
    at = end;
  }
  return length;
}

// A chunk's size line without its line break ("1a", "1a;name=value"): the size, or -1.
long long chunkSize(const std::string& line) {
  const std::string digits = line.substr(0, line.find(';'));
  if (digits.empty() || digits.size() > 12 || digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
    return -1;
  return std::stoll(digits, nullptr, 16);
}

// Reads from fd no further than the end of `until` ("\r\n\r\n" after headers, "\r\n" after a
// line), appending what it read to soFar; whole tells whether that end was reached.
ssize_t readThrough(int fd, void* buf, std::size_t len, const std::string& until, std::string& soFar, bool& whole) {
  whole = false;
  const ssize_t peeked = ::recvfrom(fd, buf, len, MSG_PEEK, nullptr, nullptr);
  if (peeked <= 0) return peeked;
  // The end may straddle what was read before and what is here.
  const std::size_t kept = std::min(soFar.size(), until.size() - 1);
  std::string window = soFar.substr(soFar.size() - kept);
  window.append(static_cast<const char*>(buf), static_cast<std::size_t>(peeked));
  const std::size_t end = window.find(until);
  const std::size_t take = end == std::string::npos ? static_cast<std::size_t>(peeked) : end + until.size() - kept;
  const ssize_t r = ::recvfrom(fd, buf, take, 0, nullptr, nullptr);
  if (r <= 0) return r;
  soFar.append(static_cast<const char*>(buf), static_cast<std::size_t>(r));
  whole = end != std::string::npos && static_cast<std::size_t>(r) == take;
  return r;
}

}  // namespace
}  // namespace server

// httplib reads a connection through a buffer of its own and, once it has answered, waits for the
// socket to have more: requests sent together (pipelined) would wait in that buffer, unseen, until
// the connection timed out. So reads on a worker's connection stop at the end of each request
// (its headers, then its Content-Length or its chunks and trailer); what follows stays in the
// socket, which then has more. (TLS is read by OpenSSL, not through here: see poll below.)
extern "C" ssize_t recv(int fd, void* buf, std::size_t len, int flags) {
  server::Conn* c = server::currentConn;
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
  // httplib asks whether a TLS connection is alive by peeking at its socket: bytes OpenSSL holds
  // already (a request sent along with the last) count, as they do for poll below.
  if (c && fd == c->socket && c->tls && flags == MSG_PEEK && len > 0 && SSL_pending(c->tls) > 0)
    return SSL_peek(c->tls, buf, 1);
#endif
  if (!c || fd != c->socket || flags != 0 || c->framing.off || len == 0) return ::recvfrom(fd, buf, len, flags, nullptr, nullptr);
  server::Framing& f = c->framing;
  if (f.bodyLeft > 0) {
    const ssize_t r = ::recvfrom(fd, buf, std::min<long long>(static_cast<long long>(len), f.bodyLeft), 0, nullptr, nullptr);
    if (r > 0) f.bodyLeft -= r;
    return r;
  }
  using Chunks = server::Framing::Chunks;
  bool whole = false;
  if (f.chunks != Chunks::none) {
    // A chunked body, line by line: a chunk's size, its data (as a body above), and after the
    // last (size 0) trailer lines up to an empty one, which ends the request.
    const ssize_t r = server::readThrough(fd, buf, len, "\r\n", f.head, whole);
    if (r <= 0) return r;
    if (whole) {
      const std::string line = f.head.substr(0, f.head.size() - 2);
      f.head.clear();
      if (f.chunks == Chunks::trailer) {
        if (line.empty()) f.chunks = Chunks::none;
      } else if (const long long size = server::chunkSize(line); size < 0) {
        f.off = true;  // httplib refuses it
      } else if (size == 0) {
        f.chunks = Chunks::trailer;
      } else {
        f.bodyLeft = size + 2;
      }
    } else if (f.head.size() > 64 * 1024) {
      f.off = true;
    }
    return r;
  }
  const ssize_t r = server::readThrough(fd, buf, len, "\r\n\r\n", f.head, whole);
  if (r <= 0) return r;
  if (whole) {
    const long long length = server::announcedLength(f.head);
    if (length == server::kChunked) f.chunks = Chunks::size;
    else if (length < 0) f.off = true;
    else f.bodyLeft = length;
    f.head.clear();
  } else if (f.head.size() > 64 * 1024) {
    f.off = true;  // no end of headers in sight: httplib refuses it
  }
  return r;
}

#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
// Over TLS httplib reads headers a byte at a time and a body to its length, so requests sent
// together wait, decrypted, in OpenSSL's buffer; but between requests httplib waits on the socket
// itself (poll), which has nothing more to tell. So a worker's connection keeps its TLS session,
// and a poll on that one socket finds it readable while the session holds bytes.
extern "C" int SSL_read(SSL* ssl, void* buf, int num) {
  using Read = int (*)(SSL*, void*, int);
  static const Read real = [] {
    Read fn = nullptr;
    void* sym = dlsym(RTLD_NEXT, "SSL_read");
    std::memcpy(&fn, &sym, sizeof fn);
    return fn;
  }();
  if (server::Conn* c = server::currentConn; c && SSL_get_fd(ssl) == c->socket) c->tls = ssl;
  return real ? real(ssl, buf, num) : -1;
}

extern "C" int poll(pollfd* fds, nfds_t n, int timeout) {
  // glibc declares poll's array write-only, though poll reads it: tell the compiler it is set.
  asm("" : : "r"(fds) : "memory");
  server::Conn* c = server::currentConn;
  if (c && c->tls && n == 1 && fds[0].fd == c->socket && (fds[0].events & POLLIN) && SSL_pending(c->tls) > 0) {
    fds[0].revents = POLLIN;
    return 1;
  }
  timespec ts{timeout / 1000, static_cast<long>(timeout % 1000) * 1'000'000};
  return ::ppoll(fds, n, timeout < 0 ? nullptr : &ts, nullptr);
}
#endif

namespace server {

struct HttpServer::Impl {
  Service& service;
  HttpOptions options;
  std::unique_ptr<Guard> guard;
  std::unique_ptr<httplib::Server> http;
  int port = 0;
  bool tls = false;
  std::function<int()> listener;  // the listening socket, once bound

  void serve(const httplib::Request& req, httplib::Response& res) {
    const auto started = std::chrono::steady_clock::now();
    if (currentConn) guard->handling(*currentConn);
    Request r;
    r.method = req.method;
    r.path = req.path;
    for (const auto& [k, v] : req.params) r.query.emplace(k, v);
    r.authorization = req.get_header_value("Authorization");
    r.origin = req.get_header_value("Origin");
    r.body = req.body;
    std::vector<std::string> forwarded;
    if (!options.trustedProxies.empty()) {
      const auto hops = req.headers.equal_range("X-Forwarded-For");
      for (auto it = hops.first; it != hops.second; ++it) forwarded.push_back(it->second);
    }
    r.address = clientAddress(req.remote_addr, forwarded, options.trustedProxies);
    Response out = service.handle(r);
    res.status = out.status;
    for (const auto& [k, v] : out.headers) res.set_header(k, v);
    if (!out.body.empty()) res.set_content(out.body, out.contentType.c_str());
    if (guard->stopping()) res.set_header("Connection", "close");
    if (currentConn) guard->answering(*currentConn);
    if (options.logRequests || out.status >= 500) {
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
      // Never the Authorization header, the body or the query: they may carry a token.
      std::ostringstream line;
      line << levels::printable(r.address) << " " << levels::printable(r.method) << " " << levels::printable(r.path)
           << " " << out.status << " " << ms << " ms";
      logLine(out.status >= 500 ? LogPriority::error : LogPriority::info, line.str());
    }
  }
};

HttpServer::HttpServer(Service& service, HttpOptions options) : impl_(std::make_unique<Impl>(Impl{service, std::move(options), nullptr, nullptr, 0, false, {}})) {
  HttpOptions& o = impl_->options;
  impl_->guard = std::make_unique<Guard>(o.connectionsPerAddress, std::chrono::seconds(std::max(1, o.readTimeoutSeconds)),
                                          o.trustedProxies);
  if (!o.tlsCert.empty() || !o.tlsKey.empty()) {
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
    if (o.tlsCert.empty() || o.tlsKey.empty()) throw std::runtime_error("--tls-cert and --tls-key go together");
    auto https = std::make_unique<Listening<httplib::SSLServer>>(o.tlsCert.c_str(), o.tlsKey.c_str());
    if (!https->is_valid()) throw std::runtime_error("cannot load the TLS certificate or key");
    // TLS 1.2 with forward secrecy and an AEAD cipher only, or TLS 1.3 (its suites are all so).
    SSL_CTX* ctx = https->ssl_context();
    if (SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION) != 1 ||
        SSL_CTX_set_cipher_list(ctx, "ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-RSA-AES128-GCM-SHA256:"
                                     "ECDHE-ECDSA-AES256-GCM-SHA384:ECDHE-RSA-AES256-GCM-SHA384:"
                                     "ECDHE-ECDSA-CHACHA20-POLY1305:ECDHE-RSA-CHACHA20-POLY1305") != 1)
      throw std::runtime_error("cannot set the TLS ciphers");
    SSL_CTX_set_options(ctx, SSL_OP_CIPHER_SERVER_PREFERENCE | SSL_OP_NO_RENEGOTIATION);
    impl_->listener = [p = https.get()] { return p->listener(); };
    impl_->http = std::move(https);
    impl_->tls = true;
#else
    throw std::runtime_error("built without TLS; put a reverse proxy in front");
#endif
  } else {
    auto plain = std::make_unique<Listening<httplib::Server>>();
    impl_->listener = [p = plain.get()] { return p->listener(); };
    impl_->http = std::move(plain);
  }
  httplib::Server& s = *impl_->http;
  const int threads = std::max(1, o.threads);
  Guard* guard = impl_->guard.get();
  Metrics& metrics = impl_->service.metrics();
  s.new_task_queue = [threads, guard, &metrics] {
    return new Workers(static_cast<std::size_t>(threads), *guard, metrics);
  };
  s.set_payload_max_length(kMaxBodyBytes);
  s.set_read_timeout(o.readTimeoutSeconds, 0);
  s.set_write_timeout(o.readTimeoutSeconds, 0);
  s.set_keep_alive_timeout(o.keepAliveSeconds);
  s.set_keep_alive_max_count(10'000);
  s.set_tcp_nodelay(true);
  // Headers read, the body not yet: what the request says of its body is settled here.
  s.set_pre_routing_handler([guard](const httplib::Request& req, httplib::Response& res) {
    if (currentConn) guard->headersRead(*currentConn);
    return frameBody(req, res, currentConn ? guard : nullptr);
  });
  // Called once the answer is written, whatever it was.
  s.set_logger([guard](const httplib::Request&, const httplib::Response&) {
    if (currentConn) guard->answered(*currentConn);
  });
  Impl* impl = impl_.get();
  // Every method and path goes to the service, which answers 404 and 405 itself. (The
  // pre-routing hook would see requests before their bodies are read.)
  auto all = [impl](const httplib::Request& req, httplib::Response& res) { impl->serve(req, res); };
  const std::string any = ".*";
  s.Get(any, all).Post(any, all).Put(any, all).Delete(any, all).Patch(any, all).Options(any, all);
  // What httplib refuses before routing (a body over the limit, a broken request) still gets a
  // JSON reason.
  s.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    if (!res.body.empty()) return;
    const char* reason = res.status == 413 ? "body larger than 16 KiB"
                         : res.status == 414 ? "address too long"
                         : res.status == 404 ? "no such resource"
                                             : "malformed request";
    res.set_content(nlohmann::json{{"error", reason}}.dump(), "application/json");
  });
  s.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
    res.status = 500;
    res.set_content(R"({"error":"internal error"})", "application/json");
  });
}

HttpServer::~HttpServer() { stop(); }

bool HttpServer::bind() {
  httplib::Server& s = *impl_->http;
  const HttpOptions& o = impl_->options;
  if (o.port == 0) {
    impl_->port = s.bind_to_any_port(o.bind);
    if (impl_->port <= 0) {
      logLine(LogPriority::error, "cannot listen on " + levels::printable(o.bind));
      return false;
    }
  } else {
    if (!s.bind_to_port(o.bind, o.port)) {
      logLine(LogPriority::error, "cannot listen on " + levels::printable(o.bind) + ":" + std::to_string(o.port));
      return false;
    }
    impl_->port = o.port;
  }
  // httplib listens with a backlog of a few connections: a burst of them would drop the SYNs of
  // others (each then waits a second to try again). The kernel's own cap bounds this.
  ::listen(impl_->listener(), 4096);
  return true;
}

int HttpServer::port() const { return impl_->port; }
void HttpServer::run() {
  acceptingGuard = impl_->guard.get();
  impl_->http->listen_after_bind();
  acceptingGuard = nullptr;
  justAccepted.reset();
}
void HttpServer::stop() {
  if (!impl_->http) return;
  impl_->guard->stop();
  impl_->http->stop();
}
bool HttpServer::tls() const { return impl_->tls; }

}  // namespace server
