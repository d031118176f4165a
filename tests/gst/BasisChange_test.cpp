#include "gst/BasisChange.h"

#include <gtest/gtest.h>

#include <optional>

#include "banking/CBChqEnt_post.h"
#include "cashbook/BankRules.h"
#include "cashbook/CashLineRules.h"
#include "cashbook/LedgerRules.h"
#include "data/connection.h"
#include "debtors/ReceiptPosting.h"
#include "gst/GstReturn.h"
#include "invoicing/InvoiceLineRules.h"
#include "invoicing/InvoiceRules.h"
#include "suppliers/ChargeRules.h"
#include "support/books_check.h"
#include "support/data_folder.h"
#include "support/rows.h"

namespace gst {
namespace {

// Books posted through the rules the windows call: company 1 "Acme Ltd", registered at 15 %,
// prices GST inclusive, ledger accounts SALES (income) and MATERIALS (expense), both with GST;
// client SMITH and JONES, supplier TIMBER (registered), bank account 010203 1111111-00.
class PostedBooks : public ::testing::Test {
 protected:
  static constexpr int kCoy = 1;

  PostedBooks() {
    conn.setHideDeleted(true);
    conn.connect();
    company("P", 3);
    df.addRow("CBBkHdr", {{"BANKCODE", kBank}, {"NAME", "First Bank"}});
    cashbook::BankAccountValues bank;
    bank.coyCode = kCoy;
    bank.bankCode = kBank;
    bank.acctNo = kAcct;
    bank.description = QStringLiteral("Cheque account");
    bank.lastRefNo = 100;
    bank.lastChq = 500;
    bank.isDefault = true;
    EXPECT_EQ(cashbook::storeBankAccount(conn, bank, true), cashbook::AccountRefusal::kNone);
    for (const char* code : {"SALES", "MATERIALS"}) {
      cashbook::LedgerAccountValues v;
      v.code = QString::fromLatin1(code);
      v.description = v.code.toLower();
      v.typeCode = v.code == u"SALES" ? QStringLiteral("INC") : QStringLiteral("EXP");
      v.gstApplies = true;
      v.inclPL = true;
      EXPECT_EQ(cashbook::storeLedgerAccount(conn, kCoy, v, true,
                                             cashbook::LedgerLevel::kCompanyAtEverySave),
                cashbook::LedgerRefusal::kNone);
    }
    for (const char* cli : {"SMITH", "JONES"}) {
      const QString key = QString::fromLatin1(cli) + QStringLiteral("-1");
      df.addRow("Clients",
                {{"COYCODE", "1"}, {"CLICODE", cli}, {"CLIENTCOY", key}, {"CANBILL", 1}});
      df.addRow("Cliwip", {{"COYCODE", "1"}, {"CLICODE", cli}, {"CLIENTCOY", key}});
      df.addRow("Cliledg", {{"COYCODE", "1"}, {"CLICODE", cli}, {"CLIENTCOY", key}});
    }
    df.addRow("CBSupp", {{"COYNO", kCoy},
                         {"SUPPCODE", "TIMBER"},
                         {"SUPPCOY", "1-TIMBER"},
                         {"BUSNAME", "Timber Co"},
                         {"GSTREG", 1},
                         {"SUPTRNO", "0"}});
  }

  void company(const char* basis, int months) {
    testsupport::updateRows("CBCntrl", "COYCODE", kCoy,
                            {{"BUSNAME", "Acme Ltd"},
                             {"GSTENABLED", 1},
                             {"GSTPERCENT", 15.0},
                             {"GSTTYPE", basis},
                             {"GSTPERIOD", months},
                             {"GSTEXCL", 0},
                             {"LASTINV", 1000}});
  }

  void till(QDate date, double amount, double tax) {
    cashbook::CashLineValues v;
    v.coyCode = kCoy;
    v.acctCode = QStringLiteral("SALES");
    v.date = date;
    v.narrative = QStringLiteral("Till");
    v.amount = amount;
    v.tax = tax;
    EXPECT_EQ(cashbook::saveCashLine(conn, cashbook::CashLineKind::kCash, v, 0).refusal,
              cashbook::CashLineRefusal::kNone);
  }

