/*
 * Checks how receipts are posted, edited and deleted. postReceipt checks its input, takes the next
 * number from the payee's counter and builds a key such as KAURI-410-4410-8 from payee, account,
 * invoice and number. The receipt in Tranjou and its cash line in CBActTr share that key through
 * REF and SRCHCODE. repostReceipt and deleteReceipt work on the record number posting returned.
 * Client receipts also move the totals of invoice, ledger and job, and a failure takes back the
 * whole save. The writer field selects the rules: the first fixture leaves it at its default, the
 * second sets one of two windows.
 */
#include "debtors/ReceiptPosting.h"

#include <gtest/gtest.h>

#include "data/connection.h"
#include "data/error.h"
#include "data/table.h"
#include "debtors/receipts_fixture.h"
#include "support/books_check.h"
#include "support/data_folder.h"
#include "support/rows.h"

namespace debtors {
namespace {

using testsupport::rowCount;
using testsupport::rows;

const QDate kPaid{2027, 3, 9};

// The invoices are written as another program would: debtor rows with settlements of their own,
// without headers or with headers without lines, and ledgers with earlier receipts.
const testsupport::BooksFamilies kInvoicesByHand{
    .lines = false, .numbers = false, .debtors = false, .settlements = false, .ledgers = false};

// Company 2 with one client, one invoice and one job. Their starting figures (counter 7, ledger
// 40, invoice 50, job 5) are the base of the sums in this fixture's tests.
class ReceiptPostingTest : public ::testing::Test {
 protected:
  ReceiptPostingTest() {
    company(2, 1, "I");
    df.addRow("Clients",
              {{"CLICODE", "KAURI"}, {"COYCODE", "2"}, {"CLIENTCOY", "KAURI-2"}, {"PAYREF", 7}});
    df.addRow(
        "Cliledg",
        {{"CLICODE", "KAURI"}, {"COYCODE", "2"}, {"CLIENTCOY", "KAURI-2"}, {"YTDPAID", 40.0}});
    df.addRow("Debtors", {{"INVOICENO", 4410},
                          {"CLICODE", "KAURI"},
                          {"CLIENTCOY", "KAURI-2"},
                          {"COYCODE", "2"},
                          {"INVCLILNK", "4410-KAURI-2"},
                          {"AMOUNT", 230.0},
                          {"AMTPAID", 50.0}});
    df.addRow("cliJobs", {{"CLICODE", "KAURI"},
                          {"JOBNO", "J7"},
                          {"CLIENTCOY", "KAURI-2"},
                          {"COYCODE", "2"},
                          {"YTDPAID", 5.0}});
    account("410", 1);
    account("420", 0);
    conn.connect();
  }
  void company(int coy, int registered, const char* basis) {
    df.addRow("CBCntrl", {{"COYCODE", coy},
                          {"BUSNAME", "Kowhai Plumbing"},
                          {"GSTENABLED", registered},
                          {"GSTPERCENT", 15.0},
                          {"GSTTYPE", basis}});
  }
  void account(const char* code, int gst) {
    df.addRow("CBAccDet", {{"COYCODE", "2"},
                           {"ACCTCODE", code},
                           {"LINKCODE", "0"},
                           {"BRANCH", "3"},
                           {"TYPECODE", "INC"},
                           {"GSTAPPLIES", gst}});
  }
  // Builds a receipt that posts without refusal, for tests to change field by field. The tax is
  // that of 200.00 (200 * 3 / 23 = 26.09) and does not follow the amount passed, so a test that
  // looks at the tax of another amount must set it. writer is left at its default.
  static NewReceipt receipt(double amount = 200.0) {
    NewReceipt r;
    r.coyCode = 2;
    r.cliCode = QStringLiteral("KAURI");
    r.invoiceNo = QStringLiteral("4410");
    r.acctCode = QStringLiteral("410");
    r.payDate = kPaid;
    r.amount = amount;
    r.tax = 26.09;
    r.payMethod = 3;
    r.narrative = QStringLiteral("Payment for  Spouting");
    return r;
  }
  // What a refused or failed posting must leave as it was.
  static QStringList state() {
    // The order is paid on the invoice, paid on the ledger, the client's counter, paid on the job,
    // then the counts of receipts and of lines.
    return rows("Debtors", {"AMTPAID"}) + rows("Cliledg", {"YTDPAID"}) +
           rows("Clients", {"PAYREF"}) + rows("cliJobs", {"YTDPAID"}) +
           QStringList{QString::number(rowCount("Tranjou")), QString::number(rowCount("CBActTr"))};
  }

