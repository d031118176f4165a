#include "support/books_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>

#include "banking/CBBnkRec_post.h"
#include "banking/CBChqEnt_post.h"
#include "data/connection.h"
#include "data/query.h"
#include "debtors/ClientNoteRules.h"
#include "debtors/ReceiptBanking.h"
#include "debtors/ReceiptPosting.h"
#include "debtors/WriteOffRules.h"
#include "invoicing/InvoiceDeletion.h"
#include "invoicing/InvoiceLineRules.h"
#include "invoicing/InvoiceRules.h"
#include "invoicing/RecurInvoiceRules.h"
#include "support/data_folder.h"
#include "support/rows.h"

namespace testsupport {
namespace {

using ::testing::HasSubstr;

// Removes the first row of `table` whose `field` is `value`.
void removeRow(const char* table, const char* field, const QVariant& value) {
  data::Connection conn;
  conn.connect();
  data::Query q(conn);
  q.setLive(true);
  q.setSql({QStringLiteral("SELECT * FROM %1 WHERE %2 = :v")
                .arg(QLatin1String(table), QLatin1String(field))});
  q.setString(QStringLiteral("v"), value.toString());
  q.open();
  ASSERT_FALSE(q.isEmpty());
  q.remove();
}

// One invoice of 230.00 (two exclusive lines of 100.00 + 15.00 GST) on a job, with a receipt, a
// write-off and two notes against it, and one payment of two lines (80.00 of materials, 20.00 back
// from sales) out of an account that also took a deposit: every figure as the postings leave it.
class BooksCheckTest : public ::testing::Test {
 protected:
  BooksCheckTest() {
    df.addRow("CBCntrl", {{"COYCODE", 2},
                          {"BUSNAME", "Kowhai Plumbing"},
                          {"GSTENABLED", 1},
                          {"GSTPERCENT", 15.0},
                          {"GSTEXCL", 1},
                          {"LASTINV", 4410}});
    df.addRow("CBInvoice", {{"INVOICENO", "4410"},
                            {"CLICODE", "KAURI"},
                            {"COYCODE", "2"},
                            {"CLIENTCOY", "KAURI-2"},
                            {"INVCLICOY", "4410-KAURI-2"},
                            {"CLIJOBNO", "J1"},
                            {"CLIJOBCOY", "J1-2"},
                            {"INVAMOUNT", 230.0},
                            {"INVGST", 30.0},
                            {"STATUS", "U"}});
    for (int n : {1, 2})
      df.addRow("InvDetail", {{"INVLINENUM", n},
                              {"INVNUM", "4410"},
                              {"CLICODE", "KAURI"},
                              {"COYCODE", 2},
                              {"INVCLICOY", "4410-KAURI-2"},
                              {"LINEAMT", 100.0},
                              {"LINEGST", 15.0}});
    df.addRow("Debtors", {{"INVOICENO", 4410},
                          {"CLICODE", "KAURI"},
                          {"CLIENTCOY", "KAURI-2"},
                          {"COYCODE", "2"},
                          {"INVCLILNK", "4410-KAURI-2"},
                          {"AMOUNT", 230.0},
                          {"AMTPAID", 50.0},
                          {"WROFF", 10.0},
                          {"TOTCREDIT", 20.0},
                          {"TOTDEBIT", 5.0}});
    df.addRow("Tranjou", {{"PAYEE", "C"},
                          {"COYCODE", "2"},
                          {"CLICODE", "KAURI"},
                          {"CLIENTCOY", "KAURI-2"},
                          {"INVOICENO", "4410"},
                          {"AMOUNT", 50.0}});
    // A supplier's refund names a charge, not an invoice.
    df.addRow("Tranjou", {{"PAYEE", "S"},
                          {"COYCODE", "2"},
                          {"CLICODE", "KAURI"},
                          {"INVOICENO", "4410"},
                          {"AMOUNT", 99.0}});
    df.addRow("Writeoff",
              {{"COYCODE", "2"}, {"CLICODE", "KAURI"}, {"INVOICENO", "4410"}, {"AMOUNT", 10.0}});
    df.addRow("CBNotes", {{"CLICODE", "KAURI"},
                          {"INVCODECOY", "4410-KAURI-2"},
                          {"CRDR", "CR"},
                          {"CRDRAMOUNT", 20.0}});
    df.addRow("CBNotes", {{"CLICODE", "KAURI"},
                          {"INVCODECOY", "4410-KAURI-2"},
                          {"CRDR", "DR"},
                          {"CRDRAMOUNT", 5.0}});
    df.addRow("Cliledg", {{"CLICODE", "KAURI"},
                          {"COYCODE", "2"},
                          {"CLIENTCOY", "KAURI-2"},
                          {"YTDBILLED", 230.0},
                          {"YTDPAID", 50.0}});
    df.addRow("cliJobs", {{"CLICODE", "KAURI"},
                          {"JOBNO", "J1"},
                          {"CLIENTCOY", "KAURI-2"},
                          {"COYCODE", "2"},
                          {"TOTALBILL", 230.0},
                          {"YTDBILLED", 230.0}});

    df.addRow("CBAccDet", {{"COYCODE", "2"}, {"ACCTCODE", "MAT"}, {"TYPECODE", "EXP"}});
    df.addRow("CBAccDet", {{"COYCODE", "2"}, {"ACCTCODE", "SALES"}, {"TYPECODE", "INC"}});
    df.addRow("CBBnkAct", {{"COYCODE", "2"},
                           {"BANKCODE", "BNZ"},
                           {"ACCTNO", "880012"},
                           {"BANKLINK", "2-BNZ-880012"},
                           {"INITBAL", 1000.0},
                           {"CURRBAL", 990.0}});
    df.addRow("CBBnkTr", {{"COYCODE", 2},
                          {"BANKLINK", "2-BNZ-880012"},
                          {"TRANNUM", 11},
                          {"TRANTYPE", "DEP"},
                          {"AMOUNT", 50.0}});
    df.addRow("CBBnkTr", {{"COYCODE", 2},
                          {"BANKLINK", "2-BNZ-880012"},
                          {"TRANNUM", 12},
                          {"TRANTYPE", "CHQ"},
                          {"AMOUNT", -60.0}});
    df.addRow("CBChhdr", {{"COYCODE", "2"},
                          {"BANKCODE", "BNZ"},
                          {"ACCTCODE", "880012"},
                          {"CHQBNKCOY", "12-880012-2"},
                          {"TRANNUM", 12},
                          {"AMOUNT", 60.0}});
    df.addRow("CBChqDet", {{"CHQBNKCOY", "12-880012-2"},
                           {"COYCODE", 2},
                           {"ACCTNO", "MAT"},
                           {"LINENO", 1},
                           {"TOT_AMT", 80.0}});
    df.addRow("CBChqDet", {{"CHQBNKCOY", "12-880012-2"},
                           {"COYCODE", 2},
                           {"ACCTNO", "SALES"},
                           {"LINENO", 2},
                           {"TOT_AMT", 20.0}});
    // Line 1 in the short form an imported payment has, line 2 in the company-code form.
    df.addRow("CBActTr", {{"BNKLINKNO", "BNZ-880012-12"}, {"SRCHCODE", "0-MAT-12"}});
    df.addRow("CBActTr", {{"BNKLINKNO", "BNZ-880012-12"}, {"SRCHCODE", "2-SALES-12-2"}});
  }

