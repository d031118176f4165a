/*
 * Runs journal and bank files through the importer against a temporary data folder, then compares
 * the stored rows, the account balance and the error log with exact expected values. Most tests
 * share one fixture: rows become files on disk, a new connection and importer take them in, and
 * the log is read back from disk. The tests cover what one line turns into, what a failing line
 * leaves behind, importing the same files twice, rows already stored under the same keys, and
 * unreadable files. The last test exports from one folder and imports into another. Most end with
 * a check that the books still agree.
 */
#include "tools/ImportTQX.h"

#include <gtest/gtest.h>

#include "common/cp1252.h"
#include "common/whole_file.h"
#include "data/connection.h"
#include "support/books_check.h"
#include "support/data_folder.h"
#include "support/rows.h"
#include "support/temp_dir.h"
#include "tools/ExportTQX.h"
#include "tools/PairLineReader.h"
#include "tools/backup_support.h"
#include "tools/import_support.h"

namespace tools {
namespace {

namespace fs = std::filesystem;
using namespace tools::testing;
using testsupport::findRow;
using testsupport::rows;

// The outcome of one pass over the files: errors is the count kept by the log object, while log
// holds the lines of the error file as read back from disk, including the closing total.
struct ImportRun {
  bool ok = false;
  int errors = 0;
  QStringList log;
};

class ImportTQXTest : public ::testing::Test {
 protected:
  // The members are built before this body runs, so the company goes into a folder that exists.
  // The balances expected below start from the 500.0 that its cheque account then holds: a cheque
  // of 100 leaves 400.
  ImportTQXTest() { addCompany(df); }

  // An empty vector writes no file and passes an empty path, which makes runFiles skip that half.
  // A file left in dir by an earlier run is therefore not picked up again by a later call that
  // omits it.
  ImportRun run(const std::vector<JournalRow>& journal, const std::vector<BankRow>& bank = {}) {
    if (!journal.empty()) writeJournalFile(dir / "TQXExp.csv", journal);
    if (!bank.empty()) writeBankFile(dir / "TQXBnk.csv", bank);
    return runFiles(journal.empty() ? fs::path() : dir / "TQXExp.csv",
                    bank.empty() ? fs::path() : dir / "TQXBnk.csv");
  }
  ImportRun runFiles(const fs::path& journal, const fs::path& bank = {}) {
    // Connection, importer and log are new on each call, so a second run can recognise earlier
    // lines only by what is stored in the tables, not by anything remembered in memory.
    data::Connection conn;
    conn.connect();
    PairImporter importer(conn, kCoy);
    ImportLog log(dir / "TQXErr.txt");
    bool ok = false;
    if (!journal.empty()) {
      PairLineReader r(journal);
      ok = importJournalFile(importer, r, log);
    }
    if (!bank.empty()) {
      PairLineReader r(bank);
      // This overwrites the journal's result, so with both files given ok speaks for the bank file
      // alone. Failures of single journal lines still show in the error count, which the shared
      // log adds up over both files.
      ok = importBankFile(importer, r, log);
    }
    // The error file has to be finished before it is read back below; the read would otherwise
    // miss this run's lines.
    EXPECT_TRUE(log.finish()) << log.error().toStdString();
    return {ok, log.errors(), textLines(dir / "TQXErr.txt")};
  }
  // The row is dereferenced without a check, so the account must exist. The fixture's company
  // provides the default one.
  static double balance(const QString& acct = kAcct) {
    return findRow("CBBnkAct", "ACCTNO", acct)->at("CURRBAL").toDouble();
  }
  static qint64 account(const QString& field) {
    return findRow("CBBnkAct", "ACCTNO", kAcct)->at(field).toLongLong();
  }

  testsupport::DataFolder df;
  testsupport::TempDir dir;
};

// Cheque lines share reference 730 by default, so two of them with different line numbers make one
// cheque. A test that needs a separate cheque has to change ref afterwards.
JournalRow chequeLine(const QString& acctCode, int lineNo, double amount, double gst) {
  JournalRow r = journalRow(acctCode, "730", "CHQ", "E", amount);
  r.lineNo = lineNo;
  r.gstAmt = gst;
  r.suppCode = "ACME";
  return r;
}

TEST_F(ImportTQXTest, AChequeOfTwoLinesIsOneHeaderTwoLinesAndOneBankTransaction) {
  const ImportRun r = run({chequeLine("REPAIRS", 1, 80, 10.4), chequeLine("REPAIRS", 2, 20, 2.6)});
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.log, QStringList{"Total errors. 0"});

