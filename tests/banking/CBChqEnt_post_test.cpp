/*
 * Runs the payment postings against real tables in a data folder and reads the rows back as text,
 * fields joined by a bar. A payment goes through in a fixed order: numbers are reserved on the
 * bank account, the header is added, and then lines are saved, changed or deleted by record
 * number. The fixture seeds one company with two bank accounts, a supplier with two invoices and a
 * client with one debtor row. Refusals are checked by comparing a snapshot from before the call
 * with one from after it. Every test ends with a consistency check of the whole books.
 */
#include "banking/CBChqEnt_post.h"

#include <gtest/gtest.h>

#include "data/connection.h"
#include "data/error.h"
#include "data/table.h"
#include "suppliers/supplier_rows.h"
#include "support/books_check.h"
#include "support/data_folder.h"
#include "support/rows.h"

// Failures show texts, not their code units.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace banking {
namespace {

using testsupport::findRow;
using testsupport::rows;

// Fixed, so that the stored dates can be written out as text: three days later reads 2025-07-17.
const QDate kDay{2025, 7, 14};

// Two decimals hide the binary remainders of added doubles, so 12 - 3.91 compares as 8.09. An
// empty value reads as 0.00.
QString money(const QVariant& v) { return QString::number(v.toDouble(), 'f', 2); }

// The refunded invoice is a debtor row without its header, the accounts have balances without an
// opening balance.
const testsupport::BooksFamilies kRowsByHand{.debtors = false, .banks = false};
// And where a test moves a payment to another company or breaks its rows on purpose.
const testsupport::BooksFamilies kPaymentsByHand{
    .debtors = false, .payments = false, .banks = false};

// Googletest builds a new fixture for each test, so every test starts from a balance of 800.00 and
// counters at 730 and 19, whatever the one before it posted.
class PaymentTest : public ::testing::Test {
 protected:
  // The GST basis is a parameter because it is stored in the company row, which is written here,
  // before a derived test body could set it.
  explicit PaymentTest(const char* basis = "P") {
    df.addRow("CBCntrl", {{"COYCODE", 2},
                          {"BUSNAME", "Kowhai Plumbing"},
                          {"GSTENABLED", 1},
                          {"GSTPERCENT", 15.0},
                          {"GSTTYPE", basis}});
    // Nearly all tests pay from this account. The next cheque is 731 and the next number for other
    // payment types is 20, which is why those two recur below.
    df.addRow("CBBnkAct", {{"COYCODE", "2"},
                           {"BANKCODE", "0305"},
                           {"ACCTNO", "880012"},
                           {"BANKLINK", "2-0305-880012"},
                           {"LASTCHQ", 730},
                           {"LASTREFNO", 19},
                           {"CURRBAL", 800.0}});
    // Same company, other account: it shows that payment numbers are shared by all accounts of a
    // company.
    df.addRow("CBBnkAct", {{"COYCODE", "2"},
                           {"BANKCODE", "0305"},
                           {"ACCTNO", "770001"},
                           {"BANKLINK", "2-0305-770001"},
                           {"LASTREFNO", 744},
                           {"CURRBAL", 50.0}});
    suppliers::testing::addSupplier(df, 2, "HARDCO", "Hardco Building Supplies");
    suppliers::testing::addAccount(df, 2, "620", "Materials");
    // The income type makes lines on 420 count against the payment, while lines on 620 add to it.
    suppliers::testing::addAccount(df, 2, "420", "Sales", {{"TYPECODE", "INC"}});
    suppliers::testing::addInvoice(df, 2, "HARDCO", "K-2210", 500);
    // Two similar keys come out of these rows. K-2210-HARDCO-1 names the invoice line and ends in
    // the line number; K-2210-HARDCO-2 names the invoice and ends in the company code.
    suppliers::testing::addInvoiceLine(df, 2, "HARDCO", "K-2210", 1, "620", 92);
    suppliers::testing::addInvoice(df, 2, "HARDCO", "K-2216", 300);
    suppliers::testing::addInvoiceLine(df, 2, "HARDCO", "K-2216", 1, "620", 115);
    df.addRow("Clients", {{"CLICODE", "TOTARA"},
                          {"CLIENTCOY", "TOTARA-2"},
                          {"COYCODE", "2"},
                          {"FULLNAME", "Totara Holdings"}});
    df.addRow("Debtors", {{"CLICODE", "TOTARA"},
                          {"COYCODE", "2"},
                          {"INVOICENO", 5001},
                          {"INVCLILNK", "5001-TOTARA-2"},
                          {"AMOUNT", 200.0}});
    conn.connect();
  }

