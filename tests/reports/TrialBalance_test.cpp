/*
 * Sets up small ledgers in a temporary data folder, reads them back into one set of balance
 * figures and compares the trial balance, balance sheet and income statement rows made from it,
 * cell by cell, with amounts worked by hand. Most tests post through the books helper, then ask
 * the fixture for printed rows; one fills the figures by hand and reads no tables. The closing
 * tests drive the two report dialogs through a UI script, whose expectations are queued before the
 * click that meets them. Across the tests, the two totals of the trial balance must agree, and
 * total assets must equal liabilities plus equity.
 */
#include "reports/TrialBalance.h"

#include <gtest/gtest.h>

#include <QDir>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>

#include "balance_fixture.h"
#include "common/format.h"
#include "report/preview.h"
#include "reports/BalanceSheet.h"
#include "reports/ProfitLoss.h"
#include "support/report_readback.h"
#include "ui/date_picker.h"
#include "ui/ui_script.h"

namespace reports {
namespace {

using testing::kYearEnd;
using testing::kYearStart;
using ui::Driver;
using ui::testing::GTestScript;

// Code, caption and the two columns of each row, "|"-joined, for comparing a report as printed.
QStringList printed(const std::vector<StatementRow>& rows) {
  QStringList out;
  // The inner amount sits between the caption and the two columns, and an empty field still keeps
  // its bar. So "|Lathe|3000.00||" has no code and shows 3000.00 in the inner column, while "|Cash
  // balance||230.00|" shows 230.00 in the first column.
  for (const StatementRow& r : rows)
    out << QStringList{r.code, r.caption, r.inner, r.first, r.second}.join(u'|');
  return out;
}

// Gives each test its own folder, ledger and connection. The row helpers read the figures again on
// each call, so rows added between two calls are not hidden by an earlier result.
class StatementsTest : public ::testing::Test {
 protected:
  BalanceFigures figures() {
    // The connection opens on the first read, which in these tests comes after the ledger rows are
    // written; later reads reuse it.
    if (!conn.isConnected()) conn.connect();
    return readBalanceFigures(conn, 1, {kYearStart, kYearEnd});
  }
  QStringList trial() { return printed(trialBalanceRows(figures(), {kYearStart, kYearEnd})); }
  QStringList sheet() { return printed(balanceSheetRows(figures())); }
  // Declaration order matters here: books is built from df, so df must come first, and members are
  // destroyed in reverse, so the connection goes before the folder it reads.
  testsupport::DataFolder df;
  testing::BalanceBooks books{df};
  data::Connection conn;
};

TEST_F(StatementsTest, TheWorkedYearsTrialBalance) {
  books.frame();
  books.workedYear();
  // The dates go through the same formatter as the report, and the match is exact down to the two
  // spaces after the colon.
  const QString dep = QStringLiteral("Depreciation for the period :  ") +
                      common::shortDate(kYearStart) + " to " + common::shortDate(kYearEnd);
  // In the trial balance the first column is debits and the second credits. Inner amounts stay out
  // of the totals: the lathe's 3000.00 and 300.00 only lead to its 2700.00. Debits are 600 + 200 +
  // 300 + 230 + 3160 + 2700 + 1150 + 570 + 230 = 9140; credits are 2200 + 5000 + 1000 + 230 + 480
  // + 230 = 9140.
  const QStringList expected = {
      "|Opening balance :||0.00|0.00",
      "200|Sales|||2200.00",
      "300|Capital|||5000.00",
      "|Credit sales - unpaid:|||1000.00",
      "410|Materials||600.00|",
      "|Expenses - bills to pay:||200.00|",
      "|" + dep + "||300.00|",
      "|BALANCE SHEET|||",
      "|Bank and cash balances|||",
      "|Cash balance||230.00|",
      "12-3456-0001|Cheque account||3160.00|",
      "|Fixed assets|||",
      "|Lathe|3000.00||",
      "|Less accumulated depreciation|300.00||",
      "|Current value :|2700.00||",
      "|Total value - fixed assets :||2700.00|",
      "|Value of asset sales:|||0.00",
      "|Accounts receivable :||1150.00|",
      "|Accounts payable :|||230.00",
      "|G.S.T. on expenses :||570.00|",
      "|G.S.T. on sales/income :|||480.00",
      "|Bad debts||230.00|",
      "|Provision for bad debts :|||230.00",
      "|Balances||9140.00|9140.00",
  };
  EXPECT_EQ(trial(), expected);
}

TEST_F(StatementsTest, TheWorkedYearsBalanceSheet) {
  books.frame();
  books.workedYear();
  // Debtors are 1150 - 230 bad debts = 920, so assets are 3390 + 920 + 2700 = 7010. The rest
  // agrees with the trial balance when the 230 of bad debts is split into 200 and 30 GST: the
  // provision is 480 - 570 - 30 = -120, and earnings are 8200 - 1100 - 200 = 6900. Then 230 - 120
  // + 6900 = 7010.
  const QStringList expected = {
      "|Assets :|||",
      "|Bank accounts and cash balances|||",
      "|Cash balance|||230.00",
      "12-3456-0001|Cheque account|||3160.00",
      "|Total cash and bank accounts :|||3390.00",
      "|Other (current) Assets|||",
      "|Outstanding debtors (minus bad debts written off) :|||920.00",
      "|Total other assets  :|||920.00",
      "|Fixed assets |||",
      "|Lathe|3000.00||",
      "|Accumulated depreciation|(300.00)||",
      "|Current value |2700.00||",
      "|Total value - fixed assets |||2700.00",
      "|Total Assets :|||7010.00",
      "|Liabilities & equity|||",
      "|Liabilities :|||",
      "|Accounts payable :|||230.00",
      "|G.S.T. provision :|||(120.00)",
      "|Total liabilities|||110.00",
      "|Owner's equity :|||",
      "|Current year earnings :|||6900.00",
      "|Other equity|||0.00",
      "|Total owner's equity :|||6900.00",
      "|Total liabilities & equity|||7010.00",
  };
  EXPECT_EQ(sheet(), expected);
}

TEST_F(StatementsTest, VariantsOfTheWorkedYearStillBalance) {
  struct Case {
    const char* name;
    double initBal;
    bool fromTill;
    QStringList trialRows, sheetRows;
  };
  // An opening balance of 600 raises the bank, the credits and other equity alike: 3160 + 600 =
  // 3760 and 9140 + 600 = 9740. Paying from the till moves 3450 from cash to bank: 230 - 3450 =
  // -3220 and 3160 + 3450 = 6610. Total assets stay at 7010, but the negative cash crosses to
  // credits, so the totals grow to 9140 + 3220 = 12360.
  const Case cases[] = {
      {"an opening bank balance",
       600.00,
       false,
       {"|Opening balance :|||600.00", "12-3456-0001|Cheque account||3760.00|",
        "|Balances||9740.00|9740.00"},
       {"|Other equity|||600.00", "|Total Assets :|||7610.00",
        "|Total liabilities & equity|||7610.00"}},
      {"equipment paid from the till",
       0,
       true,
       {"|Cash balance|||3220.00", "12-3456-0001|Cheque account||6610.00|",
        "|Balances||12360.00|12360.00"},
       {"|Cash balance|||(3220.00)", "|Other equity|||0.00", "|Total Assets :|||7010.00",
        "|Total liabilities & equity|||7010.00"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case posts a whole year, so it needs its own folder and connection; in a shared one the
    // second year would be added to the first.
    testsupport::DataFolder folder;
    testing::BalanceBooks b{folder};
    b.frame(c.initBal);
    b.workedYear(c.fromTill);
    data::Connection fresh;
    fresh.connect();
    const BalanceFigures f = readBalanceFigures(fresh, 1, {kYearStart, kYearEnd});
    const QStringList t = printed(trialBalanceRows(f, {kYearStart, kYearEnd}));
    const QStringList s = printed(balanceSheetRows(f));
    for (const QString& row : c.trialRows) EXPECT_TRUE(t.contains(row)) << row.toStdString();
    for (const QString& row : c.sheetRows) EXPECT_TRUE(s.contains(row)) << row.toStdString();
  }
}

// An invoice typed after the fact was placed by its debtor row's ENTRYDATE, the day it was typed:
// the year kept its receipts but lost the invoices they paid, and the trial balance printed
// "Accounts receivable (4394.33)" where the aged debtors say 180.05 is owed.
TEST_F(StatementsTest, AnInvoiceCountsByItsInvoiceDateNotTheDayItWasTyped) {
  books.frame();
  const QDate typed(2027, 12, 18);  // after the year end
  const struct {
    int no;
    QDate invoiced;
    double amount, gst;
    QDate paid;
    double receipt, receiptGst;
  } invoices[] = {
      {1, {2026, 6, 10}, 1150.00, 150.00, {2026, 7, 1}, 1150.00, 150.00},
      {2, {2027, 2, 10}, 3424.38, 446.66, {2027, 3, 15}, 3244.33, 423.17},
  };
  // The rows are added directly because the case needs two dates that disagree: INVDATE inside the
  // year and ENTRYDATE after it. Both tables carry the same key, such as "2-SMITH-1" for invoice
  // 2.
  for (const auto& i : invoices) {
    const QString key = QString::number(i.no) + QStringLiteral("-SMITH-1");
    df.addRow("CBInvoice", {{"COYCODE", "1"},
                            {"INVOICENO", QString::number(i.no)},
                            {"CLICODE", "SMITH"},
                            {"INVCLICOY", key},
                            {"INVDATE", i.invoiced},
                            {"INVAMOUNT", i.amount},
                            {"INVGST", i.gst},
                            {"STATUS", "U"}});
    df.addRow("Debtors", {{"COYCODE", "1"},
                          {"INVOICENO", i.no},
                          {"CLICODE", "SMITH"},
                          {"INVCLILNK", key},
                          {"ENTRYDATE", typed},
                          {"AMOUNT", i.amount},
                          {"GSTAMOUNT", i.gst}});
    books.receipt("200", i.paid, i.receipt, i.receiptGst);
  }
  const QStringList t = trial();
  // 4,574.38 billed less 4,394.33 received; GST 596.66 less 573.17.
  EXPECT_TRUE(t.contains("|Accounts receivable :||180.05|")) << t.join(u'\n').toStdString();
  // The amount owed without its GST: 180.05 - (596.66 - 573.17) = 180.05 - 23.49 = 156.56.
  EXPECT_TRUE(t.contains("|Credit sales - unpaid:|||156.56"));
  EXPECT_TRUE(t.contains("|G.S.T. on sales/income :|||596.66"));
  EXPECT_TRUE(t.contains("|Balances||4574.38|4574.38")) << t.join(u'\n').toStdString();
}

// An account whose "Affects tax amount" box was cleared (INCLPL 0: bank fees, interest, which
// carry no GST) left the profit and loss: bank fees of 150.00 showed as a current asset and
// interest of 18.50 as owner's equity. An account's place is its type's; rows stored so are read
// by it.
TEST_F(StatementsTest, AClearedTaxBoxKeepsAnAccountInTheProfitAndLoss) {
  books.frame();
  books.account("630", "EXP", "Bank fees", 0);
  books.account("260", "INC", "Interest", 0);
  books.line("630", QDate(2026, 9, 30), 150.00, 0, 0, "E", "BNK", true);
  books.line("260", QDate(2026, 9, 30), 18.50, 0, 18.50, "I", "DEP", true);
  const BalanceFigures f = figures();
  // An empty result keeps a missing account apart from one whose net is zero, so an account that
  // landed in another list fails the comparison.
  auto net = [](const std::vector<AccountBalance>& list,
                const char* code) -> std::optional<double> {
    for (const AccountBalance& a : list)
      if (a.code == QLatin1String(code)) return a.net();
    return std::nullopt;
  };
  EXPECT_EQ(net(f.expense, "630"), 150.00);
  EXPECT_EQ(net(f.income, "260"), 18.50);
  EXPECT_TRUE(f.trialEquity.empty());
  EXPECT_TRUE(f.trialOther.empty());
  // Interest less fees: 18.50 - 150.00 = -131.50. In the trial balance that shortfall joins the
  // interest in credits, 131.50 + 18.50, to meet the 150.00 of fees.
  EXPECT_DOUBLE_EQ(f.earnings, -131.50);
  const QStringList t = trial();
  EXPECT_TRUE(t.contains("|Balances||150.00|150.00")) << t.join(u'\n').toStdString();
  // The columns here run the other way from the trial balance: income prints in the first and
  // expenses in the second.
  const QStringList rows = printed(incomeStatementRows(f, {kYearStart, kYearEnd}));
  EXPECT_TRUE(rows.contains("260|Interest||18.50|")) << rows.join(u'\n').toStdString();
  EXPECT_TRUE(rows.contains("630|Bank fees|||150.00"));
  for (const QString& row : sheet())
    EXPECT_FALSE(row.startsWith("630|") || row.startsWith("260|")) << row.toStdString();
}

// Not even the basic accounts are set up, so the reports must cope with empty lists and still
// print their fixed rows and totals as 0.00.
TEST_F(StatementsTest, EverySectionPrintsWithoutAccounts) {
  const QStringList t = trial();
  EXPECT_TRUE(t.contains("|Opening balance :||0.00|0.00"));
  EXPECT_TRUE(t.contains("|Accounts receivable :||0.00|"));
  EXPECT_TRUE(t.contains("|Balances||0.00|0.00"));
  const QStringList s = sheet();
  for (const QString& row : s)
    EXPECT_FALSE(row.startsWith("||")) << "a row without a caption: " << row.toStdString();
  EXPECT_TRUE(s.contains("|Total cash and bank accounts :|||0.00"));
  EXPECT_TRUE(s.contains("|Total liabilities & equity|||0.00"));
  for (const QString& row : s) EXPECT_FALSE(row.contains("Loans")) << "no loan account";
}

TEST_F(StatementsTest, OverpaidBillEntersDebitsSigned) {
  books.frame();
  books.bill(QDate(2026, 6, 1), 115.00, 15.00);
  books.billPayment("410", QDate(2026, 6, 2), 161.00, 21.00);
  const QStringList t = trial();
  EXPECT_TRUE(t.contains("|Expenses - bills to pay:||(40.00)|"));
  EXPECT_TRUE(t.contains("|Accounts payable :|||-46.00"));
  EXPECT_TRUE(t.contains("|G.S.T. on expenses :||15.00|")) << "the line's 21.00 less 6.00";
  EXPECT_TRUE(t.contains("|Balances||115.00|115.00")) << t.join(u'\n').toStdString();
}

// A negative bank balance changes column in the trial balance, giving credits of 380 + 120 = 500
// against the drill's 500. On the balance sheet it stays among the assets in brackets: 500 - 120 =
// 380. Zero depreciation prints as a plain 0.00, without brackets.
TEST_F(StatementsTest, AnOverdrawnBankAndAnUndepreciatedAsset) {
  BalanceFigures f;
  f.banks.push_back({QStringLiteral("01-1"), QStringLiteral("Cheque"), -120.00});
  f.assets.push_back({QStringLiteral("Drill"), 500.00, 0});
  f.opening = 380.00;
  const QStringList t = printed(trialBalanceRows(f, {kYearStart, kYearEnd}));
  EXPECT_TRUE(t.contains("01-1|Cheque|||120.00")) << "its magnitude in Credits";
  EXPECT_TRUE(t.contains("|Balances||500.00|500.00")) << t.join(u'\n').toStdString();
  const QStringList s = printed(balanceSheetRows(f));
  EXPECT_TRUE(s.contains("01-1|Cheque|||(120.00)"));
  EXPECT_TRUE(s.contains("|Accumulated depreciation|0.00||"));
  EXPECT_TRUE(s.contains("|Total Assets :|||380.00"));
  EXPECT_TRUE(s.contains("|Total liabilities & equity|||380.00"));
}

TEST_F(StatementsTest, AClientRefundIsChargedOnce) {
  books.frame();
  books.account("420", "EXP", "Refunds", 1);
  books.invoice(QDate(2026, 5, 1), 115.00, 15.00);
  books.receipt("200", QDate(2026, 5, 10), 115.00, 15.00);
  // The cheque header and the journal line below record the same 23.00, which must count once.
  // Earnings are 100 - 20 = 80 and GST is 15 - 3 = 12; the paid invoice leaves nothing owing, so
  // no unpaid sales row prints.
  df.addRow("CBChhdr", {{"COYCODE", "1"},
                        {"CLICODE", "SMITH"},
                        {"CHQDATE", QDate(2026, 5, 20)},
                        {"AMOUNT", 23.00},
                        {"BUSAMT", 23.00},
                        {"GSTAMT", 3.00}});
  books.line("420", QDate(2026, 5, 20), 23.00, 3.00, 0, "E", "CHQ", true);
  const QStringList t = trial();
  for (const QString& row : t) EXPECT_FALSE(row.contains("Credit sales - unpaid"));
  EXPECT_TRUE(t.contains("|Balances||115.00|115.00")) << t.join(u'\n').toStdString();
  const QStringList s = sheet();
  EXPECT_TRUE(s.contains("|Current year earnings :|||80.00"));
  EXPECT_TRUE(s.contains("|G.S.T. provision :|||12.00"));
}

// The dialogs: period defaults, titles, preview, and a table missing from the folder.
template <typename Dialog>
void previewTwice(const QString& windowTitle, const QStringList& shown) {
  GTestScript script;
  script.expectWindow<Dialog>([&](Dialog& w, Driver& d) {
    EXPECT_EQ(w.windowTitle(), windowTitle);
    const QDate today = QDate::currentDate();
    // The period runs from the latest 1 April up to today: on 10 February 2027 it starts on 1
    // April 2026, and on 1 April 2027 it starts that same day. It is checked on opening and again
    // after the preview, which must discard the dates typed in between.
    auto defaults = [&d, &today] {
      EXPECT_EQ(d.find<ui::DatePicker>("ToDatePicker")->date(), today);
      EXPECT_EQ(d.find<ui::DatePicker>("FromDatePicker")->date(),
                QDate(today.month() >= 4 ? today.year() : today.year() - 1, 4, 1));
    };
    defaults();
    d.setDate("FromDatePicker", kYearStart);
    d.setDate("ToDatePicker", kYearEnd);
    QStringList texts;
    // Queued before the click that opens the preview. The page texts are copied out because the
    // preview is closed here, before they are compared. A failed ASSERT leaves only this lambda,
    // so the texts stay empty and the later checks fail too.
    script.expectModeless([&texts](QWidget& m) {
      auto* p = qobject_cast<report::PreviewWindow*>(&m);
      ASSERT_NE(p, nullptr);
      EXPECT_TRUE(p->windowState() & Qt::WindowMaximized);
      texts = testsupport::pageTexts(testsupport::shownPages(*p));
      p->reject();
    });
    d.click("PreviewBtn");
    for (const QString& s : shown) EXPECT_TRUE(texts.contains(s)) << s.toStdString();
    defaults();
    d.click("ExitBtn");
  });
  Dialog dialog(nullptr);
  dialog.iCoyCode = 1;
  ui::showModal(dialog);
  EXPECT_TRUE(script.finished());
}

// Every file of the folder with its bytes.
std::map<std::string, std::string> folderBytes(const std::filesystem::path& dir) {
  // Keyed by file name, so two snapshots compare equal whatever order the directory is listed in,
  // and an added, removed or altered file makes them differ.
  std::map<std::string, std::string> out;
  for (const auto& f : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(f.path(), std::ios::binary);
    out[f.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return out;
}

TEST_F(StatementsTest, TheDialogsPreviewTheirReportsAndReturnToTheirDefaults) {
  books.frame();
  books.workedYear();
  const auto before = folderBytes(df.path());
  previewTwice<TTrialBalanceForm>(
      "Trial balance for : Acme Ltd",
      {"Trial Balance for :  Acme Ltd",
       "Between : " + common::shortDate(kYearStart) + " and " + common::shortDate(kYearEnd),
       "Debits", "Credits", "9140.00"});
  previewTwice<TBalanceDiaForm>(
      "Balance sheet for : Acme Ltd",
      {"Balance sheet for  Acme Ltd", "As at :  " + common::shortDate(kYearEnd), "7010.00"});
  // Comparing inside EXPECT_TRUE keeps the raw bytes of the tables out of the failure message,
  // where EXPECT_EQ would print both maps.
  EXPECT_TRUE(folderBytes(df.path()) == before) << "nothing is written";
}

TEST_F(StatementsTest, AMissingTableIsNamedAndNoReportShows) {
  books.frame();
  // Matches on the name without its extension, so companion files of the same name go along with
  // the table.
  for (const auto& f : std::filesystem::directory_iterator(df.path()))
    if (f.path().stem().string() == "DepDetails") std::filesystem::remove(f.path());
  GTestScript script;
  script.expectWindow<TTrialBalanceForm>([&script](TTrialBalanceForm&, Driver& d) {
    script.expectMessage(
        {.text = "The table DepDetails cannot be read.", .kind = ui::MessageKind::Error});
    d.click("PreviewBtn");
    d.click("ExitBtn");
  });
  TTrialBalanceForm dialog(nullptr);
  dialog.iCoyCode = 1;
  ui::showModal(dialog);
  EXPECT_TRUE(script.finished());
}

}  // namespace
}  // namespace reports
