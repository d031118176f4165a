// The statement import:
//   Convert:  5,000 lines of one bank's statement file (Arg: the bank, 0 ANZ ... 6 National Bank)
//             read from the file's bytes and each converted, timed together;
//   PostLine: one accepted line posted beside 100,000 bank transactions, 1,000,000 cash-journal
//             rows, 50,000 payment headers, 20,000 client invoices and 10,000 supplier charges.
//             Arg 0: a withdrawal, 1: a deposit paying a client invoice, 2: a cheque paying a
//             supplier charge.
// Times are each round's own (manual time):
//   build/bench/banking/import/statement_import_bench --benchmark_repetitions=5
//       --benchmark_report_aggregates_only=true
// The data folder is made afresh in the temporary folder at each run.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "banking/CBImport.h"
#include "banking/CBImport_post.h"
#include "data/connection.h"
#include "data/template_folder.h"
#include "dbf/date.h"
#include "support/books_check.h"
#include "support/data_folder.h"
#include "support/table_loader.h"

namespace {

namespace fs = std::filesystem;

constexpr int kCoy = 1;
constexpr int kBankTrans = 100000;
constexpr int kJournalRows = 1000000;
constexpr int kHeaders = 50000;
constexpr int kInvoices = 20000;
constexpr int kCharges = 10000;
constexpr int kClients = 2000;

using Filler = bench::TableLoader;

// Ends the run at once; code gives the count or refusal that was found, 0 where there is none.
[[noreturn]] void fail(const char* what, int code = 0) {
  std::fprintf(stderr, "statement import bench: %s %d\n", what, code);
  std::abort();
}

// Wraps round the 2,000 clients, C0 to C1999: invoice 10001 belongs to C1. The ledger loop covers
// the same range, so each invoice's client has a ledger row.
std::string client(int i) { return "C" + std::to_string(i % kClients); }

void makeFolder(const fs::path& dir) {
  data::createTemplateFolder(dir);
  std::mt19937 rng(64);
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
    a.set("COYCODE", "1");
    a.set("BANKCODE", "0305");
    a.set("ACCTNO", "880012");
    a.set("BANKLINK", "1-0305-880012");
    // The last cheque and reference numbers match the highest ones written to CBChhdr and CBBnkTr
    // below; change them together.
    a.set("LASTCHQ", int64_t(kHeaders));
    a.set("LASTREFNO", int64_t(kBankTrans));
    a.set("CURRBAL", 1e6);
    a.append();
    a.finish();
  }
  {
    Filler l(dir, "CBAccDet");
    for (int i = 0; i < 100; ++i) {
      // Codes 400, 405 and so on to 895. The first twenty, up to 495, are income and the rest
      // expense, so the 400 and 500 used by BM_PostLine are one of each.
      const std::string code = std::to_string(400 + i * 5);
      l.set("COYCODE", "1");
      l.set("ACCTCODE", code);
      l.set("LINKCODE", "0");
      l.set("FULLCODE", "0-" + code);
      l.set("TYPECODE", i < 20 ? "INC" : "EXP");
      l.set("GSTAPPLIES", int64_t(1));
      l.set("ACTACTIVE", int64_t(1));
      l.append();
    }
    l.finish();
  }
  {
    Filler t(dir, "CBBnkTr");
    for (int n = 1; n <= kBankTrans; ++n) {
      const std::string num = std::to_string(n);
      t.set("COYCODE", int64_t(kCoy));
      t.set("BANKCODE", "0305");
      t.set("BANKACCT", "880012");
      t.set("BANKLINK", "1-0305-880012");
      t.set("LINKCODE", "0");
      t.set("BNKTRNLNK", "0305-880012-" + num);
      t.set("TRANTYPE", n % 3 ? "WD" : "DEP");
      t.set("REASON", "Statement line " + num);
      // The sign must follow TRANTYPE, which tests the same remainder. 33,333 deposits of 80.00
      // less 66,667 withdrawals of 25.00 come to 999,965.00.
      t.set("AMOUNT", n % 3 ? -25.0 : 80.0);
      // A hundred transactions a day, in date order; number 100,000 falls on day 1,000.
      t.set("TRANDATE", dbf::Date{day0 + n / 100});
      t.set("TRANNUM", int64_t(n));
      t.append();
    }
    t.finish();
  }
  {
    Filler h(dir, "CBChhdr");
    for (int n = 1; n <= kHeaders; ++n) {
      const std::string num = std::to_string(n);
      h.set("COYCODE", "1");
      // Cheque number, account and company joined: cheque 17 gives 17-880012-1.
      h.set("CHQBNKCOY", num + "-880012-1");
      h.set("CHEQUENO", num);
      h.set("TRANNUM", int64_t(n));
      h.set("SUPPLIER", "MISC");
      h.set("AMOUNT", 50.0);
      h.append();
    }
    h.finish();
  }
  {
    Filler j(dir, "CBActTr");
    for (int i = 1; i <= kJournalRows; ++i) {
      // Draws from the same hundred codes as the CBAccDet rows, so each journal row has its
      // account. The bounds here and there must change together.
      const std::string code = std::to_string(400 + int(rng() % 100) * 5);
      const std::string num = std::to_string(i);
      j.set("TRANNUM", int64_t(i));
      j.set("COYCODE", "1");
      j.set("REF", num);
      j.set("LINKCODE", "0");
      j.set("TRANTYPE", "E");
      j.set("BNKLINKNO", "0305-880012-" + num);
      j.set("SRCHCODE", "0-" + code + "-" + num);
      j.set("ACCTCODE", code);
      j.set("FULLCODE", "0-" + code);
      j.set("DESC", "Line " + num);
      j.set("TRANDATE", dbf::Date{day0 + int32_t(rng() % 1000)});
      j.set("AMOUNT", double(rng() % 100000) / 100.0);
      j.append();
    }
    j.finish();
  }
  {
    Filler d(dir, "Debtors");
    for (int i = 1; i <= kInvoices; ++i) {
      d.set("CLICODE", client(i));
      d.set("COYCODE", "1");
      d.set("CLIENTCOY", client(i) + "-1");
      d.set("INVOICENO", int64_t(i));
      // Invoice, client and company: invoice 10001 gives 10001-C1-1.
      d.set("INVCLILNK", std::to_string(i) + "-" + client(i) + "-1");
      d.set("AMOUNT", 230.0);
      d.append();
    }
    d.finish();
    Filler c(dir, "Cliledg");
    for (int i = 0; i < kClients; ++i) {
      c.set("CLICODE", client(i));
      c.set("CLIENTCOY", client(i) + "-1");
      c.set("COYCODE", "1");
      c.append();
    }
    c.finish();
    Filler k(dir, "Creditors");
    for (int i = 1; i <= kCharges; ++i) {
      k.set("COYCODE", "1");
      k.set("SUPPCODE", "HARDCO");
      k.set("INVOICENO", "K-" + std::to_string(i));
      // BM_PostLine names one of these charges by this text, so both places must build it alike.
      k.set("INVSUPCOY", "K-" + std::to_string(i) + "-HARDCO-1");
      k.set("AMOUNT", 500.0);
      k.append();
    }
    k.finish();
  }
}