  testsupport::DataFolder df;
  data::Connection conn;
};

TEST_F(ReceiptPostingTest, AReceiptWritesItsRowLineTotalsAndCounterInOneSave) {
  const ReceiptOutcome out = postReceipt(conn, receipt());
  ASSERT_EQ(out.refusal, ReceiptRefusal::kNone);
  EXPECT_EQ(out.number, 8);
  EXPECT_EQ(out.ref, "KAURI-410-4410-8");
  EXPECT_EQ(rows("Tranjou", {"COYCODE",   "CLICODE",   "CLIENTCOY", "PAYEE",     "REF",
                             "INVOICENO", "LINKCODE",  "ACCTCODE",  "NARRATIVE", "PAY_DATE",
                             "AMOUNT",    "GSTAMT",    "GSTCALC",   "DEPOSITED", "BANKLINK",
                             "BNKTRNLNK", "ZERORATED", "PAYMETHOD", "CLIJOBNO",  "SUPPCOY"}),
            QStringList{"2|KAURI|KAURI-2|C|KAURI-410-4410-8|4410|0|410|Payment for  Spouting|"
                        "2027-03-09|200|26.09|0|0|0-0-0|0-0-0|0|CHQ||"});
  // The line repeats the receipt's key in SRCHCODE, which ties the two rows together. BRANCH comes
  // from the account, and FULLCODE joins the account's LINKCODE and code: 0 and 410 give 0-410.
  EXPECT_EQ(rows("CBActTr",
                 {"TRANNUM",    "COYCODE",   "REF",     "HASBNKACCT", "BNKTRNLNK", "BNKLINKNO",
                  "CLIENTCODE", "TRANTYPE",  "GSTTYPE", "SRCHCODE",   "BRANCH",    "LINKCODE",
                  "FULLCODE",   "ACCTCODE",  "DESC",    "TRANDATE",   "AMOUNT",    "BUSAMT",
                  "REASON",     "ZERORATED", "GSTCALC", "HASGST",     "GSTAMT",    "CLIJOBNO"}),
            QStringList{"8|2|8|0|0-0-0|0-0-0|KAURI|I|N|KAURI-410-4410-8|3|0|0-410|410|"
                        "Invoice No. 4410 Payment for  Spouting|2027-03-09|200|200|PAY|0|1|1|"
                        "26.09|"});
  // 50 + 200 = 250 on the invoice, 40 + 200 = 240 on the ledger and 7 + 1 = 8 on the counter. The
  // job stays at 5 because the receipt names none.
  EXPECT_EQ(state(), (QStringList{"250", "240", "8", "5", "1", "1"}));

  // The next receipt of the client takes the next number.
  EXPECT_EQ(postReceipt(conn, receipt(-20.0)).ref, "KAURI-410-4410-9");
  // A negative receipt is accepted, lowers both totals by 20 and still uses up a number.
  EXPECT_EQ(state(), (QStringList{"230", "220", "9", "5", "2", "2"}));
  EXPECT_EQ(testsupport::booksCheck(df.path(), kInvoicesByHand), "");
}

TEST_F(ReceiptPostingTest, AJobReceiptRaisesTheJobAndCarriesItsLinks) {
  NewReceipt r = receipt(100.0);
  r.jobNo = QStringLiteral("J7");
  // The C++ escape stands for J7, one backslash and 0. The receipt stores both job fields as
  // passed, while the line gets the client in front of the job number: KAURI-J7.
  r.jobLink = QStringLiteral("J7\\0");
  ASSERT_EQ(postReceipt(conn, r).refusal, ReceiptRefusal::kNone);
  EXPECT_EQ(rows("Tranjou", {"CLIJOBNO", "CLIJOBLINK"}), QStringList{"J7|J7\\0"});
  EXPECT_EQ(rows("CBActTr", {"CLIJOBNO"}), QStringList{"KAURI-J7"});
  // The amount of 100 goes onto three totals: the invoice from 50 to 150, the ledger from 40 to
  // 140 and the job from 5 to 105.
  EXPECT_EQ(state(), (QStringList{"150", "140", "8", "105", "1", "1"}));
  EXPECT_EQ(testsupport::booksCheck(df.path(), kInvoicesByHand), "");
}

// The GST a receipt and its line carry, and the line's lock, by company, account and zero rating.
TEST_F(ReceiptPostingTest, TaxAndLockFollowTheCompanyTheAccountAndZeroRating) {
  struct Case {
    const char* name;
    int registered;
    const char* basis;
    const char* acct;
    bool zeroRated;
    const char* receipt;  // GSTAMT|ZERORATED
    const char* line;     // GSTAMT|ZERORATED|HASGST|GSTCALC
  };
  const Case cases[] = {
      {"invoice basis", 1, "I", "410", false, "26.09|0", "26.09|0|1|1"},
      {"hybrid basis", 1, "H", "410", false, "26.09|0", "26.09|0|1|1"},
      {"payments basis", 1, "P", "410", false, "26.09|0", "26.09|0|1|0"},
      {"not registered", 0, "I", "410", false, "0|0", "0|0|0|0"},
      {"zero rated", 1, "P", "410", true, "0|1", "0|1|0|0"},
      {"account without GST", 1, "P", "420", false, "0|0", "0|0|1|0"},
  };
  int coy = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    company(++coy, c.registered, c.basis);
    df.addRow("CBAccDet", {{"COYCODE", QString::number(coy)},
                           {"ACCTCODE", c.acct},
                           {"LINKCODE", "0"},
                           {"GSTAPPLIES", QString::fromLatin1(c.acct) == u"410" ? 1 : 0}});
    const QString client = QStringLiteral("C%1").arg(coy);
    // These clients have no Clients row and the default writer posts all the same, while the
    // receipts window refuses a client it cannot find with kNoPayee.
    df.addRow("Debtors", {{"INVOICENO", 4410},
                          {"CLICODE", client},
                          {"CLIENTCOY", client + QStringLiteral("-%1").arg(coy)},
                          {"COYCODE", QString::number(coy)},
                          {"AMOUNT", 230.0}});
    NewReceipt r = receipt();
    r.coyCode = coy;
    r.cliCode = client;
    r.acctCode = QString::fromLatin1(c.acct);
    r.zeroRated = c.zeroRated;
    const ReceiptOutcome out = postReceipt(conn, r);
    ASSERT_EQ(out.refusal, ReceiptRefusal::kNone);
    EXPECT_EQ(testsupport::findRow("Tranjou", "REF", out.ref).has_value(), true);
    // The tables still hold the rows of the earlier cases, so the last row is the one this case
    // posted.
    EXPECT_EQ(rows("Tranjou", {"GSTAMT", "ZERORATED"}).last(), QString::fromLatin1(c.receipt));
    EXPECT_EQ(rows("CBActTr", {"GSTAMT", "ZERORATED", "HASGST", "GSTCALC"}).last(),
              QString::fromLatin1(c.line));
  }
  EXPECT_EQ(testsupport::booksCheck(df.path(), kInvoicesByHand), "");
}

TEST_F(ReceiptPostingTest, RefusalsAndFailuresWriteNothing) {
  const QStringList before = state();
  struct Case {
    const char* name;
    // Lambdas without captures convert to this plain function pointer. Each one changes a single
    // field of a valid receipt, so the refusal can only come from that field.
    void (*change)(NewReceipt&);
    ReceiptRefusal refusal;
  };
  // 0.001 is not zero but comes to nothing at cents, so it counts as no amount.
  const Case cases[] = {
      {"no amount", [](NewReceipt& r) { r.amount = 0.001; }, ReceiptRefusal::kNoAmount},
      {"no account", [](NewReceipt& r) { r.acctCode = QStringLiteral("499"); },
       ReceiptRefusal::kNoAccount},
      {"no debtor row", [](NewReceipt& r) { r.invoiceNo = QStringLiteral("4411"); },
       ReceiptRefusal::kNoInvoice},
      {"another client's invoice", [](NewReceipt& r) { r.cliCode = QStringLiteral("KOWHAI"); },
       ReceiptRefusal::kNoInvoice},
      {"no company", [](NewReceipt& r) { r.coyCode = 9; }, ReceiptRefusal::kNoCompany},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewReceipt r = receipt();
    c.change(r);
    EXPECT_EQ(postReceipt(conn, r).refusal, c.refusal);
    EXPECT_EQ(state(), before);
  }

  // A ledger row another user holds: the whole save rolls back.
  data::Connection other;
  other.connect();
  // edit() locks the ledger row for the second connection until cancel(). Posting has to raise the
  // total on this row, so it cannot be completed.
  data::Table held(other, QStringLiteral("Cliledg"), QStringLiteral("CLIENTCOY"));
  held.open();
  ASSERT_TRUE(held.seek(QStringLiteral("KAURI-2")));
  held.edit();
  // The exception is caught by hand, and not with EXPECT_THROW, so that isLocked() can tell a held
  // row from some other data error.
  try {
    (void)postReceipt(conn, receipt());
    ADD_FAILURE() << "the ledger row is held";
  } catch (const data::Error& e) {
    EXPECT_TRUE(e.isLocked()) << e.message().toStdString();
  }
  held.cancel();
  EXPECT_EQ(state(), before);
  EXPECT_EQ(df.indexFault("Tranjou"), "");
  EXPECT_EQ(df.indexFault("CBActTr"), "");
  EXPECT_EQ(testsupport::booksCheck(df.path(), kInvoicesByHand), "");
}

// Two receipts must never share a key: a key already stored (by another program, or an edited
// receipt that took the client's next number) moves the number on.
TEST_F(ReceiptPostingTest, ANumberWhoseKeyIsTakenMovesOn) {
  // Number 8 is taken by a receipt and 9 only by a cash line, so both tables must be searched
  // before 10 is found free.
  df.addRow("Tranjou", {{"COYCODE", "2"}, {"REF", "KAURI-410-4410-8"}});
  df.addRow("CBActTr", {{"COYCODE", "2"}, {"SRCHCODE", "KAURI-410-4410-9"}});
  const ReceiptOutcome out = postReceipt(conn, receipt());
  EXPECT_EQ(out.ref, "KAURI-410-4410-10");
  // The counter jumps to the number used, so the next receipt starts after 10 and does not try 8
  // and 9 again.
  EXPECT_EQ(rows("Clients", {"PAYREF"}), QStringList{"10"});
  EXPECT_EQ(testsupport::booksCheck(df.path(), kInvoicesByHand), "");
}

// --- the receipts window: client receipts and supplier refunds, re-posted and deleted -----------

class ReceiptsWindowPostingTest : public ::testing::Test {
 protected:
  ReceiptsWindowPostingTest() {
    // The shared data starts invoices 7731 and 7740 at 120 each, the ledger at 300, job J12 at 50,
    // RIMU's counter at 11 and PAPERS' counter at 13.
    receiptstest::addReceiptsData(df);
    conn.connect();
  }
  static NewReceipt rimu(double amount = 161.0, const char* invoice = "7731",
                         const char* acct = "420") {
    NewReceipt r;
    r.coyCode = 3;
    r.writer = Writer::kReceiptsWindow;
    // The code has a trailing blank and must still match RIMU; the stored row and the key come out
    // without it.
    r.cliCode = QStringLiteral("RIMU ");
    r.invoiceNo = QString::fromLatin1(invoice);
    r.acctCode = QString::fromLatin1(acct);
    r.payDate = kPaid;
    r.amount = amount;
    r.tax = 21.0;
    r.payMethod = 1;
    r.narrative = QStringLiteral("Payment for  Spouting repairs");
    return r;
  }
  static NewReceipt refund() {
    // A refund names the supplier in cliCode and that supplier's charge in invoiceNo, whose own
    // hyphen then stands inside the key. The tax is 57.50 * 3 / 23 = 7.50.
    NewReceipt r = rimu(57.5, "K-7781");
    r.payee = Payee::kSupplier;
    r.cliCode = QStringLiteral("PAPERS");
    r.tax = 7.5;
    return r;
  }
  // Debtor rows, client ledger, job, counters, charge: what receipts move.
  static QStringList totals() {
    // Tests read entries by position, 0 for invoice 7731 and 5 for the supplier's counter, so a
    // field added here must not shift them.
    return rows("Debtors", {"INVOICENO", "AMTPAID"}) + rows("Cliledg", {"YTDPAID"}) +
           rows("cliJobs", {"YTDPAID"}) + rows("Clients", {"PAYREF"}) +
           rows("CBSupp", {"SUPTRNO"}) + rows("Creditors", {"AMTPAID"});
  }
  testsupport::DataFolder df;
  data::Connection conn;
};

TEST_F(ReceiptsWindowPostingTest, AClientReceiptWritesRowLineTotalsAndCounter) {
  const ReceiptOutcome out = postReceipt(conn, rimu());
  ASSERT_EQ(out.refusal, ReceiptRefusal::kNone);
  EXPECT_EQ(out.ref, "RIMU-420-7731-12");
  EXPECT_EQ(
      rows("Tranjou", {"REF", "PAYEE", "CLICODE", "CLIENTCOY", "SUPPCOY", "GSTAMT", "PAYMETHOD",
                       "DEPOSITED", "BANKLINK", "BNKTRNLNK", "NARRATIVE", "TRANNO"}),
      QStringList{"RIMU-420-7731-12|C|RIMU|RIMU-3||21|DC|0|0-0-0|0-0-0|"
                  "Payment for  Spouting repairs|0"});
  EXPECT_EQ(rows("CBActTr", {"TRANNUM", "REF", "SRCHCODE", "FULLCODE", "DESC", "BUSAMT", "GSTAMT",
                             "GSTCALC", "HASGST", "CLIENTCODE", "SUPPCODE"}),
            QStringList{"12|12|RIMU-420-7731-12|0-420|Invoice No. 7731 Payment for  Spouting "
                        "repairs|161|21|1|1|RIMU|"});
  // 120 + 161 = 281 on the invoice, 300 + 161 = 461 on the ledger and 11 to 12 on the client's
  // counter. The other invoice, the job, the supplier's counter and the charge stay as they were.
  EXPECT_EQ(totals(), (QStringList{"7731|281", "7740|120", "461", "50", "12", "13", "34.5"}));
  EXPECT_EQ(testsupport::booksCheck(df.path(), kInvoicesByHand), "");
}

// The receipts window's column of the writer table: tax and business amount of line and receipt.
TEST_F(ReceiptsWindowPostingTest, TaxAndBusinessAmountFollowTheWindowsRules) {
  struct Case {
    const char* name;
    int registered;
    const char* basis;
    int gst, domestic, allocPer;
    bool zeroRated;
    double tax;
    const char* receipt;  // GSTAMT|ZERORATED
    const char* line;     // GSTAMT|BUSAMT|GSTCALC|HASGST
  };
  // The tax in 92.00 is 92 * 3 / 23 = 12, and a quarter domestic leaves 9. That reduced figure is
  // passed in and stored unchanged, while BUSAMT is 0 on a domestic account at 25 percent as well
  // as at 100. An account without GST turns the 12 into 0 but keeps HASGST and, on basis I,
  // GSTCALC at 1.
  const Case cases[] = {
      {"zero-rated invoice", 1, "I", 1, 0, 0, true, 0.0, "0|1", "0|92|0|0"},
      {"account without GST", 1, "I", 0, 0, 0, false, 12.0, "0|0", "0|92|1|1"},
      {"a quarter domestic", 1, "I", 1, 1, 25, false, 9.0, "9|0", "9|0|1|1"},
      {"wholly domestic", 1, "I", 1, 1, 100, false, 0.0, "0|0", "0|0|1|1"},
      {"payments basis", 1, "P", 1, 0, 0, false, 12.0, "12|0", "12|92|0|1"},
      {"not registered", 0, "I", 1, 0, 0, false, 0.0, "0|0", "0|92|0|0"},
  };
  int coy = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ++coy;
    const QString coyText = QString::number(coy);
    receiptstest::addCompany(df, coy, c.registered, c.basis);
    // The pointer belongs to a temporary byte array that lasts only to the end of this statement,
    // so it is good for the call and no longer.
    receiptstest::addAccount(df, "500", c.gst, c.domestic, c.allocPer, coyText.toLatin1().data());
    df.addRow("Clients", {{"CLICODE", "RIMU"},
                          {"COYCODE", coyText},
                          {"CLIENTCOY", "RIMU-" + coyText},
                          {"CANBILL", 1}});
    df.addRow("Debtors", {{"INVOICENO", 7731},
                          {"CLIENTCOY", "RIMU-" + coyText},
                          {"COYCODE", coyText},
                          {"AMOUNT", 92.0}});
    NewReceipt r = rimu(92.0, "7731", "500");
    r.coyCode = coy;
    r.tax = c.tax;
    r.zeroRated = c.zeroRated;
    const ReceiptOutcome out = postReceipt(conn, r);
    ASSERT_EQ(out.refusal, ReceiptRefusal::kNone);
    EXPECT_EQ(rows("Tranjou", {"GSTAMT", "ZERORATED"}).last(), QString::fromLatin1(c.receipt));
    EXPECT_EQ(rows("CBActTr", {"GSTAMT", "BUSAMT", "GSTCALC", "HASGST"}).last(),
              QString::fromLatin1(c.line));
  }
  // The second argument is the domestic percentage and counts only when the first is 1: 100 - 25 =
  // 75, while with 0 the 25 is ignored.
  EXPECT_EQ(businessPercent(0, 25), 100);
  EXPECT_EQ(businessPercent(1, 25), 75);
  EXPECT_EQ(businessPercent(1, 0), 100);
  EXPECT_EQ(businessPercent(1, 100), 0);
  EXPECT_EQ(testsupport::booksCheck(df.path(), kInvoicesByHand), "");
}