  // The header adds up its lines: 80 + 20 gives 100 and 10.4 + 2.6 gives 13. CHQBNKCOY joins
  // cheque number, bank account and company, which lets the same number exist on two accounts.
  EXPECT_EQ(rows("CBChhdr", {"CHEQUENO", "AMOUNT", "GSTAMT", "SUPPTYPE", "SUPPCOY", "CHQSUPLNK",
                             "CHQBNKCOY", "FULLCODE", "BANKCODE", "TRANNUM", "PAYTYPE"}),
            QStringList{"730|100|13|REG|2-ACME|730-ACME-2|730-03-1234-0567890-00-2|"
                        "2-03-1234-0567890-00|WPC|730|CHQ"});
  EXPECT_EQ(rows("CBChqDet", {"LINENO", "STATUS", "SUPPCODE", "TOT_AMT", "GSTAMT", "HASGST",
                              "CHQBNKCOY", "ACCTNO", "LINKCODE"}),
            (QStringList{"1|P|ACME|80|10.4|1|730-03-1234-0567890-00-2|REPAIRS|0",
                         "2|P|ACME|20|2.6|1|730-03-1234-0567890-00-2|REPAIRS|0"}));
  // Both lines end in a single bank row, negative because a cheque is an expense. Its BNKTRNLNK is
  // bank code, account and number; BANKLINK puts the company first and leaves the number out.
  EXPECT_EQ(rows("CBBnkTr", {"TRANTYPE", "SOURCE", "AMOUNT", "BNKTRNLNK", "BANKLINK", "TRANNUM",
                             "FULLCODE", "LINKCODE", "BRANCH"}),
            QStringList{"CHQ|CHEQUE|-100|WPC-03-1234-0567890-00-730|2-WPC-03-1234-0567890-00|"
                        "730|0-REPAIRS|0|0"});
  EXPECT_DOUBLE_EQ(balance(), 400.0);
  EXPECT_EQ(account("LASTCHQ"), 730);
  // SRCHCODE ends in the line number for cheque lines. Both lines post to REPAIRS under 730, so
  // without that last part their keys would be equal. BNKLINKNO matches the BNKTRNLNK of the one
  // bank row they share.
  EXPECT_EQ(rows("CBActTr", {"SRCHCODE", "FULLCODE", "BNKLINKNO", "BNKTRNLNK", "GSTTYPE", "GSTCALC",
                             "SUPPCODE", "COYCODE", "HASGST"}),
            (QStringList{"0-REPAIRS-730-1|0-REPAIRS|WPC-03-1234-0567890-00-730|"
                         "WPC-03-1234-0567890-00-730-2|N|0||2|1",
                         "0-REPAIRS-730-2|0-REPAIRS|WPC-03-1234-0567890-00-730|"
                         "WPC-03-1234-0567890-00-730-2|N|0||2|1"}));
  EXPECT_EQ(testsupport::booksCheck(df.path()), "");
}

// CSH rows have an empty TRANTYPE and FULLCODE and set CSHACCDET. FEES and INT give their own name
// to both SOURCE and TRANTYPE. The other origins get DEP for an income and WD for an expense, with
// AP keeping its name as SOURCE and the rest stored as Misc.
TEST_F(ImportTQXTest, TheOriginDecidesHowTheBankTransactionIsStored) {
  struct Case {
    const char* acct;
    const char* origin;
    const char* type;
    double amount;
    const char* ref;
    const char* stored;  // SOURCE|TRANTYPE|AMOUNT|CSHACCDET|FULLCODE
  } cases[] = {
      {"REPAIRS", "CSH", "E", 35, "8100", "DETAILS||-35|1|"},
      {"SALES", "CSH", "I", 50, "8101", "DETAILS||50|1|"},
      {"FEES", "FEES", "E", 4.5, "8102", "FEES|FEES|-4.5|0|0-FEES"},
      {"SALES", "AP", "I", 60, "8103", "AP|DEP|60|0|0-SALES"},
      {"REPAIRS", "AP", "E", 15, "8104", "AP|WD|-15|0|0-REPAIRS"},
      {"INTEREST", "INT", "I", 3.25, "8105", "INT|INT|3.25|0|0-INTEREST"},
      {"SALES", "JNL", "I", 12, "8106", "Misc|DEP|12|0|0-SALES"},
      {"DRAWINGS", "PAY", "E", 7, "8107", "Misc|WD|-7|0|0-DRAWINGS"},
      {"DRAWINGS", "WD", "E", 9, "8108", "Misc|WD|-9|0|0-DRAWINGS"},
      {"SALES", "DEP", "I", 11, "8109", "Misc|DEP|11|0|0-SALES"},
  };
  // One importer takes all the cases in turn, so each line meets the balance and last reference
  // left by the one before it. That is why the balance is compared as a difference below.
  data::Connection conn;
  conn.connect();
  PairImporter importer(conn, kCoy);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ref);
    const double before = balance();
    const LineResult r = importer.importJournal(
        *readJournalLine({1, journalLine(journalRow(c.acct, c.ref, c.origin, c.type, c.amount))}));
    EXPECT_EQ(r.outcome, LineOutcome::kImported) << r.logLine.toStdString();
    // Each case has its own reference number, which makes TRANNUM enough to find its row. The
    // assertion stops the test before a missing row is dereferenced.
    const auto tran = findRow("CBBnkTr", "TRANNUM", QString(c.ref).toInt());
    ASSERT_TRUE(tran);
    // Splitting keeps empty parts, so "DETAILS||-35|1|" still gives five entries, with the second
    // and the last empty, and the indexes below stay valid.
    const QStringList stored = QString(c.stored).split('|');
    EXPECT_EQ(tran->at("SOURCE").toString(), stored[0]);
    EXPECT_EQ(tran->at("TRANTYPE").toString(), stored[1]);
    EXPECT_DOUBLE_EQ(tran->at("AMOUNT").toDouble(), stored[2].toDouble());
    EXPECT_EQ(tran->at("CSHACCDET").toString(), stored[3]);
    EXPECT_EQ(tran->at("FULLCODE").toString(), stored[4]);
    EXPECT_DOUBLE_EQ(balance() - before, stored[2].toDouble()) << "the balance moves as it does";
    EXPECT_EQ(account("LASTREFNO"), QString(c.ref).toInt());
  }
  EXPECT_EQ(testsupport::booksCheck(df.path()), "");
}

