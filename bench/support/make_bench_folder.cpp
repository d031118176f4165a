// Writes a folder of cash-journal lines for measuring: CBActTr (the real schema, 14 tags) and
// CBAccDet as DBF tables with their CDX, and the same rows in native.db (SQLite, same indexes).
//   make_bench_folder DIR [LINES]      LINES defaults to 1,000,000
// The benchmarks take it through FW_BENCH_FOLDER=DIR (with FW_BENCH_LINES when not 1,000,000)
// instead of making their own each run.

#include <cstdio>
#include <cstdlib>

#include "support/journal_folder.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s DIR [LINES]\n", argv[0]);
    return 2;
  }
  const long long lines = argc == 3 ? std::atoll(argv[2]) : 1000000;
  if (lines <= 0) {
    std::fprintf(stderr, "LINES must be a positive number\n");
    return 2;
  }
  const std::filesystem::path dir(argv[1]);
  bench::check(bench::makeFolder(dir, static_cast<uint64_t>(lines), dir / "native.db"));
  std::printf("%s: %lld journal lines\n", dir.c_str(), lines);
  return 0;
}