double seconds(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e9; }

// A statement file of 5,000 lines in the layout of `bank`.
QByteArray statementFile(banking::StatementBank bank) {
  using B = banking::StatementBank;
  QByteArray out;
  for (int i = 0; i < 5000; ++i) {
    const QByteArray amount = QByteArray::number(i % 7 ? -(i % 900) - 0.25 : i + 0.5, 'f', 2);
    // Stays within 1 to 28, so each date exists, and has no leading zero.
    const QByteArray d = QByteArray::number(1 + i % 28);
    const QByteArray narrative = "KOWHAI DAIRY " + QByteArray::number(i);
    switch (bank) {
      case B::kANZ:
        out += d + "/07/2025,\"" + amount + "\"," + narrative + ", HENDERSON \"EFTPOS\"";
        break;
      case B::kBNZ:
        out += "3,1,\"0305-880012\"," + amount + ",0,0,\"EFTPOS\",\"" + narrative +
               "\",\"\",\"POS\",\"" + d + "/7/25\"";
        break;
      case B::kWestpac:
        // Every fifth line is a cheque with its number in the last column, so the timing covers
        // both kinds. The ASB layout does the same with CHQ.
        out += d + "/07/2025," + amount + ",\"" + (i % 5 ? narrative : "CHEQUE") + "\",\"000" +
               QByteArray::number(i) + "\"";
        break;
      case B::kASB:
        out += "2025/07/" + d + ",1," + (i % 5 ? "D/D" : "CHQ") + "," + QByteArray::number(i) +
               ",\"" + narrative + "\",\"\"," + amount;
        break;
      case B::kTSB:
        out += d + "-Jul-2025," + amount + ",\"EFTPOS\",\"" + narrative + "\",\"12345\"";
        break;
      case B::kKiwiBank:
        out += d + " JUL 2025," + narrative + ",," + amount + ",640.00";
        break;
      case B::kNational:
        out += narrative + ",EFTPOS,,,," + amount + "," + d + "/07/2025,";
        break;
    }
    out += "\r\n";
  }
  return out;
}