TEST_F(ImportTQXTest, ATransferLineIsATransferRowAndOtherBankLinesArePassedOver) {
  // The WD line comes last and would take 40 off the balance if it were stored. The expected 750
  // is 500 + 250, so it left neither a row, nor a movement, nor an error.
  BankRow wd = bankRow("WD", 9301, -40);
  const ImportRun r = run({}, {bankRow("TR", 9300, 250), wd});
  EXPECT_TRUE(r.ok) << "a line passed over is no failure";
  EXPECT_EQ(r.log, QStringList{"Total errors. 0"});
  EXPECT_EQ(rows("CBBnkTr",
                 {"TRANTYPE", "AMOUNT", "BRANCH", "LINKCODE", "BANKCODE", "BNKTRNLNK", "BANKLINK",
                  "FULLLINK", "SOURCE", "REASON", "DESTACCT", "TRANNUM", "FULLCODE", "CSHACCDET"}),
            QStringList{"TR|250|0|2|WPC|WPC-03-1234-0567890-00-9300|2-WPC-03-1234-0567890-00|"
                        "WPC-03-1234-0567890-00-2|Savings|To savings|03-1234-0999999-00|9300||0"});
  EXPECT_DOUBLE_EQ(balance(), 750.0) << "the transfer row moves its balance";
  EXPECT_EQ(account("LASTREFNO"), 9300);
  EXPECT_EQ(testsupport::booksCheck(df.path()), "");
}

TEST_F(ImportTQXTest, AFailingLineWritesNothingAndTheLinesAroundItArrive) {
  JournalRow otherAccount = chequeLine("REPAIRS", 1, 30, 0);
  otherAccount.ref = "731";
  otherAccount.bankAcct = "03-9999-0000000-00";  // no bank account of company 2
  // Each fails at its last row, after the rows before it were written: all go back.
  JournalRow tooWide = journalRow("SALES", "8200", "DEP", "I", 5);
  tooWide.cliJobNo = QString(26, 'J');  // wider than CLIJOBNO
  JournalRow wideCheque = chequeLine("REPAIRS", 1, 9, 0);
  wideCheque.ref = "733";
  wideCheque.cliJobNo = QString(26, 'J');
  JournalRow longSupplier = chequeLine("REPAIRS", 1, 9, 0);
  longSupplier.ref = "734";
  longSupplier.suppCode = "SUPPLIER-11";  // the header holds it, a payment line's code does not
  const ImportRun r =
      run({chequeLine("REPAIRS", 1, 80, 10.4), chequeLine("MOTOR", 2, 20, 2.6), otherAccount,
           tooWide, wideCheque, longSupplier, journalRow("SALES", "8201", "DEP", "I", 7)});
  // A result of true does not mean that no line failed. In the runs checked here it is true where
  // the last line was taken, already present or passed over, and false where the last line failed;
  // the error count tells the rest.
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.errors, 5);
  EXPECT_EQ(r.log,
            (QStringList{
                "Could not import transaction no.  730", "Could not import transaction no.  731",
                "Could not import transaction no.  8200", "Could not import transaction no.  733",
                "Could not import Cheque No.  734", "Total errors. 5"}));
  EXPECT_EQ(rows("CBChhdr", {"CHEQUENO", "AMOUNT"}), QStringList{"730|80"});
  EXPECT_EQ(rows("CBChqDet", {"LINENO", "TOT_AMT"}), QStringList{"1|80"});
  EXPECT_EQ(rows("CBBnkTr", {"TRANNUM", "AMOUNT"}), (QStringList{"730|-80", "8201|7"}));
  EXPECT_EQ(rows("CBActTr", {"SRCHCODE"}), (QStringList{"0-REPAIRS-730-1", "0-SALES-8201"}));
  EXPECT_DOUBLE_EQ(balance(), 427.0);
  EXPECT_EQ(account("LASTCHQ"), 730);
  EXPECT_EQ(testsupport::booksCheck(df.path()), "");
}

