// The contacts management hub over 100,000 product registrations, offscreen:
//   HubSerialKeystroke: with "1" typed in the serial-number search, the keystroke that makes it
//                       "12": the rows shown narrowed, the grid reloaded and painted.
//   HubSerialFirstKey:  with the search empty, the keystroke that types "1": every registration
//                       read tested, the grid reloaded and painted.
// Run with the client benchmarks (clients_bench.cpp makes the data folder); the registrations are
// added to it at the first run. FW_BENCH_REGISTRATIONS changes their number.

#include <benchmark/benchmark.h>

#include <QDate>
#include <QElapsedTimer>
#include <QPixmap>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "clients/CBWarQu.h"
#include "data/schema/schema.h"
#include "data/template_folder.h"
#include "dbf/cdx_index.h"
#include "dbf/find_file.h"
#include "dbf/record.h"
#include "dbf/table.h"
#include "ui/banded_grid.h"
#include "ui/script.h"

namespace {

namespace fs = std::filesystem;

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "warranty bench: %s\n", what.c_str());
  std::abort();
}

void ok(const dbf::Status& st, const std::string& what) {
  if (!st.ok()) fail(what + ": " + st.toString());
}

// CliContact made anew in the bench's data folder, once per run of the program.
void addRegistrations() {
  static bool made = false;
  if (made) return;
  made = true;
  const char* env = std::getenv("FW_BENCH_REGISTRATIONS");
  const int count = env ? std::atoi(env) : 100000;
  const fs::path folder = std::getenv("FIELDWISE_DATA");
  const auto* schema = data::schema::findTable("CliContact");
  if (!schema) fail("no schema CliContact");
  for (const char* ext : {".dbf", ".cdx"})
    if (auto p = dbf::findFileCaseBlind(folder, std::string("CliContact") + ext); p.ok())
      fs::remove(*p);
  auto table = dbf::Table::create(folder / "CliContact.dbf", data::dbfFields(*schema),
                                  {.exclusive = true});
  ok(table.status(), "CliContact");
  ok((*table)->beginBatch(), "CliContact");
  dbf::RecordBuilder row(**table);
  std::mt19937 rng(33);
  std::uniform_int_distribution<int> day(0, 3000);
  std::uniform_int_distribution<int> closed(0, 3);
  auto set = [&row](const char* field, const std::string& text) {
    ok(row.set(field, dbf::Value(text)), field);
  };
  auto setValue = [&row](const char* field, const dbf::Value& v) { ok(row.set(field, v), field); };
  const int32_t firstDay = int32_t(QDate(2018, 1, 1).toJulianDay());
  for (int i = 1; i <= count; ++i) {
    const int client = 1 + i % 5000;
    char code[16], link[20], serial[24];
    std::snprintf(code, sizeof code, "C%d", client);
    std::snprintf(link, sizeof link, "C%d-1", client);
    std::snprintf(serial, sizeof serial, "sn-%07d", int(rng() % 10000000));
    const int32_t d = firstDay + day(rng);
    setValue("COYCODE", dbf::Value(int64_t(1)));
    set("CLICODE", code);
    set("CLIENTCOY", link);
    set("CONCODE", "WAR");
    set("CONDESC", "Registered item " + std::to_string(i));
    set("KEYCODE", serial);
    setValue("OPENDATE", dbf::Value(dbf::Date{d}));
    setValue("CONDATE", dbf::Value(dbf::Date{d + 365}));
    setValue("UNITS", dbf::Value(12.3));
    setValue("CLOSED", dbf::Value(int64_t(closed(rng) == 0 ? 1 : 0)));
    ok((*table)->append(row).status(), "CliContact");
    row.clear();
  }
  ok((*table)->endBatch(), "CliContact");
  std::vector<std::string> tags(schema->tags.begin(), schema->tags.end());
  ok(dbf::attachCdx(**table, tags).status(), "CliContact");
  ok((*table)->close(), "CliContact");
}

[[noreturn]] void unexpected(const QString& text) {
  std::fprintf(stderr, "unexpected: %s\n", qPrintable(text));
  std::abort();
}

// Times the keystroke that turns the serial search from `before` into `after`.
void hubKeystroke(benchmark::State& state, const QString& before, const QString& after) {
  addRegistrations();
  ui::Script script(unexpected);
  script.expectWindow<clients::TWarrQuForm>([&](clients::TWarrQuForm&, ui::Driver& d) {
    auto* grid = d.find<ui::BandedGrid>("WarrGrid");
    int rows = 0;
    for (auto _ : state) {
      d.setText(QStringLiteral("SerialEdit"), before);
      QElapsedTimer t;
      t.start();
      d.setText(QStringLiteral("SerialEdit"), after);
      const QPixmap painted = grid->viewport()->grab();
      state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
      benchmark::DoNotOptimize(painted);
      rows = grid->model()->rowCount();
    }
    state.counters["rows"] = rows;
    d.click(QStringLiteral("ExitBtn"));
  });
  clients::TWarrQuForm hub(nullptr);
  hub.sConCode = QStringLiteral("WAR");
  hub.iCoyCode = 1;
  (void)ui::showModal(hub);
}

void BM_HubSerialKeystroke(benchmark::State& state) {
  hubKeystroke(state, QStringLiteral("1"), QStringLiteral("12"));
}
BENCHMARK(BM_HubSerialKeystroke)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_HubSerialFirstKey(benchmark::State& state) {
  hubKeystroke(state, QString(), QStringLiteral("1"));
}
BENCHMARK(BM_HubSerialFirstKey)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
