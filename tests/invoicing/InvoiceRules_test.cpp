/*
 * Runs the invoice header rules against real table rows and compares what they leave behind. The
 * fixture seeds one company, a client ledger, a job and two contacts, and a test then takes a
 * number, adds a header under it and changes that header. Results are read back as pipe-joined row
 * strings from CBInvoice, Debtors, Cliledg and CBInvCon, so the column order in a rows() call must
 * match the expected text. The tests finish with booksCheck, which is told to leave out the
 * ledgers because the seeded ledger starts with a billed amount that no invoice here explains.
 */
#include "invoicing/InvoiceRules.h"

#include <gtest/gtest.h>

#include "data/connection.h"
#include "data/error.h"
#include "data/table.h"
#include "support/books_check.h"
#include "support/data_folder.h"
#include "support/rows.h"

namespace invoicing {
namespace {

using testsupport::rowCount;
using testsupport::rows;

// Serves as both billing date and today, so the proposed due date in the expected strings is
// 2027-04-20.
const QDate kHeaderDay{2027, 3, 3};

// KAURI's ledger carries 1000.00 billed before these invoices, as a ledger does after a year end.
const testsupport::BooksFamilies kCarriedLedger{.ledgers = false};

// Holds the seeded folder and one open connection. Expected values throughout depend on the seed:
// first number 4410, client KAURI in company 2, ledger starting at 1000.00.
class InvoiceRulesTest : public ::testing::Test {
 protected:
  InvoiceRulesTest() {
    // LASTINV holds the last number used, so 4409 makes the first number taken 4410.
    df.addRow("CBCntrl", {{"COYCODE", 2},
                          {"BUSNAME", "Kowhai Plumbing"},
                          {"GSTENABLED", 1},
                          {"GSTPERCENT", 15.0},
                          {"LASTINV", 4409}});
    df.addRow(
        "Cliledg",
        {{"CLICODE", "KAURI"}, {"COYCODE", "2"}, {"CLIENTCOY", "KAURI-2"}, {"YTDBILLED", 1000.0}});
    // The job belongs to KOWHAI, not KAURI, and carries a separate bar code in CLIJOBNO, so
    // lookups can be tried by either value and for the wrong client.
    df.addRow("cliJobs", {{"CLICODE", "KOWHAI"},
                          {"JOBNO", "KOWHAI-42"},
                          {"CLIJOBNO", "880042"},
                          {"CLIJOBLINK", "KOWHAI-42-2-0"},
                          {"COYCODE", "2"},
                          {"CLIENTCOY", "KOWHAI-2"},
                          {"DESC", "Hot water cylinder"}});
    // Two contacts let a test replace one with the other. The code doubles as the last name, which
    // gives the full name "Aroha C7".
    for (const char* c : {"C7", "C8"})
      df.addRow("Contacts", {{"COYCODE", 2},
                             {"CLIENTCOY", "KAURI-2"},
                             {"CLICODE", "KAURI"},
                             {"CONTCODE", c},
                             {"FIRSTNAME", "Aroha"},
                             {"LASTNAME", QString::fromLatin1(c)}});
    conn.connect();
  }
  // Leaves contact, order number and totals at their defaults, so a test sets just the fields it
  // is about.
  static HeaderValues header(const char* desc = "Spouting") {
    HeaderValues v;
    v.billingDate = kHeaderDay;
    v.dueDate = proposedDueDate(kHeaderDay);
    v.desc = QString::fromLatin1(desc);
    v.today = kHeaderDay;
    return v;
  }
  // Takes the number before adding the header, as the rules expect the caller to do. The
  // dereference needs a CBCntrl row for company 2. A refusal is recorded as a failure but the
  // number is still returned.
  QString add(const char* client = "KAURI", const HeaderValues& v = header()) {
    const QString number = QString::number(*takeInvoiceNumber(conn, 2));
    EXPECT_EQ(addInvoiceHeader(conn, 2, QString::fromLatin1(client), number, v).refusal,
              HeaderRefusal::kNone);
    return number;
  }
  static QStringList contactLinks() {
    return rows("CBInvCon", {"COYCODE", "CLICODE", "CONCODE", "INVNUM", "INVCLIENT", "CLIENTCOY"});
  }