// Three runs over the same files. The first leaves out the MOTOR line, the second changes nothing,
// and the third, once the account code exists, adds just that line to the cheque already stored.
TEST_F(ImportTQXTest, ImportingAgainBringsOnlyTheLinesThatFailed) {
  const std::vector<JournalRow> journal = {chequeLine("REPAIRS", 1, 80, 10.4),
                                           chequeLine("MOTOR", 2, 20, 2.6),
                                           journalRow("SALES", "8201", "DEP", "I", 7)};
  const std::vector<BankRow> bank = {bankRow("TR", 9300, 250)};
  EXPECT_EQ(run(journal, bank).errors, 1);
  const QStringList once = importedTables();

  const ImportRun again = run(journal, bank);
  EXPECT_TRUE(again.ok);
  // Lines found in the tables are logged but not counted, so the total stays at 1. Cheque 730
  // appears twice because its two lines are judged separately: the first is present, the second
  // still fails.
  EXPECT_EQ(again.log, (QStringList{"Already imported: transaction no. 730",
                                    "Could not import transaction no.  730",
                                    "Already imported: transaction no. 8201",
                                    "Already imported: transaction no. 9300", "Total errors. 1"}));
  EXPECT_EQ(importedTables(), once);

  // FULLCODE is the link code and account code joined, here 0-MOTOR. With this row in place the
  // line that failed twice can be posted.
  df.addRow("CBAccDet", {{"COYCODE", "2"},
                         {"ACCTCODE", "MOTOR"},
                         {"TYPECODE", "EXP"},
                         {"LINKCODE", "0"},
                         {"FULLCODE", "0-MOTOR"}});
  const ImportRun mended = run(journal, bank);
  EXPECT_EQ(mended.errors, 0);
  // The late line raises the stored header from 80 to 100 and its GST from 10.4 to 13, and the
  // bank row goes from -80 to -100. No second header or bank row appears.
  EXPECT_EQ(rows("CBChhdr", {"AMOUNT", "GSTAMT"}), QStringList{"100|13"});
  EXPECT_EQ(rows("CBChqDet", {"LINENO"}).size(), 2);
  EXPECT_EQ(rows("CBBnkTr", {"TRANNUM", "AMOUNT"}),
            (QStringList{"730|-100", "8201|7", "9300|250"}));
  // Two cheque lines and the deposit make three journal rows; the transfer adds none. The balance
  // below is 500 - 100 + 7 + 250 = 657.
  EXPECT_EQ(rows("CBActTr", {"SRCHCODE"}).size(), 3);
  EXPECT_DOUBLE_EQ(balance(), 657.0);
  EXPECT_EQ(testsupport::booksCheck(df.path()), "");
}

