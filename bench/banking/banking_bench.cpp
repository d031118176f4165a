// The payment postings on a company with 100,000 payments (300,000 lines, three each) from ten
// bank accounts and a cash journal of 1,000,000 rows (the 300,000 rows of the payment lines among
// 700,000 others), warm cache:
//   LineSave:     a line of a payment in the middle of the file changed (its amount, so the
//                 header, the bank transaction, the balance and its cash-journal row move too),
//                 in one save;
//   LineAdd:      a line added to such a payment (and taken off again, untimed);
//   NumberCheck:  whether a payment number is in use. Arg 0: a free number (every place is looked
//                 at), 1: the number of a payment.
//   EntryOpen:    the payment window opened on the company's last payment, its lines listed and
//                 the window painted (offscreen);
//   EntryNext:    the window moved to the next (or prior) payment and painted;
//   EntryLineSave: a line changed in the line window, from Save to the payment window painted
//                 again (the duplicate question's look-up included).
// Times are each round's own (manual time):
//   build/bench/banking/banking_bench --benchmark_repetitions=5
//       --benchmark_report_aggregates_only=true
// The data folder is made afresh in the temporary folder at each run (about a minute).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "banking/CBChqDetails.h"
#include "banking/CBChqEnt.h"
#include "banking/CBChqEnt_post.h"
#include "data/connection.h"
#include "data/query.h"
#include "data/template_folder.h"
#include "dbf/date.h"
#include "support/books_check.h"
#include "support/data_folder.h"
#include "support/table_loader.h"
#include "ui/script.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPayments = 100000;
constexpr int kLinesEach = 3;
constexpr int kOtherRows = 700000;
// Bank and ledger account numbers are built from these counts: 880010 to 880019 and 600 to 699.
constexpr int kBankAccounts = 10;
constexpr int kLedgerAccounts = 100;
constexpr int kCoy = 1;

using Filler = bench::TableLoader;

// Deals the payments out to the accounts in turn, so payment 23 is on 880013. The account follows
// from the payment number, which lets payment() rebuild a key without a lookup.
std::string acctNo(int payment) { return "8800" + std::to_string(10 + payment % kBankAccounts); }
std::string ledger(int i) { return std::to_string(600 + i % kLedgerAccounts); }

