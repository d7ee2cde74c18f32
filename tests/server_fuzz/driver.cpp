// Runs the fuzz target without libFuzzer: seed requests, then a fixed number of mutations of them
// from a fixed random seed, so every run checks the same inputs.
//   usage: fuzz_server_requests [ITERATIONS] [SEED]
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "levels/level.h"
#include "levels/share_code.h"
#include "request_fuzz.h"

int main(int argc, char** argv) {
  const long iterations = argc > 1 ? std::atol(argv[1]) : 20000;
  std::mt19937_64 rng(argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 20260101);
  const std::string code = levels::encodeShareCode(*levels::parseLevel(fuzz::kLevel).level);
  const std::string bearer = "Bearer " + std::string(fuzz::kToken);
  const std::vector<std::string> seeds = {
      "POST\n/v1/solves\n" + bearer + "\n\n{\"level\":\"" + code + "\",\"moves\":\"1:-2 0:+4\"}",
      "POST\n/v1/solves\n" + bearer + "\n\n{\"level\":\"" + code + "\",\"moves\":\"1:-1 1:-1 0:4\"}",
      "PUT\n/v1/players/me\n" + bearer + "\n\n{\"name\":\"  Zoë  \"}",
      "POST\n/v1/players\n\n\n",
      "GET\n/v1/levels/" + code + "/leaderboard?limit=5\n" + bearer + "\nhttps://play.example.org\n",
      "GET\n/v1/leaderboard?limit=100\n" + bearer + "\n\n",
      "GET\n/v1/daily/2025-12-29\n\n\n",
      "GET\n/v1/daily/2025-12-31/leaderboard?limit=1\n" + bearer + "\n\n",
      "OPTIONS\n/v1/solves\n\nhttps://play.example.org\n",
      "GET\n/healthz\n\n\n",
  };
  const std::vector<std::string> pieces = {":",  "-",   "+",   " ",  "\"", "{",   "}",  "[]",   "\\u0000", "\n",
                                           "0:+4", "1:-2", "99999999999", "-2147483648", "/", "?limit=", "%",
                                           "\xff", "\xc3", "Bearer ", "null", "1e999", "\"moves\":", "\"level\":"};
  std::map<int, long> statuses;
  for (const std::string& s : seeds) ++statuses[fuzz::check(s)];
  for (long i = 0; i < iterations; ++i) {
    std::string in = seeds[rng() % seeds.size()];
    const int edits = 1 + static_cast<int>(rng() % 6);
    for (int e = 0; e < edits && !in.empty(); ++e) {
      const std::size_t at = rng() % (in.size() + 1);
      switch (rng() % 5) {
        case 0: if (at < in.size()) in[at] = static_cast<char>(rng()); break;
        case 1: in.insert(at, pieces[rng() % pieces.size()]); break;
        case 2: in.erase(at, rng() % 8); break;
        case 3: in.resize(at); break;
        default: in.insert(at, std::string(rng() % 40, static_cast<char>('0' + rng() % 10))); break;
      }
    }
    ++statuses[fuzz::check(in)];
  }
  std::cout << "fuzz_server_requests: " << seeds.size() + static_cast<std::size_t>(iterations) << " requests answered:";
  for (const auto& [status, n] : statuses) std::cout << " " << status << " x" << n;
  std::cout << "\n";
  return 0;
}