  // The billing window's invoice of one general line; `number` is the one the counter gives.
  void invoice(const char* number, const char* client, QDate billed, double total, double gst) {
    const QString cli = QString::fromLatin1(client);
    const std::optional<qint64> taken = invoicing::takeInvoiceNumber(conn, kCoy);
    ASSERT_TRUE(taken && QString::number(*taken) == QLatin1String(number));
    invoicing::HeaderValues header;
    header.billingDate = billed;
    header.dueDate = billed.addDays(20);
    header.desc = QStringLiteral("Joinery");
    header.today = billed;
    ASSERT_EQ(
        invoicing::addInvoiceHeader(conn, kCoy, cli, QString::fromLatin1(number), header).refusal,
        invoicing::HeaderRefusal::kNone);
    invoicing::LineValues line;
    line.coyCode = kCoy;
    line.cliCode = cli;
    line.invoiceNo = QString::fromLatin1(number);
    line.desc = QStringLiteral("Joinery");
    line.quantity = 1;
    line.unitPrice = total;
    line.charge = total;
    line.gst = gst;
    line.today = billed;
    ASSERT_EQ(invoicing::saveInvoiceLine(conn, line).refusal, invoicing::LineRefusal::kNone);
  }

  // The receipts window's receipt: a client's of an invoice, or the supplier's refund of a charge.
  void receipt(debtors::Payee payee, const char* payer, const char* number, const char* acct,
               QDate paid, double amount, double tax) {
    debtors::NewReceipt r;
    r.coyCode = kCoy;
    r.payee = payee;
    r.writer = debtors::Writer::kReceiptsWindow;
    r.cliCode = QString::fromLatin1(payer);
    r.invoiceNo = QString::fromLatin1(number);
    r.acctCode = QString::fromLatin1(acct);
    r.payDate = paid;
    r.amount = amount;
    r.tax = tax;
    r.narrative = QStringLiteral("Receipt");
    EXPECT_EQ(debtors::postReceipt(conn, r).refusal, debtors::ReceiptRefusal::kNone);
  }

  void charge(const char* number, QDate entered, double amount, double tax) {
    const QString no = QString::fromLatin1(number);
    ASSERT_EQ(suppliers::addChargeHeader(
                  conn, kCoy, QStringLiteral("TIMBER"),
                  {no, QStringLiteral("Timber"), entered.addDays(30), entered, QString()})
                  .refusal,
              suppliers::ChargeRefusal::kNone);
    suppliers::ChargeLineValues line;
    line.acctCode = QStringLiteral("MATERIALS");
    line.narrative = QStringLiteral("Supplies");
    line.amount = amount;
    line.tax = tax;
    line.units = 1;
    ASSERT_EQ(suppliers::saveChargeLine(
                  conn, kCoy, suppliers::invoiceKey(no, QStringLiteral("TIMBER"), kCoy), 0, line)
                  .refusal,
              suppliers::ChargeRefusal::kNone);
  }

  // A cheque paying charge `number` in full.
  void pay(const char* number, QDate date, double amount, double tax) {
    const std::optional<banking::Reservation> r = banking::reserveNumbers(conn, kCoy, kAcct);
    ASSERT_TRUE(r.has_value());
    banking::PaymentValues h;
    h.coyCode = kCoy;
    h.bankCode = kBank;
    h.acctNo = kAcct;
    h.type = banking::PayType::kCheque;
    h.number = QString::number(r->proposal(banking::PayType::kCheque));
    h.date = date;
    h.payee = QStringLiteral("TIMBER");
    const banking::PaymentOutcome added = banking::addPayment(conn, h, *r);
    ASSERT_EQ(added.refusal, banking::PaymentRefusal::kNone);
    banking::LineValues line;
    line.acctCode = QStringLiteral("MATERIALS");
    line.narrative = QStringLiteral("Paid");
    line.amount = amount;
    line.tax = tax;
    line.invoiceNo = QString::fromLatin1(number);
    line.invSupLine = line.invoiceNo + QStringLiteral("-TIMBER-1");
    ASSERT_EQ(banking::saveLine(conn, kCoy, added.recno, 0, line, true).refusal,
              banking::LineRefusal::kNone);
  }

  Boxes boxes(const char* basis, const GstPeriod& period, double box9 = 0, double manual = 0) {
    testsupport::updateRows("CBCntrl", "COYCODE", kCoy, {{"GSTTYPE", basis}});
    return calculateReturn(conn, {kCoy, period, box9, manual}).boxes;
  }