void BM_Convert(benchmark::State& state) {
  // The argument is cast straight to the enum, so the benchmark's range 0 to 6 depends on the
  // order of its values.
  const auto bank = banking::StatementBank(state.range(0));
  const QByteArray file = statementFile(bank);
  // The same bank and account that the BNZ layout writes into its lines as 0305-880012.
  const banking::StatementAccount account{QStringLiteral("0305"), QStringLiteral("880012")};
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    // Splitting the file is timed with the conversion; building its bytes is not, as that happens
    // once before the loop.
    const QStringList lines = banking::statementLines(file);
    int converted = 0;
    for (int i = 0; i < lines.size(); ++i) {
      const auto l = banking::convertStatementLine(bank, lines[i], i + 1, account);
      converted += l.failed() ? 0 : 1;
    }
    state.SetIterationTime(seconds(t));
    // All 5,000 lines must convert, or the time would describe less work than it claims. The test
    // comes after the clock has been read.
    if (converted != 5000) fail("lines not converted", converted);
  }
}
BENCHMARK(BM_Convert)->DenseRange(0, 6)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PostLine(benchmark::State& state) {
  data::Connection conn;
  conn.connect();
  // Starts at 150,001, above the numbers of the bank transactions and payment headers. It is
  // static because the library calls this function several times, for each argument and while
  // settling the round count, and a reference must not come up twice.
  static qint64 next = kBankTrans + kHeaders + 1;
  int invoice = kInvoices / 2;
  for (auto _ : state) {
    banking::ImportValues v;
    v.coyCode = kCoy;
    v.bankCode = QStringLiteral("0305");
    v.acctNo = QStringLiteral("880012");
    v.date = QDate(2025, 7, 9);
    v.narrative = QStringLiteral("KOWHAI DAIRY");
    v.source = QStringLiteral("EFTPOS");
    v.reference = QString::number(next++);
    switch (state.range(0)) {
      case 0:
        v.type = banking::ImportType::kWithdrawal;
        v.acctCode = QStringLiteral("500");
        v.amount = -34.50;
        // The tax is 3/23 of the amount and carries its sign: 34.50 holds 4.50, 118.00 holds 15.39
        // and 161.00 holds 21.00.
        v.tax = -4.50;
        break;
      case 1:
        // Moves to a fresh invoice each round, beginning with 10001. Client and number must name
        // the same Debtors row, so both come from this counter; 118.00 pays part of its 230.00.
        ++invoice;
        v.type = banking::ImportType::kDeposit;
        v.acctCode = QStringLiteral("400");
        v.amount = 118.00;
        v.tax = 15.39;
        v.reason = banking::ImportReason::kClientInvoice;
        v.cliCode = QString::fromStdString(client(invoice));
        v.clientInvoice = QString::number(invoice);
        v.sourcePosition = 6;
        break;
      default:
        v.type = banking::ImportType::kCheque;
        v.acctCode = QStringLiteral("500");
        v.amount = -161.00;
        v.tax = -21.00;
        v.reason = banking::ImportReason::kPayingSupplier;
        v.supplier = QStringLiteral("HARDCO");
        // K-5000-HARDCO-1, from the middle of the charges and the same in each round.
        v.invSupCoy = QStringLiteral("K-%1-HARDCO-1").arg(kCharges / 2);
        break;
    }
    // Started only now, so that filling in the values is not counted.
    QElapsedTimer t;
    t.start();
    // Nothing takes a posting back, so each round posts beside those of the rounds before.
    const auto out = banking::saveTransaction(conn, v);
    state.SetIterationTime(seconds(t));
    if (out.refusal != banking::ImportRefusal::kNone) fail("posting refused", int(out.refusal));
  }
}
BENCHMARK(BM_PostLine)->DenseRange(0, 2)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  char tmp[] = "/tmp/fw_import_bench_XXXXXX";
  // mkdtemp writes the final name over the X's, so tmp has to be a writable array and not a
  // pointer to a literal.
  if (!mkdtemp(tmp)) return 1;
  const fs::path root(tmp);
  // Both variables are set before the folder is filled or a connection made, and the 1 replaces
  // values already in the environment, so the run keeps to its own folder.
  setenv("FIELDWISE_HOME", (root / "home").c_str(), 1);
  setenv("FIELDWISE_DATA", (root / "data").c_str(), 1);
  makeFolder(root / "data");
  ::sync();
  QCoreApplication app(argc, argv);
  // Takes the library's own flags out of argv; whatever is left over is then reported as unknown
  // and ends the run.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The folder's debtor rows have no headers, its ledgers no billing, its payments to suppliers are
  // headers without lines and its balance is 35.00 off its transactions.
  const bool held = bench::reportFolderCheck(
      root / "data",
      testsupport::booksCheck(
          root / "data", {.debtors = false, .ledgers = false, .payments = false, .banks = false}));
  // The folder goes only after the check has read it. A failed check still shows in the exit
  // status.
  fs::remove_all(root);
  return held ? 0 : 1;
}
