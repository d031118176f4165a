/*
 * Prints the usual console report, then matches runs by name to compare two engines. Results wait
 * in two maps that last between calls, so the halves of a pair may come in either order and in
 * separate calls. Once both are there the ratio is printed and the pair dropped.
 */
#include "support/ratio_reporter.h"

#include <cstdio>

namespace bench {

namespace {

// Seconds per item of a run: from its item rate when it counts items, else per iteration.
double secondsPerItem(const benchmark::BenchmarkReporter::Run& run) {
  // 2,000,000 items a second gives 0.0000005. Without a rate or iterations the result is 0, which
  // ReportRuns() refuses as a divisor.
  auto it = run.counters.find("items_per_second");
  if (it != run.counters.end() && it->second.value > 0) return 1.0 / it->second.value;
  return run.iterations ? run.real_accumulated_time / static_cast<double>(run.iterations) : 0;
}

}  // namespace

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
  ConsoleReporter::ReportRuns(runs);
  for (const Run& run : runs) {
    // Ratios of spreads (stddev, cv) mean nothing.
    if (run.error_occurred || (!run.aggregate_name.empty() && run.aggregate_name != "mean" &&
                               run.aggregate_name != "median"))
      continue;
    const std::string& name = run.run_name.function_name;
    // Seek/ACCTCODE/dbf splits into the pair Seek/ACCTCODE and the engine dbf; its mean is filed
    // under Seek/ACCTCODE_mean.
    const size_t slash = name.rfind('/');
    if (slash == std::string::npos) continue;
    const std::string engine = name.substr(slash + 1);
    if (engine != "dbf" && engine != "sqlite") continue;
    std::string pair = name.substr(0, slash);
    if (!run.aggregate_name.empty()) pair += "_" + run.aggregate_name;
    (engine == "dbf" ? dbf_ : sqlite_)[pair] = secondsPerItem(run);
    auto ours = dbf_.find(pair);
    auto theirs = sqlite_.find(pair);
    if (ours == dbf_.end() || theirs == sqlite_.end() || theirs->second <= 0) continue;
    std::printf("%-60s dbf/sqlite time ratio %6.2f\n", pair.c_str(), ours->second / theirs->second);
    std::fflush(stdout);
    dbf_.erase(ours);
    sqlite_.erase(theirs);
  }
}

}  // namespace bench