TEST_F(ImportTQXTest, RowsOfTheLinesKeysWithOtherValuesOrOfAnotherAccountAreNotTaken) {
  // This folder's own cheque 730 of the savings account, and its transaction 731 of another day.
  df.addRow("CBChhdr", {{"COYCODE", "2"},
                        {"CHEQUENO", "730"},
                        {"CHQBNKCOY", "730-" + kSavings + "-2"},
                        {"AMOUNT", 55.0},
                        {"TRANNUM", 730},
                        {"CHQDATE", kDay}});
  df.addRow("CBBnkTr", {{"COYCODE", 2},
                        {"BANKLINK", "2-WPC-" + kSavings},
                        {"BNKTRNLNK", "WPC-" + kSavings + "-730"},
                        {"TRANNUM", 730},
                        {"AMOUNT", -55.0},
                        {"TRANTYPE", "CHQ"},
                        {"TRANDATE", kDay}});
  df.addRow("CBBnkTr", {{"COYCODE", 2},
                        {"BNKTRNLNK", "WPC-" + kAcct + "-731"},
                        {"TRANNUM", 731},
                        {"AMOUNT", 12.0},
                        {"TRANDATE", kDay.addDays(-40)}});
  df.addRow("CBActTr", {{"COYCODE", "2"},
                        {"SRCHCODE", "0-SALES-732"},
                        {"BNKLINKNO", "WPC-" + kAcct + "-732"},
                        {"LINENO", 1},
                        {"ACCTCODE", "SALES"},
                        {"AMOUNT", 99.0},
                        {"TRANDATE", kDay}});
  // A header for cheque 735 on the very account being imported, dated 40 days earlier. The new
  // line must not be added to it, so its amount has to stay at 20.
  df.addRow("CBChhdr", {{"COYCODE", "2"},
                        {"CHEQUENO", "735"},
                        {"CHQBNKCOY", "735-" + kAcct + "-2"},
                        {"AMOUNT", 20.0},
                        {"TRANNUM", 735},
                        {"CHQDATE", kDay.addDays(-40)}});
  JournalRow chequeOfAnotherDay = chequeLine("REPAIRS", 1, 5, 0);
  chequeOfAnotherDay.ref = "735";
  const QStringList before = importedTables();
  const ImportRun r =
      run({chequeOfAnotherDay, chequeLine("REPAIRS", 1, 80, 10.4),
           journalRow("SALES", "731", "DEP", "I", 12), journalRow("SALES", "732", "DEP", "I", 12)});
  EXPECT_EQ(r.log, (QStringList{"Could not import Cheque No.  735",
                                "Could not import transaction no.  731",
                                "Could not import transaction no.  732", "Total errors. 3"}));
  // One of the four lines did arrive, cheque 730, but the last line read was refused.
  EXPECT_FALSE(r.ok);
  // Cheque 730 of the cheque account is a payment of its own; the savings account's is untouched.
  EXPECT_EQ(rows("CBChhdr", {"CHQBNKCOY", "AMOUNT"}),
            (QStringList{"730-03-1234-0999999-00-2|55", "735-03-1234-0567890-00-2|20",
                         "730-03-1234-0567890-00-2|80"}));
  EXPECT_EQ(rows("CBBnkTr", {"BNKTRNLNK", "AMOUNT"}),
            (QStringList{"WPC-03-1234-0999999-00-730|-55", "WPC-03-1234-0567890-00-731|12",
                         "WPC-03-1234-0567890-00-730|-80"}));
  EXPECT_EQ(importedTables().size(), before.size() + 4);  // header, line, bank row, journal row
  // The folder's own rows were written without their payment lines and balances.
  EXPECT_EQ(testsupport::booksCheck(df.path(), {.payments = false, .banks = false}), "");
}

// The log names whatever stands in the place of the reference. A line of the bank file is
// therefore logged by its account number, and text without fields by nothing at all.
TEST_F(ImportTQXTest, ABadLineIsLoggedAndWritesNothing) {
  const QString good = journalLine(journalRow("SALES", "8201", "DEP", "I", 7));
  const struct {
    const char* what;
    QString line;
    const char* logged;
  } cases[] = {
      {"a fractional transaction number",
       journalLine(journalRow("SALES", "8202", "DEP", "I", 7)).replace(",8202,", ",88.25,"),
       "Could not import transaction no.  8202"},
      {"a date of another form",
       journalLine(journalRow("SALES", "8203", "DEP", "I", 7)).replace("3/07/2024", "2024-07-03"),
       "Could not import transaction no.  8203"},
      {"a line of the bank file", bankLine(bankRow("TR", 9300, 250)),
       "Could not import transaction no.  03-1234-0567890-00"},
      {"a line cut short", good.left(40), "Could not import transaction no.  8201"},
      {"text of no layout", "\x01\x02 nothing quoted", "Could not import transaction no.  "},
      {"a reference that is no number on a cheque line",
       journalLine(chequeLine("REPAIRS", 1, 80, 0)).replace("\"730\"", "\"73a\""),
       "Could not import Cheque No.  73a"},
      // Fixed: a type other than E and I was imported as an income.
      {"a transaction type neither E nor I", journalLine(journalRow("SALES", "8204", "DEP", "X", 7)),
       "Could not import transaction no.  8204: its type \"X\" is neither E (expense) nor I "
       "(income)"},
  };
  // The good line is stored first, so in each case below it must be logged as already imported.
  // That shows reading went on past the bad line, and that the table still holds one journal row
  // at the end.
  EXPECT_EQ(run({journalRow("SALES", "8201", "DEP", "I", 7)}).errors, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The file is written anew for each case, with the bad line ahead of the good one.
    writeBytes(dir / "TQXExp.csv", common::toCp1252(c.line + "\r\n" + good + "\r\n").toStdString());
    const ImportRun r = runFiles(dir / "TQXExp.csv");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.log,
              (QStringList{c.logged, "Already imported: transaction no. 8201", "Total errors. 1"}))
        << "the good line came before";
  }
  EXPECT_EQ(rows("CBActTr", {"SRCHCODE"}), QStringList{"0-SALES-8201"});
  EXPECT_EQ(rows("CBChhdr", {"CHEQUENO"}), QStringList{});
  EXPECT_EQ(testsupport::booksCheck(df.path()), "");
}