TEST_F(ReceiptsWindowPostingTest, AnEditMovesTheDifferenceAndKeepsTheKeysNumber) {
  const ReceiptOutcome posted = postReceipt(conn, rimu());
  ASSERT_EQ(posted.refusal, ReceiptRefusal::kNone);
  // A return counted the line: the edit keeps its lock and date.
  testsupport::updateRows("CBActTr", "SRCHCODE", "RIMU-420-7731-12",
                          {{"GSTCALC", 1}, {"GSTDATE", QDate(2027, 3, 31)}});

  // The difference, 181 - 161 = 20, goes onto the invoice (281 to 301) and the ledger (461 to
  // 481). The key's parts are unchanged and no new number is taken.
  ReceiptOutcome out = repostReceipt(conn, posted.recno, rimu(181.0));
  ASSERT_EQ(out.refusal, ReceiptRefusal::kNone);
  EXPECT_EQ(out.ref, "RIMU-420-7731-12");
  EXPECT_EQ(totals(), (QStringList{"7731|301", "7740|120", "481", "50", "12", "13", "34.5"}));

  // The account is part of the key, so the key is rebuilt with 430 around the old number 12. The
  // line follows it and keeps the lock and date set above.
  out = repostReceipt(conn, posted.recno, rimu(181.0, "7731", "430"));
  EXPECT_EQ(out.ref, "RIMU-430-7731-12");
  EXPECT_EQ(rows("CBActTr", {"SRCHCODE", "FULLCODE", "AMOUNT", "TRANNUM", "GSTCALC", "GSTDATE"}),
            QStringList{"RIMU-430-7731-12|0-430|181|12|1|2027-03-31"});

  // Another invoice: the whole amount leaves 7731 and goes onto 7740 and its job.
  NewReceipt moved = rimu(181.0, "7740", "430");
  moved.jobNo = QStringLiteral("J12");
  moved.jobLink = QStringLiteral("J12-0");
  // The client is the same, so the ledger stays at 481. Invoice 7731 falls to 301 - 181 = 120,
  // 7740 rises to 120 + 181 = 301 and the job to 50 + 181 = 231.
  out = repostReceipt(conn, posted.recno, moved);
  EXPECT_EQ(out.ref, "RIMU-430-7740-12");
  EXPECT_EQ(totals(), (QStringList{"7731|120", "7740|301", "481", "231", "12", "13", "34.5"}));
  EXPECT_EQ(rows("Tranjou", {"INVOICENO", "CLIJOBNO", "CLIJOBLINK", "AMOUNT"}),
            QStringList{"7740|J12|J12-0|181"});
  EXPECT_EQ(rows("CBActTr", {"CLIJOBNO"}), QStringList{"RIMU-J12"});
  // Back off the job.
  out = repostReceipt(conn, posted.recno, rimu(100.0, "7731", "430"));
  // The old 181 leaves 7740 (301 to 120) and the job (231 to 50), the new 100 goes onto 7731 (120
  // to 220), and the ledger takes only the difference: 481 - 81 = 400.
  EXPECT_EQ(totals(), (QStringList{"7731|220", "7740|120", "400", "50", "12", "13", "34.5"}));
  EXPECT_EQ(rowCount("Tranjou"), 1);
  EXPECT_EQ(rowCount("CBActTr"), 1);
  EXPECT_EQ(testsupport::booksCheck(df.path(), kInvoicesByHand), "");
}