  // Takes a cheque number and a reference number together, so the counters move before anything is
  // saved. A failure is recorded and an empty reservation returned, which lets the test run on
  // without reading an empty result.
  Reservation reserve(const char* acct = "880012") {
    auto r = reserveNumbers(conn, 2, QString::fromLatin1(acct));
    EXPECT_TRUE(r);
    return r.value_or(Reservation{});
  }
  // Fills in company 2, account 880012 and kDay. Tests that need another date, number or payee
  // change the returned copy.
  static PaymentValues payment(PayType type, const char* number, const char* payee,
                               bool refund = false) {
    return {2,
            "0305",
            "880012",
            type,
            QString::fromLatin1(number),
            kDay,
            QString::fromLatin1(payee),
            refund};
  }
  // Makes a new reservation on each call, so the counters move even when the number passed is not
  // the proposed one. It uses EXPECT because ASSERT cannot be used in a function that returns a
  // value. The record number returned is the handle for all later calls on the payment.
  uint32_t add(const PaymentValues& v) {
    const PaymentOutcome out = addPayment(conn, v, reserve(v.acctNo.toLatin1().constData()));
    EXPECT_EQ(out.refusal, PaymentRefusal::kNone);
    return out.recno;
  }
  // With addTax the tax goes on top, so 80 and 12 make a line of 92. Without it the amount already
  // holds the tax, so 115 and 15 stay 115.
  static LineValues line(const char* acct, double amount, double tax, bool addTax = false,
                         const char* invoice = "", const char* invLine = "") {
    return {QString::fromLatin1(acct),    QStringLiteral("Timber"),    amount, tax, addTax,
            QString::fromLatin1(invoice), QString::fromLatin1(invLine)};
  }
  // Record 0 asks saveLine for a new line; the record number returned here, passed back in its
  // place, changes that line instead.
  uint32_t addLine(uint32_t header, const LineValues& v) {
    const LineOutcome out = saveLine(conn, 2, header, 0, v);
    EXPECT_EQ(out.refusal, LineRefusal::kNone);
    return out.recno;
  }
  // Reads AMOUNT/BUSAMT/GSTAMT/NUMLINES, as in 92.00/92.00/12.00/1. The search is by company only,
  // so use it where company 2 has a single header. Without a header it gives an empty text, and
  // the comparison fails instead of the test crashing.
  static QString header() {
    const auto h = findRow("CBChhdr", "COYCODE", "2");
    return h ? money(h->at("AMOUNT")) + u'/' + money(h->at("BUSAMT")) + u'/' +
                   money(h->at("GSTAMT")) + u'/' + h->at("NUMLINES").toString()
             : QString();
  }
  // The account must exist, as the row found is used without a check.
  static QString balance(const char* acct = "880012") {
    return money(findRow("CBBnkAct", "ACCTNO", acct)->at("CURRBAL"));
  }
  // LASTCHQ/LASTREFNO of the main account: 730/19 at the start, 731/20 after one reservation.
  static QString counters() {
    const auto a = findRow("CBBnkAct", "ACCTNO", "880012");
    return a->at("LASTCHQ").toString() + u'/' + a->at("LASTREFNO").toString();
  }
  // Takes the invoice key that ends in the company code, such as K-2210-HARDCO-2.
  static QString paid(const char* key) {
    return money(findRow("Creditors", "INVSUPCOY", key)->at("AMTPAID"));
  }
  // Takes the key that ends in the line number. The tests see B while a payment line settles the
  // invoice line and U once it is released.
  static QString lineStatus(const char* invSupLine) {
    return findRow("CBCrDet", "INVSUPLINE", invSupLine)->at("STATUS").toString();
  }
  // Everything a payment writes, to show that a refused or failed save wrote nothing.
  static QStringList snapshot() {
    // The bank account counters are part of the list, so a snapshot taken before a reservation
    // differs from one taken after it. Take it after reserving when a refusal is to be tested.
    QStringList all;
    all << rows("CBChhdr", {"CHQBNKCOY", "AMOUNT", "GSTAMT", "NUMLINES", "TRANNUM", "CHQDATE"})
        << rows("CBChqDet", {"CHQBNKCOY", "LINENO", "TOT_AMT", "GSTAMT", "CHQDATE"})
        << rows("CBActTr", {"SRCHCODE", "BNKLINKNO", "AMOUNT", "TRANDATE"})
        << rows("CBBnkTr", {"TRANNUM", "AMOUNT", "REASON", "TRANDATE"})
        << rows("CBBnkAct", {"ACCTNO", "CURRBAL", "LASTCHQ", "LASTREFNO"})
        << rows("Creditors", {"INVSUPCOY", "AMTPAID"}) << rows("CBCrDet", {"STATUS"})
        << rows("Debtors", {"INVCLILNK", "REFUND"});
    return all;
  }

