#pragma once
// What the backup and restore benchmarks share: the data folder of about 1 GB they run on, made
// once (the template data folder, the cash journal of support/journal_folder.h, FW_BENCH_LINES
// lines, default 1,000,000: CBActTr.dbf with its 14-tag CDX and the chart of accounts; 100,000
// stock items; 100,000 invoices with 300,000 lines), the page cache warmed or dropped, and the
// process's memory and the progress bar's stand-stills measured.
//   FW_BENCH_DIR (default /tmp) holds the folders; FW_BENCH_TOOLS_FOLDER names a data folder to
//   make once and reuse across runs (it is kept).

#include <chrono>
#include <cstdint>
#include <filesystem>

namespace toolsbench {

using Clock = std::chrono::steady_clock;

std::filesystem::path benchDir();
// The data folder of the benchmarks, made on first use.
const std::filesystem::path& dataFolder();
uint64_t bytesBelow(const std::filesystem::path& dir);
// Every file below `dir` read through (warm) or its cached pages dropped (drop).
void touchPages(const std::filesystem::path& dir, bool drop);
// The resident memory now, in MB, with the peak mark reset to it.
double resetPeak();
// The peak resident memory since the last resetPeak(), in MB.
double peakMb();
double seconds(Clock::duration d);

// Follows a progress callback as the window's bar of 1000 steps would: the longest time the bar
// stood still, the start and end of the run included.
class ProgressWatch {
 public:
  ProgressWatch() : start_(Clock::now()), lastMove_(start_) {}
  void operator()(uint64_t done, uint64_t total);
  // Ends the watch: the longest stand-still, the last one included.
  double finish();
  // When the bar first reached half way.
  [[nodiscard]] Clock::time_point halfWay() const { return halfWay_; }
  [[nodiscard]] Clock::time_point start() const { return start_; }

 private:
  Clock::time_point start_, lastMove_, halfWay_ = start_;
  int shown_ = 0;
  double gap_ = 0;
};

}  // namespace toolsbench