// Writes the tables so that a payment agrees everywhere: three lines of 100.00, a header of
// 300.00, a bank transaction of -300.00 and three cash-journal rows of 100.00. A change to one of
// these amounts, or to kLinesEach, has to be carried through to the others.
void makeFolder(const fs::path& dir) {
  data::createTemplateFolder(dir);
  // The fixed seed gives the same ledger accounts, dates and amounts in each run, so timings of
  // different runs compare like with like.
  std::mt19937 rng(59);
  const int32_t day0 = dbf::julianFromYmd(2022, 4, 1);
  {
    Filler c(dir, "CBCntrl");
    c.set("COYCODE", int64_t(kCoy));
    c.set("BUSNAME", "Kowhai Plumbing");
    c.set("GSTENABLED", int64_t(1));
    c.set("GSTPERCENT", 15.0);
    c.set("GSTTYPE", "P");
    c.append();
    c.finish();
  }
  {
    Filler a(dir, "CBBnkAct");
    for (int i = 0; i < kBankAccounts; ++i) {
      const std::string acct = acctNo(i);
      a.set("COYCODE", "1");
      a.set("BANKCODE", "0305");
      a.set("ACCTNO", acct);
      a.set("BANKLINK", "1-0305-" + acct);
      // Set to the highest payment number in the data.
      a.set("LASTCHQ", int64_t(kPayments));
      a.set("LASTREFNO", int64_t(kPayments));
      a.set("CURRBAL", 1e9);
      a.append();
    }
    a.finish();
  }
  {
    Filler l(dir, "CBAccDet");
    for (int i = 0; i < kLedgerAccounts; ++i) {
      l.set("COYCODE", "1");
      l.set("ACCTCODE", ledger(i));
      l.set("LINKCODE", "0");
      l.set("FULLCODE", "0-" + ledger(i));
      l.set("DESCR", "Account " + ledger(i));
      // Codes ending in 9 are income and the other 90 are expenses; the payment lines below depend
      // on this.
      l.set("TYPECODE", i % 10 == 9 ? "INC" : "EXP");
      l.set("GSTAPPLIES", int64_t(1));
      l.set("ACTACTIVE", int64_t(1));
      l.append();
    }
    l.finish();
  }
  {
    Filler h(dir, "CBChhdr");
    Filler t(dir, "CBBnkTr");
    for (int n = 1; n <= kPayments; ++n) {
      const std::string acct = acctNo(n);
      const std::string num = std::to_string(n);
      // The date moves on a day with every hundredth payment, so payment 250 falls on day0 + 2.
      // The lines and their journal rows repeat the same sum and must stay in step with it.
      const dbf::Date date{day0 + n / 100};
      h.set("BANKCODE", "0305");
      h.set("FULLCODE", "1-" + acct);
      h.set("ACCTCODE", acct);
      // The number, the account and the company, as in 7-880017-1. Every line of the payment
      // carries the same key, and payment() finds both the header and the lines by it.
      h.set("CHQBNKCOY", num + "-" + acct + "-1");
      char payee[8];
      // Cycles through 500 suppliers, S000 to S499: payment 1234 goes to S234. Four characters and
      // the closing zero fit the buffer.
      std::snprintf(payee, sizeof payee, "S%03d", n % 500);
      h.set("SUPPLIER", payee);
      h.set("SUPPCOY", std::string("1-") + payee);
      h.set("CHQSUPLNK", num + "-" + payee + "-1");
      h.set("SUPPTYPE", "MISC");
      // Odd payments are cheques with their own number; even ones are EDI and carry "0" here.
      // TRANNUM holds the payment number for both kinds.
      h.set("CHEQUENO", n % 2 ? num : std::string("0"));
      h.set("PAYTYPE", n % 2 ? "CHQ" : "EDI");
      h.set("COYCODE", "1");
      h.set("AMOUNT", 300.0);
      h.set("BUSAMT", 300.0);
      h.set("CHQDATE", date);
      h.set("TRANNUM", int64_t(n));
      h.set("NUMLINES", int64_t(kLinesEach));
      h.set("TRANTYPE", "CHQ");
      h.append();
      t.set("COYCODE", int64_t(kCoy));
      t.set("BANKCODE", "0305");
      t.set("BANKACCT", acct);
      t.set("BANKLINK", "1-0305-" + acct);
      t.set("LINKCODE", "1");
      t.set("FULLLINK", "0305-" + acct + "-1");
      // The bank code, the account and the payment number. The journal rows repeat this text in
      // BNKLINKNO, which ties them to their bank transaction.
      t.set("BNKTRNLNK", "0305-" + acct + "-" + num);
      t.set("TRANTYPE", "CHQ");
      t.set("SOURCE", n % 2 ? "CHEQUE" : "EDI");
      t.set("REASON", "Cheque No : " + num);
      // Negative, as the money leaves the account, while the header and the lines hold positive
      // amounts.
      t.set("AMOUNT", -300.0);
      t.set("TRANDATE", date);
      t.set("TRANNUM", int64_t(n));
      t.append();
    }
    h.finish();
    t.finish();
  }
  {
    // The payments' lines and rows; then the other rows, among which a line's row is looked up.
    Filler d(dir, "CBChqDet");
    // Stays open over both loops, so the 300,000 payment rows take the first record numbers and
    // the other rows follow them.
    Filler j(dir, "CBActTr");
    for (int n = 1; n <= kPayments; ++n) {
      const std::string acct = acctNo(n);
      const std::string num = std::to_string(n);
      const dbf::Date date{day0 + n / 100};
      for (int k = 1; k <= kLinesEach; ++k) {
        // Rounds the draw down to a multiple of ten: 57 becomes 50 and gives 650. Such a code
        // never ends in 9, so a payment line never lands on an income account.
        const std::string code = ledger(int(rng() % kLedgerAccounts) / 10 * 10);  // expenses
        d.set("SUPPCODE", "MISC");
        d.set("ACCTNO", code);
        d.set("LINKCODE", "0");
        d.set("BANKACCT", acct);
        d.set("NARRATIVE", "Materials for job " + num);
        d.set("STATUS", "P");
        d.set("TOT_AMT", 100.0);
        d.set("CHQDATE", date);
        d.set("CHQSUPLNK", num + "-MISC-1");
        d.set("SUPPCOY", "1-MISC");
        d.set("CHQBNKCOY", num + "-" + acct + "-1");
        d.set("LINENO", int64_t(k));
        d.set("COYCODE", int64_t(kCoy));
        d.set("CHEQUENO", num);
        d.append();
        j.set("TRANNUM", int64_t(n));
        j.set("LINENO", int64_t(k));
        j.set("COYCODE", "1");
        j.set("REF", num);
        j.set("BANKACCT", acct);
        j.set("LINKCODE", "0");
        j.set("TRANTYPE", "E");
        j.set("GSTTYPE", "N");
        j.set("BNKLINKNO", "0305-" + acct + "-" + num);
        j.set("SRCHCODE", "0-" + code + "-" + num + "-" + std::to_string(k));
        j.set("ACCTCODE", code);
        j.set("FULLCODE", "0-" + code);
        j.set("DESC", "Materials for job " + num);
        j.set("TRANDATE", date);
        j.set("HASBNKACCT", int64_t(1));
        j.set("REASON", "CHQ");
        j.set("SUPPCODE", "MISC");
        j.set("AMOUNT", 100.0);
        j.append();
      }
    }
    for (int i = 1; i <= kOtherRows; ++i) {
      const std::string code = ledger(int(rng() % kLedgerAccounts));
      const std::string num = std::to_string(i);
      // These numbers start at 1 as well, so the first 100,000 rows share their TRANNUM with a
      // payment. TRANNUM alone therefore doesn't single out a payment's rows.
      j.set("TRANNUM", int64_t(i));
      j.set("COYCODE", "1");
      j.set("REF", num);
      j.set("LINKCODE", "0");
      j.set("TRANTYPE", "I");
      j.set("GSTTYPE", "N");
      // Matches no bank transaction, since the links of those start with the bank code.
      j.set("BNKLINKNO", "0-0-0");
      // Has no leading "0-", unlike the search code of a payment row, so the two kinds can't be
      // equal.
      j.set("SRCHCODE", code + "-" + num + "-1");
      j.set("ACCTCODE", code);
      j.set("FULLCODE", "0-" + code);
      j.set("DESC", "Cash sale " + num);
      // Random days over the first 1000, so these rows aren't in date order as the payments are.
      j.set("TRANDATE", dbf::Date{day0 + int32_t(rng() % 1000)});
      j.set("REASON", "CSH");
      j.set("AMOUNT", double(rng() % 100000) / 100.0);
      j.append();
    }
    d.finish();
    j.finish();
  }
}

