// The backup of a whole data folder into one ZIP archive, read back included, as the backup window
// runs it (tools::backupDataFolder: files deflated on up to 8 threads, read back on one). The
// folder, about 1 GB: the template data folder, the cash journal of support/journal_folder.h
// (FW_BENCH_LINES lines, default 1,000,000: CBActTr.dbf with its 14-tag CDX, and the chart of
// accounts), 100,000 stock items and 100,000 invoices with 300,000 lines. The archive goes to a
// folder beside it on the same disk and is removed after each round (not timed).
//   Backup/warm: the folder's files read once beforehand, so they are in the page cache;
//   Backup/cold: the folder's cached pages dropped before each round (posix_fadvise, no root
//                needed), so it is read from the disk;
//   Backup/zip64: a folder of one 4.5 GiB file (sparse, so quick to make), which needs ZIP64.
// Counters: folder_MB and archive_MB, write_s (until every file was read and the archive synced)
// and check_s (the read-back), max_gap_s (the longest time the window's progress bar, 1000 steps,
// stood still, the run's start and end included) and added_MB (the peak resident memory's rise
// over what the process held before the round).
//   build/bench/tools/tools_bench --benchmark_repetitions=3
// FW_BENCH_DIR (default /tmp) holds the folders; FW_BENCH_TOOLS_FOLDER names a data folder to make
// once and reuse across runs (it is kept).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <QDate>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "data/template_folder.h"
#include "dbf/date.h"
#include "dbf/table.h"
#include "support/journal_folder.h"
#include "support/table_loader.h"
#include "tools/FolderBackup.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kItems = 100000;
constexpr int kInvoices = 100000;
constexpr int kLinesPerInvoice = 3;

// "C00042", without the string concatenation GCC 12 warns about wrongly at -O2.
std::string client(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "C%05d", n);
  return buf;
}

fs::path benchDir() {
  const char* base = std::getenv("FW_BENCH_DIR");
  return fs::path(base ? base : "/tmp");
}

void fillFolder(const fs::path& dir) {
  data::createTemplateFolder(dir);
  bench::check(bench::makeFolder(dir, bench::sharedLines(), {}));
  std::mt19937 rng(88);
  {
    bench::TableLoader m(dir, "Materials");
    for (int i = 0; i < kItems; ++i) {
      const std::string code = "ITEM" + std::to_string(100000 + i);
      m.put("COYCODE", dbf::Value(int64_t(1 + i % 3)));
      m.set("MATCODE", code);
      m.set("MATCODECOY", code + "-" + std::to_string(1 + i % 3));
      m.set("BARCODE", std::to_string(9400000000000LL + i));
      m.set("MATDESC", "Stock item number " + std::to_string(i) + " in bench colours");
      m.put("MATPRICE", dbf::Value(double(rng() % 100000) / 100.0));
      m.put("NOITEMS", dbf::Value(double(rng() % 500)));
      m.append();
    }
    m.finish();
  }
  const int32_t first = dbf::julianFromYmd(2018, 1, 1);
  {
    bench::TableLoader inv(dir, "CBInvoice");
    for (int i = 0; i < kInvoices; ++i) {
      const std::string no = std::to_string(10000 + i), cli = client(i % 5000);
      inv.set("INVOICENO", no);
      inv.set("CLICODE", cli);
      inv.set("COYCODE", "1");
      inv.set("INVCLICOY", no + "-" + cli + "-1");
      inv.set("INVDATE", dbf::Value(dbf::Date{first + i / 40}));
      inv.set("DESC", "Work done for client " + cli);
      inv.put("INVAMOUNT", dbf::Value(double(rng() % 500000) / 100.0));
      inv.append();
    }
    inv.finish();
  }
  {
    bench::TableLoader lines(dir, "InvDetail");
    for (int i = 0; i < kInvoices * kLinesPerInvoice; ++i) {
      const int n = i / kLinesPerInvoice;
      const std::string no = std::to_string(10000 + n), cli = client(n % 5000);
      lines.set("INVNUM", no);
      lines.set("CLICODE", cli);
      lines.put("COYCODE", dbf::Value(int64_t(1)));
      lines.set("INVCLICOY", no + "-" + cli + "-1");
      lines.put("INVLINENUM", dbf::Value(int64_t(1 + i % kLinesPerInvoice)));
      lines.set("LINEDESC", "Line " + std::to_string(i) + " of labour and parts");
      lines.put("LINEAMT", dbf::Value(double(rng() % 100000) / 100.0));
      lines.append();
    }
    lines.finish();
  }
}