TEST_F(ReceiptsWindowPostingTest, ABankedReceiptKeepsItsMoneyDateAndBankMarks) {
  const ReceiptOutcome posted = postReceipt(conn, rimu());
  testsupport::updateRows("Tranjou", "REF", "RIMU-420-7731-12",
                          {{"DEPOSITED", 1}, {"BANKLINK", "B1"}, {"BNKTRNLNK", "ANZ-01-55-3"}});
  testsupport::updateRows(
      "CBActTr", "SRCHCODE", "RIMU-420-7731-12",
      {{"HASBNKACCT", 1}, {"REF", "55"}, {"BNKTRNLNK", "ANZ-01-55-3"}, {"BNKLINKNO", "ANZ-01-55"}});
  // The edit asks for another amount, tax, day, account and narrative. Account and narrative are
  // taken, and the key follows the account, but amount, tax and day stay as banked, so the invoice
  // total does not move.
  NewReceipt r = rimu(999.0, "7731", "430");
  r.tax = 1.0;
  r.payDate = kPaid.addDays(5);
  r.narrative = QStringLiteral("Changed");
  ASSERT_EQ(repostReceipt(conn, posted.recno, r).refusal, ReceiptRefusal::kNone);
  EXPECT_EQ(rows("Tranjou", {"REF", "AMOUNT", "GSTAMT", "PAY_DATE", "DEPOSITED", "BANKLINK",
                             "BNKTRNLNK", "NARRATIVE"}),
            QStringList{"RIMU-430-7731-12|161|21|2027-03-09|1|B1|ANZ-01-55-3|Changed"});
  EXPECT_EQ(rows("CBActTr",
                 {"TRANNUM", "REF", "HASBNKACCT", "BNKTRNLNK", "BNKLINKNO", "AMOUNT", "SRCHCODE"}),
            QStringList{"12|55|1|ANZ-01-55-3|ANZ-01-55|161|RIMU-430-7731-12"});
  EXPECT_EQ(totals()[0], "7731|281");
  // Posting has locked the line as well (GSTCALC 1), yet the answer is kDeposited, so the deposit
  // is looked at before the lock.
  EXPECT_EQ(deleteReceipt(conn, 3, posted.recno), ReceiptRefusal::kDeposited);
  EXPECT_EQ(testsupport::booksCheck(df.path(), kInvoicesByHand), "");
}