// Ends the program, so a refused posting or a wrong answer can't pass for a timing. The code is
// printed even when the caller gives none.
[[noreturn]] void fail(const char* what, int code = 0) {
  std::fprintf(stderr, "banking bench: %s %d\n", what, code);
  std::abort();
}

double seconds(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e9; }

// The header and line record numbers of payment `n` (the first line).
std::pair<uint32_t, uint32_t> payment(data::Connection& conn, int n) {
  data::Query h(conn);
  h.setSql({QStringLiteral("SELECT RECNO FROM CBCHHDR WHERE CHQBNKCOY =:sKey")});
  // Must match the CHQBNKCOY text that makeFolder() writes; for payment 50,000 it is
  // 50000-880010-1.
  const QString key = QStringLiteral("%1-%2-1").arg(n).arg(QString::fromStdString(acctNo(n)));
  h.setString(QStringLiteral("sKey"), key);
  h.open();
  data::Query l(conn);
  l.setSql({QStringLiteral("SELECT RECNO FROM CBCHQDET WHERE CHQBNKCOY =:sKey ORDER BY RECNO")});
  l.setString(QStringLiteral("sKey"), key);
  l.open();
  // Checked before the record numbers are read, because an empty result has none to give.
  if (h.isEmpty() || l.isEmpty()) fail("no payment", n);
  return {uint32_t(h.asInteger(QStringLiteral("RECNO"))),
          uint32_t(l.asInteger(QStringLiteral("RECNO")))};
}

