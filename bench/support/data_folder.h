#pragma once
// main() of a benchmark program that works on a data folder of its own, and the rows such folders
// share. The folder is made anew in FW_BENCH_DIR (default /tmp) before the benchmarks run, with
// the home folder the run's geometry and settings files go to (never the user's), and removed
// after them. Header only: the programs link what it uses.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "dbf/value.h"
#include "support/table_loader.h"

namespace bench {

// What a program whose benchmarks post checks over its folder after them: the faults found, one a
// line, or nothing (the books check of tests/support, with the families its folder keeps).
using FolderCheck = std::function<std::string(const std::filesystem::path&)>;

// Prints `faults` found over `folder` by the check run after the benchmarks; true when there are
// none.
inline bool reportFolderCheck(const std::filesystem::path& folder, const std::string& faults) {
  if (faults.empty()) return true;
  std::fprintf(stderr, "The books do not hold in %s after the benchmarks:\n%s\n", folder.c_str(),
               faults.c_str());
  return false;
}

// Runs the program's benchmarks offscreen over the folder `fill` makes; `name` names the folder.
// `check`, when given, runs over the folder afterwards: a fault it finds fails the program.
template <class Fill>
int runOverDataFolder(int argc, char** argv, const char* name, Fill fill,
                      const FolderCheck& check = {}) {
  namespace fs = std::filesystem;
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  benchmark::Initialize(&argc, argv);
  // A mistyped option makes nothing.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const char* base = std::getenv("FW_BENCH_DIR");
  std::string folder =
      (fs::path(base ? base : "/tmp") / ("fw_" + std::string(name) + "_XXXXXX")).string();
  if (!mkdtemp(folder.data())) {
    std::perror(folder.c_str());
    return 1;
  }
  const fs::path root(folder);
  fs::create_directories(root / "home");
  setenv("FIELDWISE_HOME", (root / "home").c_str(), 1);
  setenv("FIELDWISE_DATA", (root / "data").c_str(), 1);
  fill(root / "data");
  QApplication app(argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const bool held = !check || reportFolderCheck(root / "data", check(root / "data"));
  fs::remove_all(root);
  return held ? 0 : 1;
}

// "C00042": a client code as the debtor benchmarks number them.
inline std::string clientCode(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "C%05d", n);
  return buf;
}

// The keys a row of client `cli` of company `coy` is found by: CLICODE, COYCODE and CLIENTCOY.
inline void setClientKeys(TableLoader& t, const std::string& cli, const std::string& coy) {
  t.set("CLICODE", cli);
  t.set("COYCODE", coy);
  t.set("CLIENTCOY", cli + "-" + coy);
}

// A client row: its keys and FULLNAME "Client number <number>"; the caller adds the rest and
// appends it.
inline void setClient(TableLoader& t, const std::string& cli, const std::string& coy, int number) {
  setClientKeys(t, cli, coy);
  t.set("FULLNAME", "Client number " + std::to_string(number));
}

// A receipt of client `cli` (PAYEE "C") or a supplier refund ("S") in the payments journal; the
// caller adds the rest and appends it.
inline void setReceipt(TableLoader& t, const std::string& cli, const std::string& coy,
                       const char* payee, const dbf::Date& paid, double amount) {
  setClientKeys(t, cli, coy);
  t.set("PAYEE", payee);
  t.set("PAY_DATE", paid);
  t.set("AMOUNT", amount);
}

// The company row (CBCntrl) of company `coy`, GST-registered on `gstType` ("P" payments, "I"
// invoice basis) every `gstPeriod` months; the caller adds the rest and appends it.
inline void setCompany(TableLoader& t, int64_t coy, const char* busName, const char* gstType,
                       int64_t gstPeriod) {
  t.put("COYCODE", coy);
  t.set("BUSNAME", busName);
  t.set("GSTTYPE", gstType);
  t.put("GSTPERIOD", gstPeriod);
  t.put("GSTPERCENT", 15.0);
}

}  // namespace bench
