// A trade business's year (posted_year.h) held to figures worked by hand from what it posts: the
// GST returns and the change of basis, the income statement, the balance sheet, the trial
// balance, the stock value and the aged debtors. Every figure below is worked in the comments
// from the postings alone.
//
// The invoices, priced as the line windows price them with "Exclusive on Invoices" and stock
// prices excluding tax (a stock charge is units x (price + 15 %), its GST the content of that; a
// general charge takes 15 % on top):
//   1001 HOME   2 TAP: 2 x 23.00 = 46.00 (6.00); fitting 100.00 + 15.00   161.00 (21.00)
//   1002 BUILD  3 VALVE at 55.00: 3 x 63.25 = 189.75 (189.75 x 3/23 = 24.75)  189.75 (24.75)
//   1003 BUILD  maintenance 200.00 + 30.00                               230.00 (30.00)
//   1004 BUILD  1003 copied by the late run, dated 1 Sep, due 1 Oct           230.00 (30.00)
//   1005 HOME   1 VALVE: 69.00 (9.00); labour 80.00 + 12.00              161.00 (21.00)
//   1006 BUILD  5 TAP: 5 x 23.00                                         115.00 (15.00)
// Receipts: 1001 115.00 (15.00) + 46.00 (6.00); 1002 189.75 (24.75); 1003 230.00 (30.00); 1005
// 69.00 (9.00): 649.75 (84.75). Credit note on 1005: 23.00 (3.00).

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

#include "data/connection.h"
#include "debtors/AgedRun.h"
#include "posted_year.h"
#include "report/renderer.h"
#include "reports/BalanceSheet.h"
#include "reports/PeriodSums.h"
#include "reports/ProfitLoss.h"
#include "reports/TrialBalance.h"
#include "stock/StkVal.h"
#include "support/books_check.h"
#include "support/data_folder.h"
#include "support/report_readback.h"
#include "support/rows.h"