TEST_F(ReceiptsWindowPostingTest, KeysStayUniqueAcrossEdits) {
  // A key of another form (the bank import's) is kept whole.
  const uint32_t imported = df.addRow("Tranjou", {{"COYCODE", "3"},
                                                  {"CLICODE", "RIMU"},
                                                  {"CLIENTCOY", "RIMU-3"},
                                                  {"PAYEE", "C"},
                                                  {"REF", "IMP/2207"},
                                                  {"INVOICENO", "7731"},
                                                  {"PAYMETHOD", "EFTPOS"},
                                                  {"AMOUNT", 10.0}});
  NewReceipt importedEdit = rimu(10.0, "7731", "430");
  // EFTPOS is not in the list of pay methods, so its position is -1, and an edit carrying -1
  // leaves the stored code alone.
  importedEdit.payMethod = payMethodPosition(QStringLiteral("EFTPOS"));
  // IMP/2207 is not made of payee, account, invoice and number, so changing the account to 430
  // does not rebuild it.
  ASSERT_EQ(repostReceipt(conn, imported, importedEdit).refusal, ReceiptRefusal::kNone);
  EXPECT_EQ(rows("Tranjou", {"REF", "PAYMETHOD"}), QStringList{"IMP/2207|EFTPOS"});
  // A line was missing: the edit writes one.
  EXPECT_EQ(rows("CBActTr", {"SRCHCODE", "AMOUNT"}), QStringList{"IMP/2207|10"});

  // An edit that would give another receipt's key is refused, writing nothing.
  const ReceiptOutcome a = postReceipt(conn, rimu());                    // RIMU-420-7731-12
  const ReceiptOutcome b = postReceipt(conn, rimu(5.0, "7731", "430"));  // RIMU-430-7731-13
  ASSERT_EQ(b.ref, "RIMU-430-7731-13");
  // Number 13 becomes 12 in both tables, so RIMU-430-7731-12 now exists and is exactly the key
  // that moving the first receipt to account 430 would produce.
  testsupport::updateRows("Tranjou", "REF", "RIMU-430-7731-13", {{"REF", "RIMU-430-7731-12"}});
  testsupport::updateRows("CBActTr", "SRCHCODE", "RIMU-430-7731-13",
                          {{"SRCHCODE", "RIMU-430-7731-12"}});
  const QStringList before = totals();
  // The edit is refused and not moved on to a free number, because an edited receipt keeps its
  // number.
  EXPECT_EQ(repostReceipt(conn, a.recno, rimu(161.0, "7731", "430")).refusal,
            ReceiptRefusal::kKeyTaken);
  EXPECT_EQ(totals(), before);
  // The next new receipt passes every number taken.
  EXPECT_EQ(postReceipt(conn, rimu()).ref, "RIMU-420-7731-14");
  EXPECT_EQ(testsupport::booksCheck(df.path(), kInvoicesByHand), "");
}

