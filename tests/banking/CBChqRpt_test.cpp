/*
 * Runs the cheque listing over payments dated around the edges of March 2026 and checks which
 * payments, lines and totals it prints. The fixture stores the rows and connects; its list call
 * fills in a form, lets the test change it, renders it and returns the page texts in order,
 * keeping the form's two totals aside. The tests then find labels among those texts and read the
 * values that follow them.
 */
#include "banking/CBChqRpt.h"

#include <gtest/gtest.h>

#include "banking/cheque_rows.h"
#include "report/renderer.h"
#include "suppliers/supplier_rows.h"
#include "support/data_folder.h"
#include "support/report_readback.h"

namespace banking {
namespace {

using testing::addPayment;
using testing::addPaymentLine;
using testing::Payee;

class ChequeListing : public ::testing::Test {
 protected:
  ChequeListing() {
    df.addRow("CBCntrl", {{"COYCODE", 2}, {"BUSNAME", "Kowhai Plumbing"}});
    suppliers::testing::addSupplier(df, 2, "HARDCO", "Hardco Building Supplies");
    suppliers::testing::addSupplier(df, 2, "PIPES", "Pipes Direct");
    addPayment(df, 2, 740, {2026, 2, 28}, 50.00, Payee::kSupplier, "PIPES", 6.52);
    addPayment(df, 2, 745, {2026, 3, 1}, 92.00, Payee::kSupplier, "HARDCO", 12.00);
    addPaymentLine(df, 2, 745, 2, "K-2216", "Second line", 23.00, 3.00);
    addPaymentLine(df, 2, 745, 1, "K-2210", "First line", 69.00, 9.00);
    addPayment(df, 2, 746, {2026, 3, 31}, 10.00, Payee::kMisc, "");
    addPayment(df, 2, 747, {2026, 4, 1}, 30.00, Payee::kSupplier, "HARDCO", 3.91);
    addPayment(df, 3, 748, {2026, 3, 15}, 99.00, Payee::kSupplier, "HARDCO");
    // Shares the number 745 with company 2's payment, so it would turn up there if lines were
    // matched by number alone.
    addPaymentLine(df, 3, 745, 1, "X", "Other company's line", 99.00, 0);
    conn.connect();
  }
  // The test's settings are applied after the defaults, so they can replace the end date. The
  // totals are copied after rendering because the form ends with this call.
  QStringList list(const std::function<void(TChequeReportForm&)>& set) {
    TChequeReportForm form(conn);
    form.sCoyCode = QStringLiteral("2");
    form.dToDate = QDate(2026, 3, 31);
    set(form);
    const report::Document doc = report::render(form);
    totals = {form.dTotPayments, form.dTotGST};
    return testsupport::pageTexts(doc);
  }
  // A cheque's number is the text right after its label; the loop stops one short of the end so
  // that the next text exists.
  static QStringList numbers(const QStringList& texts) {
    QStringList out;
    for (qsizetype i = 0; i + 1 < texts.size(); ++i)
      if (texts[i] == u"Number: ") out << texts[i + 1];
    return out;
  }
  testsupport::DataFolder df;
  data::Connection conn;
  std::pair<double, double> totals;
};

TEST_F(ChequeListing, APeriodListsItsPaymentsByDateWithTheirLines) {
  const QStringList texts = list([](TChequeReportForm& f) {
    f.bUseFromDate = true;
    f.dFromDate = QDate(2026, 3, 1);
  });
  EXPECT_TRUE(texts.contains("Cheques for :  Kowhai Plumbing"));
  EXPECT_TRUE(texts.contains("Issued between : 1 March 2026  and 31 March 2026"));
  EXPECT_EQ(numbers(texts), QStringList({"745", "746"}));  // both days included
  // The lines by their number, under their heads.
  const qsizetype first = texts.indexOf("First line");
  ASSERT_GE(first, 0);
  EXPECT_LT(texts.indexOf("Invoice No."), first);
  EXPECT_LT(first, texts.indexOf("Second line"));
  EXPECT_TRUE(texts.contains("Hardco Building Supplies"));
  EXPECT_TRUE(texts.contains("Miscellaneous supplier, or none."));
  EXPECT_FALSE(texts.contains("Other company's line"));
  const qsizetype paid = texts.indexOf("Total Paid : ");
  ASSERT_GE(paid, 0);
  // The sums of 745's two lines: 69.00 + 23.00 and 9.00 + 3.00. Payment 746 is listed but was
  // given no lines, and its 10.00 is not in this total.
  EXPECT_EQ(texts.mid(paid + 1, 2), QStringList({"92.00", "12.00"}));
  EXPECT_DOUBLE_EQ(totals.first, 92.00);
}

TEST_F(ChequeListing, WithoutAFromDateEveryPaymentUpToTheEnd) {
  const QStringList texts = list([](TChequeReportForm& f) { f.bDisplayDetails = false; });
  EXPECT_TRUE(texts.contains("Issued to : 31 March 2026"));
  EXPECT_EQ(numbers(texts), QStringList({"740", "745", "746"}));
  EXPECT_FALSE(texts.contains("Invoice No."));
  EXPECT_FALSE(texts.contains("First line"));
  const qsizetype paid = texts.indexOf("Total Paid : ");
  ASSERT_GE(paid, 0);
  // Without details the payments' own amounts are summed, 50.00 + 92.00 + 10.00, and the tax
  // column stays at zero.
  EXPECT_EQ(texts.mid(paid + 1, 2), QStringList({"152.00", "0.00"}));
}

TEST_F(ChequeListing, OneSupplierOrOnePayment) {
  // The later end date lets in 747 of 1 April. Payment 748 is HARDCO's as well, but belongs to
  // company 3.
  EXPECT_EQ(numbers(list([](TChequeReportForm& f) {
              f.sSupplier = QStringLiteral("HARDCO");
              f.dToDate = QDate(2026, 12, 31);
            })),
            QStringList({"745", "747"}));
  const QStringList one = list([](TChequeReportForm& f) {
    f.sChequeNo = QStringLiteral("745");
    f.dToDate = QDate(2000, 1, 1);  // a single payment ignores the period
  });
  EXPECT_EQ(numbers(one), QStringList({"745"}));
  EXPECT_FALSE(one.contains("Issued to : 1 January 2000"));
  EXPECT_TRUE(one.contains("First line"));
}

}  // namespace
}  // namespace banking