TEST(PairLineReader, ReadsLinesOfAnyEndInBoundedPieces) {
  testsupport::TempDir dir;
  // Ten bytes over the limit, so this line has to be cut. The rest of it is dropped rather than
  // returned as a further line: the next one read is "last", with number 7.
  std::string big(PairLineReader::kMaxLineBytes + 10, 'x');
  writeBytes(dir / "a.csv",
             "\xEF\xBB\xBF\"Caf\xC3\xA9\"\r\n\r\nsecond\nthird\rfourth\r\n" + big + "\nlast");
  PairLineReader r(dir / "a.csv");
  ASSERT_TRUE(r.isOpen());
  std::vector<std::pair<int, QString>> got;
  std::vector<bool> cuts;
  bool cut = false;
  // The empty second line is not returned but still counted, so "second" has number 3. A lone CR
  // ends a line just as LF and CRLF do, the leading byte order mark is dropped, and the last line
  // needs no line end.
  while (const auto line = r.next(&cut)) {
    got.emplace_back(line->number, line->text.left(10));
    cuts.push_back(cut);
  }
  EXPECT_EQ(r.error(), "");
  EXPECT_EQ(got, (std::vector<std::pair<int, QString>>{{1, "\"Caf\u00e9\""},
                                                       {3, "second"},
                                                       {4, "third"},
                                                       {5, "fourth"},
                                                       {6, "xxxxxxxxxx"},
                                                       {7, "last"}}));
  EXPECT_EQ(cuts, (std::vector<bool>{false, false, false, false, true, false}));

  // A file that cannot be opened does not throw; the reader reports itself closed and names the
  // file in its error.
  PairLineReader missing(dir / "none.csv");
  EXPECT_FALSE(missing.isOpen());
  EXPECT_TRUE(missing.error().contains("none.csv"));
}

// Fixed: a UTF-16 file was read line by line and its lines, NUL bytes and all, went to the log.
TEST_F(ImportTQXTest, AFileThatIsNoTextIsRefusedBeforeAnyLineIsTaken) {
  const std::string line =
      journalLine(journalRow("SALES", "8201", "DEP", "I", 7)).toStdString() + "\r\n";
  std::string utf16le = "\xFF\xFE", utf16be = "\xFE\xFF", bare;
  // Pairing each byte with a zero gives UTF-16 for ASCII characters only, so the line must hold
  // nothing else. Little endian puts the character first, big endian the zero.
  for (char c : line) {
    utf16le += {c, '\0'};
    utf16be += {'\0', c};
    bare += {c, '\0'};
  }
  const struct {
    const char* what;
    std::string bytes;
    const char* why;
  } cases[] = {{"UTF-16 LE with its mark", utf16le, "it is UTF-16 text"},
               {"UTF-16 BE with its mark", utf16be, "it is UTF-16 text"},
               {"UTF-16 without a mark", bare, "it holds NUL bytes"},
               {"a NUL after good lines", line + line + std::string("\0\0", 2) + line,
                "it holds NUL bytes"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeBytes(dir / "TQXExp.csv", c.bytes);
    PairLineReader r(dir / "TQXExp.csv");
    EXPECT_FALSE(r.isOpen());
    EXPECT_TRUE(r.notText());
    EXPECT_TRUE(r.error().contains(QStringLiteral("TQXExp.csv is not a text file of the pair (") +
                                   c.why))
        << r.error().toStdString();
    EXPECT_FALSE(r.next());
    const ImportRun run = runFiles(dir / "TQXExp.csv");
    EXPECT_FALSE(run.ok);
    // One line for the refusal and one for the total; the count is asserted before the text is
    // searched for NULs.
    ASSERT_EQ(run.log.size(), 2);
    EXPECT_FALSE(run.log.join("").contains(QChar(0))) << "no NUL reaches the log";
  }
  EXPECT_EQ(rows("CBActTr", {"SRCHCODE"}), QStringList{});
  EXPECT_EQ(testsupport::booksCheck(df.path()), "");
}

// Fixed: a failed write of the error file was not told, the file left cut short or empty.
TEST_F(ImportTQXTest, AFailedWriteOfTheErrorFileIsToldAndKeepsTheLastOne) {
  writeBytes(dir / "TQXErr.txt", "Total errors. 3\r\n");
  writeJournalFile(dir / "TQXExp.csv", {journalRow("SALES", "8201", "DEP", "I", 7)});
  // Each step of the write is made to fail in turn. The journal line is new in the first round and
  // already stored in the second, and the import must succeed both times. runFiles is no use here
  // because it expects finish to succeed.
  for (const common::WholeFileStep step : {common::WholeFileStep::kWrite,
                                           common::WholeFileStep::kSync}) {
    data::Connection conn;
    conn.connect();
    PairImporter importer(conn, kCoy);
    ImportLog log(dir / "TQXErr.txt");
    ASSERT_TRUE(log.isOpen());
    PairLineReader r(dir / "TQXExp.csv");
    EXPECT_TRUE(importJournalFile(importer, r, log));
    // The fault is set after the import, so it meets only the writing of the log. It returns EIO
    // for the chosen step and 0, meaning no fault, for the others.
    common::setWholeFileFault([step](common::WholeFileStep s) { return s == step ? EIO : 0; });
    const bool written = log.finish();
    // The hook outlives this test unless it is cleared, and would then fail later whole-file
    // writes. The result is kept in a variable so that clearing comes before any check.
    common::setWholeFileFault({});
    EXPECT_FALSE(written);
    EXPECT_TRUE(log.error().contains(u"TQXErr.txt")) << log.error().toStdString();
    // The text from before the loop must still be there after both rounds: a failed write may not
    // replace or shorten the earlier file.
    EXPECT_EQ(textLines(dir / "TQXErr.txt"), QStringList{"Total errors. 3"});
  }
  EXPECT_EQ(testsupport::booksCheck(df.path()), "");
}

}  // namespace
}  // namespace tools

