// The restore of a whole data folder from one backup archive, as the restore window runs it
// (tools::restoreDataFolder: the archive checked against its manifest, unpacked beside the data
// folder with every file's CRC-32 checked and synced, the tables checked, the folders swapped).
// The archive is a backup of the data folder of tools_folder.h, made once; the restores go into a
// data folder of their own on the same disk, and the folder each round replaces is removed after
// it (not timed).
//   Restore/warm: the archive in the page cache;
//   Restore/cold: the archive's cached pages dropped before each round, so it is read from disk;
//   Restore/zip64: a template data folder with one more file of 4.5 GiB (sparse in the source),
//                  whose entry needs ZIP64; 4.5 GiB are written.
// Counters: folder_MB (what is unpacked) and archive_MB, max_gap_s (the longest time the window's
// progress bar, 1000 steps, stood still, the run's start and end included) and added_MB (the peak
// resident memory's rise over what the process held before the round).
//   build/bench/tools/tools_bench --benchmark_filter=Restore --benchmark_repetitions=3

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "data/template_folder.h"
#include "tools/FolderBackup.h"
#include "tools/FolderRestore.h"
#include "tools_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace toolsbench;

// A backup of `folder` in `target`, or an empty path after reporting why not.
fs::path backUp(benchmark::State& state, const fs::path& folder, const fs::path& target) {
  tools::BackupRequest r;
  r.dataFolder = folder;
  r.targetFolder = target;
  const tools::BackupResult done = tools::backupDataFolder(r);
  if (done.outcome == tools::BackupResult::Outcome::kDone) return done.archive;
  state.SkipWithError(
      ("backup failed on " + done.failedOn.toStdString() + ": " + done.reason.toStdString())
          .c_str());
  return {};
}

void runRestores(benchmark::State& state, const fs::path& archive, bool cold) {
  const fs::path into = benchDir() / ("fw_tools_restored." + std::to_string(getpid())) / "data";
  fs::remove_all(into.parent_path());
  data::createTemplateFolder(into);
  double folderMb = 0, maxGap = 0, added = 0;
  int rounds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    touchPages(archive.parent_path(), cold);
    const double floor = resetPeak();
    state.ResumeTiming();

    ProgressWatch watch;
    tools::RestoreRequest r;
    r.dataFolder = into;
    r.archive = archive;
    r.progress = [&watch](uint64_t done, uint64_t total) { watch(done, total); };
    const tools::RestoreResult result = tools::restoreDataFolder(r);

    state.PauseTiming();
    if (result.outcome != tools::RestoreResult::Outcome::kDone) {
      state.SkipWithError(("restore refused: " + result.reason.toStdString()).c_str());
      break;
    }
    maxGap = std::max(maxGap, watch.finish());
    added = std::max(added, peakMb() - floor);
    folderMb = double(bytesBelow(into)) / 1e6;
    fs::remove_all(result.kept);
    ++rounds;
    state.ResumeTiming();
  }
  fs::remove_all(into.parent_path());
  if (rounds == 0) return;
  state.counters["folder_MB"] = folderMb;
  state.counters["archive_MB"] = double(fs::file_size(archive)) / 1e6;
  state.counters["max_gap_s"] = maxGap;
  state.counters["added_MB"] = added;
  state.SetBytesProcessed(int64_t(folderMb * 1e6) * rounds);
}

// The backup of the benchmarks' data folder, made once.
const fs::path& archiveOfDataFolder(benchmark::State& state) {
  static const fs::path archive = [&state] {
    const fs::path target = benchDir() / ("fw_tools_archive." + std::to_string(getpid()));
    fs::remove_all(target);
    fs::create_directories(target);
    std::atexit(
        [] { fs::remove_all(benchDir() / ("fw_tools_archive." + std::to_string(getpid()))); });
    return backUp(state, dataFolder(), target);
  }();
  return archive;
}

void BM_RestoreWarm(benchmark::State& state) {
  const fs::path& archive = archiveOfDataFolder(state);
  if (!archive.empty()) runRestores(state, archive, false);
}
void BM_RestoreCold(benchmark::State& state) {
  const fs::path& archive = archiveOfDataFolder(state);
  if (!archive.empty()) runRestores(state, archive, true);
}

void BM_RestoreZip64(benchmark::State& state) {
  const fs::path work = benchDir() / ("fw_tools_zip64r." + std::to_string(getpid()));
  fs::remove_all(work);
  const fs::path folder = work / "data";
  data::createTemplateFolder(folder);
  {
    // A hole, read as zeros: the entry is past 4 GiB whatever the disk holds.
    const int fd = ::open((folder / "big.bin").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0 || ::ftruncate(fd, (off_t(9) << 29)) != 0) state.SkipWithError("no sparse file");
    if (fd >= 0) ::close(fd);
  }
  fs::create_directories(work / "archive");
  const fs::path archive = backUp(state, folder, work / "archive");
  fs::remove_all(folder);
  if (!archive.empty()) runRestores(state, archive, false);
  fs::remove_all(work);
}

BENCHMARK(BM_RestoreWarm)
    ->Name("Restore/warm")
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_RestoreCold)
    ->Name("Restore/cold")
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_RestoreZip64)
    ->Name("Restore/zip64")
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace
