// The job list over 100,000 jobs (ten each of the first 10,000 clients), offscreen:
//   JobListCodeKeystroke: with "c1" typed in the client-code search, the keystroke that makes it
//                         "c12": the rows shown narrowed, the grid reloaded and painted.
//   JobListNameKeystroke: the same for the last-name search, from "t" to "ta".
// Run with the client benchmarks (clients_bench.cpp makes the data folder and its clients C1,
// C2, ...); the jobs are added to it at the first run. FW_BENCH_JOB_CLIENTS changes the number
// of clients with jobs.

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QPixmap>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "clients/CliJobList.h"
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

[[noreturn]] void jobsBenchFailed(const std::string& what) {
  std::fprintf(stderr, "jobs bench: %s\n", what.c_str());
  std::abort();
}

void jobsOk(const dbf::Status& st, const std::string& what) {
  if (!st.ok()) jobsBenchFailed(what + ": " + st.toString());
}

// cliJobs made anew in the bench's data folder, once per run of the program.
void addJobs() {
  static bool made = false;
  if (made) return;
  made = true;
  const char* env = std::getenv("FW_BENCH_JOB_CLIENTS");
  const int clients = env ? std::atoi(env) : 10000;
  const fs::path folder = std::getenv("FIELDWISE_DATA");
  const auto* schema = data::schema::findTable("cliJobs");
  if (!schema) jobsBenchFailed("no schema cliJobs");
  for (const char* ext : {".dbf", ".cdx"})
    if (auto p = dbf::findFileCaseBlind(folder, std::string("CliJobs") + ext); p.ok())
      fs::remove(*p);
  auto table =
      dbf::Table::create(folder / "CliJobs.dbf", data::dbfFields(*schema), {.exclusive = true});
  jobsOk(table.status(), "cliJobs");
  jobsOk((*table)->beginBatch(), "cliJobs");
  dbf::RecordBuilder row(**table);
  auto set = [&row](const char* field, const std::string& text) {
    jobsOk(row.set(field, dbf::Value(text)), field);
  };
  for (int i = 1; i <= clients; ++i) {
    const std::string code = "C" + std::to_string(i);
    for (int j = 1; j <= 10; ++j) {
      set("CLICODE", code);
      set("JOBNO", code + "-" + std::to_string(j));
      set("COYCODE", "1");
      set("CLIENTCOY", code + "-1");
      set("DESC", "Fence and gate");
      jobsOk((*table)->append(row).status(), "cliJobs");
      row.clear();
    }
  }
  jobsOk((*table)->endBatch(), "cliJobs");
  std::vector<std::string> tags(schema->tags.begin(), schema->tags.end());
  jobsOk(dbf::attachCdx(**table, tags).status(), "cliJobs");
  jobsOk((*table)->close(), "cliJobs");
}

[[noreturn]] void jobsScriptFailed(const QString& text) {
  std::fprintf(stderr, "unexpected: %s\n", qPrintable(text));
  std::abort();
}

// Times the keystroke that turns search `edit` from `before` into `after`.
void jobListKeystroke(benchmark::State& state, const QString& edit, const QString& before,
                      const QString& after) {
  addJobs();
  ui::Script script(jobsScriptFailed);
  script.expectWindow<clients::TListJobsForm>([&](clients::TListJobsForm&, ui::Driver& d) {
    auto* grid = d.find<ui::BandedGrid>("DBGrid1");
    int rows = 0;
    for (auto _ : state) {
      d.setText(edit, before);
      QElapsedTimer t;
      t.start();
      d.setText(edit, after);
      const QPixmap painted = grid->viewport()->grab();
      state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
      benchmark::DoNotOptimize(painted);
      rows = grid->model()->rowCount();
    }
    state.counters["rows"] = rows;
    d.click(QStringLiteral("ExitButton"));
  });
  clients::TListJobsForm list(nullptr);
  list.iCoyCode = 1;
  list.sClientCoy = QStringLiteral("C1-1");
  (void)ui::showModal(list);
}

void BM_JobListCodeKeystroke(benchmark::State& state) {
  jobListKeystroke(state, QStringLiteral("CodeEdit"), QStringLiteral("c1"), QStringLiteral("c12"));
}
BENCHMARK(BM_JobListCodeKeystroke)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_JobListNameKeystroke(benchmark::State& state) {
  jobListKeystroke(state, QStringLiteral("LNameEdit"), QStringLiteral("t"), QStringLiteral("ta"));
}
BENCHMARK(BM_JobListNameKeystroke)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