  DataFolder df;
};

TEST_F(BooksCheckTest, BooksAsThePostingsLeaveThemHold) { EXPECT_EQ(booksCheck(df.path()), ""); }

// One violation made on purpose, the family that finds it and the start of its text.
struct Break {
  const char* name;
  bool BooksFamilies::*family;
  std::function<void(DataFolder&)> breakIt;
  const char* text;
};

const Break kBreaks[] = {
    {"a line's amount changed behind the posting", &BooksFamilies::lines,
     [](DataFolder&) {
       updateRows("InvDetail", "INVLINENUM", 2, {{"LINEAMT", 90.0}});
     },
     "invoice 4410 (KAURI, company 2): INVAMOUNT 230.00, its 2 lines 220.00"},
    {"a line left without its header", &BooksFamilies::lines,
     [](DataFolder& df) {
       df.addRow("InvDetail", {{"INVCLICOY", "4409-KAURI-2"}, {"COYCODE", 2}});
     },
     "invoice key 4409-KAURI-2: lines without an invoice header (1)"},
    {"a number above the counter", &BooksFamilies::numbers,
     [](DataFolder&) {
       updateRows("CBCntrl", "COYCODE", 2, {{"LASTINV", 4409}});
     },
     "invoice 4410 (KAURI, company 2): above LASTINV 4409"},
    {"a Debtors row removed", &BooksFamilies::debtors,
     [](DataFolder&) { removeRow("Debtors", "INVOICENO", 4410); },
     "invoice 4410 (KAURI, company 2): 0 debtor rows"},
    {"a receipt written without its posting", &BooksFamilies::settlements,
     [](DataFolder& df) {
       df.addRow("Tranjou", {{"PAYEE", "C"},
                             {"COYCODE", "2"},
                             {"CLICODE", "KAURI"},
                             {"INVOICENO", "4410"},
                             {"AMOUNT", 12.5}});
     },
     "invoice 4410 (KAURI, company 2): AMTPAID 50.00, receipts 62.50"},
    {"a debit note's total lost", &BooksFamilies::settlements,
     [](DataFolder&) {
       updateRows("Debtors", "INVOICENO", 4410, {{"TOTDEBIT", 0.0}});
     },
     "invoice 4410 (KAURI, company 2): TOTDEBIT 0.00, debit notes 5.00"},
    {"the client's billed total left behind", &BooksFamilies::ledgers,
     [](DataFolder&) {
       updateRows("Cliledg", "CLICODE", "KAURI", {{"YTDBILLED", 0.0}});
     },
     "client KAURI, company 2: YTDBILLED 0.00, its debtor rows 230.00"},
    {"the job's billed total left behind", &BooksFamilies::ledgers,
     [](DataFolder&) {
       updateRows("cliJobs", "JOBNO", "J1", {{"TOTALBILL", 200.0}});
     },
     "job J1 of KAURI-2: TOTALBILL 200.00, its invoices 230.00"},
    {"a payment line changed behind its header", &BooksFamilies::payments,
     [](DataFolder&) {
       updateRows("CBChqDet", "LINENO", 2, {{"TOT_AMT", 30.0}});
     },
     "payment 12 (12-880012-2, company 2): AMOUNT 60.00, its 2 lines 50.00"},
    {"a payment line's cash-journal row removed", &BooksFamilies::payments,
     [](DataFolder&) { removeRow("CBActTr", "SRCHCODE", "2-SALES-12-2"); },
     "payment 12 (12-880012-2, company 2): line 2 has 0 cash-journal rows"},
    {"CURRBAL moved", &BooksFamilies::banks,
     [](DataFolder&) {
       updateRows("CBBnkAct", "ACCTNO", "880012", {{"CURRBAL", 995.0}});
     },
     "bank account 2-BNZ-880012: CURRBAL 995.00, INITBAL and transactions 990.00"},
    {"a tag that missed a row", &BooksFamilies::indexes,
     [](DataFolder& df) {
       namespace fs = std::filesystem;
       const fs::path cdx = df.path() / "Writeoff.cdx";
       const fs::path kept = df.path() / "Writeoff.kept";
       fs::copy_file(cdx, kept);
       df.addRow("Writeoff", {{"COYCODE", "2"}, {"CLICODE", "TOTARA"}});
       fs::copy_file(kept, cdx, fs::copy_options::overwrite_existing);
       fs::remove(kept);
     },
     "Writeoff.dbf: "},
};

void PrintTo(const Break& b, std::ostream* os) { *os << b.name; }

class BooksCheckBreakTest : public BooksCheckTest, public ::testing::WithParamInterface<Break> {};

// Only its family finds a break, and leaving the family out leaves it unseen.
TEST_P(BooksCheckBreakTest, FindsItsBreakByItsFamily) {
  const Break& b = GetParam();
  SCOPED_TRACE(b.name);
  b.breakIt(df);
  BooksFamilies only{false, false, false, false, false, false, false, false};
  only.*b.family = true;
  const std::string found = booksCheck(df.path(), only);
  if (b.family == &BooksFamilies::indexes)
    EXPECT_THAT(found, ::testing::StartsWith(b.text));
  else
    EXPECT_EQ(found, b.text);
  EXPECT_THAT(booksCheck(df.path()), HasSubstr(b.text));
  BooksFamilies allBut;
  allBut.*b.family = false;
  EXPECT_THAT(booksCheck(df.path(), allBut), ::testing::Not(HasSubstr(b.text)));
}

// The case's name in words run together ("ALineSAmountChanged..."), as test names allow.
std::string caseName(const ::testing::TestParamInfo<Break>& info) {
  std::string out;
  bool upper = true;
  for (const char* p = info.param.name; *p; ++p) {
    if (!std::isalnum(static_cast<unsigned char>(*p))) {
      upper = true;
      continue;
    }
    out += upper ? char(std::toupper(static_cast<unsigned char>(*p))) : *p;
    upper = false;
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(Breaks, BooksCheckBreakTest, ::testing::ValuesIn(kBreaks), caseName);

// An invoice's life through the postings themselves, every family of the check held after each
// step: billed on a job with a stock line, paid, credited and debited, the receipt banked, a
// payment made, the deposit presented and the account reconciled; then the invoice run again by a
// schedule, the run's invoice written off and back, losing a line and deleted.
TEST(BooksCheck, TheBooksHoldThroughEveryPostingOfAnInvoicesLife) {
  DataFolder df;
  const QDate day{2027, 3, 3};
  df.addRow("CBCntrl", {{"COYCODE", 2},
                        {"BUSNAME", "Kowhai Plumbing"},
                        {"GSTENABLED", 1},
                        {"GSTPERCENT", 15.0},
                        {"GSTEXCL", 1},
                        {"GSTTYPE", "I"},
                        {"LASTINV", 100}});
  df.addRow("Clients", {{"CLICODE", "KAURI"},
                        {"COYCODE", "2"},
                        {"CLIENTCOY", "KAURI-2"},
                        {"FULLNAME", "Kauri Homes"},
                        {"CANBILL", 1}});
  df.addRow("Cliledg", {{"CLICODE", "KAURI"}, {"COYCODE", "2"}, {"CLIENTCOY", "KAURI-2"}});
  df.addRow("cliJobs", {{"CLICODE", "KAURI"},
                        {"JOBNO", "J7"},
                        {"CLIJOBLINK", "J7-0"},
                        {"CLIENTCOY", "KAURI-2"},
                        {"COYCODE", "2"}});
  df.addRow("Materials",
            {{"COYCODE", 2}, {"MATCODE", "WX45"}, {"MATCODECOY", "WX45-2"}, {"NOITEMS", 10.0}});
  for (const auto& [code, type] : {std::pair{"420", "INC"}, std::pair{"620", "EXP"}})
    df.addRow("CBAccDet", {{"COYCODE", "2"},
                           {"ACCTCODE", code},
                           {"LINKCODE", "0"},
                           {"FULLCODE", QStringLiteral("0-%1").arg(QLatin1String(code))},
                           {"TYPECODE", type},
                           {"GSTAPPLIES", 1}});
  df.addRow("CBBnkAct", {{"COYCODE", "2"},
                         {"BANKCODE", "0305"},
                         {"ACCTNO", "880012"},
                         {"BANKLINK", "2-0305-880012"},
                         {"LASTCHQ", 730},
                         {"LASTREFNO", 19},
                         {"INITBAL", 1000.0},
                         {"OPENBAL", 1000.0},
                         {"CURRBAL", 1000.0}});
  data::Connection conn;
  conn.connect();
  auto holds = [&](const char* step) {
    SCOPED_TRACE(step);
    EXPECT_EQ(booksCheck(df.path()), "");
  };

  // Billed: a job invoice of a general line (100.00 + 15.00) and two WX45 (69.00 with its GST).
  ASSERT_EQ(invoicing::takeInvoiceNumber(conn, 2), 101);
  invoicing::HeaderValues h;
  h.orderNo = QStringLiteral("J7");
  h.jobInvoice = h.jobCosting = true;
  h.billingDate = h.today = day;
  h.dueDate = invoicing::proposedDueDate(day);
  h.desc = QStringLiteral("Bathroom");
  ASSERT_EQ(invoicing::addInvoiceHeader(conn, 2, "KAURI", "101", h).refusal,
            invoicing::HeaderRefusal::kNone);
  invoicing::LineValues line;
  line.coyCode = 2;
  line.cliCode = QStringLiteral("KAURI");
  line.invoiceNo = QStringLiteral("101");
  line.jobNo = QStringLiteral("J7");
  line.today = day;
  line.desc = QStringLiteral("Labour");
  line.quantity = 1;
  line.unitPrice = line.charge = 100.0;
  line.gst = 15.0;
  ASSERT_EQ(invoicing::saveInvoiceLine(conn, line).refusal, invoicing::LineRefusal::kNone);
  line.desc = QStringLiteral("Tap washer");
  line.stockNo = QStringLiteral("WX45");
  line.stockLine = true;
  line.quantity = 2;
  // An exclusive company's line editor shows every charge before GST, stock lines too.
  line.unitPrice = 30.0;
  line.charge = 60.0;
  line.gst = 9.0;
  ASSERT_EQ(invoicing::saveInvoiceLine(conn, line).total, 184.0);
  holds("billed");

  // Paid in part, written off in part, credited and debited.
  debtors::NewReceipt r;
  r.coyCode = 2;
  r.cliCode = QStringLiteral("KAURI");
  r.invoiceNo = QStringLiteral("101");
  r.acctCode = QStringLiteral("420");
  r.payDate = day;
  r.amount = 100.0;
  r.tax = 13.04;
  r.jobNo = QStringLiteral("J7");
  const debtors::ReceiptOutcome paid = debtors::postReceipt(conn, r);
  ASSERT_EQ(paid.refusal, debtors::ReceiptRefusal::kNone);
  debtors::ClientNote note;
  note.coyCode = 2;
  note.cliCode = QStringLiteral("KAURI");
  note.invoiceNo = QStringLiteral("101");
  note.invCliCoy = QStringLiteral("101-KAURI-2");
  note.amount = 20.0;
  note.date = day;
  ASSERT_EQ(debtors::saveClientNote(conn, note, 0).refusal, debtors::NoteRefusal::kNone);
  note.credit = false;
  note.amount = 5.0;
  ASSERT_EQ(debtors::saveClientNote(conn, note, 0).refusal, debtors::NoteRefusal::kNone);
  holds("paid and noted");

  // The receipt banked, a payment for materials presented and the account reconciled.
  const debtors::BankingOutcome banked =
      debtors::bankReceipt(conn, {2, paid.recno, "0305", "880012", "Kauri"});
  ASSERT_EQ(banked.refusal, debtors::BankingRefusal::kNone);
  const auto reserved = banking::reserveNumbers(conn, 2, "880012");
  ASSERT_TRUE(reserved);
  banking::PaymentValues pay;
  pay.coyCode = 2;
  pay.bankCode = QStringLiteral("0305");
  pay.acctNo = QStringLiteral("880012");
  pay.type = banking::PayType::kCheque;
  pay.number = QStringLiteral("731");
  pay.date = day;
  pay.payee = QStringLiteral("Plumbing Supplies");
  const banking::PaymentOutcome cheque = banking::addPayment(conn, pay, *reserved);
  ASSERT_EQ(cheque.refusal, banking::PaymentRefusal::kNone);
  banking::LineValues materials;
  materials.acctCode = QStringLiteral("620");
  materials.amount = 80.0;
  materials.tax = 10.43;
  ASSERT_EQ(banking::saveLine(conn, 2, cheque.recno, 0, materials).refusal,
            banking::LineRefusal::kNone);
  materials.amount = 30.0;
  materials.tax = 3.91;
  ASSERT_EQ(banking::saveLine(conn, 2, cheque.recno, 0, materials).refusal,
            banking::LineRefusal::kNone);
  holds("paid out");
  const banking::RecAccount account{2, "0305", "880012", "2-0305-880012"};
  ASSERT_EQ(banking::togglePresented(conn, account, banked.recno).refusal,
            banking::RecRefusal::kNone);
  ASSERT_EQ(banking::finishReconciliation(conn, account, 1100.0, day), banking::RecRefusal::kNone);
  holds("reconciled");

  // Run again by a schedule; the run's invoice loses its stock line and is then deleted.
  const auto t = invoicing::findRecurTemplate(conn, 2, "KAURI", "101");
  ASSERT_TRUE(t);
  invoicing::RecurInvoiceValues v;
  v.coyCode = 2;
  v.cliCode = QStringLiteral("KAURI");
  v.invoiceNo = QStringLiteral("101");
  v.descr = t->desc;
  v.amount = t->amount;
  v.gst = t->gst;
  v.nextRun = day;
  v.dueBase = day;
  const uint32_t schedule = invoicing::storeRecurInvoice(conn, v, 0).recno;
  cashbook::Schedule every;
  every.kind = cashbook::ScheduleKind::kContinuous;
  every.weekly = 1;
  every.active = true;
  ASSERT_EQ(invoicing::storeRecurInvoiceSchedule(conn, schedule, every, true),
            cashbook::ScheduleRefusal::kNone);
  ASSERT_EQ(invoicing::runRecurringInvoice(conn, 2, schedule, day).failed,
            invoicing::RecurRunStep::kNone);
  holds("run");
  // A job invoice belongs to the project program's write-offs: the run's invoice is written off.
  debtors::WriteOff w;
  w.coyCode = 2;
  w.cliCode = QStringLiteral("KAURI");
  w.invoiceNo = QStringLiteral("102");
  w.amount = 4.0;
  w.date = day;
  const debtors::WriteOffOutcome writtenOff = debtors::saveWriteOff(conn, w, 0);
  ASSERT_EQ(writtenOff.refusal, debtors::WriteOffRefusal::kNone);
  holds("written off");
  ASSERT_EQ(debtors::deleteWriteOff(conn, 2, writtenOff.recno), debtors::WriteOffRefusal::kNone);
  data::Query stockLine(conn);
  stockLine.setSql({QStringLiteral("SELECT RECNO FROM INVDETAIL WHERE INVCLICOY = :sKey"),
                    QStringLiteral("AND STOCKNO = :sCode")});
  stockLine.setString(QStringLiteral("sKey"), QStringLiteral("102-KAURI-2"));
  stockLine.setString(QStringLiteral("sCode"), QStringLiteral("WX45"));
  stockLine.open();
  ASSERT_FALSE(stockLine.isEmpty());
  const auto recno = uint32_t(stockLine.value(QStringLiteral("RECNO")).toLongLong());
  ASSERT_EQ(invoicing::deleteInvoiceLine(conn, 2, "KAURI", "102", recno, day).refusal,
            invoicing::DeleteRefusal::kNone);
  holds("a line deleted");
  ASSERT_EQ(invoicing::deleteInvoice(conn, 2, "KAURI", "102").refusal,
            invoicing::DeleteRefusal::kNone);
  holds("deleted");
  EXPECT_EQ(rows("Materials", {"NOITEMS"}), QStringList{"8"});
}

TEST(BooksCheck, AFolderThatIsNotThereSaysSo) {
  EXPECT_THAT(booksCheck("/nonexistent/fieldwise"), HasSubstr("no data folder"));
}

}  // namespace
}  // namespace testsupport