TEST_F(ReceiptsWindowPostingTest, DeletingTakesTheReceiptLineAndTotalsAway) {
  // Company 4 has to exist so that the kNotFound at the end is about whose receipt it is and not
  // about a missing company.
  df.addRow("CBCntrl", {{"COYCODE", 4}, {"GSTENABLED", 1}, {"GSTPERCENT", 15.0}, {"GSTTYPE", "P"}});
  // On payments basis a line carries no lock from the start.
  testsupport::updateRows("CBCntrl", "COYCODE", 3, {{"GSTTYPE", "P"}});
  const ReceiptOutcome posted = postReceipt(conn, rimu());
  // A line of another kind under the same search code is not the receipt's.
  df.addRow(
      "CBActTr",
      {{"COYCODE", "3"}, {"SRCHCODE", "RIMU-420-7731-12"}, {"REASON", "DEP"}, {"GSTCALC", 1}});
  // The added line has GSTCALC 1 and would stop the deletion with kGstLocked if it were taken for
  // the receipt's own. Its REASON, DEP, sets it apart.
  EXPECT_EQ(deleteReceipt(conn, 3, posted.recno), ReceiptRefusal::kNone);
  EXPECT_EQ(rowCount("Tranjou"), 0);
  EXPECT_EQ(rows("CBActTr", {"REASON"}), QStringList{"DEP"});
  testsupport::updateRows("CBActTr", "REASON", "DEP", {{"SRCHCODE", "elsewhere"}});
  // The totals return to where they began, 281 - 161 = 120 and 461 - 161 = 300, but the counter
  // stays at 12. The deleted number is not given out again, so the next receipt is 13.
  EXPECT_EQ(totals(), (QStringList{"7731|120", "7740|120", "300", "50", "12", "13", "34.5"}));
  EXPECT_EQ(postReceipt(conn, rimu()).ref, "RIMU-420-7731-13");

  // Refused: a line a return counted, a redemption, another company's receipt.
  const uint32_t locked = postReceipt(conn, rimu(7.0)).recno;
  testsupport::updateRows("CBActTr", "AMOUNT", 7.0, {{"GSTCALC", 1}});
  EXPECT_EQ(deleteReceipt(conn, 3, locked), ReceiptRefusal::kGstLocked);
  const uint32_t redemption = df.addRow(
      "Tranjou", {{"COYCODE", "3"}, {"CLICODE", "RIMU"}, {"PAYMETHOD", "CRDD"}, {"AMOUNT", 5.0}});
  EXPECT_EQ(deleteReceipt(conn, 3, redemption), ReceiptRefusal::kCreditRedemption);
  // The stored CRDD decides here, although the edit itself brings an ordinary pay method.
  EXPECT_EQ(repostReceipt(conn, redemption, rimu()).refusal, ReceiptRefusal::kCreditRedemption);
  // The company is checked before the lock: the same record gave kGstLocked under company 3.
  EXPECT_EQ(deleteReceipt(conn, 4, locked), ReceiptRefusal::kNotFound);
  EXPECT_EQ(rowCount("Tranjou"), 3);
  EXPECT_EQ(testsupport::booksCheck(df.path(), kInvoicesByHand), "");
}