// The data folder of the benchmarks, made once.
const fs::path& dataFolder() {
  static const fs::path dir = [] {
    if (const char* given = std::getenv("FW_BENCH_TOOLS_FOLDER")) {
      const fs::path d(given);
      auto t = dbf::Table::open(d / "CBActTr.dbf", {.readOnly = true});
      if (t.ok() && (*t)->recordCount() == bench::sharedLines() && fs::exists(d / "InvDetail.dbf"))
        return d;
      fs::remove_all(d);
      fillFolder(d);
      return d;
    }
    const fs::path d = benchDir() / ("fw_tools_data." + std::to_string(getpid()));
    fs::remove_all(d);
    fillFolder(d);
    std::atexit([] { fs::remove_all(dataFolder()); });
    return d;
  }();
  return dir;
}

uint64_t bytesBelow(const fs::path& dir) {
  uint64_t n = 0;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) n += e.file_size();
  return n;
}

// Every file below `dir` read through (warm) or its cached pages dropped (cold).
void touchPages(const fs::path& dir, bool drop) {
  std::string buf(1 << 20, '\0');
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    if (!e.is_regular_file()) continue;
    const int fd = ::open(e.path().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    if (drop)
      ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    else
      while (::read(fd, buf.data(), buf.size()) > 0) {
      }
    ::close(fd);
  }
}

double statusMb(const char* field) {
  double kb = 0;
  if (FILE* f = std::fopen("/proc/self/status", "r")) {
    char line[256];
    const size_t n = std::strlen(field);
    while (std::fgets(line, sizeof line, f))
      if (std::strncmp(line, field, n) == 0 && line[n] == ':') {
        std::sscanf(line + n + 1, "%lf", &kb);
        break;
      }
    std::fclose(f);
  }
  return kb / 1024.0;
}

double resetPeak() {
  malloc_trim(0);
  if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", f);
    std::fclose(f);
  }
  return statusMb("VmRSS");
}

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void runBackups(benchmark::State& state, const fs::path& folder, bool cold) {
  const fs::path target = benchDir() / ("fw_tools_target." + std::to_string(getpid()));
  fs::remove_all(target);
  fs::create_directories(target);
  const double folderMb = double(bytesBelow(folder)) / 1e6;
  double archiveMb = 0, writeS = 0, checkS = 0, maxGap = 0, added = 0;
  int rounds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    touchPages(folder, cold);
    const double floor = resetPeak();
    state.ResumeTiming();

    const Clock::time_point start = Clock::now();
    Clock::time_point lastMove = start, written = start;
    int shown = 0;
    double gap = 0;
    tools::BackupRequest r;
    r.dataFolder = folder;
    r.targetFolder = target;
    r.progress = [&](uint64_t done, uint64_t total) {
      const int step = total ? int(done * 1000 / total) : 0;
      if (step == shown) return;
      const Clock::time_point now = Clock::now();
      gap = std::max(gap, seconds(now - lastMove));
      lastMove = now;
      if (shown < 500 && step >= 500) written = now;
      shown = step;
    };
    const tools::BackupResult result = tools::backupDataFolder(r);
    const Clock::time_point end = Clock::now();

    state.PauseTiming();
    if (result.outcome != tools::BackupResult::Outcome::kDone) {
      state.SkipWithError(
          ("backup failed on " + result.failedOn.toStdString() + ": " + result.reason.toStdString())
              .c_str());
      break;
    }
    gap = std::max(gap, seconds(end - lastMove));
    maxGap = std::max(maxGap, gap);
    writeS += seconds(written - start);
    checkS += seconds(end - written);
    added = std::max(added, statusMb("VmHWM") - floor);
    archiveMb = double(fs::file_size(result.archive)) / 1e6;
    ++rounds;
    fs::remove(result.archive);
    state.ResumeTiming();
  }
  fs::remove_all(target);
  if (rounds == 0) return;
  state.counters["folder_MB"] = folderMb;
  state.counters["archive_MB"] = archiveMb;
  state.counters["write_s"] = writeS / rounds;
  state.counters["check_s"] = checkS / rounds;
  state.counters["max_gap_s"] = maxGap;
  state.counters["added_MB"] = added;
  state.SetBytesProcessed(int64_t(folderMb * 1e6) * rounds);
}

void BM_BackupWarm(benchmark::State& state) { runBackups(state, dataFolder(), false); }
void BM_BackupCold(benchmark::State& state) { runBackups(state, dataFolder(), true); }

void BM_BackupZip64(benchmark::State& state) {
  const fs::path folder = benchDir() / ("fw_tools_zip64." + std::to_string(getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  {
    // A hole, read as zeros: the entry is past 4 GiB whatever the disk holds.
    const int fd = ::open((folder / "big.bin").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0 || ::ftruncate(fd, (off_t(9) << 29)) != 0) state.SkipWithError("no sparse file");
    if (fd >= 0) ::close(fd);
  }
  runBackups(state, folder, false);
  fs::remove_all(folder);
}

BENCHMARK(BM_BackupWarm)
    ->Name("Backup/warm")
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_BackupCold)
    ->Name("Backup/cold")
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_BackupZip64)
    ->Name("Backup/zip64")
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace
