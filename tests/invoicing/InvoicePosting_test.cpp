/*
 * Tests postInvoice, which brings an invoice's debtor row, the client's ledger and, for a job
 * invoice, the job to the total it is given. A test fills a PostingValues, posts it and reads the
 * rows back. The first posting of an invoice creates the debtor row and does the one-time billing;
 * a later one moves the running totals by the change since the posting before. The expected
 * figures therefore build on the fixture's starting totals and on earlier postings in the same
 * test.
 */
#include "invoicing/InvoicePosting.h"

#include <gtest/gtest.h>

#include <functional>

#include "data/connection.h"
#include "data/error.h"
#include "data/table.h"
#include "data/transaction.h"
#include "invoicing/DebtorFigures.h"
#include "support/books_check.h"
#include "support/data_folder.h"
#include "support/rows.h"

namespace invoicing {
namespace {

using testsupport::rowCount;
using testsupport::rows;

const QDate kToday{2027, 3, 3};
const QDate kBilling{2027, 3, 3};
const QDate kDue{2027, 4, 20};
// The job's number followed by its LINKCODE, 2-0. Cost rows carry the same text in LNKCLIJOB,
// which is how a posting tells this job's rows from another's.
const QString kJobLink = QStringLiteral("KOWHAI-42-2-0");

// Money fields of the rows of `table` whose `field` is `value`, with two decimals, joined by "|".
QString money(const char* table, const char* field, const char* value, const QStringList& of) {
  // Matching rows are separated by semicolons, and no match gives an empty string. Text that is
  // not a number, an unset field included, comes out as 0.00, so the result cannot tell it from a
  // stored zero.
  QStringList out;
  for (const QString& r :
       rows(QString::fromLatin1(table), QStringList{QString::fromLatin1(field)} + of)) {
    QStringList f = r.split(u'|');
    // takeFirst both reads the key and drops it, so only the requested fields are left to format.
    if (f.takeFirst() != QLatin1String(value)) continue;
    for (QString& v : f) v = QString::number(v.toDouble(), 'f', 2);
    out << f.join(u'|');
  }
  return out.join(u';');
}

// postInvoice is called here without headers, on a ledger and a job carrying earlier totals.
const testsupport::BooksFamilies kNoHeaders{.debtors = false, .ledgers = false};

// Company 2 is registered for GST and company 3 is not. The ledgers and the job start with totals
// of their own, so a posting that overwrites a running total instead of adding to it shows up.
class InvoicePostingTest : public ::testing::Test {
 protected:
  InvoicePostingTest() {
    df.addRow("CBCntrl", {{"COYCODE", 2},
                          {"BUSNAME", "Kowhai Plumbing"},
                          {"GSTENABLED", 1},
                          {"GSTPERCENT", 15.0},
                          {"GSTEXCL", 1},
                          {"LASTINV", 4409}});
    df.addRow("CBCntrl", {{"COYCODE", 3}, {"BUSNAME", "Not registered"}, {"GSTENABLED", 0}});
    df.addRow("Cliledg", {{"CLICODE", "KAURI"},
                          {"COYCODE", "2"},
                          {"CLIENTCOY", "KAURI-2"},
                          {"YTDBILLED", 1000.0},
                          {"CURRDUE", 50.0}});
    df.addRow(
        "Cliledg",
        {{"CLICODE", "KOWHAI"}, {"COYCODE", "2"}, {"CLIENTCOY", "KOWHAI-2"}, {"YTDBILLED", 200.0}});
    // INVOICED 1 and C_WROFF 7.00 are set so that the first project posting has something to
    // clear.
    df.addRow("cliJobs", {{"CLICODE", "KOWHAI"},
                          {"JOBNO", "KOWHAI-42"},
                          {"CLIJOBLINK", kJobLink},
                          {"COYCODE", "2"},
                          {"LINKCODE", "2-0"},
                          {"CLIENTCOY", "KOWHAI-2"},
                          {"TOTALBILL", 100.0},
                          {"YTDBILLED", 50.0},
                          {"INVOICED", 1},
                          {"C_WROFF", 7.0}});
    conn.connect();
  }
  PostingValues values(const char* client, const char* number, double total, double gst,
                       int coy = 2) {
    PostingValues v;
    v.coyCode = coy;
    v.cliCode = QString::fromLatin1(client);
    v.invoiceNo = QString::fromLatin1(number);
    v.billingDate = kBilling;
    v.dueDate = kDue;
    v.today = kToday;
    v.total = total;
    v.gst = gst;
    return v;
  }
  // The number is fixed at 4410, so two calls for one client describe the same invoice. The job
  // number travels in orderNo, and project decides whether the job's cost ledgers are billed as
  // well.
  PostingValues jobValues(const char* client, double total, double gst, bool project) {
    PostingValues v = values(client, "4410", total, gst);
    v.orderNo = QStringLiteral("KOWHAI-42");
    v.jobInvoice = true;
    v.projectLedger = project;
    return v;
  }
  PostingOutcome post(const PostingValues& v) {
    const PostingOutcome out = postInvoice(conn, v);
    // This is EXPECT because googletest's ASSERT macros return without a value and do not compile
    // in a function that returns one.
    EXPECT_EQ(out.refusal, PostingRefusal::kNone);
    return out;
  }
  static QStringList debtorKeys() {
    return rows("Debtors", {"INVOICENO", "CLICODE", "CLIENTCOY", "COYCODE", "INVCLILNK", "CLIJOBNO",
                            "CLIJOBLINK", "ENTRYDATE", "DUEDATE"});
  }

