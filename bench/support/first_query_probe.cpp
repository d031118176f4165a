// One statement in a fresh process, as a user's first query after start-up: opens the folder,
// prepares, steps to the end, and prints the wall time from the start of main(), the processor
// time, the resident memory (VmRSS, VmHWM) and the page faults taken. RUNS > 1 runs it again in
// the same process, each line timing its own run (processor time and faults add up).
//   first_query_probe DIR 'SQL' [RUNS]
// bench/first_query runs it beside the sqlite3 shell on the folder's native.db.

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <variant>

#include "dbf/sql_context.h"
#include "process_memory.h"

namespace {

using bench::statusMb;

int fail(const dbf::Status& st) {
  std::fprintf(stderr, "%s\n", st.toString().c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const auto start = std::chrono::steady_clock::now();
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: %s DIR SQL [RUNS]\n", argv[0]);
    return 2;
  }
  auto ctx = dbf::SqlContext::open(argv[1]);
  if (!ctx.ok()) return fail(ctx.status());
  const int runs = argc == 4 ? std::max(1, std::atoi(argv[3])) : 1;
  for (int run = 0; run < runs; ++run) {
    const auto from = std::chrono::steady_clock::now();
    auto st = (*ctx)->prepare(argv[2]);
    if (!st.ok()) return fail(st.status());
    std::string first;
    for (;;) {
      auto more = (*st)->step();
      if (!more.ok()) return fail(more.status());
      if (!*more) break;
      if (first.empty()) {
        const dbf::SqlValue v = (*st)->column(0);
        if (const auto* d = std::get_if<double>(&v))
          first = std::to_string(*d);
        else if (const auto* i = std::get_if<int64_t>(&v))
          first = std::to_string(*i);
      }
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                                (run ? from : start))
                          .count();
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    const double cpu = (ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1e3 +
                       (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e3;
    std::printf("%s\nwall_ms %.1f cpu_ms %.1f rss_MB %.1f hwm_MB %.1f minflt %ld majflt %ld\n",
                first.c_str(), ms, cpu, statusMb("VmRSS"), statusMb("VmHWM"), ru.ru_minflt,
                ru.ru_majflt);
  }
  return 0;
}
