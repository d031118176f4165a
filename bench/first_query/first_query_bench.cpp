// The first query after start-up, whole processes: a fresh first_query_probe (our engine, SQL over
// the folder's DBF tables) against a fresh `sqlite3` shell with its default settings on the same
// rows in the folder's native.db, each running one statement and exiting. Both read files the
// kernel already caches (each file is read once before the pair), as after a user's earlier work;
// with FW_BENCH_COLD=1 the kernel is told to drop the folder's cached pages (posix_fadvise
// DONTNEED on each file) before every run instead, as at a first start:
//   FW_BENCH_COLD=1 build/bench/first_query/first_query_bench
//   FirstQuery/SumCompany: one company's amounts over a year (a third of the journal's lines);
//   FirstQuery/Join:       one company's expense accounts (CBAccDet) joined to their lines.
// Time is wall time from spawn to exit (manual time); counters: max_rss_MB, the child's peak
// resident memory, and for ours rss_MB, its resident memory after the statement. A pair's ratio
// below 1 means our process finished first. Without the sqlite3 shell on PATH the pairs are
// skipped with a message. The folder: support/journal_folder.h (FW_BENCH_FOLDER to reuse one).
//   taskset -c 6,7 build/bench/first_query/first_query_bench

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/journal_folder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using bench::sharedFolder;

struct Query {
  const char* name;
  const char* sql;
};

// Literal values, as a user types them into the shell.
const Query kQueries[] = {
    {"SumCompany",
     "SELECT SUM(AMOUNT) FROM CBACTTR WHERE COYCODE = '2' AND TRANDATE BETWEEN '2023-04-01' AND "
     "'2024-03-31'"},
    {"Join",
     "SELECT SUM(C.AMOUNT) FROM CBACCDET D, CBACTTR C WHERE D.COYCODE = '2' AND D.TYPECODE = "
     "'EXP' AND C.ACCTCODE = D.ACCTCODE AND C.COYCODE = D.COYCODE"},
};

// The sqlite3 shell on PATH, or empty.
std::string findShell() {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t from = 0;
  while (from <= dirs.size()) {
    const size_t to = std::min(dirs.find(':', from), dirs.size());
    const fs::path candidate = fs::path(dirs.substr(from, to - from)) / "sqlite3";
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    from = to + 1;
  }
  return {};
}

void readWhole(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<char> buf(1 << 20);
  while (in.read(buf.data(), static_cast<std::streamsize>(buf.size())) || in.gcount() > 0) {
  }
}

// FW_BENCH_COLD set: every run starts with none of the folder's pages cached.
bool cold() {
  const char* env = std::getenv("FW_BENCH_COLD");
  return env && *env && std::string(env) != "0";
}

void dropFolderCache() {
  for (const auto& e : fs::directory_iterator(sharedFolder())) {
    if (!e.is_regular_file()) continue;
    const int fd = ::open(e.path().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    (void)::fdatasync(fd);  // only clean pages are dropped
    (void)::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
  }
}

void cacheFolder() {
  if (cold()) return;
  static const bool cached = [] {
    for (const auto& e : fs::directory_iterator(sharedFolder()))
      if (e.is_regular_file()) readWhole(e.path());
    return true;
  }();
  (void)cached;
}

struct Outcome {
  double seconds = 0;
  double maxRssMb = 0;
  std::string out;
  bool ok = false;
};

// Runs `argv` to its end with its output captured; its wall time and peak resident memory.
Outcome run(const std::vector<std::string>& args) {
  Outcome o;
  const fs::path outFile = fs::temp_directory_path() / ("first_query." + std::to_string(getpid()));
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return o;
  }
  int status = 0;
  rusage ru{};
  wait4(pid, &status, 0, &ru);
  o.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  posix_spawn_file_actions_destroy(&actions);
  o.maxRssMb = static_cast<double>(ru.ru_maxrss) / 1024.0;
  std::ifstream in(outFile);
  o.out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  fs::remove(outFile);
  o.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return o;
}

// A number that follows `label` in the probe's output, 0 when absent.
double field(const std::string& out, const char* label) {
  const size_t at = out.find(label);
  return at == std::string::npos ? 0 : std::atof(out.c_str() + at + std::strlen(label));
}

void firstQuery(benchmark::State& state, const Query& q, bool ours) {
  const std::string shell = findShell();
  if (shell.empty()) {
    state.SkipWithError("no sqlite3 shell on PATH: the whole-process pair is not measured");
    return;
  }
  cacheFolder();
  const std::vector<std::string> args =
      ours ? std::vector<std::string>{FW_FIRST_QUERY_PROBE, sharedFolder().string(), q.sql}
           : std::vector<std::string>{
                 shell, "-batch", "-init", "/dev/null", (sharedFolder() / "native.db").string(),
                 q.sql};
  double maxRss = 0, rss = 0;
  std::string answer;
  for (auto _ : state) {
    if (cold()) {
      state.PauseTiming();
      dropFolderCache();
      state.ResumeTiming();
    }
    const Outcome o = run(args);
    if (!o.ok) {
      state.SkipWithError(("the child failed: " + o.out).c_str());
      break;
    }
    state.SetIterationTime(o.seconds);
    maxRss = o.maxRssMb;
    rss = field(o.out, "rss_MB ");
    answer = o.out.substr(0, o.out.find('\n'));
  }
  state.counters["max_rss_MB"] = maxRss;
  if (ours) state.counters["rss_MB"] = rss;
  state.counters["sum"] = std::atof(answer.c_str());
}

const bool registered = [] {
  for (const Query& q : kQueries)
    for (const bool ours : {true, false})
      benchmark::RegisterBenchmark(
          (std::string("FirstQuery/") + q.name + (ours ? "/dbf" : "/sqlite")).c_str(),
          [&q, ours](benchmark::State& s) { firstQuery(s, q, ours); })
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond)
          ->Iterations(5);
  return true;
}();

}  // namespace