namespace reports {
namespace {

using testing::kTradeYearEnd;
using testing::kTradeYearStart;

// The two amount columns of the first row whose code or caption is `key`, as "first|second";
// "absent" when no row has it.
QString yearRow(const std::vector<StatementRow>& rows, const QString& key) {
  for (const StatementRow& r : rows)
    if (r.code == key || r.caption == key) return r.first + u'|' + r.second;
  return QStringLiteral("absent");
}

std::string joined(const QStringList& list) { return list.join(u'\n').toStdString(); }

std::string yearShown(const std::vector<StatementRow>& rows) {
  QStringList out;
  for (const StatementRow& r : rows)
    out << QStringList{r.code, r.caption, r.inner, r.first, r.second}.join(u'|');
  return out.join(u'\n').toStdString();
}

struct RowCase {
  const char* key;
  const char* shown;  // "first|second"
};

// Each case's row as "key: first|second", all of them at once, so that a failure shows every
// figure that differs and the report beside them.
void expectRows(const std::vector<StatementRow>& rows, std::initializer_list<RowCase> cases) {
  QStringList shown, wanted;
  for (const RowCase& c : cases) {
    const QString key = QString::fromLatin1(c.key);
    shown << key + QStringLiteral(": ") + yearRow(rows, key);
    wanted << key + QStringLiteral(": ") + QString::fromLatin1(c.shown);
  }
  EXPECT_EQ(joined(shown), joined(wanted)) << yearShown(rows);
}

TEST(YearBooksTest, ATradeBusinessYearComesOutAsEntered) {
  testsupport::DataFolder df;
  data::Connection conn;
  conn.setHideDeleted(true);
  conn.connect();
  const testing::PostedYear year = testing::postYear(df, conn);
  ASSERT_FALSE(::testing::Test::HasFailure()) << "the year was not all posted";

  // The order invoice is priced as the billing window prices its line (GST on top of 55.00), and
  // the late run dates its invoice on the day it was due to run, not the day it ran.
  EXPECT_EQ(joined(testsupport::rows("CBInvoice",
                                     {"INVOICENO", "INVDATE", "DUEDATE", "INVAMOUNT", "INVGST"})),
            joined({"1001|2025-04-20|2025-05-20|161|21", "1002|2025-06-30|2025-07-31|189.75|24.75",
                    "1003|2025-08-01|2025-08-31|230|30", "1004|2025-09-01|2025-10-01|230|30",
                    "1005|2025-10-20|2025-11-20|161|21", "1006|2026-03-25|2026-03-31|115|15"}));

  // GST returns, boxes 5, 8, 9, 11, 12, 13 and 15.
  // Payments basis: the cash journal's lines on accounts with GST (INTEREST and BANKFEES have
  // none; the journal's 50.00 is on FREIGHT and off PURCHASES, so it adds 0.00 to box 11).
  //  Apr-May  sales 460.00 (60.00) + receipt 115.00 (15.00) = 575.00 (75.00); S100 unpaid
  //  Jun-Jul  sales 230.00 (30.00) + receipt 46.00 (6.00) = 276.00 (36.00); paid S100 690.00
  //           (90.00); 36.00 - 90.00 = -54.00
  //  Aug-Sep  receipt of 1002 189.75 (24.75) + sales 115.00 (15.00) = 304.75 (39.75); S101 unpaid
  // The change to invoice basis on 30 Sep: clients then owed 1003 and 1004, GST 30.00 + 30.00 =
  // 60.00 that no receipt will return: box 9; TIMBER was owed S101, GST 45.00 that no payment
  // will claim: box 13.
  // Invoice basis: invoices, notes and charges by their dates, and the cash lines on income
  // accounts that no invoice stands behind; receipts and payments of charges count nowhere.
  //  Oct-Nov  1005 161.00 (21.00) + sales 57.50 (7.50) = 218.50 (28.50), box 9 60.00, box 10
  //           88.50; the credit note 23.00 (3.00) in boxes 11 and 12, box 13 45.00, box 14
  //           48.00; 88.50 - 48.00 = 40.50
  //  Dec-Jan  S102 230.00 (30.00): -30.00
  //  Feb-Mar  1006 115.00 (15.00) + sales 345.00 (45.00) = 460.00 (60.00)
  // The six together owe 75.00 - 54.00 + 39.75 + 40.50 - 30.00 + 60.00 = 131.25.
  ASSERT_TRUE(year.change.has_value());
  EXPECT_EQ(year.change->lastDay, QDate(2025, 9, 30));
  EXPECT_DOUBLE_EQ(year.change->debtorsGst, 60.00);
  EXPECT_DOUBLE_EQ(year.change->creditorsGst, 45.00);
  EXPECT_DOUBLE_EQ(year.change->box9, 60.00);
  EXPECT_DOUBLE_EQ(year.change->box13, 45.00);
  const std::array<std::array<double, 7>, 6> boxes = {{
      {575.00, 75.00, 0, 0, 0, 0, 75.00},
      {276.00, 36.00, 0, 690.00, 90.00, 0, -54.00},
      {304.75, 39.75, 0, 0, 0, 0, 39.75},
      {218.50, 28.50, 60.00, 23.00, 3.00, 45.00, 40.50},
      {0, 0, 0, 230.00, 30.00, 0, -30.00},
      {460.00, 60.00, 0, 0, 0, 0, 60.00},
  }};
  const char* bases = "PPPIII";
  for (size_t i = 0; i < boxes.size(); ++i) {
    SCOPED_TRACE("return " + std::to_string(i + 1));
    EXPECT_EQ(year.returns[i].basis, QChar::fromLatin1(bases[i]));
    const int numbers[] = {5, 8, 9, 11, 12, 13, 15};
    for (size_t b = 0; b < 7; ++b)
      EXPECT_DOUBLE_EQ(year.returns[i].boxes[numbers[b]], boxes[i][b]) << "box " << numbers[b];
  }

  const Period period{kTradeYearStart, kTradeYearEnd};
  const BalanceFigures f = readBalanceFigures(conn, 1, period);

  // Income statement. SALES, net of GST: sales deposits 460.00 + 230.00 + 115.00 + 57.50 +
  // 345.00 = 1,207.50 (157.50) and receipts 649.75 (84.75): 1,050.00 + 565.00 = 1,615.00.
  // INTEREST 18.50 is income whatever its tax box. Credit sales unpaid: invoices 1,086.75
  // (141.75) less the credit note 23.00 (3.00) and the receipts 649.75 (84.75) = 414.00 (54.00),
  // net 360.00. Total income 1,993.50 (= sales 1,050.00 + invoices net 945.00 - note net 20.00 +
  // interest 18.50).
  // PURCHASES: paid S100, S101, S102 1,265.00 (165.00) = 1,100.00, less the journal's 50.00 =
  // 1,050.00; FREIGHT 50.00; BANKFEES 10.00 + 10.00 = 20.00; nothing owed to TIMBER. Total
  // expenses 1,120.00; net revenue 1,993.50 - 1,120.00 = 873.50.
  expectRows(incomeStatementRows(f, period), {{"SALES", "1615.00|"},
                                              {"INTEREST", "18.50|"},
                                              {"Credit sales - unpaid", "360.00|"},
                                              {"Total Income :", "1993.50|"},
                                              {"PURCHASES", "|1050.00"},
                                              {"FREIGHT", "|50.00"},
                                              {"BANKFEES", "|20.00"},
                                              {"Purchases - to pay :", "|0.00"},
                                              {"Total Expenses", "|1120.00"},
                                              {"Net revenue : ", "|873.50"}});

  // Balance sheet at 31 March. Bank: 2,000.00 opening; Apr-May +460.00 +115.00 -10.00 =
  // 2,565.00; Jun-Jul -690.00 +230.00 +46.00 = 2,151.00; Aug-Sep +189.75 +115.00 +18.50 =
  // 2,474.25; Oct-Nov -345.00 +230.00 +57.50 = 2,416.75; Dec-Jan +69.00 -230.00 -10.00 =
  // 2,245.75; Feb-Mar +345.00 = 2,590.75. Debtors 414.00 (1004 230.00, 1005 69.00, 1006
  // 115.00). Assets 3,004.75.
  // GST provision: GST on sales 157.50 + 84.75 = 242.25 and in debtors 54.00, less GST on
  // expenses 165.00: 131.25, what the six returns owe. Earnings 873.50, other equity the opening
  // 2,000.00: 131.25 + 873.50 + 2,000.00 = 3,004.75.
  expectRows(balanceSheetRows(f),
             {{"Total cash and bank accounts :", "|2590.75"},
              {"Outstanding debtors (minus bad debts written off) :", "|414.00"},
              {"Total other assets  :", "|414.00"},
              {"Total Assets :", "|3004.75"},
              {"Accounts payable :", "|0.00"},
              {"G.S.T. provision :", "|131.25"},
              {"Total liabilities", "|131.25"},
              {"Current year earnings :", "|873.50"},
              {"Other equity", "|2000.00"},
              {"Total owner's equity :", "|2873.50"},
              {"Total liabilities & equity", "|3004.75"}});

  // Trial balance. Debits: PURCHASES 1,050.00, FREIGHT 50.00, BANKFEES 20.00, the bank
  // 2,590.75, receivable 414.00, GST on expenses 165.00: 4,289.75. Credits: opening 2,000.00,
  // SALES 1,615.00, INTEREST 18.50, credit sales unpaid 360.00, payable 0.00, GST on sales
  // 242.25 + 54.00 = 296.25: 4,289.75.
  const std::vector<StatementRow> trial = trialBalanceRows(f, period);
  // INTEREST and BANKFEES print among the profit-and-loss accounts, above the balance sheet part.
  auto at = [&trial](const char* key) {
    for (size_t i = 0; i < trial.size(); ++i)
      if (trial[i].code == QLatin1String(key) || trial[i].caption == QLatin1String(key)) return i;
    return trial.size();
  };
  EXPECT_LT(at("INTEREST"), at("BALANCE SHEET")) << yearShown(trial);
  EXPECT_LT(at("BANKFEES"), at("BALANCE SHEET")) << yearShown(trial);
  expectRows(trial, {{"Opening balance :", "|2000.00"},
                     {"SALES", "|1615.00"},
                     {"INTEREST", "|18.50"},
                     {"Credit sales - unpaid:", "|360.00"},
                     {"PURCHASES", "1050.00|"},
                     {"FREIGHT", "50.00|"},
                     {"BANKFEES", "20.00|"},
                     {"Cheque account", "2590.75|"},
                     {"Accounts receivable :", "414.00|"},
                     {"Accounts payable :", "|0.00"},
                     {"G.S.T. on expenses :", "165.00|"},
                     {"G.S.T. on sales/income :", "|296.25"},
                     {"Balances", "4289.75|4289.75"}});

  // Stock: TAP 20 - 2 (1001) - 5 (1006) = 13; VALVE 10 - 3 provided on BUILD's order (its
  // invoice takes none again) - 1 (1005) = 6, its retail price still 60.00 after the order's
  // 55.00. The value report takes the buy price as it is, GST inclusive: TAP 13 x 10.00 =
  // 130.00, less 130.00 x 3/23 = 16.96: 113.04; VALVE 6 x 40.00 = 240.00, less 31.30: 208.70;
  // 370.00 and 321.74.
  EXPECT_EQ(joined(testsupport::rows("Materials", {"MATCODE", "NOITEMS", "MATPRICE"})),
            joined({"TAP|13|20", "VALVE|6|60"}));
  stock::TStockValueForm value;
  value.iCoyCode = 1;
  value.printDate = QDate(2026, 4, 20);
  EXPECT_EQ(joined(testsupport::pageTexts(report::render(value)).mid(8)),
            joined({"TAP", "Mixer tap", "13.00", "130.00", "113.04",        //
                    "VALVE", "Pressure valve", "6.00", "240.00", "208.70",  //
                    "Total value :", "370.00", "321.74"}));

  // Aged debtors at 31 March, by due month: BUILD 1006 115.00 current and 1004 (due 1 Oct)
  // 230.00 three months or more, 345.00; HOME 1005 (due 20 Nov) 161.00 - 23.00 - 69.00 = 69.00
  // three months or more. 414.00, the balance sheet's debtors.
  const debtors::AgedFill aged = debtors::fillAgedDebtors(conn, {1, kTradeYearEnd});
  ASSERT_EQ(aged.refusal, debtors::AgedRefusal::kNone);
  QStringList agedRows = testsupport::rows(
      "TACdebt", {"CLIENTDESC", "CURRENT", "MTHONE", "MTHTWO", "MTHTHREE", "AMOUNTDUE"});
  agedRows.sort();
  EXPECT_EQ(joined(agedRows),
            joined({"BUILD Build Right Ltd|115|0|0|230|345", "HOME Home Owner|0|0|0|69|69"}));
  ASSERT_EQ(debtors::clearAgedRun(conn, aged.keyCode), debtors::AgedRefusal::kNone);

  EXPECT_EQ(testsupport::booksCheck(df.path()), "");
}

}  // namespace
}  // namespace reports