  testsupport::DataFolder df;
  data::Connection conn;
};

// The first posting wrote the debtor row with nothing owed and never moved the ledger again, so
// an invoice given its lines after its first save was never counted in the year's billing.
TEST_F(InvoicePostingTest, EveryPostingBringsDebtorRowAndLedgerToTheTotalShown) {
  // A total of zero still counts as the first posting. It creates the debtor row and replaces the
  // ledger's CURRDUE of 50 with 0, the new invoice's total, while YTDBILLED gains nothing.
  EXPECT_TRUE(post(values("KAURI", "4410", 0, 0)).billed);
  EXPECT_EQ(debtorKeys(), QStringList{"4410|KAURI|KAURI-2|2|4410-KAURI-2|||2027-03-03|2027-04-20"});
  EXPECT_EQ(money("Debtors", "CLICODE", "KAURI",
                  {"AMOUNT", "GSTAMOUNT", "MINUSGST", "TOTCREDIT", "TOTDEBIT", "WROFF", "AMTPAID",
                   "REFUND"}),
            "0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00");
  EXPECT_EQ(rows("Cliledg", {"CLICODE", "YTDBILLED", "CURRDUE", "CHARDATE"}).first(),
            "KAURI|1000|0|2027-04-20");
  // An invoice with nothing owed and nothing paid must read as unpaid, not as settled. The
  // optional is dereferenced, so the posting above must have written the row.
  EXPECT_EQ(paidStateText(debtorFigures(*readDebtorAmounts(conn, 2, "KAURI", "4410"))),
            "Nothing paid");

  // Both dates are moved to show where they end up: the debtor row takes the new ones, while the
  // ledger's CHARDATE keeps the due date of the first posting.
  PostingValues later = values("KAURI", "4410", 345.0, 45.0);
  later.today = kToday.addDays(2);
  later.dueDate = kDue.addDays(5);
  EXPECT_FALSE(post(later).billed);
  EXPECT_EQ(money("Debtors", "CLICODE", "KAURI", {"AMOUNT", "GSTAMOUNT", "MINUSGST"}),
            "345.00|45.00|300.00");
  EXPECT_EQ(rows("Debtors", {"ENTRYDATE", "DUEDATE"}), QStringList{"2027-03-05|2027-04-25"});
  EXPECT_EQ(money("Cliledg", "CLICODE", "KAURI", {"YTDBILLED", "CURRDUE"}), "1345.00|345.00");
  EXPECT_EQ(rows("Cliledg", {"CHARDATE"}).first(), "2027-04-20");

  // A line taken off: the ledger moves back by the change only.
  post(values("KAURI", "4410", 299.99, 39.13));
  EXPECT_EQ(money("Debtors", "CLICODE", "KAURI", {"AMOUNT", "GSTAMOUNT", "MINUSGST"}),
            "299.99|39.13|260.86");
  // The change is 299.99 - 345.00 = -45.01, which takes YTDBILLED from 1345.00 to 1299.99.
  EXPECT_EQ(money("Cliledg", "CLICODE", "KAURI", {"YTDBILLED", "CURRDUE"}), "1299.99|299.99");
  EXPECT_EQ(rowCount("Debtors"), 1);
  EXPECT_EQ(testsupport::booksCheck(df.path(), kNoHeaders), "");
}

TEST_F(InvoicePostingTest, AnInvoiceAlreadyTotalledIsBilledWithItsTotalAtOnce) {
  post(values("KAURI", "4410", 460.0, 60.0));
  EXPECT_EQ(money("Debtors", "CLICODE", "KAURI", {"AMOUNT", "GSTAMOUNT", "MINUSGST"}),
            "460.00|60.00|400.00");
  // YTDBILLED is added to, 1000.00 + 460.00, whereas CURRDUE is replaced and its earlier 50.00 is
  // gone.
  EXPECT_EQ(money("Cliledg", "CLICODE", "KAURI", {"YTDBILLED", "CURRDUE"}), "1460.00|460.00");
  EXPECT_EQ(testsupport::booksCheck(df.path(), kNoHeaders), "");
}

TEST_F(InvoicePostingTest, ACompanyNotRegisteredForGstKeepsNothingLessGst) {
  // Company 3 has no ledger row for this client, and the posting goes through without one.
  post(values("KAURI", "77", 0, 0, 3));
  post(values("KAURI", "77", 115.0, 15.0, 3));
  EXPECT_EQ(rows("Debtors", {"INVCLILNK", "COYCODE"}), QStringList{"77-KAURI-3|3"});
  // MINUSGST is 0.00, where a registered company would get 115.00 - 15.00 = 100.00.
  EXPECT_EQ(money("Debtors", "CLICODE", "KAURI", {"AMOUNT", "GSTAMOUNT", "MINUSGST"}),
            "115.00|15.00|0.00");
  // Company 2's ledger row of the same client code is not company 3's.
  EXPECT_EQ(money("Cliledg", "CLICODE", "KAURI", {"YTDBILLED", "CURRDUE"}), "1000.00|50.00");
  EXPECT_EQ(testsupport::booksCheck(df.path(), kNoHeaders), "");
}

TEST_F(InvoicePostingTest, TheDebtorRowIsFoundAmongTheClientsOwnRowsOnly) {
  // KOWHAI's row with the same invoice number goes in first, so a lookup by number alone would
  // stop at it and change the wrong client's amount.
  post(values("KOWHAI", "4410", 50.0, 0));
  post(values("KAURI", "4410", 0, 0));
  post(values("KAURI", "4410", 345.0, 45.0));
  EXPECT_EQ(rows("Debtors", {"INVCLILNK", "AMOUNT"}),
            (QStringList{"4410-KOWHAI-2|50", "4410-KAURI-2|345"}));
  EXPECT_EQ(readDebtorAmounts(conn, 2, "KOWHAI", "4410")->amount, 50.0);
  EXPECT_FALSE(readDebtorAmounts(conn, 2, "KAURI", "4411"));
  EXPECT_EQ(testsupport::booksCheck(df.path(), kNoHeaders), "");
}

TEST_F(InvoicePostingTest,
       FirstPostingOfAProjectInvoiceBillsTheJobAndItsLedgersUpToTheBillingDate) {
  df.createTable("Tsledger");
  df.createTable("Matledg");
  // The defaults describe an unbilled row of the tested job. Of the five rows added below, the
  // first two qualify for billing, and each of the others fails one condition: its date, its
  // BILLED mark or its job.
  auto time = [&](const QDate& date, double cost, double charge, int billed = 0,
                  const QString& link = kJobLink) {
    df.addRow("Tsledger", {{"JOBNO", "KOWHAI-42"},
                           {"LNKCLIJOB", link},
                           {"ENTRYDATE", date},
                           {"BILLED", billed},
                           {"COSTAMT", cost},
                           {"CHARAMT", charge}});
  };
  time(kBilling.addDays(-10), 40.0, 70.0);
  time(kBilling, 30.0, 50.0);
  time(kBilling.addDays(1), 60.0, 99.0);                     // after the billing date
  time(kBilling.addDays(-20), 60.0, 99.0, 1);                // billed before
  time(kBilling.addDays(-5), 60.0, 99.0, 0, "KAURI-1-2-0");  // another job
  df.addRow("Matledg", {{"COYCODE", 2},
                        {"LNKCLIJOB", kJobLink},
                        {"MATDATE", kBilling},
                        {"MATBILLED", 0},
                        {"MATCOST", 8.0},
                        {"MATCHARGE", 10.0}});

  const PostingOutcome out = post(jobValues("KOWHAI", 460.0, 60.0, true));
  EXPECT_TRUE(out.billed);
  EXPECT_EQ(out.costs.time, 70.0);
  EXPECT_EQ(out.costs.materials, 8.0);
  EXPECT_EQ(out.costs.plant, 0.0);  // no plant ledger in the folder
  // The fourth row was marked from the start; the posting itself marks the first two.
  EXPECT_EQ(rows("Tsledger", {"BILLED"}), (QStringList{"1", "1", "0", "1", "0"}));
  EXPECT_EQ(rows("Matledg", {"MATBILLED"}), QStringList{"1"});
  EXPECT_EQ(money("Debtors", "CLICODE", "KOWHAI", {"AMOUNT", "GSTAMOUNT", "MINUSGST"}),
            "460.00|60.00|400.00");
  EXPECT_EQ(rows("Debtors", {"CLIJOBNO", "CLIJOBLINK"}), QStringList{"KOWHAI-42|" + kJobLink});
  EXPECT_EQ(money("Cliledg", "CLICODE", "KOWHAI", {"YTDBILLED", "CURRDUE"}), "660.00|460.00");
  // Charges go in with 15 percent GST and costs without: time is (70.00 + 50.00) x 1.15 = 138.00
  // against a cost of 40.00 + 30.00, and materials are 10.00 x 1.15 = 11.50 against 8.00.
  // TOTALBILL is 100.00 + 460.00 and YTDBILLED 50.00 + 460.00.
  EXPECT_EQ(money("cliJobs", "JOBNO", "KOWHAI-42",
                  {"TOTALBILL", "YTDBILLED", "CURRDUE", "C_WROFF", "ACTTIMCHA", "YTDTSCHA",
                   "C_TSCHARG", "C_TSCOST", "YTDTSCOST", "ACTMATCHA", "YTDMATCH", "C_MATCOST",
                   "ACTDISCHA", "C_DISCOST"}),
            "560.00|510.00|460.00|0.00|138.00|138.00|138.00|70.00|70.00|11.50|11.50|8.00|0.00|"
            "0.00");
  // The job's CHARDATE is the day of the posting and billing, not the due date that the client's
  // ledger takes.
  EXPECT_EQ(rows("cliJobs", {"CHARDATE", "INVOICED"}), QStringList{"2027-03-03|0"});

  // Later postings bill nothing more and move the job by the change of the total.
  time(kBilling.addDays(-1), 10.0, 10.0);
  const PostingOutcome again = post(jobValues("KOWHAI", 500.0, 65.22, true));
  EXPECT_FALSE(again.billed);
  EXPECT_EQ(rows("Tsledger", {"BILLED"}).last(), "0");
  EXPECT_EQ(
      money("cliJobs", "JOBNO", "KOWHAI-42", {"TOTALBILL", "YTDBILLED", "CURRDUE", "ACTTIMCHA"}),
      "600.00|550.00|500.00|138.00");
  EXPECT_EQ(money("Cliledg", "CLICODE", "KOWHAI", {"YTDBILLED", "CURRDUE"}), "700.00|500.00");
  EXPECT_EQ(testsupport::booksCheck(df.path(), kNoHeaders), "");
}

TEST_F(InvoicePostingTest, AnOrdinaryJobInvoiceMovesTheJobButBillsNoLedger) {
  df.createTable("Tsledger");
  // A project invoice would bill this row. Here it has to stay unmarked and add nothing to
  // ACTTIMCHA.
  df.addRow("Tsledger", {{"LNKCLIJOB", kJobLink}, {"ENTRYDATE", kBilling}, {"CHARAMT", 5.0}});
  post(jobValues("KOWHAI", 115.0, 15.0, false));
  EXPECT_EQ(rows("Tsledger", {"BILLED"}), QStringList{"0"});
  EXPECT_EQ(
      money("cliJobs", "JOBNO", "KOWHAI-42", {"TOTALBILL", "YTDBILLED", "CURRDUE", "ACTTIMCHA"}),
      "215.00|165.00|115.00|0.00");
  EXPECT_EQ(testsupport::booksCheck(df.path(), kNoHeaders), "");
}

TEST_F(InvoicePostingTest, AJobTheClientLacksIsNotWritten) {
  const QStringList jobs = rows("cliJobs", {"TOTALBILL", "YTDBILLED", "CURRDUE", "INVOICED"});
  post(jobValues("KAURI", 460.0, 60.0, true));  // KOWHAI-42 is another client's job
  EXPECT_EQ(rows("cliJobs", {"TOTALBILL", "YTDBILLED", "CURRDUE", "INVOICED"}), jobs);
  // The debtor row keeps the job number it was given but gets no link, and the client's ledger is
  // still billed for the full 460.00.
  EXPECT_EQ(rows("Debtors", {"CLIJOBNO", "CLIJOBLINK"}), QStringList{"KOWHAI-42|"});
  EXPECT_EQ(money("Cliledg", "CLICODE", "KAURI", {"YTDBILLED", "CURRDUE"}), "1460.00|460.00");
  EXPECT_EQ(testsupport::booksCheck(df.path(), kNoHeaders), "");
}

TEST_F(InvoicePostingTest, RefusalsWriteNothing) {
  // An empty number, zero, a letter among the digits and 13 digits are refused as numbers. The
  // last entry has a 12-digit number and is refused for its key instead:
  // 123456789012-ABCDEFGHIJKLMNOPQRSTU-2 would run to 36 characters.
  const struct {
    const char* number;
    const char* client;
    PostingRefusal refusal;
  } cases[] = {
      {"", "KAURI", PostingRefusal::kBadNumber},
      {"0", "KAURI", PostingRefusal::kBadNumber},
      {"44A", "KAURI", PostingRefusal::kBadNumber},
      {"1234567890123", "KAURI", PostingRefusal::kBadNumber},
      {"123456789012", "ABCDEFGHIJKLMNOPQRSTU", PostingRefusal::kKeyTooLong},
  };
  for (const auto& c : cases) {
    // Calls postInvoice directly, since post() would report the refusal as a test failure.
    EXPECT_EQ(postInvoice(conn, values(c.client, c.number, 10, 0)).refusal, c.refusal) << c.number;
  }
  EXPECT_EQ(postInvoice(conn, values("KAURI", "1", 10, 0, 9)).refusal, PostingRefusal::kNoCompany);
  EXPECT_EQ(rowCount("Debtors"), 0);
  EXPECT_EQ(money("Cliledg", "CLICODE", "KAURI", {"YTDBILLED", "CURRDUE"}), "1000.00|50.00");
  EXPECT_EQ(testsupport::booksCheck(df.path(), kNoHeaders), "");
}

// A posting is part of its caller's save: a caller that fails after it, or a row another user
// holds, leaves debtor row, job and ledger as they were.
TEST_F(InvoicePostingTest, APostingIsWholeOrAbsentWithinItsCallersSave) {
  const QStringList jobs = rows("cliJobs", {"TOTALBILL", "YTDBILLED", "CURRDUE"});
  const QStringList ledgers = rows("Cliledg", {"YTDBILLED", "CURRDUE", "CHARDATE"});
  {
    // The posting joins the transaction already open, so the caller's rollback also takes back
    // rows that postInvoice finished writing.
    data::Transaction save(conn);
    post(jobValues("KOWHAI", 460.0, 60.0, false));
    save.rollback();
  }
  EXPECT_EQ(rowCount("Debtors"), 0);
  EXPECT_EQ(rows("cliJobs", {"TOTALBILL", "YTDBILLED", "CURRDUE"}), jobs);
  EXPECT_EQ(rows("Cliledg", {"YTDBILLED", "CURRDUE", "CHARDATE"}), ledgers);

  data::Connection other;
  other.connect();
  data::Table held(other, QStringLiteral("Cliledg"), QStringLiteral("CLIENTCOY"));
  held.open();
  ASSERT_TRUE(held.seek(QStringLiteral("KOWHAI-2")));
  held.edit();
  // No transaction is open around this call, so postInvoice itself has to undo whatever it wrote
  // before it met the held ledger row.
  try {
    (void)postInvoice(conn, jobValues("KOWHAI", 460.0, 60.0, false));
    ADD_FAILURE() << "the ledger row is held";
  } catch (const data::Error& e) {
    EXPECT_TRUE(e.isLocked()) << e.message().toStdString();
  }
  held.cancel();
  EXPECT_EQ(rowCount("Debtors"), 0);
  EXPECT_EQ(rows("cliJobs", {"TOTALBILL", "YTDBILLED", "CURRDUE"}), jobs);
  EXPECT_EQ(rows("Cliledg", {"YTDBILLED", "CURRDUE", "CHARDATE"}), ledgers);
  EXPECT_EQ(testsupport::booksCheck(df.path(), kNoHeaders), "");
}

}  // namespace
}  // namespace invoicing