namespace tools {
namespace {

// What travels of a journal row, as stored.
const QStringList kTravels = {"ACCTCODE", "REF",        "LINENO",    "BANKACCT",  "DESC",
                              "AMOUNT",   "BUSAMT",     "ZERORATED", "GSTAMT",    "TRANNUM",
                              "TRANDATE", "HASBNKACCT", "TRANTYPE",  "SPLITDEST", "SPLITSOURC",
                              "REASON",   "CLIJOBNO"};

void addJournal(testsupport::DataFolder& df, const char* acct, const char* ref, int lineNo,
                const char* origin, const char* type, double amount,
                const testsupport::FieldValues& more = {}) {
  testsupport::FieldValues v = {
      {"COYCODE", "2"},
      {"ACCTCODE", acct},
      {"LINKCODE", "0"},
      {"FULLCODE", QStringLiteral("0-") + acct},
      {"REF", ref},
      {"LINENO", lineNo},
      {"BANKACCT", kAcct},
      {"DESC", QStringLiteral("%1, line %2, of %3").arg(origin).arg(lineNo).arg(ref)},
      {"AMOUNT", amount},
      {"TRANNUM", QString(ref).toInt()},
      {"TRANDATE", kDay},
      {"HASBNKACCT", 1},
      {"TRANTYPE", type},
      {"REASON", origin}};
  // Values in more come after the defaults and may repeat a column. Row 8104 relies on the later
  // one counting: it gives HASBNKACCT as 1 and then 0, and no bank row is expected for it.
  v.insert(v.end(), more.begin(), more.end());
  df.addRow("CBActTr", v);
}

TEST(ImportRoundTrip, APairExportedFromAnotherFolderArrivesWithEveryFieldThatTravels) {
  testsupport::TempDir carry;
  QStringList sent;
  {
    // Neither the connection nor rows names a folder, so the two data folders live one after the
    // other, and this one is gone before the receiving one is made.
    testsupport::DataFolder from;
    addCompany(from);
    addJournal(from, "REPAIRS", "730", 1, "CHQ", "E", 80,
               {{"GSTAMT", 10.4}, {"SUPPCODE", "ACME"}, {"GSTTYPE", "I"}});
    addJournal(from, "REPAIRS", "730", 2, "CHQ", "E", 20, {{"GSTAMT", 2.6}, {"SUPPCODE", "ACME"}});
    addJournal(from, "SALES", "8100", 1, "CSH", "I", 150,
               {{"CLIJOBNO", "J12"}, {"ZERORATED", 1}, {"CLIENTCODE", "SMITH"}});
    // A negative expense. Its sign is turned like that of other expenses, so the receiving folder
    // gets a bank row of +12.5, not -12.5.
    addJournal(from, "DRAWINGS", "8101", 1, "CSH", "E", -12.5);
    addJournal(from, "INTEREST", "8102", 1, "INT", "I", 3.25);
    addJournal(from, "FEES", "8103", 1, "FEES", "E", 4.5);
    addJournal(from, "REPAIRS", "8104", 1, "JNL", "E", 40,
               {{"HASBNKACCT", 0},
                {"BUSAMT", 30},
                {"SPLITDEST", "DRAWINGS"},
                {"SPLITSOURC", "REPAIRS"},
                {"GSTDATE", kDay}});
    from.addRow("CBBnkTr", {{"COYCODE", 2},
                            {"BANKCODE", "WPC"},
                            {"BANKACCT", kAcct},
                            {"SOURCE", "Savings"},
                            {"DESTBANK", "WPC"},
                            {"DESTACCT", kSavings},
                            {"REASON", "To savings, monthly"},
                            {"AMOUNT", -250.0},
                            {"TRANNUM", 9300},
                            {"TRANTYPE", "TR"},
                            {"TRANDATE", kDay}});
    from.addRow("CBBnkTr", {{"COYCODE", 2},
                            {"BANKCODE", "WPC"},
                            {"BANKACCT", kAcct},
                            {"AMOUNT", -100.0},
                            {"TRANNUM", 730},
                            {"TRANTYPE", "CHQ"},
                            {"TRANDATE", kDay}});
    data::Connection conn;
    conn.connect();
    const QDate start(2024, 4, 1), end(2025, 3, 31);
    const PairResult r = exportTQX(conn, kCoy, start, end, selectJournal(conn, kCoy, start, end));
    ASSERT_EQ(r.outcome, PairResult::Outcome::kWritten) << r.why.toStdString();
    // The files and the rows sent are taken out while the source folder still exists; carry and
    // sent outlive the block.
    for (const char* name : {"TQXExp.csv", "TQXBnk.csv"})
      fs::copy_file(from.path() / name, carry / name);
    sent = rows("CBActTr", kTravels);
  }

  testsupport::DataFolder to;
  addCompany(to);
  // Text after the last field of a line is no field.
  std::string journal = readBytes(carry / "TQXExp.csv");
  journal.insert(journal.find("\r\n"), ",\"more\",9");
  writeBytes(carry / "TQXExp.csv", journal);
  {
    data::Connection conn;
    conn.connect();
    PairImporter importer(conn, kCoy);
    ImportLog log(carry / "TQXErr.txt");
    PairLineReader j(carry / "TQXExp.csv"), b(carry / "TQXBnk.csv");
    EXPECT_TRUE(importJournalFile(importer, j, log));
    // The cheque's bank row was already built from its two journal lines. Taking it from the bank
    // file as well would move the balance by another 100.
    EXPECT_TRUE(importBankFile(importer, b, log)) << "the cheque's bank row is passed over";
    EXPECT_EQ(log.errors(), 0);
  }
  EXPECT_EQ(rows("CBActTr", kTravels), sent);
  // These columns do not travel. The source had ACME, SMITH, a GST date and GST type I, but the
  // rows arrive with blanks and type N. SPLITLINK is set for the split row 8104 alone. The
  // supplier does reach the cheque header, checked next.
  EXPECT_EQ(
      rows("CBActTr", {"SUPPCODE", "CLIENTCODE", "GSTDATE", "GSTTYPE", "SPLITLINK"}),
      (QStringList{"|||N|", "|||N|", "|||N|", "|||N|", "|||N|", "|||N|", "|||N|0-REPAIRS-8104"}));
  EXPECT_EQ(rows("CBChhdr", {"CHEQUENO", "AMOUNT", "GSTAMT", "SUPPLIER"}),
            QStringList{"730|100|13|ACME"});
  // A bank row made from journal lines takes the journal description as its REASON, and cheque 730
  // takes that of its first line. The transfer keeps the REASON of its own bank row.
  EXPECT_EQ(
      rows("CBBnkTr", {"TRANNUM", "TRANTYPE", "AMOUNT", "REASON"}),
      (QStringList{"730|CHQ|-100|CHQ, line 1, of 730", "8100||150|CSH, line 1, of 8100",
                   "8101||12.5|CSH, line 1, of 8101", "8102|INT|3.25|INT, line 1, of 8102",
                   "8103|FEES|-4.5|FEES, line 1, of 8103", "9300|TR|-250|To savings, monthly"}));
  // Each term is one bank row, which gives 311.25. The 40 of row 8104 is absent because that row
  // has no bank account.
  EXPECT_DOUBLE_EQ(findRow("CBBnkAct", "ACCTNO", kAcct)->at("CURRBAL").toDouble(),
                   500 - 100 + 150 + 12.5 + 3.25 - 4.5 - 250);
  EXPECT_EQ(testsupport::booksCheck(to.path()), "");
}

}  // namespace
}  // namespace tools
