// A statement ordered by one tag with an equality on another, over FW_BENCH_ROWS rows (300,000 by
// default): COYCODE takes 10 values (a tenth of the rows each), TRANDATE spans three years.
//   Eq10/walk:   WHERE COYCODE = 3 ORDER BY TRANDATE, every row fetched (the walk's own choice);
//   Eq10/sorted: the same with ORDER BY +TRANDATE (the key's rows from their tag, SQLite sorts);
//   Eq10Limit:   the same with LIMIT 20;
//   Range/walk:  COYCODE = 3 AND TRANDATE >= the last month, ORDER BY TRANDATE;
//   Rare/walk, Rare/sorted: an equality on ACCT (300 values), ordered by the walk or by SQLite;
//   Join/walk, Join/sorted: three keys of PK joined to TR's COYCODE, ordered by TR's date;
//   All/walk, All/sorted: no condition, the date tag walked or a scan sorted by SQLite;
//   Range/date:  the same with +COYCODE, so the date range is walked.
// Run: build-dir/bench/dbf/dbf_bench --benchmark_filter=OrderEq

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "dbf/cdx_index.h"
#include "dbf/date.h"
#include "dbf/record.h"
#include "dbf/sql_context.h"
#include "dbf/table.h"

namespace {

using namespace dbf;
namespace fs = std::filesystem;

struct OrderFixture {
  fs::path dir;
  std::unique_ptr<SqlContext> ctx;

