// The backup of a whole data folder into one ZIP archive, read back included, as the backup window
// runs it (tools::backupDataFolder: files deflated on up to 8 threads, read back on one), on the
// data folder of tools_folder.h. The archive goes to a folder beside it on the same disk and is
// removed after each round (not timed).
//   Backup/warm: the folder's files read once beforehand, so they are in the page cache;
//   Backup/cold: the folder's cached pages dropped before each round (posix_fadvise, no root
//                needed), so it is read from the disk;
//   Backup/zip64: a folder of one 4.5 GiB file (sparse, so quick to make), which needs ZIP64.
// Counters: folder_MB and archive_MB, write_s (until every file was read and the archive synced)
// and check_s (the read-back), max_gap_s (the longest time the window's progress bar, 1000 steps,
// stood still, the run's start and end included) and added_MB (the peak resident memory's rise
// over what the process held before the round).
//   build/bench/tools/tools_bench --benchmark_filter=Backup --benchmark_repetitions=3

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "tools/FolderBackup.h"
#include "tools_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace toolsbench;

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

    ProgressWatch watch;
    tools::BackupRequest r;
    r.dataFolder = folder;
    r.targetFolder = target;
    r.progress = [&watch](uint64_t done, uint64_t total) { watch(done, total); };
    const tools::BackupResult result = tools::backupDataFolder(r);
    const Clock::time_point end = Clock::now();

    state.PauseTiming();
    if (result.outcome != tools::BackupResult::Outcome::kDone) {
      state.SkipWithError(
          ("backup failed on " + result.failedOn.toStdString() + ": " + result.reason.toStdString())
              .c_str());
      break;
    }
    maxGap = std::max(maxGap, watch.finish());
    writeS += seconds(watch.halfWay() - watch.start());
    checkS += seconds(end - watch.halfWay());
    added = std::max(added, peakMb() - floor);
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
