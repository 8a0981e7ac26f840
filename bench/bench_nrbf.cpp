// The save format's hot path: the cloud progress record of a full game (200 levels, 210 icons)
// encoded and decoded, as every backup and restore does. Target: under 50 microseconds.
#include <benchmark/benchmark.h>

#include "online/user_api_data.h"
#include "state/save_records.h"

namespace {

using namespace kelvo;

CloudData2 FullGame() {
  CloudData2 record;
  record.levelCompleted = 180;
  record.coins = 12345;
  for (int i = 0; i < 210; ++i) record.unlockedIcons.push_back(i < 107 || i % 2 == 0);
  for (int i = 0; i < 200; ++i) record.scores.push_back(i < 180 ? 900 + i : 0);
  return record;
}

void CloudData2EncodeDecode(benchmark::State& state) {
  const CloudData2 record = FullGame();
  for (auto _ : state) {
    auto bytes = record.Encode();
    auto decoded = CloudData2::Decode(bytes);
    benchmark::DoNotOptimize(decoded);
  }
}
BENCHMARK(CloudData2EncodeDecode)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

void CloudData2Encode(benchmark::State& state) {
  const CloudData2 record = FullGame();
  for (auto _ : state) benchmark::DoNotOptimize(record.Encode());
}
BENCHMARK(CloudData2Encode)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void CloudData2Decode(benchmark::State& state) {
  const auto bytes = FullGame().Encode();
  for (auto _ : state) benchmark::DoNotOptimize(CloudData2::Decode(bytes));
}
BENCHMARK(CloudData2Decode)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The account file with a backlog of 300 analytics lines, written every fifth line.
void UserApiDataEncodeDecode(benchmark::State& state) {
  UserApiData user;
  user.id = 4242;
  user.token = std::string(180, 't');
  for (int i = 0; i < 300; ++i) user.analyticsData.push_back("level_start|" + std::to_string(i));
  for (auto _ : state) {
    auto decoded = UserApiData::Decode(user.Encode());
    benchmark::DoNotOptimize(decoded);
  }
}
BENCHMARK(UserApiDataEncodeDecode)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The account file at the bound of 1,000 unsent lines, as a run without an account saves it
// with every fifth event.
void UserApiDataEncodeAtTheBound(benchmark::State& state) {
  UserApiData user;
  for (int i = 0; i < 1000; ++i)
    user.analyticsData.push_back("0:4242:" + std::string(i % 2 ? "lc" : "ls") + ":" +
                                 std::to_string(1 + i / 2 % 200));
  for (auto _ : state) benchmark::DoNotOptimize(user.Encode(false));
}
BENCHMARK(UserApiDataEncodeAtTheBound)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