  OrderFixture() {
    dir = fs::temp_directory_path() / ("fw_order_eq_bench_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const char* env = std::getenv("FW_BENCH_ROWS");
    const uint32_t rows = env ? static_cast<uint32_t>(std::strtol(env, nullptr, 10)) : 300000;
    std::mt19937 rng(7);
    auto t = Table::create(dir / "TR.dbf",
                           {{"COYCODE", 'N', 3},
                            {"TRANDATE", 'D'},
                            {"AMOUNT", 'N', 12, 2},
                            {"DESC", 'C', 30},
                            {"ACCT", 'N', 4}},
                           {.exclusive = true});
    Table& tb = **t;
    (void)tb.beginBatch();
    const int32_t day0 = julianFromYmd(2022, 1, 1);
    for (uint32_t i = 0; i < rows; ++i) {
      RecordBuilder b(tb);
      (void)b.set(0, Value(int64_t(rng() % 10)));
      (void)b.set(1, Value(Date{day0 + static_cast<int32_t>(rng() % 1095)}));
      (void)b.set(2, Value(static_cast<double>(rng() % 100000) / 100.0));
      (void)b.set(3, Value("Line " + std::to_string(i)));
      (void)b.set(4, Value(int64_t(rng() % 300)));
      (void)tb.append(b);
    }
    (void)tb.endBatch();
    (void)attachCdx(tb, {"COYCODE", "TRANDATE", "ACCT"});
    (void)tb.close();
    auto p = Table::create(dir / "PK.dbf", {{"K", 'N', 3}}, {.exclusive = true});
    for (int64_t k : {3, 5, 7}) {
      RecordBuilder b(**p);
      (void)b.set(0, Value(k));
      (void)(*p)->append(b);
    }
    (void)(*p)->close();
    auto opened = SqlContext::open(dir);
    if (opened.ok()) ctx = std::move(opened.value());
  }
  ~OrderFixture() {
    ctx.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

OrderFixture& orderFixture() {
  static OrderFixture f;
  return f;
}

void runAll(benchmark::State& state, const char* sql) {
  OrderFixture& f = orderFixture();
  auto st = f.ctx->prepare(sql);
  if (!st.ok()) {
    state.SkipWithError(st.status().toString().c_str());
    return;
  }
  const SqlCounters before = f.ctx->counters();
  double rows = 0;
  for (auto _ : state) {
    (void)(*st)->reset();
    rows = 0;
    while (true) {
      auto more = (*st)->step();
      if (!more.ok() || !*more) break;
      ++rows;
    }
    benchmark::DoNotOptimize(rows);
  }
  const SqlCounters& after = f.ctx->counters();
  const double runs = static_cast<double>(state.iterations());
  state.counters["rows"] = rows;
  state.counters["visited"] = static_cast<double>(after.rowsVisited - before.rowsVisited) / runs;
}

constexpr const char* kWalk = "SELECT AMOUNT FROM TR WHERE COYCODE = 3 ORDER BY TRANDATE";
constexpr const char* kSorted = "SELECT AMOUNT FROM TR WHERE COYCODE = 3 ORDER BY +TRANDATE";
constexpr const char* kWalkLimit =
    "SELECT AMOUNT FROM TR WHERE COYCODE = 3 ORDER BY TRANDATE LIMIT 20";
constexpr const char* kSortedLimit =
    "SELECT AMOUNT FROM TR WHERE COYCODE = 3 ORDER BY +TRANDATE LIMIT 20";
constexpr const char* kRangeWalk =
    "SELECT AMOUNT FROM TR WHERE COYCODE = 3 AND TRANDATE >= '2024-12-01' ORDER BY TRANDATE";
constexpr const char* kRangeDate =
    "SELECT AMOUNT FROM TR WHERE +COYCODE = 3 AND TRANDATE >= '2024-12-01' ORDER BY TRANDATE";

constexpr const char* kRareWalk = "SELECT AMOUNT FROM TR WHERE ACCT = 42 ORDER BY TRANDATE";
constexpr const char* kRareSorted = "SELECT AMOUNT FROM TR WHERE ACCT = 42 ORDER BY +TRANDATE";
void BM_RareWalk(benchmark::State& s) { runAll(s, kRareWalk); }
void BM_RareSorted(benchmark::State& s) { runAll(s, kRareSorted); }
BENCHMARK(BM_RareWalk)->Name("OrderEq/Rare/walk")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RareSorted)->Name("OrderEq/Rare/sorted")->Unit(benchmark::kMillisecond);

constexpr const char* kJoinWalk =
    "SELECT T.AMOUNT FROM PK JOIN TR T ON T.COYCODE = PK.K ORDER BY T.TRANDATE";
constexpr const char* kJoinSorted =
    "SELECT T.AMOUNT FROM PK JOIN TR T ON T.COYCODE = PK.K ORDER BY +T.TRANDATE";
void BM_JoinWalk(benchmark::State& s) { runAll(s, kJoinWalk); }
void BM_JoinSorted(benchmark::State& s) { runAll(s, kJoinSorted); }
BENCHMARK(BM_JoinWalk)->Name("OrderEq/Join/walk")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JoinSorted)->Name("OrderEq/Join/sorted")->Unit(benchmark::kMillisecond);

constexpr const char* kAllWalk = "SELECT AMOUNT FROM TR ORDER BY TRANDATE";
constexpr const char* kAllSorted = "SELECT AMOUNT FROM TR ORDER BY +TRANDATE";
void BM_AllWalk(benchmark::State& s) { runAll(s, kAllWalk); }
void BM_AllSorted(benchmark::State& s) { runAll(s, kAllSorted); }
BENCHMARK(BM_AllWalk)->Name("OrderEq/All/walk")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllSorted)->Name("OrderEq/All/sorted")->Unit(benchmark::kMillisecond);

void BM_Walk(benchmark::State& s) { runAll(s, kWalk); }
void BM_Sorted(benchmark::State& s) { runAll(s, kSorted); }
void BM_WalkLimit(benchmark::State& s) { runAll(s, kWalkLimit); }
void BM_SortedLimit(benchmark::State& s) { runAll(s, kSortedLimit); }
void BM_RangeWalk(benchmark::State& s) { runAll(s, kRangeWalk); }
void BM_RangeDate(benchmark::State& s) { runAll(s, kRangeDate); }

BENCHMARK(BM_Walk)->Name("OrderEq/Eq10/walk")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sorted)->Name("OrderEq/Eq10/sorted")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WalkLimit)->Name("OrderEq/Eq10Limit/walk")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortedLimit)->Name("OrderEq/Eq10Limit/sorted")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RangeWalk)->Name("OrderEq/Range/walk")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RangeDate)->Name("OrderEq/Range/date")->Unit(benchmark::kMillisecond);

}  // namespace