  // Declared before the connection, because members are destroyed in reverse order and the
  // connection must go before the folder it works in.
  testsupport::DataFolder df;
  data::Connection conn;
};

// Covers three kinds of payee: a known supplier, none at all, and a client being refunded.
TEST_F(PaymentTest, HeadersCarryTheKeysOfTheirPayeeAndType) {
  add(payment(PayType::kCheque, "731", "HARDCO"));
  add(payment(PayType::kTransfer, "20", ""));
  add(payment(PayType::kCash, "21", "TOTARA", true));
  // An empty payee takes MISC in its keys but leaves SUPPLIER empty. A refund fills CLICODE and
  // leaves the supplier columns empty. Only the cheque has a CHEQUENO; the other two hold 0 there
  // and carry their number in TRANNUM.
  EXPECT_EQ(rows("CBChhdr", {"CHQBNKCOY", "CHQSUPLNK", "SUPPCOY", "SUPPTYPE", "SUPPLIER", "CLICODE",
                             "CLIREFUND", "CHEQUENO", "TRANNUM", "PAYTYPE", "FULLCODE", "BANKCODE",
                             "TRANTYPE"}),
            QStringList({"731-880012-2|731-HARDCO-2|2-HARDCO|REG|HARDCO||0|731|731|CHQ|2-880012|"
                         "0305|CHQ",
                         "20-880012-2|20-MISC-2|2-MISC|MISC|||0|0|20|EDI|2-880012|0305|CHQ",
                         "21-880012-2|21-TOTARA-2||||TOTARA|1|0|21|CSH|2-880012|0305|CHQ"}));
  EXPECT_EQ(testsupport::booksCheck(df.path(), kRowsByHand), "");
}

// A line keeps the payment number in CHEQUENO even for a transfer, where the header has 0. HASGST
// is 1 although the line was given no tax, and the bank reason starts without a payee name because
// there is none.
TEST_F(PaymentTest, LinesCarryThePaymentNumberForEveryType) {
  const uint32_t h = add(payment(PayType::kTransfer, "20", ""));
  addLine(h, line("620", 50, 0));
  EXPECT_EQ(rows("CBChqDet", {"CHEQUENO", "CHQBNKCOY", "CHQSUPLNK", "SUPPCODE", "SUPPCOY",
                              "LINKCODE", "HASGST"}),
            QStringList({"20|20-880012-2|20-MISC-2|MISC|2-MISC|0|1"}));
  EXPECT_EQ(rows("CBBnkTr", {"SOURCE", "REASON"}), QStringList({"EDI|Electronic Transfer : 20"}));
  EXPECT_EQ(testsupport::booksCheck(df.path(), kRowsByHand), "");
}

// A reservation raises both counters, and the save or cancel then settles them. A transfer gives
// the unused cheque number back, a cheque gives the unused reference number back, and a cancelled
// addition returns the cheque number but leaves the reference number spent.
TEST_F(PaymentTest, CountersAreSettledOnSaveAndCancel) {
  struct Case {
    const char* name;
    PayType type;
    const char* number;  // empty: the addition is cancelled
    int otherWindowChq;  // another window's cheque number meanwhile, 0 for none
    const char* counters;
  };
  // All cases start at 730/19 and reserve 731/20. Typing cheque 760 lifts the counter to 760,
  // while 700 leaves it at 731. Where another window has reached 735 in the meantime, the counter
  // stays there, since going back to 730 would hand out numbers again.
  const Case cases[] = {
      {"transfer", PayType::kTransfer, "20", 0, "730/20"},
      {"cheque", PayType::kCheque, "731", 0, "731/19"},
      {"higher cheque", PayType::kCheque, "760", 0, "760/19"},
      {"lower cheque", PayType::kCheque, "700", 0, "731/19"},
      {"cancelled", PayType::kTransfer, "", 0, "730/20"},
      {"transfer after another cheque", PayType::kTransfer, "20", 735, "735/20"},
      {"cheque after another cheque", PayType::kCheque, "731", 735, "735/19"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Puts the counters back, so no case depends on the one before it.
    testsupport::updateRows("CBBnkAct", "ACCTNO", "880012", {{"LASTCHQ", 730}, {"LASTREFNO", 19}});
    const Reservation r = reserve();
    EXPECT_EQ(counters(), "731/20");
    EXPECT_EQ(r.proposal(PayType::kTransfer), 20);
    EXPECT_EQ(r.proposal(PayType::kCheque), 731);
    // Plays the other window between reservation and save, the only moment at which a give-back
    // could overwrite its number.
    if (c.otherWindowChq)
      testsupport::updateRows("CBBnkAct", "ACCTNO", "880012", {{"LASTCHQ", c.otherWindowChq}});
    if (*c.number) {
      // Uses the reservation made above and not add(), which would make a second one and shift the
      // counters.
      const PaymentOutcome out = addPayment(conn, payment(c.type, c.number, "HARDCO"), r);
      ASSERT_EQ(out.refusal, PaymentRefusal::kNone);
      // Out of the way of the next case's number.
      testsupport::updateRows("CBChhdr", "TRANNUM", out.recno ? QString::fromLatin1(c.number) : "",
                              {{"COYCODE", "9"}});
    } else {
      cancelReservation(conn, r);
    }
    EXPECT_EQ(counters(), QString::fromLatin1(c.counters));
  }
  // A saved payment switched to a cheque takes the next cheque number at once.
  EXPECT_EQ(takeNumberForType(conn, 2, "880012", PayType::kCheque), 736);
  // The last case left 735/19, so a switch to a transfer takes 20 from the reference counter and
  // the cheque counter keeps its 736.
  EXPECT_EQ(takeNumberForType(conn, 2, "880012", PayType::kTransfer), 20);
  EXPECT_EQ(counters(), "736/20");
  EXPECT_EQ(testsupport::booksCheck(df.path(), kPaymentsByHand), "");
}

// A number is taken if any header or bank transaction of the company holds it, whichever account
// it belongs to; the same number in company 3 is free.
TEST_F(PaymentTest, NumbersInUseAndBadNumbersAreRefusedBeforeAnyWrite) {
  add(payment(PayType::kCheque, "731", "HARDCO"));
  df.addRow("CBBnkTr", {{"COYCODE", 2},
                        {"BANKLINK", "2-0305-770001"},
                        {"TRANTYPE", "INT"},
                        {"TRANNUM", 745},
                        {"AMOUNT", 3.0}});
  EXPECT_TRUE(numberInUse(conn, 2, 731));  // a header without lines
  EXPECT_TRUE(numberInUse(conn, 2, 745));  // another account's deposit
  EXPECT_FALSE(numberInUse(conn, 2, 746));
  EXPECT_FALSE(numberInUse(conn, 3, 731));
  const QStringList before = snapshot();
  const Reservation r = reserve();
  // The reservation itself moves the counters, so refusals are measured against this snapshot and
  // not against the earlier one.
  const QStringList reserved = snapshot();
  // The first two numbers are in use, and the rest are not positive whole numbers. One reservation
  // serves them all, which also shows that a refused save leaves it unsettled.
  for (const char* number : {"731", "745", "7.5", "-3", "0", "12a", ""}) {
    SCOPED_TRACE(number);
    const PaymentRefusal got = addPayment(conn, payment(PayType::kCheque, number, ""), r).refusal;
    EXPECT_TRUE(got == PaymentRefusal::kNumberInUse || got == PaymentRefusal::kBadNumber);
    EXPECT_EQ(snapshot(), reserved);
  }
  EXPECT_NE(before, reserved);
  const uint32_t h = add(payment(PayType::kCheque, "732", ""));
  // Changing a payment follows the same number rules as adding one, for a header as well as for a
  // deposit on the other account.
  EXPECT_EQ(changePayment(conn, payment(PayType::kCheque, "745", ""), h).refusal,
            PaymentRefusal::kNumberInUse);
  EXPECT_EQ(changePayment(conn, payment(PayType::kCheque, "731", ""), h).refusal,
            PaymentRefusal::kNumberInUse);
  EXPECT_EQ(changePayment(conn, payment(PayType::kCheque, "7.5", ""), h).refusal,
            PaymentRefusal::kBadNumber);
  // A payment without lines goes alone: balance and counters stay.
  const QStringList accounts = rows("CBBnkAct", {"CURRBAL", "LASTCHQ", "LASTREFNO"});
  EXPECT_EQ(deletePayment(conn, 2, h), PaymentRefusal::kNone);
  EXPECT_EQ(rows("CBBnkAct", {"CURRBAL", "LASTCHQ", "LASTREFNO"}), accounts);
  EXPECT_FALSE(findRow("CBChhdr", "TRANNUM", 732));
  EXPECT_EQ(testsupport::booksCheck(df.path(), kRowsByHand), "");
}

// The payee has 47 characters and is stored whole, while the keys built from it are cut to their
// column widths.
TEST_F(PaymentTest, AMiscellaneousPayeeIsKeptWholeAndItsKeysCut) {
  const QString payee = QStringLiteral("Waikato Regional Council Rates Department North");
  PaymentValues v = payment(PayType::kCheque, "731", "");
  v.payee = payee;
  add(v);
  const auto h = findRow("CBChhdr", "TRANNUM", 731);
  EXPECT_EQ(h->at("SUPPLIER").toString(), payee);
  // The company prefix and payee come to 49 characters, of which the key keeps 20.
  EXPECT_EQ(h->at("SUPPCOY").toString(), (QStringLiteral("2-") + payee).left(20));
  // 4 + 47 + 2 makes 53 characters. Cut to 50, the key loses the last letter of the payee and the
  // company ending, so it cannot be relied on to end in -2.
  EXPECT_EQ(h->at("CHQSUPLNK").toString(),
            (QStringLiteral("731-") + payee + QStringLiteral("-2")).left(50));
  // Nine more characters make 56, which is refused and not cut: the full name must fit its column
  // even where the keys need not.
  v.payee += QStringLiteral(" and more");
  v.number = QStringLiteral("732");
  EXPECT_EQ(addPayment(conn, v, reserve()).refusal, PaymentRefusal::kPayeeTooLong);
  EXPECT_EQ(testsupport::booksCheck(df.path(), kRowsByHand), "");
}

// An expense line adds to the payment and an income line takes from it. The bank transaction is
// the total with its sign turned, and the account balance is 800.00 less that total after each
// step.
TEST_F(PaymentTest, LinesMoveTotalsBankTransactionJournalAndBalanceByOneSignRule) {
  const uint32_t h = add(payment(PayType::kCheque, "731", "HARDCO"));
  const uint32_t first = addLine(h, line("620", 80, 12, true));
  // TOT_AMT includes the tax: 80 plus 12 on top is 92.
  EXPECT_EQ(rows("CBChqDet", {"TOT_AMT", "GSTAMT", "LINENO", "STATUS", "HASGST", "ACCTNO"}),
            QStringList({"92|12|1|P|1|620"}));
  EXPECT_EQ(header(), "92.00/92.00/12.00/1");
  EXPECT_EQ(rows("CBBnkTr", {"TRANTYPE", "AMOUNT", "SOURCE", "TRANNUM", "REASON", "LINKCODE",
                             "FULLLINK", "BANKLINK"}),
            QStringList({"CHQ|-92|CHEQUE|731|Hardco Building Supplies  Cheque No : 731|2|"
                         "0305-880012-2|2-0305-880012"}));
  EXPECT_EQ(balance(), "708.00");
  EXPECT_EQ(rows("CBActTr", {"REF", "SRCHCODE", "FULLCODE", "LINKCODE", "BNKLINKNO", "TRANTYPE",
                             "REASON", "AMOUNT", "GSTAMT", "BUSAMT", "HASBNKACCT", "GSTCALC",
                             "SUPPCODE", "HASGST", "TRANNUM", "LINENO"}),
            QStringList({"731|0-620-731-1|0-620|0|0305-880012-731|E|CHQ|92|12|0|1|0|"
                         "HARDCO|1|731|1"}));

  // 92 - 30 leaves 62, tax 12 - 3.91 leaves 8.09, and the account gets 30 back: 708 + 30 = 738.
  const uint32_t income = addLine(h, line("420", 30, 3.91));
  EXPECT_EQ(header(), "62.00/62.00/8.09/2");
  EXPECT_EQ(balance(), "738.00");
  EXPECT_EQ(findRow("CBActTr", "SRCHCODE", "0-420-731-2")->at("TRANTYPE").toString(), "I");

  // The old line is replaced and not added to: 115 - 30 = 85, tax 15 - 3.91 = 11.09, balance 800 -
  // 85 = 715.
  ASSERT_EQ(saveLine(conn, 2, h, first, line("620", 115, 15)).refusal, LineRefusal::kNone);
  EXPECT_EQ(header(), "85.00/85.00/11.09/2");
  EXPECT_EQ(balance(), "715.00");
  EXPECT_EQ(rows("CBBnkTr", {"AMOUNT"}), QStringList({"-85"}));

  // Without the income line the total is 115 again. BUSAMT is 0.00 after a deletion, although
  // AMOUNT follows the remaining line.
  ASSERT_EQ(deleteLine(conn, 2, h, income).refusal, LineRefusal::kNone);
  EXPECT_EQ(header(), "115.00/0.00/15.00/1");
  EXPECT_EQ(balance(), "685.00");
  EXPECT_EQ(rows("CBActTr", {"SRCHCODE"}), QStringList({"0-620-731-1"}));

  // A line added after a deletion takes a number of its own.
  const uint32_t third = addLine(h, line("620", 5, 0));
  EXPECT_EQ(rows("CBChqDet", {"LINENO"}), QStringList({"1", "2"}));
  ASSERT_EQ(deleteLine(conn, 2, h, third).refusal, LineRefusal::kNone);

  // The last line may go although the total then is zero. Its bank transaction goes with it, and
  // the header stays with zero totals.
  ASSERT_EQ(deleteLine(conn, 2, h, first).refusal, LineRefusal::kNone);
  EXPECT_EQ(rows("CBBnkTr", {"TRANNUM"}), QStringList());
  EXPECT_EQ(balance(), "800.00");
  EXPECT_EQ(header(), "0.00/0.00/0.00/0");
  EXPECT_EQ(testsupport::rowCount("CBActTr"), 0);
  EXPECT_EQ(testsupport::rowCount("CBChqDet"), 0);
  EXPECT_EQ(testsupport::booksCheck(df.path(), kRowsByHand), "");
}

// A payment with lines must come to more than zero. The rule looks at the total after the save, so
// it applies to new lines, changed lines and deletions alike.
TEST_F(PaymentTest, ASaveLeavingTheTotalAtZeroOrBelowIsRefusedWhole) {
  const uint32_t h = add(payment(PayType::kCheque, "731", "HARDCO"));
  const uint32_t first = addLine(h, line("620", 40, 0));
  const QStringList before = snapshot();
  // 40 of expense less 40 of income leaves exactly zero, which is already refused.
  EXPECT_EQ(saveLine(conn, 2, h, 0, line("420", 40, 0)).refusal, LineRefusal::kNotPositive);
  EXPECT_EQ(saveLine(conn, 2, h, 0, line("620", 0, 0)).refusal, LineRefusal::kNoAmount);
  EXPECT_EQ(saveLine(conn, 2, h, 0, line("999", 5, 0)).refusal, LineRefusal::kNoAccount);
  // Moving the only line to an income account would turn the total from 40 to -40.
  EXPECT_EQ(saveLine(conn, 2, h, first, line("420", 40, 0)).refusal, LineRefusal::kNotPositive);
  EXPECT_EQ(snapshot(), before);
  addLine(h, line("420", 10, 0));
  // The total is 40 - 10 = 30, and without the first line it would be -10. This deletion is
  // refused, while deleting a payment's only line is allowed.
  EXPECT_EQ(deleteLine(conn, 2, h, first).refusal, LineRefusal::kNotPositive);
  EXPECT_EQ(testsupport::booksCheck(df.path(), kRowsByHand), "");
}

class PaymentBasisTest : public PaymentTest, public ::testing::WithParamInterface<const char*> {
 protected:
  // GetParam is static and already set when the fixture is built, so the company row carries the
  // basis under test from the start.
  PaymentBasisTest() : PaymentTest(GetParam()) {}
};

// Invoice basis counts the supplier invoice, so only a line settling one is left out of the
// returns; a line paying rent straight from the bank is a purchase the return must count.
TEST_P(PaymentBasisTest, OnlyInvoiceBasisMarksALineSettlingASupplierInvoiceCountedAtOnce) {
  const uint32_t h = add(payment(PayType::kCheque, "731", "HARDCO"));
  addLine(h, line("620", 80, 12, true));
  addLine(h, line("620", 80, 12, true, "K-2210", "K-2210-HARDCO-1"));
  // The first line names no invoice and stays at 0 on every basis. The second settles K-2210 and
  // is marked only on basis I.
  const char* settling = QString::fromLatin1(GetParam()) == u"I" ? "1" : "0";
  EXPECT_EQ(rows("CBActTr", {"GSTCALC"}), QStringList({"0", settling}));
  EXPECT_EQ(testsupport::booksCheck(df.path(), kRowsByHand), "");
}

INSTANTIATE_TEST_SUITE_P(Bases, PaymentBasisTest, ::testing::Values("P", "H", "I"));

// An invoice's paid amount is moved by the full line total, tax included, and must follow the line
// when it is changed, pointed at another invoice or deleted.
TEST_F(PaymentTest, SettlementsFollowTheLineTotal) {
  const uint32_t h = add(payment(PayType::kCheque, "731", "HARDCO"));
  const uint32_t l = addLine(h, line("620", 80, 12, true, "K-2210", "K-2210-HARDCO-1"));
  EXPECT_EQ(paid("K-2210-HARDCO-2"), "92.00");
  EXPECT_EQ(lineStatus("K-2210-HARDCO-1"), "B");
  // The new total replaces the old one: the invoice shows 115.00 and not 92 + 115.
  ASSERT_EQ(
      saveLine(conn, 2, h, l, line("620", 115, 15, false, "K-2210", "K-2210-HARDCO-1")).refusal,
      LineRefusal::kNone);
  EXPECT_EQ(paid("K-2210-HARDCO-2"), "115.00");
  // Pointing the line at another invoice takes the whole 115 off the first, releases its line to
  // U, and books 115 on the second.
  ASSERT_EQ(
      saveLine(conn, 2, h, l, line("620", 115, 15, false, "K-2216", "K-2216-HARDCO-1")).refusal,
      LineRefusal::kNone);
  EXPECT_EQ(paid("K-2210-HARDCO-2"), "0.00");
  EXPECT_EQ(lineStatus("K-2210-HARDCO-1"), "U");
  EXPECT_EQ(paid("K-2216-HARDCO-2"), "115.00");
  EXPECT_EQ(lineStatus("K-2216-HARDCO-1"), "B");
  // The invoice line released above can be settled again, this time by a second line of the same
  // payment.
  addLine(h, line("620", 40, 0, false, "K-2210", "K-2210-HARDCO-1"));
  EXPECT_EQ(paid("K-2210-HARDCO-2"), "40.00");
  EXPECT_EQ(saveLine(conn, 2, h, 0, line("620", 5, 0, false, "K-9999")).refusal,
            LineRefusal::kNoInvoice);

  // Deleting the payment undoes both lines: 115 comes off K-2216, 40 off K-2210, and the account
  // is back at 800.00.
  ASSERT_EQ(deletePayment(conn, 2, h), PaymentRefusal::kNone);
  EXPECT_EQ(paid("K-2210-HARDCO-2"), "0.00");
  EXPECT_EQ(paid("K-2216-HARDCO-2"), "0.00");
  EXPECT_EQ(lineStatus("K-2210-HARDCO-1"), "U");
  EXPECT_EQ(lineStatus("K-2216-HARDCO-1"), "U");
  EXPECT_EQ(balance(), "800.00");
  // The cheque counter stays at 731, so deleting a payment does not hand its number out again.
  EXPECT_EQ(counters(), "731/19");
  for (const char* table : {"CBChhdr", "CBChqDet", "CBActTr", "CBBnkTr"})
    EXPECT_EQ(testsupport::rowCount(QString::fromLatin1(table)), 0) << table;
  EXPECT_EQ(testsupport::booksCheck(df.path(), kRowsByHand), "");
}

// In a refund the invoice text 5001 is looked up as 5001-TOTARA-2 among the debtors, and the line
// total is kept in REFUND. A changed line replaces it, so 60 becomes 75 and not 135.
TEST_F(PaymentTest, AClientRefundSettlesTheDebtorRow) {
  const uint32_t h = add(payment(PayType::kCash, "21", "TOTARA", true));
  const uint32_t l = addLine(h, line("620", 60, 0, false, "5001"));
  EXPECT_EQ(money(findRow("Debtors", "INVCLILNK", "5001-TOTARA-2")->at("REFUND")), "60.00");
  // The journal names the client in its own column and leaves the supplier empty.
  EXPECT_EQ(rows("CBActTr", {"CLIENTCODE", "SUPPCODE"}), QStringList({"TOTARA|"}));
  EXPECT_EQ(rows("CBBnkTr", {"REASON"}), QStringList({"Totara Holdings Cash transaction : 21"}));
  ASSERT_EQ(saveLine(conn, 2, h, l, line("620", 75, 0, false, "5001")).refusal, LineRefusal::kNone);
  EXPECT_EQ(money(findRow("Debtors", "INVCLILNK", "5001-TOTARA-2")->at("REFUND")), "75.00");
  ASSERT_EQ(deletePayment(conn, 2, h), PaymentRefusal::kNone);
  EXPECT_EQ(money(findRow("Debtors", "INVCLILNK", "5001-TOTARA-2")->at("REFUND")), "0.00");
  // An unknown client is refused, unlike an unknown supplier code, because a refund needs a client
  // to book against.
  EXPECT_EQ(addPayment(conn, payment(PayType::kCash, "22", "NOBODY", true), reserve()).refusal,
            PaymentRefusal::kUnknownClient);
  EXPECT_EQ(testsupport::booksCheck(df.path(), kRowsByHand), "");
}

// The check uses the balance as it would be after the save: 60 - 92 = -32 on an account without an
// overdraft.
TEST_F(PaymentTest, TheOverdraftIsAskedBeforeAnyWrite) {
  testsupport::updateRows("CBBnkAct", "ACCTNO", "880012", {{"CURRBAL", 60.0}});
  const uint32_t h = add(payment(PayType::kCheque, "731", "HARDCO"));
  const QStringList before = snapshot();
  EXPECT_EQ(saveLine(conn, 2, h, 0, line("620", 92, 0)).refusal,
            LineRefusal::kOverdraftNotPermitted);
  EXPECT_EQ(snapshot(), before);
  // The last argument is the user's yes to the overdraft question; with it the same line is saved
  // and the balance goes to -32.00.
  ASSERT_EQ(saveLine(conn, 2, h, 0, line("620", 92, 0), true).refusal, LineRefusal::kNone);
  EXPECT_EQ(balance(), "-32.00");

  // With a facility of 300 the account may go down to -300.00.
  testsupport::updateRows("CBBnkAct", "ACCTNO", "880012",
                          {{"CURRBAL", 100.0}, {"ALLOWOD", 1}, {"ODAMOUNT", 300.0}});
  const uint32_t h2 = add(payment(PayType::kCheque, "732", "HARDCO"));
  // 100 - 420 = -320 is past the facility. The outcome carries that balance although nothing was
  // saved; 380 ends at -280 and passes unasked.
  const LineOutcome big = saveLine(conn, 2, h2, 0, line("620", 420, 0));
  EXPECT_EQ(big.refusal, LineRefusal::kBeyondFacility);
  EXPECT_EQ(money(big.balance), "-320.00");
  EXPECT_EQ(saveLine(conn, 2, h2, 0, line("620", 380, 0)).refusal, LineRefusal::kNone);
  EXPECT_EQ(balance(), "-280.00");
  EXPECT_EQ(testsupport::booksCheck(df.path(), kRowsByHand), "");
}

// The payment number is part of the keys of header, lines, journal and bank transaction, so a new
// number must reach all of them, together with the new date.
TEST_F(PaymentTest, RenumberingRewritesEveryKey) {
  const uint32_t h = add(payment(PayType::kCheque, "731", "HARDCO"));
  addLine(h, line("620", 80, 12, true));
  addLine(h, line("420", 30, 3.91));
  // The first row as another program keys it.
  testsupport::updateRows("CBActTr", "SRCHCODE", "0-620-731-1", {{"SRCHCODE", "2-620-731-1"}});
  PaymentValues v = payment(PayType::kCheque, "745", "HARDCO");
  v.date = kDay.addDays(3);
  ASSERT_EQ(changePayment(conn, v, h).refusal, PaymentRefusal::kNone);
  EXPECT_EQ(rows("CBChhdr", {"CHQBNKCOY", "CHQSUPLNK", "CHEQUENO", "TRANNUM", "CHQDATE"}),
            QStringList({"745-880012-2|745-HARDCO-2|745|745|2025-07-17"}));
  EXPECT_EQ(rows("CBChqDet", {"CHQBNKCOY", "CHQSUPLNK", "CHEQUENO", "CHQDATE"}),
            QStringList({"745-880012-2|745-HARDCO-2|745|2025-07-17",
                         "745-880012-2|745-HARDCO-2|745|2025-07-17"}));
  // The row kept under prefix 2 was found as well and is now stored with prefix 0, like the rows
  // these postings write.
  EXPECT_EQ(rows("CBActTr", {"SRCHCODE", "REF", "TRANNUM", "BNKLINKNO", "TRANDATE"}),
            QStringList({"0-620-745-1|745|745|0305-880012-745|2025-07-17",
                         "0-420-745-2|745|745|0305-880012-745|2025-07-17"}));
  EXPECT_EQ(rows("CBBnkTr", {"TRANNUM", "REASON", "TRANDATE"}),
            QStringList({"745|Hardco Building Supplies  Cheque No : 745|2025-07-17"}));

  // A missing row, or a number in use, changes nothing.
  testsupport::updateRows("CBActTr", "SRCHCODE", "0-420-745-2", {{"SRCHCODE", "gone"}});
  const QStringList before = snapshot();
  v.number = QStringLiteral("750");
  // One line no longer finds its journal row, so the change is refused and not carried out on the
  // other rows alone.
  EXPECT_EQ(changePayment(conn, v, h).refusal, PaymentRefusal::kNoJournalRow);
  add(payment(PayType::kCheque, "751", "HARDCO"));
  // Adding 751 writes a header and moves the counters, so the next refusal needs a snapshot of its
  // own.
  const QStringList withOther = snapshot();
  v.number = QStringLiteral("751");
  EXPECT_EQ(changePayment(conn, v, h).refusal, PaymentRefusal::kNumberInUse);
  EXPECT_EQ(snapshot(), withOther);
  EXPECT_NE(before, withOther);
  EXPECT_EQ(testsupport::booksCheck(df.path(), kPaymentsByHand), "");
}

// A journal key may start with 0 or with the company code, and may lack the line number. Both a
// save and a deletion must find the row in each form.
TEST_F(PaymentTest, ALineRowIsFoundInEveryStoredForm) {
  for (const char* stored : {"2-620-731-1", "0-620-731", "2-620-731"}) {
    SCOPED_TRACE(stored);
    const uint32_t h = add(payment(PayType::kCheque, "731", "HARDCO"));
    const uint32_t l = addLine(h, line("620", 80, 0));
    testsupport::updateRows("CBActTr", "SRCHCODE", "0-620-731-1", {{"SRCHCODE", stored}});
    ASSERT_EQ(saveLine(conn, 2, h, l, line("620", 90, 0)).refusal, LineRefusal::kNone);
    EXPECT_EQ(rows("CBActTr", {"SRCHCODE", "AMOUNT"}), QStringList({"0-620-731-1|90"}));
    // The save has rewritten the key to its full form, so the stored form is set again before the
    // deletion is tried.
    testsupport::updateRows("CBActTr", "SRCHCODE", "0-620-731-1", {{"SRCHCODE", stored}});
    ASSERT_EQ(deleteLine(conn, 2, h, l).refusal, LineRefusal::kNone);
    EXPECT_EQ(testsupport::rowCount("CBActTr"), 0);
    // Removes the header too; otherwise number 731 would be in use in the next pass.
    ASSERT_EQ(deletePayment(conn, 2, h), PaymentRefusal::kNone);
  }
  EXPECT_EQ(testsupport::booksCheck(df.path(), kRowsByHand), "");
}

// A split row belongs to the private account a business account is linked to. These postings do
// not create it, but one that is there must move and go with its line.
TEST_F(PaymentTest, APrivateSplitRowIsRenumberedRedatedAndDeletedWithItsLine) {
  suppliers::testing::addAccount(
      df, 2, "HOME", "Home office",
      {{"DOMESTIC", 1}, {"ALLOCPER", 25}, {"DOMLINK", "9"}, {"DOMACCT", "PRIV"}});
  const uint32_t h = add(payment(PayType::kCheque, "731", "HARDCO"));
  addLine(h, line("HOME", 80, 0));
  EXPECT_EQ(testsupport::rowCount("CBActTr"), 1);  // no split row is written
  // A split row added by hand: prefix 9 is the account's DOMLINK, and 20.00 is the 25 percent
  // share of the 80 on the line.
  df.addRow("CBActTr", {{"COYCODE", "2"},
                        {"SRCHCODE", "9-HOME-731-1"},
                        {"BNKLINKNO", "0305-880012-731"},
                        {"SPLITSOURC", "0-HOME"},
                        {"TRANNUM", 731},
                        {"AMOUNT", 20.0}});
  PaymentValues v = payment(PayType::kCheque, "745", "HARDCO");
  v.date = kDay.addDays(3);
  ASSERT_EQ(changePayment(conn, v, h).refusal, PaymentRefusal::kNone);
  // Both rows take the new number and date. The split row also gains its SPLITLINK, made of the
  // private account PRIV and the new number.
  EXPECT_EQ(rows("CBActTr", {"SRCHCODE", "TRANNUM", "REF", "SPLITLINK", "BNKLINKNO", "TRANDATE"}),
            QStringList({"0-HOME-745-1|745|745||0305-880012-745|2025-07-17",
                         "9-HOME-745-1|745|745|0-PRIV-745|0305-880012-745|2025-07-17"}));
  ASSERT_EQ(deletePayment(conn, 2, h), PaymentRefusal::kNone);
  EXPECT_EQ(testsupport::rowCount("CBActTr"), 0);
  EXPECT_EQ(testsupport::booksCheck(df.path(), kRowsByHand), "");
}

// GST depends on the payee, so a change of payee must work it out again for lines already saved.
TEST_F(PaymentTest, AChangedPayeeTakesTheLineGstFromTheLineTotal) {
  testsupport::updateRows("CBSupp", "SUPPCODE", "HARDCO", {{"GSTREG", 0}});
  suppliers::testing::addSupplier(df, 2, "REGD", "Registered Ltd");
  const uint32_t h = add(payment(PayType::kCheque, "731", "HARDCO"));
  // The supplier is not registered, so the 15 of tax handed in is not counted and the header shows
  // 0.00.
  addLine(h, line("620", 115, 15));
  EXPECT_EQ(header(), "115.00/115.00/0.00/1");
  // The payment keeps number 731, which shows that its own number does not count as in use.
  ASSERT_EQ(changePayment(conn, payment(PayType::kCheque, "731", "REGD"), h).refusal,
            PaymentRefusal::kNone);
  // The tax comes from the line total at 15 percent: 115 x 15 / 115 = 15. The line total and the
  // bank amount stay as they were.
  EXPECT_EQ(rows("CBChqDet", {"GSTAMT", "SUPPCODE", "CHQSUPLNK"}),
            QStringList({"15|REGD|731-REGD-2"}));
  EXPECT_EQ(rows("CBActTr", {"GSTAMT", "SUPPCODE", "HASGST"}), QStringList({"15|REGD|1"}));
  EXPECT_EQ(header(), "115.00/115.00/15.00/1");
  EXPECT_EQ(rows("CBBnkTr", {"REASON"}), QStringList({"Registered Ltd  Cheque No : 731"}));
  EXPECT_EQ(testsupport::booksCheck(df.path(), kRowsByHand), "");
}

// A locked payment is closed to new, changed or deleted lines, to a new number or date, and to
// deletion.
TEST_F(PaymentTest, ALockedPaymentRefusesEveryChangeOfMoneyNumberOrDate) {
  const uint32_t h = add(payment(PayType::kCheque, "731", "HARDCO"));
  const uint32_t l = addLine(h, line("620", 80, 0));
  for (const char* mark : {"CONFIRMED", "GSTCALC"}) {
    SCOPED_TRACE(mark);
    // Clears both marks and sets one, so each pass shows that either alone is enough to lock.
    testsupport::updateRows("CBChhdr", "TRANNUM", 731,
                            {{"CONFIRMED", 0}, {"GSTCALC", 0}, {QString::fromLatin1(mark), 1}});
    const QStringList before = snapshot();
    EXPECT_EQ(saveLine(conn, 2, h, 0, line("620", 5, 0)).refusal, LineRefusal::kLocked);
    EXPECT_EQ(saveLine(conn, 2, h, l, line("620", 90, 0)).refusal, LineRefusal::kLocked);
    EXPECT_EQ(deleteLine(conn, 2, h, l).refusal, LineRefusal::kLocked);
    EXPECT_EQ(changePayment(conn, payment(PayType::kCheque, "745", "HARDCO"), h).refusal,
              PaymentRefusal::kLocked);
    PaymentValues redated = payment(PayType::kCheque, "731", "HARDCO");
    redated.date = kDay.addDays(1);
    EXPECT_EQ(changePayment(conn, redated, h).refusal, PaymentRefusal::kLocked);
    EXPECT_NE(deletePayment(conn, 2, h), PaymentRefusal::kNone);
    EXPECT_EQ(snapshot(), before);
    // The narrative of a line may still change.
    LineValues same = line("620", 80, 0);
    // Account, amount and tax are unchanged, so no total moves and the lock does not apply.
    same.narrative = QStringLiteral("Framing timber");
    EXPECT_EQ(saveLine(conn, 2, h, l, same).refusal, LineRefusal::kNone);
  }
  // A reconciled bank transaction keeps its amount, whatever the header says.
  testsupport::updateRows("CBChhdr", "TRANNUM", 731, {{"CONFIRMED", 0}, {"GSTCALC", 0}});
  // The lock can also sit on the bank transaction: with both header marks cleared, the line still
  // may not change the amount.
  testsupport::updateRows("CBBnkTr", "TRANNUM", 731, {{"RECONCILED", 1}});
  const QStringList before = snapshot();
  EXPECT_EQ(saveLine(conn, 2, h, l, line("620", 90, 0)).refusal, LineRefusal::kLocked);
  EXPECT_EQ(deleteLine(conn, 2, h, l).refusal, LineRefusal::kLocked);
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(testsupport::booksCheck(df.path(), kRowsByHand), "");
}

// A line save touches several tables. When one row cannot be had, everything must stay as it was,
// or the totals would no longer agree with each other.
TEST_F(PaymentTest, AnAccountHeldElsewhereFailsTheLineSaveWhole) {
  const uint32_t h = add(payment(PayType::kCheque, "731", "HARDCO"));
  const QStringList before = snapshot();
  data::Connection other;
  other.connect();
  data::Table accounts(other, QStringLiteral("CBBnkAct"), QStringLiteral("ACCTNO"));
  accounts.open();
  ASSERT_TRUE(accounts.seek(QStringLiteral("880012")));
  // Holds the account row for the second connection until the cancel below.
  accounts.edit();
  try {
    (void)saveLine(conn, 2, h, 0, line("620", 80, 12, true));
    // Reached only if the save went through; a held row must come as a thrown error and not as an
    // ordinary outcome.
    ADD_FAILURE() << "the account is held";
  } catch (const data::Error& e) {
    EXPECT_TRUE(e.isLocked()) << e.message().toStdString();
  }
  // Lets the row go before the books are checked.
  accounts.cancel();
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(testsupport::booksCheck(df.path(), kRowsByHand), "");
}

}  // namespace
}  // namespace banking
