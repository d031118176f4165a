#include "tools_folder.h"

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "data/template_folder.h"
#include "dbf/date.h"
#include "dbf/table.h"
#include "support/journal_folder.h"
#include "support/process_memory.h"
#include "support/table_loader.h"

namespace toolsbench {

namespace fs = std::filesystem;

namespace {

constexpr int kItems = 100000;
constexpr int kInvoices = 100000;
constexpr int kLinesPerInvoice = 3;

// "C00042", without the string concatenation GCC 12 warns about wrongly at -O2.
std::string client(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "C%05d", n);
  return buf;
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

using bench::statusMb;

}  // namespace

fs::path benchDir() {
  const char* base = std::getenv("FW_BENCH_DIR");
  return fs::path(base ? base : "/tmp");
}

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

double resetPeak() {
  malloc_trim(0);
  if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", f);
    std::fclose(f);
  }
  return statusMb("VmRSS");
}

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double peakMb() { return statusMb("VmHWM"); }

void ProgressWatch::operator()(uint64_t done, uint64_t total) {
  const int step = total ? int(done * 1000 / total) : 0;
  if (step == shown_) return;
  const Clock::time_point now = Clock::now();
  gap_ = std::max(gap_, seconds(now - lastMove_));
  lastMove_ = now;
  if (shown_ < 500 && step >= 500) halfWay_ = now;
  shown_ = step;
}

double ProgressWatch::finish() { return std::max(gap_, seconds(Clock::now() - lastMove_)); }

}  // namespace toolsbench
