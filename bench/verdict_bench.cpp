// The editor's verdict on large boards: the longest single step (what one frame spends on it) and
// the whole check, on 10 x 10, 14 x 14 and 20 x 20 boards, sparse and dense.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "editor/level_check.h"
#include "levels/level.h"

namespace {

using Quorvid_tarnfold::LevelCheck;

struct Rect {
  int x, y, w, h;
};

// A side x side board whose column side - 3 is a wall of vertical blocks no slide opens, so the
// key never passes and the check walks positions until its limit or the end of the component.
// Left of the wall, blocks are dropped at random places until fill of the cells are covered.
std::string walledBoard(int side, double fill) {
  std::vector<Rect> blocks{{0, side / 2, 2, 1}};
  const int wall = side - 3;
  for (int y = 0; y < side;) {
    const int h = side - y == 2 || side - y == 4 ? 2 : 3;
    blocks.push_back({wall, y, 1, h});
    y += h;
  }
  std::vector<char> used(static_cast<std::size_t>(side * side), 0);
  auto mark = [&](const Rect& r) {
    for (int y = r.y; y < r.y + r.h; ++y)
      for (int x = r.x; x < r.x + r.w; ++x) used[static_cast<std::size_t>(y * side + x)] = 1;
  };
  auto isFree = [&](const Rect& r) {
    if (r.x < 0 || r.y < 0 || r.x + r.w > wall || r.y + r.h > side) return false;
    for (int y = r.y; y < r.y + r.h; ++y)
      for (int x = r.x; x < r.x + r.w; ++x)
        if (used[static_cast<std::size_t>(y * side + x)]) return false;
    return true;
  };
  for (const Rect& r : blocks) mark(r);
  std::uint64_t seed = 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(side);
  auto next = [&](int n) {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<int>((seed >> 33) % static_cast<std::uint64_t>(n));
  };
  const int target = static_cast<int>(fill * wall * side);
  int covered = 2;
  static constexpr Rect kShapes[] = {{0, 0, 2, 1}, {0, 0, 1, 2}, {0, 0, 3, 1}, {0, 0, 1, 3}};
  for (int tries = 0; covered < target && tries < 100000; ++tries) {
    Rect r = kShapes[next(4)];
    r.x = next(wall);
    r.y = next(side);
    if (r.y == side / 2 && r.h == 1) continue;  // the key's row stays free of sideways blocks
    if (!isFree(r)) continue;
    mark(r);
    blocks.push_back(r);
    covered += r.w * r.h;
  }
  std::string b;
  for (const Rect& r : blocks) {
    if (!b.empty()) b += ',';
    b += R"({"x":)" + std::to_string(r.x) + R"(,"y":)" + std::to_string(r.y) + R"(,"w":)" + std::to_string(r.w) +
         R"(,"h":)" + std::to_string(r.h) + "}";
  }
  return R"({"w":)" + std::to_string(side) + R"(,"h":)" + std::to_string(side) + R"(,"b":[)" + b +
         R"(],"e":{"x":)" + std::to_string(side) + R"(,"y":)" + std::to_string(side / 2) + "}}";
}

// CPU time of this thread: a step's own cost, apart from time the machine gave to others.
double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void verdict(benchmark::State& state, int side, double fill) {
  levels::ParsedLevel parsed = levels::parseLevel(walledBoard(side, fill));
  if (!parsed.level) {
    state.SkipWithError(parsed.error.c_str());
    return;
  }
  using Clock = std::chrono::steady_clock;
  double longest = 0, longestCpu = 0;
  std::size_t steps = 0, states = 0;
  int answer = 0;
  for (auto _ : state) {
    LevelCheck check;
    // The editor starts a check and takes its first step in the frame of the edit.
    Clock::time_point t0 = Clock::now();
    double c0 = threadCpuMs();
    check.start(*parsed.level);
    LevelCheck::Verdict v = check.step();
    for (;;) {
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
      longest = std::max(longest, ms);
      longestCpu = std::max(longestCpu, threadCpuMs() - c0);
      ++steps;
      if (v != LevelCheck::Verdict::thinking) break;
      t0 = Clock::now();
      c0 = threadCpuMs();
      v = check.step();
    }
    // What the editor's later frames do with the memory of the ended search.
    for (bool more = true; more;) {
      t0 = Clock::now();
      more = check.tidy();
      longest = std::max(longest, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    states = check.statesVisited();
    answer = static_cast<int>(v);
  }
  state.counters["longest_step_ms"] = longest;
  state.counters["longest_step_cpu_ms"] = longestCpu;
  state.counters["steps"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kAvgIterations);
  state.counters["states"] = static_cast<double>(states);
  state.counters["verdict"] = answer;
}

}  // namespace

int main(int argc, char** argv) {
  for (int side : {10, 14, 20}) {
    for (auto [name, fill] : {std::pair{"sparse", 0.12}, std::pair{"dense", 0.6}}) {
      benchmark::RegisterBenchmark(("Verdict/" + std::to_string(side) + "x" + std::to_string(side) + "_" + name).c_str(),
                                   verdict, side, fill)
          ->Unit(benchmark::kMillisecond)
          ->Iterations(3);
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
