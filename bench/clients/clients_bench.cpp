// The client picker over a company of 100,000 clients (each with its address row), offscreen:
//   PickerOpen:      the picker made, activated (the whole list run) and its first paint;
//   PickerKeystroke: with "t" typed in the last-name search, the keystroke that makes it "ta": the
//                    list run again for the two-letter prefix, the grid reloaded and painted.
//   ImportClients:   a file of 10,000 client lines read and imported into a company of its own
//                    (each round another), beside the 100,000 clients, in one save.
//   ExportClients:   the 100,000 clients written to TQCustomers.csv.
//   LoyaltyProposal: the card number proposed for a new card, with every client holding a card
//                    (100,000 `CBLoyalty` rows, half of them of the type asked for).
//   LoyaltyCheck:    the check of a card number on save, over the same rows.
//   LoyaltyCardList: the card list made, activated (every card of the company read) and painted.
// Times are each round's own (manual time); report the median of several rounds:
//   build/bench/clients/clients_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only
// The data folder is made at start in FW_BENCH_DIR (default the system temp folder) and removed
// at exit; FW_BENCH_CLIENTS changes the number of clients.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QPixmap>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "clients/ClientExport.h"
#include "clients/ClientImport.h"
#include "clients/ClientList.h"
#include "clients/LoyaltyList.h"
#include "clients/LoyaltyRules.h"
#include "data/connection.h"
#include "data/schema/schema.h"
#include "data/template_folder.h"
#include "dbf/cdx_index.h"
#include "dbf/find_file.h"
#include "dbf/record.h"
#include "dbf/table.h"
#include "support/data_folder.h"
#include "ui/banded_grid.h"
#include "ui/script.h"

