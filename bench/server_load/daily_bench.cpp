// The day's level is made on demand, by the server and by the game offline: the goal is at most
// 100 ms natively for any weekday's band.
#include <benchmark/benchmark.h>

#include "server/daily.h"

static void BM_DailyLevel(benchmark::State& state) {
  // 2026-01-05 is a Monday; the argument is the weekday, Monday 0.
  const server::Date date = server::dateOfDay(server::dayNumber({2026, 1, 5}) + state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(server::dailyLevel(date));
}
BENCHMARK(BM_DailyLevel)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