// Only the amount differs between calls. 600 is one of the expense accounts that makeFolder() sets
// up.
banking::LineValues lineOf(double amount) {
  return {QStringLiteral("600"), QStringLiteral("Materials"), amount, 0.0, false, {}, {}};
}

void BM_LineSave(benchmark::State& state) {
  data::Connection conn;
  conn.connect();
  // Looked up once, before the rounds, so the search isn't part of the time and every round saves
  // the same line.
  const auto [header, line] = payment(conn, kPayments / 2);
  double amount = 100.0;
  for (auto _ : state) {
    // Switches between 101 and 100, starting with 101 because the lines are written with 100.
    // Without the switch, consecutive rounds would save the same amount again.
    amount = amount == 100.0 ? 101.0 : 100.0;
    QElapsedTimer t;
    t.start();
    const auto out = banking::saveLine(conn, kCoy, header, line, lineOf(amount));
    state.SetIterationTime(seconds(t));
    if (out.refusal != banking::LineRefusal::kNone) fail("line save refused", int(out.refusal));
  }
}
BENCHMARK(BM_LineSave)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LineAdd(benchmark::State& state) {
  data::Connection conn;
  conn.connect();
  // The payment after the one BM_LineSave changes, so the two benchmarks don't work on the same
  // lines.
  const auto [header, line] = payment(conn, kPayments / 2 + 1);
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    // Record number 0 stands for a line that doesn't exist yet; the outcome carries the number of
    // the new one.
    const auto out = banking::saveLine(conn, kCoy, header, 0, lineOf(20.0));
    state.SetIterationTime(seconds(t));
    if (out.refusal != banking::LineRefusal::kNone) fail("line add refused", int(out.refusal));
    // Taken off after the time is recorded. Otherwise the payment would grow by a line each round,
    // and later rounds would measure a different case.
    const auto del = banking::deleteLine(conn, kCoy, header, out.recno);
    if (del.refusal != banking::LineRefusal::kNone) fail("line delete refused", int(del.refusal));
  }
}
BENCHMARK(BM_LineAdd)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_NumberCheck(benchmark::State& state) {
  data::Connection conn;
  conn.connect();
  const bool used = state.range(0) == 1;
  // The used number is 33,333, an odd payment and so a cheque. The free one is 100,017, past the
  // last payment but also the TRANNUM of a cash-sale row, which must not count as a payment.
  const qint64 n = used ? kPayments / 3 : kPayments + 17;
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    const bool inUse = banking::numberInUse(conn, kCoy, n);
    state.SetIterationTime(seconds(t));
    if (inUse != used) fail("number check wrong", int(n));
  }
}
BENCHMARK(BM_NumberCheck)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Gives fail() the signature that ui::Script takes for its failure handler.
void scriptFailed(const QString& text) { fail(qPrintable(text)); }