namespace {

namespace fs = std::filesystem;

[[noreturn]] void die(const std::string& what) {
  std::fprintf(stderr, "clients bench: %s\n", what.c_str());
  std::abort();
}

int clientCount() {
  const char* env = std::getenv("FW_BENCH_CLIENTS");
  return env ? std::atoi(env) : 100000;
}

using Loader = bench::TableLoader;

// Last names of two syllables in mixed case, so a two-letter prefix keeps about one in twenty.
std::string lastName(std::mt19937& rng) {
  static const char* const kFirst[] = {"Ta", "ta", "TA", "Ho", "Smi", "Pe", "Wi", "Ma", "Ngu",
                                       "Ro", "Ka", "Le", "Mo", "Br",  "Ch", "Da", "Fi", "Gr",
                                       "Ja", "Ki", "Lu", "Ne", "Pa",  "Re", "Sa", "Th", "Wa",
                                       "Yo", "Ze", "Ar", "El", "Ow",  "Ur", "Ol", "Ha", "Ti"};
  static const char* const kSecond[] = {"ylor", "ne", "mati", "ani", "th",  "reira", "lson", "nu",
                                        "yen",  "ss", "ru",   "wis", "ore", "own",   "en"};
  std::uniform_int_distribution<size_t> a(0, std::size(kFirst) - 1);
  std::uniform_int_distribution<size_t> b(0, std::size(kSecond) - 1);
  return std::string(kFirst[a(rng)]) + kSecond[b(rng)];
}

void makeFolder(const fs::path& dir) {
  data::createTemplateFolder(dir);
  Loader clients(dir, "Clients");
  Loader wip(dir, "Cliwip");
  std::mt19937 rng(30);
  for (int i = 1; i <= clientCount(); ++i) {
    char code[16];
    char link[20];
    std::snprintf(code, sizeof code, "C%d", i);
    std::snprintf(link, sizeof link, "C%d-1", i);
    const std::string lname = lastName(rng);
    clients.set("CLICODE", code);
    clients.set("COYCODE", "1");
    clients.set("CLIENTCOY", link);
    clients.set("FNAME", "Client");
    clients.set("LNAME", lname);
    clients.set("FULLNAME", std::string("Client  ").append(lname));
    clients.append();
    wip.set("CLICODE", code);
    wip.set("COYCODE", "1");
    wip.set("CLIENTCOY", link);
    char post[24];
    char phone[16];
    std::snprintf(post, sizeof post, "PO Box %d", i);
    std::snprintf(phone, sizeof phone, "04 %d", 1000000 + i);
    wip.set("POSTADDR1", post);
    wip.set("PHONENUM", phone);
    wip.append();
  }
  clients.finish();
  wip.finish();

  Loader types(dir, "KNLoyalty");
  for (const char* t : {"SILVER", "GOLD"}) {
    types.put("COYCODE", int64_t{1});
    types.set("LOYALTYPE", t);
    types.put("CARDFIRST", 1.0);
    types.put("DOLLARVAL", 0.05);
    types.append();
  }
  types.finish();
  // Cards in no order of their numbers, as clients came in.
  Loader cards(dir, "CBLoyalty");
  std::vector<int> numbers(clientCount());
  for (int i = 0; i < clientCount(); ++i) numbers[i] = i + 1;
  std::shuffle(numbers.begin(), numbers.end(), rng);
  for (int i = 1; i <= clientCount(); ++i) {
    char code[16];
    char link[20];
    std::snprintf(code, sizeof code, "C%d", i);
    std::snprintf(link, sizeof link, "C%d-1", i);
    cards.put("COYCODE", int64_t{1});
    cards.set("CLICODE", code);
    cards.set("CLIENTCOY", link);
    cards.set("HOLDNAME", i % 2 ? "SILVER" : "GOLD");
    cards.put("CARDNUM", double(numbers[i - 1]));
    cards.put("LOYACTIVE", int64_t{1});
    cards.put("POINTS", double(i % 500));
    cards.put("STARTDATE", dbf::Date{int32_t(QDate(2026, 1, 1).toJulianDay())});
    cards.put("STOPDATE", dbf::Date{int32_t(QDate(2027, 1, 1).toJulianDay())});
    cards.set("CUSTTYPE", "INV");
    cards.append();
  }
  cards.finish();
}

[[noreturn]] void scriptFailed(const QString& text) {
  std::fprintf(stderr, "unexpected: %s\n", qPrintable(text));
  std::abort();
}

double seconds(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e9; }

void BM_PickerOpen(benchmark::State& state) {
  int rows = 0;
  for (auto _ : state) {
    ui::Script script(scriptFailed);
    QElapsedTimer t;
    script.expectWindow<clients::TClientListForm>(
        QDialog::Rejected, [&](clients::TClientListForm& w, ui::Driver& d) {
          const QPixmap painted = w.grab();
          state.SetIterationTime(seconds(t));
          benchmark::DoNotOptimize(painted);
          rows = d.find<ui::BandedGrid>("DBGrid1")->model()->rowCount();
        });
    t.start();
    clients::TClientListForm picker(nullptr);
    picker.iCoyCode = 1;
    (void)ui::showModal(picker);
  }
  state.counters["rows"] = rows;
}
BENCHMARK(BM_PickerOpen)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PickerKeystroke(benchmark::State& state) {
  ui::Script script(scriptFailed);
  script.expectWindow<clients::TClientListForm>(
      QDialog::Rejected, [&](clients::TClientListForm&, ui::Driver& d) {
        auto* grid = d.find<ui::BandedGrid>("DBGrid1");
        int rows = 0;
        for (auto _ : state) {
          d.setText(QStringLiteral("LNameEdit"), QStringLiteral("t"));
          QElapsedTimer t;
          t.start();
          d.setText(QStringLiteral("LNameEdit"), QStringLiteral("ta"));
          const QPixmap painted = grid->viewport()->grab();
          state.SetIterationTime(seconds(t));
          benchmark::DoNotOptimize(painted);
          rows = grid->model()->rowCount();
        }
        state.counters["rows"] = rows;
      });
  clients::TClientListForm picker(nullptr);
  picker.iCoyCode = 1;
  (void)ui::showModal(picker);
}
BENCHMARK(BM_PickerKeystroke)->UseManualTime()->Unit(benchmark::kMillisecond);

// The import file: 10,000 full lines beside the data folder, made once.
QString importFile() {
  static const QString path = [] {
    const fs::path p = fs::path(std::getenv("FIELDWISE_DATA")).parent_path() / "import.csv";
    std::FILE* f = std::fopen(p.c_str(), "wb");
    if (!f) die("cannot write " + p.string());
    for (int i = 1; i <= 10000; ++i)
      std::fprintf(f,
                   "N%d,First,M,Last name %d,%d Rata Rd,Ngaio,Wellington,04 %d,,c%d@rata.nz,"
                   "PO Box %d,,Wellington,6035\r\n",
                   i, i, i, 1000000 + i, i, i);
    std::fclose(f);
    return QString::fromStdString(p.string());
  }();
  return path;
}

void BM_ImportClients(benchmark::State& state) {
  const QString path = importFile();
  data::Connection conn;
  conn.connect();
  static int company = 2;  // each round, and each repetition, a company of its own
  for (auto _ : state) {
    QString why;
    const auto lines = clients::readImportFile(path, &why);
    if (!lines) die(why.toStdString());
    const auto r = clients::importClients(conn, company++, *lines);
    if (r.refusal != clients::ImportRefusal::kNone)
      die("import refused at line " + std::to_string(r.line));
  }
}
BENCHMARK(BM_ImportClients)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_ExportClients(benchmark::State& state) {
  const QString path = QString::fromStdString(
      (fs::path(std::getenv("FIELDWISE_DATA")).parent_path() / "TQCustomers.csv").string());
  data::Connection conn;
  conn.connect();
  int written = 0;
  for (auto _ : state) {
    const auto r = clients::exportClients(conn, 1, path);
    if (!r.written) die(r.why.toStdString());
    written = r.clients;
  }
  state.counters["clients"] = written;
}
BENCHMARK(BM_ExportClients)->Unit(benchmark::kMillisecond);

clients::CardType silverCards(data::Connection& conn) {
  const auto type = clients::findCardType(conn, 1, QStringLiteral("SILVER"));
  if (!type) die("no SILVER card type");
  return *type;
}

void BM_LoyaltyProposal(benchmark::State& state) {
  data::Connection conn;
  conn.connect();
  const clients::CardType silver = silverCards(conn);
  qint64 proposed = 0;
  for (auto _ : state) proposed = clients::proposedCardNumber(conn, 1, silver);
  state.counters["proposed"] = double(proposed);
}
BENCHMARK(BM_LoyaltyProposal)->Unit(benchmark::kMillisecond);

void BM_LoyaltyCheck(benchmark::State& state) {
  data::Connection conn;
  conn.connect();
  const std::optional<clients::CardType> silver = silverCards(conn);
  const qint64 free = clientCount() + 1;
  for (auto _ : state)
    if (!clients::cardNumberAllowed(conn, 1, QStringLiteral("C17"), free, silver))
      die("a free number refused");
}
BENCHMARK(BM_LoyaltyCheck)->Unit(benchmark::kMillisecond);

void BM_LoyaltyCardList(benchmark::State& state) {
  int rows = 0;
  for (auto _ : state) {
    ui::Script script(scriptFailed);
    QElapsedTimer t;
    script.expectWindow<clients::TLoyaltyListForm>(
        QDialog::Rejected, [&](clients::TLoyaltyListForm& w, ui::Driver& d) {
          const QPixmap painted = w.grab();
          state.SetIterationTime(seconds(t));
          benchmark::DoNotOptimize(painted);
          rows = d.find<ui::BandedGrid>("DBGrid1")->model()->rowCount();
        });
    t.start();
    clients::TLoyaltyListForm list(nullptr);
    list.iCoyCode = 1;
    (void)ui::showModal(list);
  }
  state.counters["rows"] = rows;
}
BENCHMARK(BM_LoyaltyCardList)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::runOverDataFolder(argc, argv, "clients_bench", makeFolder);
}
