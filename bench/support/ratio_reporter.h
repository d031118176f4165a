#pragma once
// bench::RatioReporter: the console output of Google Benchmark, plus a line after each pair of
// benchmarks that measure the same work on this engine and on its reference, so a regression shows
// in every run. A pair is two benchmarks whose names differ only in a last segment "dbf" and
// "sqlite" ("Seek/ACCTCODE/dbf", "Seek/ACCTCODE/sqlite"); the line gives the time per item (per
// iteration when no items are counted) of the first over the second, below 1 when ours is faster;
// with repetitions, for the mean and the median. Item rates are Google Benchmark's, per second of
// processor time unless a benchmark asks for real time.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override;

 private:
  std::map<std::string, double> dbf_, sqlite_;  // seconds per item, by pair name
};

}  // namespace bench
