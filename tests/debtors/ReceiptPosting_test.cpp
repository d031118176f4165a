#include "debtors/ReceiptPosting.h"

#include <gtest/gtest.h>

#include "data/connection.h"
#include "data/error.h"
#include "data/table.h"
#include "support/data_folder.h"
#include "support/rows.h"

namespace debtors {
namespace {

using testsupport::rowCount;
using testsupport::rows;

const QDate kPaid{2027, 3, 9};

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
  EXPECT_EQ(rows("CBActTr",
                 {"TRANNUM",    "COYCODE",   "REF",     "HASBNKACCT", "BNKTRNLNK", "BNKLINKNO",
                  "CLIENTCODE", "TRANTYPE",  "GSTTYPE", "SRCHCODE",   "BRANCH",    "LINKCODE",
                  "FULLCODE",   "ACCTCODE",  "DESC",    "TRANDATE",   "AMOUNT",    "BUSAMT",
                  "REASON",     "ZERORATED", "GSTCALC", "HASGST",     "GSTAMT",    "CLIJOBNO"}),
            QStringList{"8|2|8|0|0-0-0|0-0-0|KAURI|I|N|KAURI-410-4410-8|3|0|0-410|410|"
                        "Invoice No. 4410 Payment for  Spouting|2027-03-09|200|200|PAY|0|1|1|"
                        "26.09|"});
  EXPECT_EQ(state(), (QStringList{"250", "240", "8", "5", "1", "1"}));

  // The next receipt of the client takes the next number.
  EXPECT_EQ(postReceipt(conn, receipt(-20.0)).ref, "KAURI-410-4410-9");
  EXPECT_EQ(state(), (QStringList{"230", "220", "9", "5", "2", "2"}));
}

TEST_F(ReceiptPostingTest, AJobReceiptRaisesTheJobAndCarriesItsLinks) {
  NewReceipt r = receipt(100.0);
  r.jobNo = QStringLiteral("J7");
  r.jobLink = QStringLiteral("J7\\0");
  ASSERT_EQ(postReceipt(conn, r).refusal, ReceiptRefusal::kNone);
  EXPECT_EQ(rows("Tranjou", {"CLIJOBNO", "CLIJOBLINK"}), QStringList{"J7|J7\\0"});
  EXPECT_EQ(rows("CBActTr", {"CLIJOBNO"}), QStringList{"KAURI-J7"});
  EXPECT_EQ(state(), (QStringList{"150", "140", "8", "105", "1", "1"}));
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
    EXPECT_EQ(rows("Tranjou", {"GSTAMT", "ZERORATED"}).last(), QString::fromLatin1(c.receipt));
    EXPECT_EQ(rows("CBActTr", {"GSTAMT", "ZERORATED", "HASGST", "GSTCALC"}).last(),
              QString::fromLatin1(c.line));
  }
}

TEST_F(ReceiptPostingTest, RefusalsAndFailuresWriteNothing) {
  const QStringList before = state();
  struct Case {
    const char* name;
    void (*change)(NewReceipt&);
    ReceiptRefusal refusal;
  };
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
  data::Table held(other, QStringLiteral("Cliledg"), QStringLiteral("CLIENTCOY"));
  held.open();
  ASSERT_TRUE(held.seek(QStringLiteral("KAURI-2")));
  held.edit();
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
}

// Two receipts must never share a key: a key already stored (by another program, or an edited
// receipt that took the client's next number) moves the number on.
TEST_F(ReceiptPostingTest, ANumberWhoseKeyIsTakenMovesOn) {
  df.addRow("Tranjou", {{"COYCODE", "2"}, {"REF", "KAURI-410-4410-8"}});
  df.addRow("CBActTr", {{"COYCODE", "2"}, {"SRCHCODE", "KAURI-410-4410-9"}});
  const ReceiptOutcome out = postReceipt(conn, receipt());
  EXPECT_EQ(out.ref, "KAURI-410-4410-10");
  EXPECT_EQ(rows("Clients", {"PAYREF"}), QStringList{"10"});
}

TEST(ReceiptPosting, ProposedDueLeavesRefundsOutAndCountsAtCents) {
  EXPECT_EQ(proposedDue(230.0, 20.0, 50.0, 0.0, 0.0), 200.0);
  EXPECT_EQ(proposedDue(100.0, 0.0, 0.0, 20.0, 30.0), 50.0);
  EXPECT_EQ(proposedDue(60.38, 0.0, 40.19 + 20.19, 0.0, 0.0), 0.0);
  EXPECT_EQ(payMethodCode(3), "CHQ");
  EXPECT_EQ(payMethodCode(7), "BC");
  EXPECT_EQ(payMethodCaptions().size(), 8);
}

}  // namespace
}  // namespace debtors