TEST_F(ReceiptsWindowPostingTest, ASupplierRefundIsNumberedByTheSupplierAndMovesNoTotal) {
  testsupport::updateRows("CBCntrl", "COYCODE", 3, {{"GSTTYPE", "P"}});  // lines may go
  const QStringList before = totals();
  const ReceiptOutcome out = postReceipt(conn, refund());
  ASSERT_EQ(out.refusal, ReceiptRefusal::kNone);
  // The number comes from the supplier's SUPTRNO, 13 + 1 = 14, and not from a client's PAYREF.
  EXPECT_EQ(out.ref, "PAPERS-420-K-7781-14");
  // Unlike a client receipt from this window, a refund stores its number in TRANNO. SUPPCOY puts
  // the company first, 3-PAPERS, and CLIENTCOY puts it last, PAPERS-3.
  EXPECT_EQ(rows("Tranjou", {"PAYEE", "CLICODE", "SUPPCOY", "CLIENTCOY", "TRANNO", "REF",
                             "INVOICENO", "AMOUNT"}),
            QStringList{"S|PAPERS|3-PAPERS|PAPERS-3|14|PAPERS-420-K-7781-14|K-7781|57.5"});
  EXPECT_EQ(rows("CBActTr", {"SUPPCODE", "CLIENTCODE", "TRANNUM", "SRCHCODE", "DESC"}),
            QStringList{"PAPERS||14|PAPERS-420-K-7781-14|Invoice No. K-7781 Payment for  "
                        "Spouting repairs"});
  QStringList expected = before;
  // Entry 5 is the supplier's counter, which stays at 14 even after the deletion below. The
  // charge's AMTPAID of 34.5 is the same after posting, edit and deletion.
  expected[5] = "14";
  EXPECT_EQ(totals(), expected);

  NewReceipt changed = refund();
  changed.amount = 60.0;
  ASSERT_EQ(repostReceipt(conn, out.recno, changed).refusal, ReceiptRefusal::kNone);
  EXPECT_EQ(rows("Tranjou", {"TRANNO", "REF", "AMOUNT"}),
            QStringList{"14|PAPERS-420-K-7781-14|60"});
  EXPECT_EQ(deleteReceipt(conn, 3, out.recno), ReceiptRefusal::kNone);
  EXPECT_EQ(totals(), expected);
  EXPECT_EQ(rowCount("CBActTr"), 0);
  EXPECT_EQ(testsupport::booksCheck(df.path(), kInvoicesByHand), "");
}