  // Declared before conn, so it is built first and destroyed last, and the connection goes while
  // the folder object still exists.
  testsupport::DataFolder df;
  data::Connection conn;
};

TEST_F(InvoiceRulesTest, NumbersAreTakenAtOnceAndNeverGivenBack) {
  EXPECT_EQ(takeInvoiceNumber(conn, 2), 4410);
  // Read from the table rather than the return value: the raised counter is already stored before
  // any header exists.
  EXPECT_EQ(testsupport::findRow("CBCntrl", "COYCODE", 2)->at("LASTINV").toInt(), 4410);
  EXPECT_EQ(takeInvoiceNumber(conn, 2), 4411);  // 4410 cancelled: a gap
  // Company 9 has no CBCntrl row, so there is no counter to raise and the result is empty.
  EXPECT_FALSE(takeInvoiceNumber(conn, 9));
  // The proposal is the 20th of the month after the billing date: 3 March gives 20 April, and 31
  // December 2026 rolls over to 20 January 2027.
  EXPECT_EQ(proposedDueDate(kHeaderDay), QDate(2027, 4, 20));
  EXPECT_EQ(proposedDueDate(QDate(2026, 12, 31)), QDate(2027, 1, 20));
  EXPECT_EQ(testsupport::booksCheck(df.path(), kCarriedLedger), "");
}

TEST_F(InvoiceRulesTest, ANewHeaderIsStoredWithItsDebtorRowInOneSave) {
  HeaderValues v = header();
  // The spaces around the order number are dropped on saving; the row below holds PO-77.
  v.orderNo = QStringLiteral(" PO-77 ");
  v.zeroRated = true;
  v.total = 999;  // placeholders: a new header stores no totals
  v.gst = 99;
  const QString number = QString::number(*takeInvoiceNumber(conn, 2));
  const HeaderOutcome out = addInvoiceHeader(conn, 2, QStringLiteral("KAURI"), number, v);
  ASSERT_EQ(out.refusal, HeaderRefusal::kNone);
  EXPECT_TRUE(out.posting.billed);
  // INVCLICOY joins number, client and company into 4410-KAURI-2, the same key the debtor row
  // carries in INVCLILNK. CLIJOBCOY stays empty because PO-77 was not given as a job, and the two
  // zeros before DESC show that 999 and 99 were not stored.
  EXPECT_EQ(
      rows("CBInvoice", {"INVOICENO", "CLICODE", "INVCLICOY", "CLIENTCOY", "COYCODE", "STATUS",
                         "LINKCODE", "HASDETAILS", "GSTCALC", "CLIJOBNO", "CLIJOBCOY", "INVDATE",
                         "DUEDATE", "ZERORATED", "INVAMOUNT", "INVGST", "DESC"}),
      QStringList{"4410|KAURI|4410-KAURI-2|KAURI-2|2|U|0-0|0|0|PO-77||2027-03-03|"
                  "2027-04-20|1|0|0|Spouting"});
  // The debtor row exists from the first save with a zero amount, ready for later changes to post
  // into.
  EXPECT_EQ(rows("Debtors", {"INVOICENO", "INVCLILNK", "AMOUNT"}),
            QStringList{"4410|4410-KAURI-2|0"});
  EXPECT_EQ(testsupport::booksCheck(df.path(), kCarriedLedger), "");
}

TEST_F(InvoiceRulesTest, ANumberAnotherClientOfTheCompanyHoldsIsRefused) {
  add("KOWHAI");
  const QStringList before = rows("CBInvoice", {"INVCLICOY"});
  // Passes 4410 directly instead of taking a new number, since a taken number could not collide
  // with the one KOWHAI holds.
  const HeaderOutcome out =
      addInvoiceHeader(conn, 2, QStringLiteral("KAURI"), QStringLiteral("4410"), header());
  EXPECT_EQ(out.refusal, HeaderRefusal::kDuplicate);
  EXPECT_EQ(rows("CBInvoice", {"INVCLICOY"}), before);
  // The one row is KOWHAI's, so the refused header left no debtor row of its own.
  EXPECT_EQ(rowCount("Debtors"), 1);
  EXPECT_EQ(testsupport::booksCheck(df.path(), kCarriedLedger), "");
}

TEST_F(InvoiceRulesTest, AChangeWritesTheShownFieldsAndTotalsAndPostsThem) {
  const QString number = add();
  HeaderValues v = header("Spouting and downpipes");
  v.total = 345;
  v.gst = 45;
  v.dueDate = QDate(2027, 5, 1);
  ASSERT_EQ(changeInvoiceHeader(conn, 2, QStringLiteral("KAURI"), number, v).refusal,
            HeaderRefusal::kNone);
  EXPECT_EQ(rows("CBInvoice", {"INVCLICOY", "STATUS", "INVAMOUNT", "INVGST", "DESC", "DUEDATE"}),
            QStringList{"4410-KAURI-2|U|345|45|Spouting and downpipes|2027-05-01"});
  // The debtor row follows the header: 345 with 45 GST leaves 300 in MINUSGST, and the new due
  // date is copied too.
  EXPECT_EQ(rows("Debtors", {"AMOUNT", "GSTAMOUNT", "MINUSGST", "DUEDATE"}),
            QStringList{"345|45|300|2027-05-01"});
  // The ledger moves by the change in the invoice total, from 0 to 345, so 1000 becomes 1345.
  EXPECT_EQ(rows("Cliledg", {"YTDBILLED", "CURRDUE"}), QStringList{"1345|345"});
  // The totals are given as the window shows them, without lines.
  EXPECT_EQ(testsupport::booksCheck(df.path(), {.lines = false, .ledgers = false}), "");
}

// The lock was kept but the change let through, altering a filed return's figures.
TEST_F(InvoiceRulesTest, ACouponOrAnInvoiceInAFiledReturnIsNotChanged) {
  const QString number = add();
  const struct {
    const char* field;
    QVariant value;
    HeaderRefusal refusal;
  } cases[] = {{"GSTCALC", 1, HeaderRefusal::kGstLocked}, {"STATUS", "C", HeaderRefusal::kCoupon}};
  // Both cases work on the same invoice and GSTCALC is not reset, so in the second one the invoice
  // is GST locked and a coupon at once. Expecting kCoupon there means the coupon test has to win
  // over the lock.
  for (const auto& c : cases) {
    testsupport::updateRows("CBInvoice", "INVOICENO", number, {{c.field, c.value}});
    const QStringList before = rows("CBInvoice", {"DESC", "STATUS", "GSTCALC"});
    // The check made before editing and the save itself must give the same reason, so that neither
    // can be passed by skipping the other.
    EXPECT_EQ(headerEditRefusal(conn, 2, QStringLiteral("KAURI"), number), c.refusal);
    EXPECT_EQ(
        changeInvoiceHeader(conn, 2, QStringLiteral("KAURI"), number, header("Other")).refusal,
        c.refusal);
    EXPECT_EQ(rows("CBInvoice", {"DESC", "STATUS", "GSTCALC"}), before);
  }
  EXPECT_EQ(headerEditRefusal(conn, 2, QStringLiteral("KAURI"), QStringLiteral("1")),
            HeaderRefusal::kNotFound);
  EXPECT_EQ(testsupport::booksCheck(df.path(), kCarriedLedger), "");
}

TEST_F(InvoiceRulesTest, TheOrderFieldFindsAJobByNumberOrBarCode) {
  // The first text is the job number; the second is the bar code, with spaces that the search has
  // to ignore.
  for (const char* text : {"KOWHAI-42", " 880042 "}) {
    const auto job = findInvoiceJob(conn, 2, QStringLiteral("KOWHAI"), QString::fromLatin1(text));
    ASSERT_TRUE(job) << text;
    EXPECT_EQ(job->jobNo, "KOWHAI-42");
    EXPECT_EQ(job->desc, "Hot water cylinder");
  }
  // The job exists but belongs to another client, so it is not found. An order number matching no
  // job, as in the next call, also gives an empty result.
  EXPECT_FALSE(findInvoiceJob(conn, 2, QStringLiteral("KAURI"), QStringLiteral("KOWHAI-42")));
  EXPECT_FALSE(findInvoiceJob(conn, 2, QStringLiteral("KOWHAI"), QStringLiteral("PO-77")));
  EXPECT_EQ(testsupport::booksCheck(df.path(), kCarriedLedger), "");
}

// The Part emptied the job link of an edited header when job costing is not installed.
TEST_F(InvoiceRulesTest, AJobInvoiceKeepsItsJobLinkWithoutJobCosting) {
  HeaderValues v = header();
  v.orderNo = QStringLiteral("KOWHAI-42");
  v.jobInvoice = true;
  v.jobCosting = true;
  const QString number = add("KOWHAI", v);
  // CLIJOBCOY is the job number joined with the company, while the debtor row takes the longer
  // CLIJOBLINK held by the job, ending in -0.
  EXPECT_EQ(rows("CBInvoice", {"CLIJOBNO", "CLIJOBCOY"}), QStringList{"KOWHAI-42|KOWHAI-42-2"});
  EXPECT_EQ(rows("Debtors", {"CLIJOBNO", "CLIJOBLINK"}), QStringList{"KOWHAI-42|KOWHAI-42-2-0"});
  // Just the job-costing flag is switched off; jobInvoice stays true, and the link must survive
  // the save.
  v.jobCosting = false;
  v.desc = QStringLiteral("Changed");
  ASSERT_EQ(changeInvoiceHeader(conn, 2, QStringLiteral("KOWHAI"), number, v).refusal,
            HeaderRefusal::kNone);
  EXPECT_EQ(rows("CBInvoice", {"CLIJOBCOY", "DESC"}), QStringList{"KOWHAI-42-2|Changed"});
  EXPECT_EQ(testsupport::booksCheck(df.path(), kCarriedLedger), "");
}

// The link was written at the pick, so a cancelled edit still changed the invoice's contact.
TEST_F(InvoiceRulesTest, TheContactLinkIsWrittenOnlyBySaveAndFollowsEachSave) {
  HeaderValues v = header();
  // The contact has three states on saving: a code writes or replaces the link, an unset optional
  // leaves it as it is, and an empty string removes it. The steps below go through them in turn.
  v.contact = QStringLiteral("C7");
  const QString number = add("KAURI", v);
  EXPECT_EQ(contactLinks(), QStringList{"2|KAURI|C7|4410|4410-KAURI|KAURI-2"});
  EXPECT_EQ(invoiceContact(conn, 2, QStringLiteral("KAURI"), number)->name, "Aroha C7");

  v.contact.reset();  // saved without touching the contact
  ASSERT_EQ(changeInvoiceHeader(conn, 2, QStringLiteral("KAURI"), number, v).refusal,
            HeaderRefusal::kNone);
  EXPECT_EQ(contactLinks(), QStringList{"2|KAURI|C7|4410|4410-KAURI|KAURI-2"});
  v.contact = QStringLiteral("C8");
  ASSERT_EQ(changeInvoiceHeader(conn, 2, QStringLiteral("KAURI"), number, v).refusal,
            HeaderRefusal::kNone);
  EXPECT_EQ(contactLinks(), QStringList{"2|KAURI|C8|4410|4410-KAURI|KAURI-2"});
  // An empty string is a set value, unlike the reset above, and so deletes the link row.
  v.contact = QString();
  ASSERT_EQ(changeInvoiceHeader(conn, 2, QStringLiteral("KAURI"), number, v).refusal,
            HeaderRefusal::kNone);
  EXPECT_EQ(rowCount("CBInvCon"), 0);
  EXPECT_FALSE(invoiceContact(conn, 2, QStringLiteral("KAURI"), number));

  // A contact the client no longer has: cleared, and its link deleted when shown.
  v.contact = QStringLiteral("C8");
  ASSERT_EQ(changeInvoiceHeader(conn, 2, QStringLiteral("KAURI"), number, v).refusal,
            HeaderRefusal::kNone);
  // Renaming the contact's code leaves the link pointing at C8, which no longer exists.
  testsupport::updateRows("Contacts", "CONTCODE", "C8", {{"CONTCODE", "C9"}});
  // This lookup also writes: finding no contact for the link, it deletes the link row, as the
  // count on the next line shows.
  EXPECT_FALSE(invoiceContact(conn, 2, QStringLiteral("KAURI"), number));
  EXPECT_EQ(rowCount("CBInvCon"), 0);
  EXPECT_EQ(testsupport::booksCheck(df.path(), kCarriedLedger), "");
}

// Debtors held by another user: the header, its contact and the ledger stay unwritten.
TEST_F(InvoiceRulesTest, ASaveThatCannotPostWritesNothing) {
  const QString number = add();
  HeaderValues v = header("Changed");
  v.total = 100;
  v.contact = QStringLiteral("C7");
  const QStringList before = rows("CBInvoice", {"DESC", "INVAMOUNT"});
  // A second connection stands in for the other user and holds the invoice's debtor row in edit,
  // so the save cannot post to it.
  data::Connection other;
  other.connect();
  data::Table held(other, QStringLiteral("Debtors"), QStringLiteral("INVCLILNK"));
  held.open();
  ASSERT_TRUE(held.seek(QStringLiteral("4410-KAURI-2")));
  held.edit();
  // A held row surfaces as an exception, not as a HeaderRefusal, so callers have to handle both.
  EXPECT_THROW((void)changeInvoiceHeader(conn, 2, QStringLiteral("KAURI"), number, v), data::Error);
  // Drops the hold without saving, so the rows read below are as the failed save left them.
  held.cancel();
  EXPECT_EQ(rows("CBInvoice", {"DESC", "INVAMOUNT"}), before);
  EXPECT_EQ(rows("Debtors", {"AMOUNT"}), QStringList{"0"});
  EXPECT_EQ(rowCount("CBInvCon"), 0);
  EXPECT_EQ(rows("Cliledg", {"YTDBILLED"}), QStringList{"1000"});
  EXPECT_EQ(testsupport::booksCheck(df.path(), kCarriedLedger), "");
}

}  // namespace
}  // namespace invoicing