void BM_EntryOpen(benchmark::State& state) {
  for (auto _ : state) {
    // A new script for each round, as each round opens a window of its own.
    ui::Script script(scriptFailed);
    QElapsedTimer t;
    // Registered before the window is shown, because the callback runs inside showModal(). The
    // time is read there, so closing the window isn't counted.
    script.expectWindow<banking::TChqEntryForm>(
        QDialog::Rejected, [&](banking::TChqEntryForm& w, ui::Driver&) {
          const QPixmap painted = w.grab();
          state.SetIterationTime(seconds(t));
          benchmark::DoNotOptimize(painted);
        });
    // Started after the script is set up and before the window is constructed, so the time covers
    // making it, loading the payment and the first paint.
    t.start();
    banking::TChqEntryForm w(nullptr);
    w.sActCoy = QStringLiteral("1");
    (void)ui::showModal(w);
  }
}
BENCHMARK(BM_EntryOpen)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_EntryNext(benchmark::State& state) {
  ui::Script script(scriptFailed);
  script.expectWindow<banking::TChqEntryForm>(
      QDialog::Rejected, [&](banking::TChqEntryForm& w, ui::Driver& d) {
        // The window opens on the last payment, which has no next one. This untimed step back
        // makes room for the first timed move.
        d.click(QStringLiteral("DBNavigator1Prior"));
        int k = 0;
        // The rounds run inside the callback, so a single window serves them all and opening it is
        // left out of the time.
        for (auto _ : state) {
          QElapsedTimer t;
          t.start();
          // An even k goes to the next payment and an odd k back, so the rounds swing between the
          // last two payments and never run off the end.
          d.click(QString::fromLatin1(k++ % 2 ? "DBNavigator1Prior" : "DBNavigator1Next"));
          const QPixmap painted = w.grab();
          state.SetIterationTime(seconds(t));
          benchmark::DoNotOptimize(painted);
        }
      });
  banking::TChqEntryForm w(nullptr);
  w.sActCoy = QStringLiteral("1");
  (void)ui::showModal(w);
}
BENCHMARK(BM_EntryNext)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_EntryLineSave(benchmark::State& state) {
  ui::Script script(scriptFailed);
  script.expectWindow<banking::TChqEntryForm>(
      QDialog::Rejected, [&](banking::TChqEntryForm& w, ui::Driver& d) {
        double amount = 100.0;
        for (auto _ : state) {
          amount = amount == 100.0 ? 101.0 : 100.0;
          QElapsedTimer t;
          // Needed again in every round, as each click on the edit button opens a new line window.
          // It must be in place before that click.
          script.expectWindow<banking::TChqDetailsForm>(
              [&](banking::TChqDetailsForm&, ui::Driver& l) {
                l.setText(QStringLiteral("AmountEdit"), QString::number(amount));
                // Started in the inner callback, after the amount is typed, so opening the line
                // window and filling it in aren't timed. The outer callback reads the timer once
                // the click has returned and the payment window is painted.
                t.start();
                l.click(QStringLiteral("SaveBitBtn"));
              });
          d.click(QStringLiteral("EditDetBitBtn"));
          const QPixmap painted = w.grab();
          state.SetIterationTime(seconds(t));
          benchmark::DoNotOptimize(painted);
        }
      });
  banking::TChqEntryForm w(nullptr);
  w.sActCoy = QStringLiteral("1");
  (void)ui::showModal(w);
}
BENCHMARK(BM_EntryLineSave)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // A writable array, because mkdtemp() puts the real name in place of the X's.
  char tmp[] = "/tmp/fw_banking_bench_XXXXXX";
  if (!mkdtemp(tmp)) return 1;
  const fs::path root(tmp);
  // Settings and data get separate folders under one root, so a run keeps away from the user's own
  // and a single removal clears both. The variables are set before a connection or window is
  // opened.
  setenv("FIELDWISE_HOME", (root / "home").c_str(), 1);
  setenv("FIELDWISE_DATA", (root / "data").c_str(), 1);
  makeFolder(root / "data");
  // The folder's pages on disk before the first save syncs its files, as a folder in use is.
  ::sync();
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);  // the cheque picker and the payment window are windows
  benchmark::Initialize(&argc, argv);
  // Initialize() takes out the flags it knows, so anything left over is a mistake and ends the
  // run.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The folder's balances are set without the transactions behind them.
  const bool held = bench::reportFolderCheck(
      root / "data", testsupport::booksCheck(root / "data", {.banks = false}));
  // Only after the check, which still reads the data folder.
  fs::remove_all(root);
  // The exit code reports the check: a run whose postings left the books out of step ends with 1,
  // even if all timings were taken.
  return held ? 0 : 1;
}