TEST_F(ReceiptsWindowPostingTest, WhatTheWindowMayNotPostWritesNothing) {
  // CANBILL 0 is what refuses this client. It has no debtor row for invoice 7731 either, so the
  // billing check comes before the invoice check.
  df.addRow("Clients",
            {{"CLICODE", "KAHIKA"}, {"COYCODE", "3"}, {"CLIENTCOY", "KAHIKA-3"}, {"CANBILL", 0}});
  const QStringList before = totals();
  struct Case {
    const char* name;
    void (*change)(NewReceipt&);
    ReceiptRefusal refusal;
  };
  const Case cases[] = {
      {"no such client", [](NewReceipt& r) { r.cliCode = QStringLiteral("RATA"); },
       ReceiptRefusal::kNoPayee},
      {"a client not to bill", [](NewReceipt& r) { r.cliCode = QStringLiteral("KAHIKA"); },
       ReceiptRefusal::kMayNotBill},
      {"an invoice without a debtor row",
       [](NewReceipt& r) { r.invoiceNo = QStringLiteral("7799"); }, ReceiptRefusal::kNoInvoice},
      {"a credit redemption", [](NewReceipt& r) { r.payMethod = kCreditRedemption; },
       ReceiptRefusal::kCreditRedemption},
      {"no such supplier",
       [](NewReceipt& r) {
         r.payee = Payee::kSupplier;
         r.cliCode = QStringLiteral("INKS");
       },
       ReceiptRefusal::kNoPayee},
      {"another supplier's charge",
       [](NewReceipt& r) {
         // PAPERS exists, so the payee check passes and the refusal is about the charge.
         r.payee = Payee::kSupplier;
         r.cliCode = QStringLiteral("PAPERS");
         r.invoiceNo = QStringLiteral("K-7782");
       },
       ReceiptRefusal::kNoCharge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewReceipt r = rimu();
    c.change(r);
    EXPECT_EQ(postReceipt(conn, r).refusal, c.refusal);
  }
  EXPECT_EQ(totals(), before);
  EXPECT_EQ(rowCount("Tranjou") + rowCount("CBActTr"), 0);

  // A debtor row another user holds: nothing of the edit or the deletion stays.
  testsupport::updateRows("CBCntrl", "COYCODE", 3, {{"GSTTYPE", "P"}});
  // On basis P the new line is not locked, so the deletion below gets as far as the held debtor
  // row and is not turned away with kGstLocked.
  const ReceiptOutcome posted = postReceipt(conn, rimu());
  const QStringList after = totals();
  data::Connection other;
  other.connect();
  data::Table held(other, QStringLiteral("Debtors"), QStringLiteral("INVCLILNK"));
  held.open();
  // The key is invoice, client and company. Both calls below have to change this row's AMTPAID,
  // the edit by 200 - 161 = 39 and the deletion by 161.
  ASSERT_TRUE(held.seek(QStringLiteral("7731-RIMU-3")));
  held.edit();
  EXPECT_THROW((void)repostReceipt(conn, posted.recno, rimu(200.0)), data::Error);
  EXPECT_THROW((void)deleteReceipt(conn, 3, posted.recno), data::Error);
  held.cancel();
  EXPECT_EQ(totals(), after);
  EXPECT_EQ(rows("Tranjou", {"AMOUNT"}), QStringList{"161"});
  EXPECT_EQ(rows("CBActTr", {"AMOUNT"}), QStringList{"161"});
  EXPECT_EQ(testsupport::booksCheck(df.path(), kInvoicesByHand), "");
}

// The deposit window's column: line BUSAMT 0, TRANNO on a client receipt, the job link made of the
// job number and the account's link, HASGST only with an account carrying GST.
TEST_F(ReceiptsWindowPostingTest, TheDepositWindowsColumnOfValues) {
  NewReceipt r = rimu(92.0, "7740");
  r.writer = Writer::kDepositWindow;
  r.jobNo = QStringLiteral("J12");
  // This text must not reach the row: the job number, a backslash and the account's LINKCODE 0
  // make the stored link.
  r.jobLink = QStringLiteral("ignored");
  r.tax = 12.0;
  const ReceiptOutcome out = postReceipt(conn, r);
  ASSERT_EQ(out.refusal, ReceiptRefusal::kNone);
  EXPECT_EQ(rows("Tranjou", {"REF", "TRANNO", "CLIJOBNO", "CLIJOBLINK", "LINKCODE", "GSTAMT"}),
            QStringList{"RIMU-420-7740-12|12|J12|J12\\0|0|12"});
  // BUSAMT is 0 for this writer, where the receipts window stores the whole 92 for an account
  // without a domestic share.
  EXPECT_EQ(rows("CBActTr", {"BUSAMT", "GSTAMT", "GSTCALC", "HASGST", "BRANCH", "FULLCODE"}),
            QStringList{"0|12|1|1|2|0-420"});
  EXPECT_EQ(rows("cliJobs", {"YTDPAID"}), QStringList{"142"});

  // An edit keeps TRANNO and the counter; the line keeps BUSAMT 0.
  r.amount = 80.0;
  r.tax = 10.43;
  ASSERT_EQ(repostReceipt(conn, out.recno, r).refusal, ReceiptRefusal::kNone);
  EXPECT_EQ(rows("Tranjou", {"REF", "TRANNO", "AMOUNT"}), QStringList{"RIMU-420-7740-12|12|80"});
  EXPECT_EQ(rows("CBActTr", {"BUSAMT", "AMOUNT", "GSTAMT"}), QStringList{"0|80|10.43"});
  EXPECT_EQ(rows("Clients", {"PAYREF"}), QStringList{"12"});

  struct Case {
    const char* name;
    int registered;
    const char* basis;
    int gst;
    bool zeroRated;
    const char* line;  // GSTAMT|GSTCALC|HASGST|ZERORATED
  };
  // HASGST is 0 here for an account without GST, where the receipts window sets 1, while GSTCALC
  // still follows the basis and is 1. An unregistered company or a zero-rated receipt puts GSTAMT,
  // GSTCALC and HASGST all at 0.
  const Case cases[] = {
      {"hybrid basis", 1, "H", 1, false, "12|1|1|0"},
      {"payments basis", 1, "P", 1, false, "12|0|1|0"},
      {"not registered", 0, "I", 1, false, "0|0|0|0"},
      {"zero-rated", 1, "I", 1, true, "0|0|0|1"},
      {"account without GST", 1, "I", 0, false, "0|1|0|0"},
  };
  int coy = 40;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString coyText = QString::number(++coy);
    receiptstest::addCompany(df, coy, c.registered, c.basis);
    receiptstest::addAccount(df, "500", c.gst, 0, 0, coyText.toLatin1().data());
    df.addRow("Clients", {{"CLICODE", "RIMU"}, {"COYCODE", coyText}, {"CLIENTCOY", "RIMU-" + coyText}});
    df.addRow("Debtors", {{"INVOICENO", 7731},
                          {"CLIENTCOY", "RIMU-" + coyText},
                          {"COYCODE", coyText},
                          {"AMOUNT", 92.0}});
    NewReceipt d = rimu(92.0, "7731", "500");
    d.writer = Writer::kDepositWindow;
    d.coyCode = coy;
    d.tax = 12.0;
    d.zeroRated = c.zeroRated;
    ASSERT_EQ(postReceipt(conn, d).refusal, ReceiptRefusal::kNone);
    EXPECT_EQ(rows("CBActTr", {"GSTAMT", "GSTCALC", "HASGST", "ZERORATED"}).last(),
              QString::fromLatin1(c.line));
  }
  EXPECT_EQ(testsupport::booksCheck(df.path(), kInvoicesByHand), "");
}

TEST(ReceiptPosting, ProposedDueLeavesRefundsOutAndCountsAtCents) {
  // The second figure adds and the other three take away: 230 + 20 - 50 = 200, and in the next
  // case 100 - 20 - 30 = 50.
  EXPECT_EQ(proposedDue(230.0, 20.0, 50.0, 0.0, 0.0), 200.0);
  EXPECT_EQ(proposedDue(100.0, 0.0, 0.0, 20.0, 30.0), 50.0);
  // Sums such as 40.19 + 20.19 need not be exact in binary floating point; counting at cents is
  // what lets the result equal 0.0 exactly.
  EXPECT_EQ(proposedDue(60.38, 0.0, 40.19 + 20.19, 0.0, 0.0), 0.0);
  EXPECT_EQ(payMethodCode(3), "CHQ");
  EXPECT_EQ(payMethodCode(7), "BC");
  EXPECT_EQ(payMethodCaptions().size(), 8);
  EXPECT_EQ(payMethodCaptions(true).size(), 9);
  // A trailing blank does not stop the match, and a code outside the list gives -1 in place of a
  // default method.
  EXPECT_EQ(payMethodPosition(QStringLiteral("CRDD ")), kCreditRedemption);
  EXPECT_EQ(payMethodPosition(QStringLiteral("EFTPOS")), -1);
  // Here the last figure is added back: 92 - 34.50 = 57.50, and in the next case 100 - 20 - 15 + 5
  // = 70.
  EXPECT_EQ(proposedChargeDue(92.0, 34.5, 0.0, 0.0), 57.5);
  EXPECT_EQ(proposedChargeDue(100.0, 20.0, 15.0, 5.0), 70.0);
}

}  // namespace
}  // namespace debtors