  const QString kBank = QStringLiteral("010203");
  const QString kAcct = QStringLiteral("1111111-00");
  testsupport::DataFolder df;
  data::Connection conn;
};

using ReturnRow = std::array<double, 11>;  // boxes 5 to 15

void expectReturn(const Boxes& got, const ReturnRow& want) {
  for (int n = 5; n <= 15; ++n) EXPECT_DOUBLE_EQ(got[n], want[size_t(n - 5)]) << "box " << n;
}

const GstPeriod kQuarter{QDate(2026, 7, 1), QDate(2026, 9, 30)};

// A supplier's cash refund posted on payments basis keeps its receipt line open; once the basis
// changed to invoice or hybrid, that line counted again as a negative purchase besides the refund
// in boxes 5 and 8: invoice box 11 828.00 / box 12 108.00 (box 15 -96.00), hybrid box 15 24.00.
//  Charge T100 920.00 (120.00), refund of 92.00 (12.00) on the same account:
//  P: the refund line is money back on an expense: box 11 -92.00 / box 12 -12.00, box 15 12.00.
//  I: the refund 92.00 / 12.00 in boxes 5 and 8, the charge 920.00 / 120.00: box 15 -108.00.
//  H: the refund in boxes 5 and 8, nothing paid: box 15 12.00.
TEST_F(PostedBooks, ASupplierRefundCountsOnceWhenTheBasisChangesBeforeFiling) {
  charge("T100", QDate(2026, 7, 5), 920.00, 120.00);
  receipt(debtors::Payee::kSupplier, "TIMBER", "T100", "MATERIALS", QDate(2026, 9, 2), 92.00,
          12.00);
  expectReturn(boxes("P", kQuarter), {0, 0, 0, 0, 0, 0, -92.00, -12.00, 0, -12.00, 12.00});
  expectReturn(boxes("I", kQuarter),
               {92.00, 0, 92.00, 12.00, 0, 12.00, 920.00, 120.00, 0, 120.00, -108.00});
  expectReturn(boxes("H", kQuarter), {92.00, 0, 92.00, 12.00, 0, 12.00, 0, 0, 0, 0, 12.00});
  EXPECT_EQ(testsupport::booksCheck(df.path()), "");
}

// The quarter July to September 2026, posted on payments basis:
//   Jul  5 TIMBER's charge T100, MATERIALS 920.00 (120.00), left unpaid
//   Jul  8 TIMBER's charge T101, MATERIALS 460.00 (60.00), paid by cheque on the 25th
//   Jul 10 a till sale, SALES 230.00 (30.00)
//   Aug  1 invoice 1001 to SMITH 575.00 (75.00), of which 345.00 (45.00) received on the 20th
//   Sep  2 TIMBER's cash refund of 92.00 (12.00) on T100, through the receipts window
// Then the basis changes to invoice and to hybrid, nothing filed.
//  P, money as it moved: sales the till 230.00 and the receipt 345.00: 575.00 / 30 + 45 = 75.00;
//    purchases the cheque 460.00 less the refund 92.00: 368.00 / 60 - 12 = 48.00; 75 - 48 = 27.00.
//  I, documents by date: sales invoice 1001 575.00, the refund 92.00 and the till sale (no
//    invoice behind it) 230.00: 897.00 / 75 + 12 + 30 = 117.00; the receipt line is 1001's.
//    Purchases the charges 920.00 + 460.00 = 1380.00 / 180.00; the cheque settles T101 and the
//    refund line is the refund's: neither counts. 117 - 180 = -63.00.
//  H: sales as on "I", 897.00 / 117.00; purchases as paid: the cheque 460.00 / 60.00 (the refund
//    counts once, as a sale). 117 - 60 = 57.00.
TEST_F(PostedBooks, AQuarterPostedOnPaymentsBasisCountsOnceOnEveryBasis) {
  charge("T100", QDate(2026, 7, 5), 920.00, 120.00);
  charge("T101", QDate(2026, 7, 8), 460.00, 60.00);
  till(QDate(2026, 7, 10), 230.00, 30.00);
  pay("T101", QDate(2026, 7, 25), 460.00, 60.00);
  invoice("1001", "SMITH", QDate(2026, 8, 1), 575.00, 75.00);
  receipt(debtors::Payee::kClient, "SMITH", "1001", "SALES", QDate(2026, 8, 20), 345.00, 45.00);
  receipt(debtors::Payee::kSupplier, "TIMBER", "T100", "MATERIALS", QDate(2026, 9, 2), 92.00,
          12.00);
  expectReturn(boxes("P", kQuarter),
               {575.00, 0, 575.00, 75.00, 0, 75.00, 368.00, 48.00, 0, 48.00, 27.00});
  expectReturn(boxes("I", kQuarter),
               {897.00, 0, 897.00, 117.00, 0, 117.00, 1380.00, 180.00, 0, 180.00, -63.00});
  expectReturn(boxes("H", kQuarter),
               {897.00, 0, 897.00, 117.00, 0, 117.00, 460.00, 60.00, 0, 60.00, 57.00});
  EXPECT_EQ(testsupport::booksCheck(df.path()), "");
}

// Two-monthly returns on payments basis, July and August filed, then the basis changes. On 31
// August SMITH still owes invoice 1001, 206.54 (26.94); JONES's 1002 was paid in full; TIMBER is
// still owed T100, 585.35 (76.35), and was paid T101. Invoice 1003 (Sep 3) is the new basis's.
// The receipt of 1001 and the payment of T100 in September fell in no return and nothing said
// so; the first return on invoice basis must add 26.94 to box 9 and claim 76.35 in box 13.
class BasisChangeTest : public PostedBooks {
 protected:
  BasisChangeTest() {
    company("P", 2);
    invoice("1001", "SMITH", QDate(2026, 7, 10), 206.54, 26.94);
    charge("T100", QDate(2026, 7, 12), 585.35, 76.35);
    invoice("1002", "JONES", QDate(2026, 7, 15), 575.00, 75.00);
    charge("T101", QDate(2026, 7, 20), 460.00, 60.00);
    receipt(debtors::Payee::kClient, "JONES", "1002", "SALES", QDate(2026, 8, 5), 575.00, 75.00);
    pay("T101", QDate(2026, 8, 10), 460.00, 60.00);
    invoice("1003", "SMITH", QDate(2026, 9, 3), 115.00, 15.00);
    df.addRow(
        "CBGst",
        {{"COYNO", kCoy}, {"GSTBEGDATE", QDate(2026, 7, 1)}, {"GSTENDDATE", QDate(2026, 8, 31)}});
  }
  const QDate kToday{2026, 9, 20};
};

TEST_F(BasisChangeTest, TheChangeNamesTheGstOwedOnTheLastDayAndTheBoxItGoesTo) {
  const OwedGst owed = owedGst(conn, kCoy, QDate(2026, 8, 31));
  EXPECT_DOUBLE_EQ(owed.debtors, 26.94);
  EXPECT_DOUBLE_EQ(owed.creditors, 76.35);
  // Before any of it: nothing owed.
  EXPECT_DOUBLE_EQ(owedGst(conn, kCoy, QDate(2026, 7, 9)).debtors, 0);

  struct Case {
    char from, to;
    double box9, box13;
  };
  const Case cases[] = {
      {'P', 'I', 26.94, 76.35}, {'P', 'H', 26.94, 0}, {'I', 'P', 76.35, 26.94},
      {'H', 'I', 0, 76.35},     {'I', 'H', 76.35, 0}, {'H', 'P', 0, 26.94},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((std::string{c.from, '>', c.to}));
    const auto change = basisChange(conn, kCoy, QChar(c.from), QChar(c.to), 2, kToday);
    ASSERT_TRUE(change.has_value());
    EXPECT_EQ(change->lastDay, QDate(2026, 8, 31));
    EXPECT_EQ(change->firstPeriod.start, QDate(2026, 9, 1));
    EXPECT_EQ(change->firstPeriod.end, QDate(2026, 10, 31));
    EXPECT_DOUBLE_EQ(change->box9, c.box9);
    EXPECT_DOUBLE_EQ(change->box13, c.box13);
  }
  EXPECT_FALSE(basisChange(conn, kCoy, u'P', u'P', 2, kToday).has_value());
  EXPECT_FALSE(basisChange(conn, kCoy, u'I', u'i', 2, kToday).has_value());

  const auto toInvoice = basisChange(conn, kCoy, u'P', u'I', 2, kToday);
  ASSERT_TRUE(toInvoice.has_value());
  EXPECT_EQ(basisChangeWarning(*toInvoice),
            "The G.S.T. basis changes from payments to invoice basis.  The first return on the "
            "new basis, for 1/09/2026 to 31/10/2026, must adjust for the G.S.T. in what was still "
            "owed on 31/08/2026:\n"
            "- G.S.T. in what clients owed, 26.94: add it to box 9.\n"
            "- G.S.T. in what was owed to suppliers, 76.35: add it to box 13 as a manual "
            "adjustment.\n"
            "Box 9: 26.94.  Box 13: 76.35.\n\nChange the basis?");
  EXPECT_EQ(testsupport::booksCheck(df.path()), "");
}

TEST_F(BasisChangeTest, TheFirstReturnOnTheNewBasisCountsTheAdjustmentTyped) {
  testsupport::updateRows("CBCntrl", "COYCODE", kCoy, {{"GSTTYPE", "I"}});
  receipt(debtors::Payee::kClient, "SMITH", "1001", "SALES", QDate(2026, 9, 10), 206.54, 26.94);
  pay("T100", QDate(2026, 9, 15), 585.35, 76.35);
  const GstPeriod first{QDate(2026, 9, 1), QDate(2026, 10, 31)};
  // Only invoice 1003 is of the new basis: the receipt and the payment count in no box.
  expectReturn(boxes("I", first), {115.00, 0, 115.00, 15.00, 0, 15.00, 0, 0, 0, 0, 15.00});
  // Box 9 typed was put back to 0.00 on invoice basis; it counts on every basis now.
  expectReturn(boxes("I", first, 26.94, 76.35),
               {115.00, 0, 115.00, 15.00, 26.94, 41.94, 0, 0, 76.35, 76.35, -34.41});
  EXPECT_EQ(testsupport::booksCheck(df.path()), "");
}

}  // namespace
}  // namespace gst
